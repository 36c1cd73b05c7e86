/*
 * Draws a caption twice, first in the shadow colour and then in the font colour, at the offsets
 * ShadowLayout gives. The setters store a value and schedule a repaint only if it changed;
 * paintEvent reads that state and does all the drawing itself, without QLabel's own painting.
 */
#include "shadow_label.h"

#include <QApplication>
#include <QPainter>

ShadowOffsets ShadowLayout(TShadowDirection direction, int depth)
{
    switch (direction) {
    // The two offsets differ by the depth on both axes, and neither is negative for a positive
    // depth. With depth 3, sdUpRight puts the text at (0, 3) and the shadow at (3, 0).
    case sdUpLeft: return {QPoint(depth, depth), QPoint(0, 0)};
    case sdUpRight: return {QPoint(0, depth), QPoint(depth, 0)};
    case sdDnLeft: return {QPoint(depth, 0), QPoint(0, depth)};
    case sdDnRight: return {QPoint(0, 0), QPoint(depth, depth)};
    }
    return {};
}

TSdLabel::TSdLabel(QWidget *parent)
    : TSdLabel(QString(), parent)
{
}

TSdLabel::TSdLabel(const QString &text, QWidget *parent)
    : QLabel(text, parent)
{
    // The system's plain bold face, as the captions were designed with.
    QFont f = QApplication::font();
    f.setBold(true);
    setFont(f);
    m_shadowColor = QApplication::palette().color(QPalette::Dark);
    setWordWrap(true);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

void TSdLabel::setShadowColor(const QColor &c)
{
    if (c == m_shadowColor) return;
    m_shadowColor = c;
    update();
}

void TSdLabel::setShadowDepth(int depth)
{
    if (depth == m_shadowDepth) return;
    m_shadowDepth = depth;
    update();
}

void TSdLabel::setShadowDirection(TShadowDirection d)
{
    if (d == m_shadowDirection) return;
    m_shadowDirection = d;
    update();
}

void TSdLabel::setFontColor(const QColor &c)
{
    if (c == m_fontColor) return;
    m_fontColor = c;
    update();
}

void TSdLabel::setTransparent(bool on)
{
    if (on == m_transparent) return;
    m_transparent = on;
    update();
}

QColor TSdLabel::color() const
{
    // The palette is consulted on each call, so a label without a colour of its own follows
    // palette changes; setting an invalid colour returns it to that state.
    return m_color.isValid() ? m_color : palette().color(QPalette::Window);
}

void TSdLabel::setColor(const QColor &c)
{
    if (c == m_color) return;
    m_color = c;
    update();
}

void TSdLabel::setShowAccelChar(bool on)
{
    if (on == m_showAccelChar) return;
    m_showAccelChar = on;
    update();
}

void TSdLabel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    if (!m_transparent) p.fillRect(rect(), color());
    const ShadowOffsets off = ShadowLayout(m_shadowDirection, m_shadowDepth);
    // Word wrapping is always on, whatever the label's own setting says.
    int flags = int(alignment() & Qt::AlignHorizontal_Mask) | Qt::AlignTop | Qt::TextWordWrap | Qt::TextExpandTabs;
    if (m_showAccelChar) flags |= Qt::TextShowMnemonic;
    p.setFont(font());
    p.setPen(m_shadowColor);
    // The shadow goes first so the text covers it. Both rectangles have the same size, so both
    // passes wrap at the same words.
    p.drawText(rect().translated(off.shadow), flags, text());
    p.setPen(isEnabled() ? m_fontColor : palette().color(QPalette::Disabled, QPalette::WindowText));
    p.drawText(rect().translated(off.text), flags, text());
}

/*
 * Paints and drives a check box whose look comes from one picture per state. Mouse and Space input
 * end in Click, which advances the state through Toggle before it emits the signal, while the
 * caption's accelerator reaches Toggle alone through event. The setters store a value and ask for
 * a repaint, and paintEvent works out the whole layout anew from the stored state, picture, cell
 * count and caption. The cell counts belong to the pictures, so replacing a picture may change its
 * count too.
 */
#include "bitmap_check_box.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>

// With the third state allowed the cycle is unchecked, grayed, checked, unchecked; without it
// grayed is skipped. A box that is already grayed still leaves for checked when the third state is
// not allowed, so it cannot get stuck.
TCheckBoxState NextCheckState(TCheckBoxState state, bool allowGrayed)
{
    switch (state) {
    case cbUnchecked: return allowGrayed ? cbGrayed : cbChecked;
    case cbChecked: return cbUnchecked;
    case cbGrayed: return cbChecked;
    }
    return cbUnchecked;
}

int GlyphCellCount(int w, int h, int current)
{
    // The tests for zero come first because w % h would divide by zero. A 38 × 19 picture gives 2
    // and a 57 × 19 one gives 3, clamped to 2; a 19 × 14 one leaves a remainder and keeps the
    // current count.
    if (h <= 0 || w <= 0 || w % h != 0) return current;
    return std::clamp(w / h, 1, 2);
}

QImage DefaultCheckGlyph(TCheckBoxState state)
{
    QImage img(19, 14, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // The half-pixel offsets put the one-pixel pen on pixel centres, so antialiasing leaves the
    // straight edges sharp.
    const QRectF box(2.5, 1.5, 11, 11);
    // A sunken white box with a dark frame.
    p.setPen(QPen(QColor(64, 64, 64), 1));
    p.setBrush(state == cbGrayed ? QColor(212, 208, 200) : QColor(Qt::white));
    p.drawRect(box);
    p.setPen(QPen(QColor(160, 160, 160), 1));
    p.drawLine(QPointF(3.5, 11.5), QPointF(12.5, 11.5));
    p.drawLine(QPointF(12.5, 2.5), QPointF(12.5, 11.5));
    if (state != cbUnchecked) {
        // The tick; gray in the third state.
        QPainterPath tick;
        tick.moveTo(4.5, 7.0);
        tick.lineTo(7.0, 9.5);
        tick.lineTo(11.5, 4.0);
        p.setPen(QPen(state == cbChecked ? QColor(0, 0, 0) : QColor(128, 128, 128), 2, Qt::SolidLine,
                      Qt::SquareCap, Qt::MiterJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPath(tick);
    }
    return img;
}

TBitCheckBox::TBitCheckBox(QWidget *parent)
    : TBitCheckBox(QString(), parent)
{
}

TBitCheckBox::TBitCheckBox(const QString &caption, QWidget *parent)
    : QWidget(parent)
{
    for (TCheckBoxState s : {cbUnchecked, cbChecked, cbGrayed}) m_glyph[s] = DefaultCheckGlyph(s);
    setFocusPolicy(Qt::StrongFocus);
    resize(97, 17);
    setCaption(caption);
}

void TBitCheckBox::setState(TCheckBoxState s)
{
    if (s == m_state) return;
    m_state = s;
    update();
}

void TBitCheckBox::setChecked(bool on)
{
    setState(on ? cbChecked : cbUnchecked);
}

void TBitCheckBox::setAlignment(TLeftRight a)
{
    if (a == m_alignment) return;
    m_alignment = a;
    update();
}

void TBitCheckBox::setCaption(const QString &text)
{
    // The id is 0 only until the first call, so the constructor's call gets through even with an
    // empty caption; later calls with the same text stop here.
    if (text == m_caption && m_shortcutId != 0) return;
    m_caption = text;
    updateShortcut();
    update();
}

QColor TBitCheckBox::color() const
{
    // An unset colour is looked up on each call, so a changed palette shows at the next repaint.
    return m_color.isValid() ? m_color : palette().color(QPalette::Window);
}

void TBitCheckBox::setColor(const QColor &c)
{
    if (c == m_color) return;
    m_color = c;
    update();
}

void TBitCheckBox::setFontColor(const QColor &c)
{
    if (c == m_fontColor) return;
    m_fontColor = c;
    update();
}

void TBitCheckBox::setCtl3D(bool on)
{
    if (on == m_ctl3D) return;
    m_ctl3D = on;
    update();
}

void TBitCheckBox::setGlyph(TCheckBoxState s, const QImage &picture)
{
    if (picture.isNull()) {
        m_glyph[s] = DefaultCheckGlyph(s);
        m_cells[s] = 1;  // the default picture has a single cell
    } else {
        m_glyph[s] = picture;
        // The old count is passed as the fallback for cells that are not square. For such a
        // picture setNumGlyphs states the count; for a picture whose width is a multiple of its
        // height, call it after setGlyph, which would otherwise overwrite it.
        m_cells[s] = GlyphCellCount(picture.width(), picture.height(), m_cells[s]);
    }
    update();
}

void TBitCheckBox::setNumGlyphs(TCheckBoxState s, int cells)
{
    m_cells[s] = std::clamp(cells, 1, 2);
    update();
}

void TBitCheckBox::Toggle()
{
    setState(NextCheckState(m_state, m_allowGrayed));
}

void TBitCheckBox::Click()
{
    // The state changes first, so a slot connected to clicked already reads the new one.
    Toggle();
    Q_EMIT clicked();
    if (isVisible() && isEnabled() && focusPolicy() != Qt::NoFocus) setFocus(Qt::MouseFocusReason);
}

void TBitCheckBox::updateShortcut()
{
    // The grab for the old caption goes first, or its accelerator would keep toggling the box.
    if (m_shortcutId != 0) releaseShortcut(m_shortcutId);
    m_shortcutId = 0;
    const QKeySequence mnemonic = QKeySequence::mnemonic(m_caption);
    if (!mnemonic.isEmpty()) m_shortcutId = grabShortcut(mnemonic);
    // The mark must differ from 0, since setCaption takes 0 to mean that no caption has been
    // examined.
    if (m_shortcutId == 0) m_shortcutId = -1;  // marks "looked at"
}

void TBitCheckBox::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), color());

    const QImage &pic = m_glyph[m_state];
    const int cells = std::max(1, m_cells[m_state]);
    // Width of one cell: a picture 38 pixels wide with two cells gives 19.
    const int gw = pic.width() / cells;

    const QFontMetrics fm(font());
    QString shown = m_caption;
    // The ampersand that marks the accelerator is not drawn, so it is left out of the measure:
    // "&Save" is measured as "Save".
    int captionWidth = fm.horizontalAdvance(QString(m_caption).remove(QLatin1Char('&')));
    QRect cr;
    // taRightJustify puts the caption to the right of the picture, 4 pixels after it; otherwise
    // the caption starts at 1 and the picture goes to the right edge.
    cr.setLeft(m_alignment == taRightJustify ? gw + 4 : 1);
    cr.setRight(cr.left() + captionWidth);
    // In a box 17 pixels high with a 13 pixel font the top is 0 and the bottom 16, so the focus
    // frame drawn on this rectangle uses the full height.
    cr.setTop((height() - fm.height()) / 2 - 2);
    cr.setBottom(cr.top() + fm.height() + 3);
    cr = cr.intersected(rect());

    const int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextShowMnemonic;
    p.setFont(font());
    if (isEnabled()) {
        p.setPen(m_fontColor);
        p.drawText(cr, flags, shown);
    } else {
        if (m_ctl3D) {
            // The light copy, one pixel down and to the right, goes first so that the disabled
            // text drawn over it looks engraved.
            p.setPen(palette().color(QPalette::Light));
            p.drawText(cr.translated(1, 1), flags, shown);
        }
        p.setPen(palette().color(QPalette::Disabled, QPalette::WindowText));
        p.drawText(cr, flags, shown);
    }
    if (hasFocus()) {
        QStyleOptionFocusRect o;
        o.initFrom(this);
        o.rect = cr;
        o.backgroundColor = color();
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &o, &p, this);
    }

    const int gx = m_alignment == taRightJustify ? 0 : width() - gw;
    const int gy = (height() - pic.height()) / 2;
    // The second cell is used only while the box is disabled; with a single cell the disabled box
    // shows the same picture as the enabled one.
    const int cell = (!isEnabled() && cells == 2) ? 1 : 0;
    QImage src = pic.copy(cell * gw, 0, gw, pic.height());
    if (!src.hasAlphaChannel()) {
        // A picture without alpha: its bottom-left pixel's colour is see-through.
        const QRgb key = pic.pixel(0, pic.height() - 1);
        // The loop below reads and writes 32-bit pixels with alpha, so the cell must be in that
        // format whatever the picture came in.
        src = src.convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < src.height(); ++y) {
            auto *line = reinterpret_cast<QRgb *>(src.scanLine(y));
            for (int x = 0; x < src.width(); ++x)
                if ((line[x] & 0xFFFFFF) == (key & 0xFFFFFF)) line[x] = 0;
        }
    }
    p.drawImage(gx, gy, src);
}

void TBitCheckBox::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        // Remembers that the press began here; the release clicks only then, and only inside the
        // box, so dragging off cancels.
        m_pressed = true;
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void TBitCheckBox::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && m_pressed) {
        m_pressed = false;
        event->accept();
        if (rect().contains(event->position().toPoint())) Click();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void TBitCheckBox::keyPressEvent(QKeyEvent *event)
{
    // Repeats are passed on to the base class, so holding Space down toggles once.
    if (event->key() == Qt::Key_Space && !event->isAutoRepeat()) {
        Click();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool TBitCheckBox::event(QEvent *e)
{
    if (e->type() == QEvent::Shortcut) {
        // The caption's accelerator: take the focus and toggle, without a click.
        if (isEnabled() && focusPolicy() != Qt::NoFocus) {
            setFocus(Qt::ShortcutFocusReason);
            Toggle();
            return true;
        }
        return false;
    }
    return QWidget::event(e);
}

void TBitCheckBox::changeEvent(QEvent *e)
{
    switch (e->type()) {
    case QEvent::EnabledChange:
    case QEvent::FontChange:
    case QEvent::PaletteChange:
    case QEvent::StyleChange:
        // Painting reads the enabled flag, font, palette and style directly, so a change to one of
        // them needs a repaint.
        update();
        break;
    default:
        break;
    }
    QWidget::changeEvent(e);
}

#pragma once
// A label whose caption carries a one-colour drop shadow.

#include <QColor>
#include <QLabel>

enum TShadowDirection { sdUpLeft, sdUpRight, sdDnLeft, sdDnRight };

// How far the text and its shadow move inside the label for a shadow of
// `depth` pixels in `direction`.
struct ShadowOffsets {
    QPoint text;
    QPoint shadow;
};
ShadowOffsets ShadowLayout(TShadowDirection direction, int depth);

class TSdLabel : public QLabel
{
    Q_OBJECT
public:
    explicit TSdLabel(QWidget *parent = nullptr);
    explicit TSdLabel(const QString &text, QWidget *parent = nullptr);

    QColor shadowColor() const { return m_shadowColor; }
    void setShadowColor(const QColor &c);
    int shadowDepth() const { return m_shadowDepth; }
    void setShadowDepth(int depth);
    TShadowDirection shadowDirection() const { return m_shadowDirection; }
    void setShadowDirection(TShadowDirection d);

    // The caption's colour (the label's font colour).
    QColor fontColor() const { return m_fontColor; }
    void setFontColor(const QColor &c);
    // Without transparency the label's area is filled with `color()` first.
    bool transparent() const { return m_transparent; }
    void setTransparent(bool on);
    QColor color() const;
    void setColor(const QColor &c);
    // "&x" underlines x and "&&" shows "&" when on.
    bool showAccelChar() const { return m_showAccelChar; }
    void setShowAccelChar(bool on);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_shadowColor;
    int m_shadowDepth = 3;
    TShadowDirection m_shadowDirection = sdDnRight;
    QColor m_fontColor{Qt::black};
    bool m_transparent = false;
    QColor m_color;  // invalid: the parent's background
    bool m_showAccelChar = true;
};

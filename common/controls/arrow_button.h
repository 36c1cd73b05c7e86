#pragma once
// A triangular button pointing up, right, left or down; only the triangle
// reacts to the mouse.

#include <QColor>
#include <QPolygon>
#include <QRegion>
#include <QWidget>

class QLabel;

enum TButtonDirection { arwUP, arwRIGHT, arwLEFT, arwDOWN };

// The outer triangle (the hit area) and the inner, coloured one of a button
// of w × h pixels.
struct ArrowTriangles {
    QPolygon outer;
    QPolygon inner;
};
ArrowTriangles ArrowGeometry(TButtonDirection direction, int w, int h);

class TArrowButton : public QWidget
{
    Q_OBJECT
public:
    explicit TArrowButton(QWidget *parent = nullptr);

    TButtonDirection direction() const { return m_direction; }
    void setDirection(TButtonDirection d);
    QColor buttonColor() const { return m_buttonColor; }
    void setButtonColor(const QColor &c);
    bool isPressed() const { return m_pressed; }
    // The area that reacts to a press.
    QRegion hitRegion() const;

    // A free number the forms keep with the button (1 right, 2 down for the
    // Enter direction of the item grids).
    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }

    QSize sizeHint() const override { return {33, 33}; }

Q_SIGNALS:
    void clicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void PaintEdges(QPainter &p, const QPolygon &inner) const;

    TButtonDirection m_direction = arwUP;
    QColor m_buttonColor{0, 128, 128};
    bool m_pressed = false;
    int m_tag = 0;
};

// The Enter direction of a grid shown on its panel and arrow: 1 right, any
// other value down. The arrow's tag keeps 1 or 2; the panel reads
// "    Right" or "    Down".
void ShowEnterDirection(QLabel *panel, TArrowButton *arrow, int direction);

// The panel that shows the Enter direction beside its arrow reads as part of
// it: both carry the direction hint (tool tip and status text), and a press
// on the panel turns the direction as a click on the arrow does.
void LinkDirectionPanel(QLabel *panel, TArrowButton *arrow);

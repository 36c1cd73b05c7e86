/*
 * Draws a triangular button and reports a click on it, and ties a label to such a button so that
 * pressing either one has the same effect. ArrowGeometry supplies the corners for both painting
 * and the mouse test, so the press area follows the drawn shape at any size.
 */
#include "arrow_button.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

// The corner order matters, since PaintEdges lights the side from the first to the third. Up at 33
// by 33 gives (16,3), (30,30), (3,30) outside and (16,6), (26,28), (6,28) inside.
ArrowTriangles ArrowGeometry(TButtonDirection direction, int w, int h)
{
    QPoint p1, p2, p3;
    QPoint d1, d2, d3;  // moves that give the inner triangle
    switch (direction) {
    case arwUP:
        p1 = {w / 2, 3}; p2 = {w - 3, h - 3}; p3 = {3, h - 3};
        d1 = {0, 3}; d2 = {-4, -2}; d3 = {3, -2};
        break;
    case arwRIGHT:
        p1 = {3, 3}; p2 = {w - 3, h / 2}; p3 = {3, h - 3};
        d1 = {2, 3}; d2 = {-3, 0}; d3 = {2, -3};
        break;
    case arwDOWN:
        p1 = {w - 3, 3}; p2 = {w / 2, h - 3}; p3 = {3, 3};
        d1 = {-3, 2}; d2 = {0, -3}; d3 = {2, 2};
        break;
    case arwLEFT:
        p1 = {w - 3, 3}; p2 = {w - 3, h - 3}; p3 = {3, h / 2};
        d1 = {-2, 3}; d2 = {-2, -2}; d3 = {3, 0};
        break;
    }
    ArrowTriangles t;
    t.outer << p1 << p2 << p3;
    t.inner << p1 + d1 << p2 + d2 << p3 + d3;
    return t;
}

TArrowButton::TArrowButton(QWidget *parent)
    : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
    resize(33, 33);
}

void TArrowButton::setDirection(TButtonDirection d)
{
    if (d == m_direction) return;
    m_direction = d;
    update();
}

void TArrowButton::setButtonColor(const QColor &c)
{
    if (c == m_buttonColor) return;
    m_buttonColor = c;
    update();
}

QRegion TArrowButton::hitRegion() const
{
    return QRegion(ArrowGeometry(m_direction, width(), height()).outer, Qt::OddEvenFill);
}

void TArrowButton::paintEvent(QPaintEvent *)
{
    const ArrowTriangles t = ArrowGeometry(m_direction, width(), height());
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);

    // A two-pixel black border inside the hit area.
    p.save();
    // The pen is 4 wide and centred on the edge; the clip removes its outer half, which leaves the
    // 2 pixels.
    p.setClipRegion(hitRegion());
    p.setPen(QPen(Qt::black, 4));
    p.setBrush(Qt::NoBrush);
    p.drawPolygon(t.outer);
    p.restore();

    p.setPen(QPen(Qt::black, 1));
    p.setBrush(m_buttonColor);
    p.drawPolygon(t.inner);
    PaintEdges(p, t.inner);
}

void TArrowButton::PaintEdges(QPainter &p, const QPolygon &inner) const
{
    const QPoint p1 = inner.at(0), p2 = inner.at(1), p3 = inner.at(2);
    // The side p1 to p3 is the left or upper one in each direction, so the light seems to come
    // from the upper left. Pressing swaps the shades and the button looks sunk.
    const QColor lit = m_pressed ? QColor(Qt::black) : QColor(Qt::white);
    const QColor dark = m_pressed ? m_buttonColor : QColor(Qt::black);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(dark, 1));
    p.drawLine(p1, p2);
    p.drawLine(p2, p3);
    p.setPen(QPen(lit, 1));
    p.drawLine(p1, p3);
}

void TArrowButton::mousePressEvent(QMouseEvent *event)
{
    // A press in a corner outside the triangle is ignored and so passes on to the parent widget.
    if (event->button() != Qt::LeftButton || !hitRegion().contains(event->position().toPoint())) {
        event->ignore();
        return;
    }
    m_pressed = true;
    repaint();
    event->accept();
}

void TArrowButton::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !m_pressed) {
        event->ignore();
        return;
    }
    // Released and repainted before clicked() goes out, so a slow receiver does not leave the
    // button drawn as pressed. The release may be anywhere in the rectangle, not only in the
    // triangle.
    m_pressed = false;
    repaint();
    event->accept();
    // As with any button: the release must be over the control.
    if (rect().contains(event->position().toPoint())) Q_EMIT clicked();
}

void ShowEnterDirection(QLabel *panel, TArrowButton *arrow, int direction)
{
    // Any direction other than 1 counts as down. Tag, arrow and text are set together so that they
    // agree.
    const bool right = direction == 1;
    arrow->setTag(right ? 1 : 2);
    arrow->setDirection(right ? arwRIGHT : arwDOWN);
    panel->setText(right ? QStringLiteral("    Right") : QStringLiteral("    Down"));
}

namespace {

class PanelPress : public QObject {
public:
    PanelPress(QLabel *panel, TArrowButton *arrow) : QObject(panel), arrow_(arrow) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::MouseButtonPress || static_cast<QMouseEvent *>(event)->button() != Qt::LeftButton)
            return QObject::eventFilter(watched, event);
        // A disabled or deleted arrow gives no click, but the press is still taken.
        if (arrow_ && arrow_->isEnabled()) Q_EMIT arrow_->clicked();
        return true;
    }

private:
    // The filter belongs to the panel and may outlive the arrow; the QPointer then turns null.
    QPointer<TArrowButton> arrow_;
};

} // namespace

void LinkDirectionPanel(QLabel *panel, TArrowButton *arrow)
{
    const QString tip = QStringLiteral("진행방향");
    const QString status = QStringLiteral("작업 그리드에서 Enter키를 쳤을 때 커서의 진행방향을 설정합니다. ");
    for (QWidget *w : {static_cast<QWidget *>(panel), static_cast<QWidget *>(arrow)}) {
        w->setToolTip(tip);
        w->setStatusTip(status);
    }
    panel->installEventFilter(new PanelPress(panel, arrow));
}

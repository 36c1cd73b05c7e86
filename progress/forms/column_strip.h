#pragma once
// One line of figures that stands under a grid's columns: a caption over the
// columns at the left and each figure right-aligned in the span of its
// column. It follows the grid when columns are resized or scrolled, so the
// contract and previous amounts of the current row read as part of the grid.
#include <QVector>
#include <QWidget>

class QLabel;
class QTableView;

namespace progress {

class ColumnStrip : public QWidget {
    Q_OBJECT
public:
    // `columns`: the grid column under which each figure stands, left to
    // right; the caption takes the room left of the first.
    ColumnStrip(QTableView *grid, const QString &caption, const QVector<int> &columns, QWidget *parent);

    // The figures, in the order of the columns; missing ones are blank.
    void setValues(const QStringList &values);
    QLabel *caption() const { return caption_; }
    QLabel *cell(int i) const { return cells_.value(i); }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void place();
    QTableView *grid_;
    QVector<int> columns_;
    QLabel *caption_;
    QVector<QLabel *> cells_;
};

} // namespace progress

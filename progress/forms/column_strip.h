#pragma once
// One line of figures that stands under a grid's columns: a caption over the
// columns at the left and each figure right-aligned in the span of its
// column. It follows the grid when columns are resized or scrolled, so the
// contract and previous amounts of the current row read as part of the grid.
#include <QVector>
#include <QWidget>

class QLabel;
class QLineEdit;
class QTableView;

namespace progress {

class ColumnStrip : public QWidget {
    Q_OBJECT
public:
    // `columns`: the grid column under which each figure stands, left to
    // right; the caption takes the room left of the first.
    ColumnStrip(QTableView *grid, const QString &caption, const QVector<int> &columns, QWidget *parent);

    // The figures, in the order of the columns; missing ones are blank. A
    // figure that is typed into (an editor put in its place) keeps its text.
    void setValues(const QStringList &values);
    // `editor` stands in the place of figure `i`, where the value is typed.
    void putEditor(int i, QWidget *editor);
    QLabel *caption() const { return caption_; }
    // Figure `i`; null where an editor stands.
    QLabel *cell(int i) const;
    QStringList values() const;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void place();
    QTableView *grid_;
    QVector<int> columns_;
    QLabel *caption_;
    QVector<QWidget *> cells_;
};

// The four total lines under a list or a sheet (contract, previous, this
// payment, cumulative), each a caption from `captions` and read-only edits
// of the material, labour, expense and total amounts and the ratio, put
// into `totals` and named as the windows name them ("mACST12" ..
// "cACSRat"). Every amount edit shows the widest amount whole.
QWidget *TotalLinesPanel(QWidget *parent, const QStringList &captions, QLineEdit *(&totals)[4][5]);

} // namespace progress

#pragma once
// A one-line grid that shows the current row of a dataset with columns of
// its own: the strips of the change pages that show the other side of the
// row the main grid stands on (the amounts before the change, the
// differences). It follows the dataset's cursor; an editable strip writes
// through to the dataset like the main grid.

#include "column_fit.h"
#include "dataset_model.h"

#include <QTableView>

class QSortFilterProxyModel;

class CurrentRowGrid : public QTableView {
    Q_OBJECT
public:
    // `widths` fit its numbers as the main grids' columns do.
    CurrentRowGrid(Dataset *dataset, const QVector<GridColumn> &columns, const QVector<ColumnFit> &widths,
                   QWidget *parent = nullptr);

    DatasetModel *sourceModel() const { return model_; }
    // Selects `column` of the one row.
    void selectColumn(int column);
    // As wide as its columns: a layout gives it their width wherever it has it.
    QSize sizeHint() const override;

private:
    void follow();

    Dataset *ds_;
    DatasetModel *model_;
    QSortFilterProxyModel *proxy_;
};

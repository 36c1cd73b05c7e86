#include "current_row_grid.h"

#include "column_fit.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QSortFilterProxyModel>

#include <algorithm>

namespace {

class CurrentRowFilter : public QSortFilterProxyModel {
public:
    explicit CurrentRowFilter(Dataset *ds, QObject *parent) : QSortFilterProxyModel(parent), ds_(ds) {}
    void refilter() { invalidateFilter(); }

protected:
    bool filterAcceptsRow(int row, const QModelIndex &) const override
    {
        return ds_->isOpen() && !ds_->isEmpty() && row == ds_->recNo();
    }

private:
    Dataset *ds_;
};

} // namespace

CurrentRowGrid::CurrentRowGrid(Dataset *dataset, const QVector<GridColumn> &columns, const QVector<ColumnFit> &widths,
                               QWidget *parent)
    : QTableView(parent), ds_(dataset)
{
    model_ = new DatasetModel(dataset, this);
    model_->setColumns(columns);
    auto *filter = new CurrentRowFilter(dataset, this);
    proxy_ = filter;
    proxy_->setSourceModel(model_);
    setModel(proxy_);
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(20);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The amount texts are blank-padded to a set width: the blanks go, and
    // a number wider than its cell is drawn smaller, never cut.
    FitNumbersOf(this);
    FitColumnWidths(this, widths);
    int total = 0;
    for (int c = 0; c < widths.size(); ++c) total += columnWidth(c);
    // Without scroll bars the strip is as wide as its columns, or the last
    // one is cut off; where the window is narrower, it scrolls.
    setMaximumWidth(total + 2 * frameWidth());
    setMinimumWidth(std::min(total + 2 * frameWidth(), 200));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setFixedHeight(horizontalHeader()->sizeHint().height() + 22 + horizontalScrollBar()->sizeHint().height());
    connect(dataset, &Dataset::currentRowChanged, this, [this] { follow(); });
    connect(model_, &QAbstractItemModel::modelReset, this, [this] { follow(); });
}

void CurrentRowGrid::follow() { static_cast<CurrentRowFilter *>(proxy_)->refilter(); }

void CurrentRowGrid::selectColumn(int column)
{
    if (proxy_->rowCount() == 0) return;
    setCurrentIndex(proxy_->index(0, std::clamp(column, 0, proxy_->columnCount() - 1)));
}

QSize CurrentRowGrid::sizeHint() const { return {maximumWidth(), QTableView::sizeHint().height()}; }

#include "column_fit.h"

#include <QAbstractItemView>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTableView>

namespace {

constexpr int DesignByteWidth = 6;
constexpr int DesignCellMargin = 2;

} // namespace

int DesignCharacters(int designWidth)
{
    return std::max(0, (designWidth - 2 * DesignCellMargin) / DesignByteWidth);
}

QString WidestValue(const char *format, int designWidth)
{
    QString widest = QString::fromLatin1(format);
    for (QChar &c : widest)
        if (c == u'#' || c == u'0') c = u'9';
    widest = widest.right(DesignCharacters(designWidth));
    while (!widest.isEmpty() && (widest.front() == u',' || widest.front() == u'.')) widest.remove(0, 1);
    return widest;
}

int CellWidthFor(const QAbstractItemView *view, const QString &text)
{
    // What the view's item delegate asks of the style for such a cell (text
    // margins included); a table's grid line takes one more pixel.
    QStyleOptionViewItem opt;
    opt.initFrom(view);
    opt.font = view->font();
    opt.fontMetrics = view->fontMetrics();
    opt.features = QStyleOptionViewItem::HasDisplay;
    opt.text = text;
    opt.displayAlignment = Qt::AlignRight | Qt::AlignVCenter;
    const int cell = view->style()->sizeFromContents(QStyle::CT_ItemViewItem, &opt, QSize(), view).width();
    const auto *table = qobject_cast<const QTableView *>(view);
    return cell + (table && table->showGrid() ? 1 : 0);
}

int FittedColumnWidth(const QAbstractItemView *view, const ColumnFit &column)
{
    if (!column.format || column.width <= 0) return column.width;
    return std::max(column.width, CellWidthFor(view, WidestValue(column.format, column.width)));
}

void FitColumnWidths(QTableView *view, const QVector<ColumnFit> &columns)
{
    for (qsizetype c = 0; c < columns.size(); ++c) view->setColumnWidth(int(c), FittedColumnWidth(view, columns[c]));
}

#include "column_fit.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QPainter>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTableView>

#include <algorithm>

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
    if (column.format == kUnitWidest)
        return std::max({column.width, CellWidthFor(view, QLatin1String(kUnitWidest)),
                         CellWidthFor(view, QString::fromUtf8(kUnitWidestHangul))});
    const QString widest = column.wholeFormat ? WidestValue(column.format, 1 << 20) : WidestValue(column.format, column.width);
    return std::max(column.width, CellWidthFor(view, widest));
}

ColumnFit UnitColumn(int designWidth) { return {designWidth, kUnitWidest}; }

void FitColumnWidths(QTableView *view, const QVector<ColumnFit> &columns)
{
    for (qsizetype c = 0; c < columns.size(); ++c) view->setColumnWidth(int(c), FittedColumnWidth(view, columns[c]));
}

bool IsNumberText(const QString &text)
{
    static const QRegularExpression number(QStringLiteral("^\\s*[-+]?[0-9,]*\\.?[0-9]*%?\\s*$"));
    const bool digit = std::any_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    return digit && number.match(text).hasMatch();
}

QFont FontShowingWhole(const QStyleOptionViewItem &option, const QWidget *widget)
{
    const QStyle *style = widget ? widget->style() : QApplication::style();
    QStyleOptionViewItem probe = option;
    // Measured on one line: wrapped, "1,234,567,890" would fit any width as
    // "1," above "234,567,890", and the font would never shrink.
    probe.features &= ~QStyleOptionViewItem::WrapText;
    const auto fits = [&](const QFont &f) {
        probe.font = f;
        probe.fontMetrics = QFontMetrics(f);
        return style->sizeFromContents(QStyle::CT_ItemViewItem, &probe, QSize(), widget).width() <= option.rect.width();
    };
    if (option.text.isEmpty() || option.rect.width() <= 0 || fits(option.font)) return option.font;
    QFont f = option.font;
    const bool pixels = f.pixelSize() > 0;
    double size = pixels ? f.pixelSize() : f.pointSizeF();
    while (size > 1) {
        size -= pixels ? 1.0 : 0.5;
        if (pixels) f.setPixelSize(int(size));
        else f.setPointSizeF(size);
        if (fits(f)) break;
    }
    return f;
}

void NumberFitDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    // A number right-aligned by blanks in a fixed-width text: the blanks
    // would take the room of its digits.
    if (IsNumberText(option->text)) option->text = option->text.trimmed();
}

QStyleOptionViewItem NumberFitDelegate::shownOption(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    if (IsNumberText(opt.text)) {
        // A number is read on one line; the grid's word wrap is for texts.
        opt.features &= ~QStyleOptionViewItem::WrapText;
        opt.font = FontShowingWhole(opt, opt.widget);
        opt.fontMetrics = QFontMetrics(opt.font);
    }
    return opt;
}

void NumberFitDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const QStyleOptionViewItem opt = shownOption(option, index);
    const QStyle *style = opt.widget ? opt.widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);
}

void FitNumbersOf(QAbstractItemView *view)
{
    if (!qobject_cast<NumberFitDelegate *>(view->itemDelegate())) view->setItemDelegate(new NumberFitDelegate(view));
}

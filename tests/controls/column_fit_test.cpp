#include "column_fit.h"

#include <QImage>
#include <QPixmap>
#include <QStandardItemModel>
#include <QTableView>
#include <gtest/gtest.h>

namespace {

// The picture of the cell (0, column) of `view`.
QImage CellPicture(QTableView &view, int column)
{
    return view.viewport()->grab(view.visualRect(view.model()->index(0, column))).toImage();
}

// True when the right-aligned text of cell (0, column) is drawn whole: its
// picture is the right end of the same cell drawn 500 px wide.
bool DrawnWhole(QTableView &view, int column)
{
    const QImage cell = CellPicture(view, column);
    QTableView wide;
    wide.setFont(view.font());
    wide.setModel(view.model());
    wide.resize(1200, 200);
    wide.setColumnWidth(column, 500);
    const QImage whole = CellPicture(wide, column);
    return !cell.isNull() && whole.copy(whole.width() - cell.width(), 0, cell.width(), cell.height()) == cell;
}

} // namespace

// What a designed width held: 6 px a byte and 2 px of margin on each side,
// the number filling from the right and never starting with a separator.
TEST(ColumnFit, WidestValueIsWhatTheDesignedWidthHeld)
{
    const struct {
        const char *format;
        int width;
        const char *widest;
    } cases[] = {
        {kAmountFormat, 100, "99,999,999,999"},   // the whole format fits
        {kAmountFormat, 110, "99,999,999,999"},   // never more than the format
        {kAmountFormat, 85, "9,999,999,999"},
        {kAmountFormat, 75, "999,999,999"},
        {kAmountFormat, 80, "999,999,999"},       // the cut falls on a separator
        {kTenthsFormat, 75, "9,999,999.9"},
        {kQuantityFormat, 49, "999.999"},        // "473.959" fits
        {kRateFormat, 45, "999.99"},
        {kAmountFormat, 8, ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(WidestValue(c.format, c.width), QLatin1String(c.widest)) << c.format << " in " << c.width;
}

// A number column that cannot show its widest value in the grid's font grows
// until it draws it whole; a wide enough one and a text column keep the
// designed width.
TEST(ColumnFit, NumberColumnsGrowToTheirWidestValueInTheGridsFont)
{
    QStandardItemModel model(1, 4);
    const char *texts[] = {"No", "999,999,999", "99,999,999,999", "비고"};
    for (int c = 0; c < 4; ++c) {
        auto *item = new QStandardItem(QString::fromUtf8(texts[c]));
        item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        model.setItem(0, c, item);
    }
    for (const int pixels : {9, 12, 18}) {
        SCOPED_TRACE(pixels);
        QTableView view;
        QFont f = view.font();
        f.setPixelSize(pixels);
        view.setFont(f);
        view.setModel(&model);
        view.resize(1200, 200);
        FitColumnWidths(&view, {{30}, {75, kAmountFormat}, {200, kAmountFormat}, {100}});
        EXPECT_EQ(view.columnWidth(3), 100);
        EXPECT_TRUE(DrawnWhole(view, 1));
        EXPECT_TRUE(DrawnWhole(view, 2));
        EXPECT_EQ(view.columnWidth(2), 200) << "wide enough already";
        // Grown no wider than it needs: a pixel less cuts the value.
        if (view.columnWidth(1) > 75) {
            view.setColumnWidth(1, view.columnWidth(1) - 1);
            EXPECT_FALSE(DrawnWhole(view, 1));
        }
    }
}

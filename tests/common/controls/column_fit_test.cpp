#include "cell_text.h"
#include "column_fit.h"
#include "program_fonts.h"

#include <QHeaderView>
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

// A table as it paints: the option its items get, word wrap included.
class PaintedTable : public QTableView {
public:
    QStyleOptionViewItem optionOf(const QModelIndex &index) const
    {
        QStyleOptionViewItem opt;
        initViewItemOption(&opt);
        opt.rect = visualRect(index);
        return opt;
    }
};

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

// A column of texts written without a designed limit (formulas) keeps its
// designed width while its texts fit and otherwise takes what its longest
// one needs; a column hidden at one pixel stays hidden.
TEST(ColumnFit, TextColumnsTakeTheWidthOfTheirLongestText)
{
    UseProgramFonts();
    const QString longest = QStringLiteral("[8+9+10+11+12+13+14+15+16+17+18+19]");
    QStandardItemModel model(3, 3);
    for (int c = 0; c < 3; ++c) {
        model.setItem(0, c, new QStandardItem(QStringLiteral("[5]*0.11")));
        model.setItem(1, c, new QStandardItem(c == 1 ? QString() : longest));
    }
    QTableView view;
    view.setModel(&model);
    view.horizontalHeader()->setMinimumSectionSize(1);
    view.resize(1200, 200);
    FitColumnWidths(&view, {TextColumn(60), TextColumn(60), {1}});
    EXPECT_GT(view.columnWidth(0), 60);
    EXPECT_TRUE(testing_support::ShownWhole(&view, model.index(1, 0)));
    view.setColumnWidth(0, view.columnWidth(0) - 1);
    EXPECT_FALSE(testing_support::ShownWhole(&view, model.index(1, 0))) << "no wider than it needs";
    EXPECT_EQ(view.columnWidth(1), 60) << "its texts fit";
    EXPECT_EQ(view.columnWidth(2), 1);
}

// A number is drawn whole whatever its cell's width: the blanks that
// right-align it in a fixed-width text go, and a number still too wide is
// drawn smaller. Other texts are left as they are.
TEST(ColumnFit, NumberCellsNeverCutTheirDigits)
{
    UseProgramFonts();
    const struct {
        const char *text;
        int width;
        bool shrinks;
        const char *shown;
    } cases[] = {
        {"     1,000,000", 0, false, "1,000,000"},        // padded to 14, in a column fitted for its format
        {"-922,337,203,685,477", 0, true, "-922,337,203,685,477"},   // the money range
        {"9,999,999,999,999", 0, true, "9,999,999,999,999"},         // a 100,000-item document's total
        {"  33.3%", 0, false, "33.3%"},
        {"지   급     ", 0, false, "지   급     "},
    };
    QStandardItemModel model(1, int(std::size(cases)));
    for (int c = 0; c < int(std::size(cases)); ++c) {
        auto *item = new QStandardItem(QString::fromUtf8(cases[c].text));
        item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        model.setItem(0, c, item);
    }
    QTableView view;
    QFont f(QStringLiteral("굴림"));
    f.setPixelSize(12);
    view.setFont(f);
    view.setModel(&model);
    FitNumbersOf(&view);
    view.resize(1200, 200);
    // Columns of money fields, fitted for the whole money range.
    FitColumnWidths(&view, {MoneyFieldColumn(78, kAmountFormat), MoneyFieldColumn(78, kAmountFormat),
                            MoneyFieldColumn(78, kAmountFormat), {53, kRateFormat}, {78}});
    for (int c = 0; c < int(std::size(cases)); ++c) {
        SCOPED_TRACE(cases[c].text);
        QString shown;
        QFont font;
        EXPECT_TRUE(testing_support::ShownWhole(&view, model.index(0, c), &shown, &font));
        EXPECT_EQ(shown, QString::fromUtf8(cases[c].shown));
        EXPECT_EQ(font.pixelSize() < f.pixelSize(), cases[c].shrinks);
        EXPECT_GE(font.pixelSize(), FloorFont(f).pixelSize());
    }
    EXPECT_TRUE(DrawnWhole(view, 0)) << "the padded amount is painted whole";

    // A unit column shows the widest unit, Latin or Hangul.
    for (const char *unit : {"TON", "개소"}) {
        model.setItem(0, 4, new QStandardItem(QString::fromUtf8(unit)));
        FitColumnWidths(&view, {{78}, {78}, {78}, {53}, UnitColumn(30)});
        EXPECT_TRUE(testing_support::ShownWhole(&view, model.index(0, 4))) << unit;
    }
}

// A grid that wraps its texts still draws a number on one line, smaller where
// it does not fit: never "1," above "234,567,890".
TEST(ColumnFit, NumbersStayOnOneLineInAWrappingGrid)
{
    UseProgramFonts();
    QStandardItemModel model(1, 2);
    for (int c = 0; c < 2; ++c) {
        auto *item = new QStandardItem(QStringLiteral("1,234,567,890"));
        item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        model.setItem(0, c, item);
    }
    PaintedTable view;
    QFont f(QStringLiteral("굴림"));
    f.setPixelSize(12);
    view.setFont(f);
    view.setModel(&model);
    FitNumbersOf(&view);
    view.setWordWrap(true);
    view.resize(600, 200);
    view.setColumnWidth(0, 80);    // too narrow for the number in the grid's font, not in the floor font
    view.setColumnWidth(1, 300);
    view.setRowHeight(0, 40);      // room for two lines
    const auto *delegate = qobject_cast<NumberFitDelegate *>(view.itemDelegate());
    ASSERT_NE(delegate, nullptr);
    for (int c = 0; c < 2; ++c) {
        SCOPED_TRACE(c);
        const QModelIndex index = model.index(0, c);
        const QStyleOptionViewItem opt = view.optionOf(index);
        ASSERT_TRUE(opt.features & QStyleOptionViewItem::WrapText) << "the grid wraps its texts";
        const QStyleOptionViewItem shown = delegate->shownOption(opt, index);
        EXPECT_FALSE(shown.features & QStyleOptionViewItem::WrapText);
        EXPECT_LE(view.style()->sizeFromContents(QStyle::CT_ItemViewItem, &shown, QSize(), &view).width(), opt.rect.width());
        EXPECT_EQ(shown.font.pixelSize() < 12, c == 0);
    }
}

// A number far too wide for its column is drawn no smaller than two steps
// below the grid's font, pixel or point sized: a 19-character unit price in a
// 73-pixel or a 25-pixel column stays legible (and is cut rather than shrunk
// to a few pixels); a column of a money field is wide enough to show it whole
// in that floor font.
TEST(ColumnFit, NumbersAreNeverDrawnBelowTheFloor)
{
    UseProgramFonts();
    const QString price = QStringLiteral("456,789,012,345,678");
    QFont pixels(QStringLiteral("굴림"));
    pixels.setPixelSize(12);
    QFont points(QStringLiteral("굴림"));
    points.setPointSizeF(9);
    EXPECT_EQ(FloorFont(pixels).pixelSize(), 10);
    EXPECT_EQ(FloorFont(points).pointSizeF(), 7);
    for (const QFont &f : {pixels, points}) {
        SCOPED_TRACE(f.toString().toStdString());
        QStandardItemModel model(1, 3);
        for (int c = 0; c < 3; ++c) {
            auto *item = new QStandardItem(price);
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            model.setItem(0, c, item);
        }
        QTableView view;
        view.setFont(f);
        view.setModel(&model);
        FitNumbersOf(&view);
        view.resize(1200, 200);
        FitColumnWidths(&view, {{73, kAmountFormat}, {25, kAmountFormat}, MoneyFieldColumn(73, kAmountFormat)});
        view.setColumnWidth(1, 25);
        const QFont floor = FloorFont(f);
        for (int c = 0; c < 3; ++c) {
            SCOPED_TRACE(c);
            QString shown;
            QFont font;
            const bool whole = testing_support::ShownWhole(&view, model.index(0, c), &shown, &font);
            EXPECT_EQ(shown, price);
            EXPECT_GE(font.pixelSize(), floor.pixelSize());
            EXPECT_GE(font.pointSizeF(), floor.pointSizeF());
            if (c == 2) {
                EXPECT_TRUE(whole) << "the money field's column shows the price whole";
            }
        }
        // The money range's widest value, minus sign included, in the money
        // field's column.
        model.item(0, 2)->setText(WidestMoneyText(kAmountFormat));
        EXPECT_EQ(WidestMoneyText(kAmountFormat), QStringLiteral("-999,999,999,999,999"));
        EXPECT_TRUE(testing_support::ShownWhole(&view, model.index(0, 2)));
    }
}

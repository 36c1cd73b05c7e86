// Work-type line rules of the line-entry dialog, the caller protocol of its
// pages and the price-kind choice.

#include "ini_access.h"
#include "line_entry.h"
#include "price_kind.h"
#include "program_values.h"
#include "text_helpers.h"

#include <gtest/gtest.h>

using namespace boq;

namespace {

// Split prices and a directly typed total are alternatives, so total defaults to 0. Kind,
// sub-levels and remark keep the defaults of LineEntry unless a test sets them.
LineEntry Entry(double qty, double p, double l, double s, double total = 0)
{
    LineEntry e;
    e.name = QStringLiteral("토공사");
    e.quantity = qty;
    e.material = p;
    e.labour = l;
    e.expense = s;
    e.total = total;
    return e;
}

} // namespace

TEST(LineEntry, SplitPricesGiveAmountsAndAComputedTotal)
{
    const LineEntry e = Entry(2, 100, 50, 0);
    EXPECT_EQ(SplitUnitPriceTotal(e), 150);
    EXPECT_FALSE(TotalTypedDirectly(e));
    // Each part is multiplied by the quantity by itself, 2 × 100 and 2 × 50, and the total is
    // their sum, 300. No unit was entered, so the row gets 식.
    const BoqRow row = NewLineRow(e, 0);
    EXPECT_EQ(row.PCST11, 100);
    EXPECT_EQ(row.PCST12, 200);
    EXPECT_EQ(row.LCST11, 50);
    EXPECT_EQ(row.LCST12, 100);
    EXPECT_EQ(row.SCST12, 0);
    EXPECT_EQ(row.CSTTAL, 300);
    EXPECT_EQ(row.UNIT, QStringLiteral("식"));
    EXPECT_EQ(row.TAG, QStringLiteral("A"));
    EXPECT_EQ(row.ABFS, QStringLiteral("A"));
    EXPECT_EQ(row.MVE, QStringLiteral("F"));
}

TEST(LineEntry, ProductsAreExactDecimals)
{
    const BoqRow row = NewLineRow(Entry(3, 0.1, 0, 0), 1);
    EXPECT_DOUBLE_EQ(row.PCST12, 0.3);
    EXPECT_DOUBLE_EQ(row.CSTTAL, 0.3);
}

TEST(LineEntry, ATotalTypedDirectlyHoldsTheValueAlone)
{
    // The typed total is per unit: 3 × 1,000 gives 3,000. The split amounts stay 0, which later
    // marks the line as one without split prices.
    const LineEntry e = Entry(3, 0, 0, 0, 1000);
    EXPECT_TRUE(TotalTypedDirectly(e));
    const BoqRow row = NewLineRow(e, 0);
    EXPECT_EQ(row.CSTTAL, 3000);
    EXPECT_EQ(row.PCST12 + row.LCST12 + row.SCST12, 0);
}

TEST(LineEntry, EditingALineWithoutSplitPricesKeepsItsAmount)
{
    BoqRow row = NewLineRow(Entry(3, 0, 0, 0, 1000), 0);
    for (int i = 0; i < 3; ++i) {
        // Reading the row back divides 3,000 by the quantity 3, and applying it multiplies again.
        // Without the division the first edit would already store 9,000, and each further edit
        // would triple it.
        const LineEntry e = LineEntryOfRow(row);
        EXPECT_EQ(e.total, 1000);
        ApplyLineEntry(row, e, 0);
        EXPECT_EQ(row.CSTTAL, 3000) << "after edit " << i + 1;
    }
    // A quantity of 0 cannot be divided by: the amount is shown as it is.
    row.INO = 0;
    EXPECT_EQ(LineEntryOfRow(row).total, 3000);
}

TEST(LineEntry, KindDecidesTagAndSubLevels)
{
    struct Case {
        LineKind kind;
        int level;
        bool sub;
        const char *tag;
        int storedSub;
    } cases[] = {
        {LineKind::WorkType, 0, true, "A", 1},  {LineKind::WorkType, 1, false, "B", 0},
        {LineKind::WorkType, 2, false, "F", 0}, {LineKind::OtherRatio, 1, true, "R", 0},
        {LineKind::NonSummed, 0, true, "E", 0},
    };
    for (const Case &c : cases) {
        LineEntry e = Entry(1, 0, 0, 0);
        e.kind = c.kind;
        e.hasSubLevels = c.sub;
        const BoqRow row = NewLineRow(e, c.level);
        EXPECT_EQ(row.TAG, QString::fromLatin1(c.tag));
        EXPECT_EQ(row.SUB, c.storedSub) << c.tag;
        // The tag alone must lead back to the kind, so A, B and F all give WorkType.
        EXPECT_EQ(KindOfTag(row.TAG), c.kind);
    }
}

TEST(LineEntry, EditingASmallWorkTypeNeverChangesItsSub)
{
    BoqRow row = NewLineRow(Entry(1, 0, 0, 0), 2);
    // SUB is set by hand and the entry then says there are no sub-levels. At level 2 that answer
    // is ignored and the stored value survives the edit.
    row.SUB = 1;
    LineEntry e = LineEntryOfRow(row);
    e.hasSubLevels = false;
    ApplyLineEntry(row, e, 2);
    EXPECT_EQ(row.SUB, 1);
}

TEST(LineEntry, APastedRemarkIsCutAtACharacterBoundary)
{
    LineEntry e = Entry(1, 0, 0, 0);
    e.remark = QStringLiteral("abcdefghijklmnopqrst");   // 20 bytes
    // The limit is 15 bytes, with a Hangul syllable counted as two. The second remark keeps its a
    // and seven syllables, 1 + 14 = 15, and loses the eighth whole.
    EXPECT_EQ(NewLineRow(e, 0).ETC, QStringLiteral("abcdefghijklmno"));
    e.remark = QStringLiteral("a가나다라마바사아");        // 17 bytes
    EXPECT_EQ(NewLineRow(e, 0).ETC, QStringLiteral("a가나다라마바사"));
}

TEST(LineEntry, EnterWalksTheFieldsAndReturnsFromTheRemarkToTheName)
{
    EXPECT_EQ(NextFieldTag(1, false), 2);
    EXPECT_EQ(NextFieldTag(4, false), 5);
    // The second argument decides whether field 6 is part of the round. Without it field 5 already
    // leads back to 0, the name.
    EXPECT_EQ(NextFieldTag(5, true), 6);
    EXPECT_EQ(NextFieldTag(5, false), 0);
    EXPECT_EQ(NextFieldTag(6, true), 0);
    EXPECT_EQ(NextFieldTag(0, true), 1);
}

TEST(DialogSetup, PagesGetTheirTitlesSizesPlacesAndModes)
{
    DialogContext ctx;
    ctx.topList = QRect(5, 40, 1115, 700);
    ctx.screenWidth = 1280;
    ctx.owner = QRect(300, 100, 347, 600);

    const DialogPageSetup add = WorkTypeLineSetup(false, ctx);
    EXPECT_EQ(add.title, CenterStr(QStringLiteral("내  역  서  공  종  명  등  록"), 80));
    EXPECT_EQ(add.size, QSize(390, 270));
    // Across the screen the page is centred: (1280 − 390) / 2 = 445.
    EXPECT_EQ(add.place, QPoint(445, 215));
    EXPECT_EQ(add.dlgTag, 1);
    EXPECT_EQ(WorkTypeLineSetup(true, ctx).dlgTag, 2);
    ctx.fromTree = true;
    EXPECT_EQ(WorkTypeLineSetup(true, ctx).place, QPoint(362, 215));

    const DialogPageSetup price = PriceSourceSetup(ctx);
    EXPECT_EQ(price.page, 4);
    EXPECT_EQ(price.size, QSize(200, 150));
    EXPECT_EQ(price.place, QPoint(557, 320));
    // Elsewhere dlgTag tells adding (1) from editing (2). The price page has no such modes and
    // gets −1.
    EXPECT_EQ(price.dlgTag, -1);

    EXPECT_EQ(LabourTradeSetup(true, ctx).place, QPoint(335, 250));
    EXPECT_EQ(KindNameSetup(false, ctx).place, QPoint(380, 250));
    EXPECT_EQ(MaterialNameSetup(false, ctx).size, QSize(290, 230));
    EXPECT_EQ(ChangeLineSetup(false, ctx).place, QPoint(445, 175));
}

TEST(DialogSetup, SumMenuOpensWhereItWasLastLeft)
{
    // The default place has to be checked before StorePagePlace runs, because from then on the
    // stored one is returned.
    const DialogPageSetup first = SumMenuSetup(false);
    EXPECT_EQ(first.place, QPoint(780, 220));
    EXPECT_EQ(first.size, QSize(118, 140));
    EXPECT_EQ(first.dlgTag, 1);
    EXPECT_EQ(SumMenuSetup(true).dlgTag, 2);
    StorePagePlace(3, QPoint(100, 50));
    EXPECT_EQ(SumMenuSetup(false).place, QPoint(100, 50));
    EXPECT_EQ(ReadIniInt(QStringLiteral("JaxoNCfg.ini"), QStringLiteral("FormTopLft"), QStringLiteral("합계Top"), 0), 50);
    StorePagePlace(4, QPoint(1, 1));   // pages without a stored place keep nothing
    // An empty context puts the list at 0, so the bare offset of 280 shows. With the list top at
    // 40 the same offset gave 320 in the test above.
    EXPECT_EQ(PriceSourceSetup({}).place, QPoint(0, 280));
}

TEST(PriceKindChoice, ShowsTheStoredKindAndAppliesAChoice)
{
    const QString ini = QStringLiteral("JaxoNCfg.ini");
    WriteIniInt(ini, QStringLiteral("자료선택"), QStringLiteral("Kind"), 3);
    ASSERT_EQ(StoredPriceKind(), 3);
    EXPECT_EQ(PriceKindChoices().at(3), QStringLiteral("최저단가"));
    WriteIniInt(ini, QStringLiteral("자료선택"), QStringLiteral("Kind"), 7);
    // A stored number outside the list of choices reads as −1, meaning no choice, and not as the
    // nearest valid kind.
    EXPECT_EQ(StoredPriceKind(), -1);

    PriceKind = 0;
    // Applying a choice updates both the global and the ini file. The refused 5 leaves the global
    // at 4, so a bad choice does not disturb the current one.
    EXPECT_TRUE(ApplyPriceKind(4));
    EXPECT_EQ(PriceKind, 4);
    EXPECT_EQ(StoredPriceKind(), 4);
    EXPECT_FALSE(ApplyPriceKind(5));
    EXPECT_EQ(PriceKind, 4);
}

// The duplicate-row repair on the shared work connection, and the help pages.
#include "sheet_repair.h"
#include "sheet_fixture.h"

using namespace sheet;

namespace {

class Repair : public SheetDb {
protected:
    const boq::SheetScope list{4, 2, 1};

    ChangeRow row(const QString &name, int odrf, double ino)
    {
        ChangeRow r = item(list, "P", odrf, name, ino);
        r.STAN = "규격";
        r.UNIT = "EA";
        return r;
    }
    std::vector<double> quantities(const QString &name)
    {
        std::vector<double> out;
        for (const ChangeRow &r : rows(Page::Boq, "NAME=?", {name})) out.push_back(r.INO);
        std::sort(out.begin(), out.end());
        return out;
    }
};

TEST_F(Repair, KeepsTheFirstOfRowsEqualInTheEightFields)
{
    put(Page::Boq, row("철근", 1, 5));
    put(Page::Boq, row("철근", 1, 7));    // same place, other quantity: a duplicate
    put(Page::Boq, row("철근", 1, 9));
    put(Page::Boq, row("모래", 2, 1));
    put(Page::Boq, row("모래", 3, 1));    // differs only in its order: kept
    ChangeRow elsewhere = row("철근", 1, 3);
    elsewhere.SCODE = 2;                  // another list: untouched
    put(Page::Boq, elsewhere);
    RunSql(true, "insert into DGADEL values (9, 9, 9)");
    commit();

    // A pending row of the sheet on the shared connection is seen, not waited for.
    put(Page::Boq, row("모래", 2, 4));

    EXPECT_EQ(RepairDuplicateRows(list), 3);
    EXPECT_TRUE(WorkModified());
    EXPECT_EQ(quantities("철근"), std::vector<double>({3, 5}));
    EXPECT_EQ(quantities("모래"), std::vector<double>({1, 1}));
    EXPECT_EQ(RunSql(false, "select count(*) from DGADEL").toInt(0), 1);
}

TEST_F(Repair, ListWithoutDuplicatesIsLeftAsItIs)
{
    put(Page::Boq, row("철근", 1, 5));
    put(Page::Boq, row("철근", 2, 5));
    ChangeRow head = row("철근", 0, 5);
    head.TAG = "M";
    put(Page::Boq, head);
    put(Page::Boq, head);   // head-count rows are not the sheet's rows
    commit();
    EXPECT_EQ(RepairDuplicateRows(list), 0);
    EXPECT_EQ(rows(Page::Boq, "ABFS='S'").size(), 4u);
    EXPECT_TRUE(WorkModified());
}

TEST_F(Repair, AWorkDatabaseGoneIsToldOnceAndNothingIsRemoved)
{
    put(Page::Boq, row("철근", 1, 5));
    put(Page::Boq, row("철근", 1, 7));
    commit();
    work.disconnect();
    EXPECT_EQ(RepairDuplicateRows(list), std::nullopt);
    work.connect();
    EXPECT_EQ(messages.texts, QStringList{"자료를 복구하지 못했습니다.\n데이타베이스 작업에 실패했습니다."});
    EXPECT_EQ(quantities("철근"), std::vector<double>({5, 7}));
}

TEST(SheetHelp, PageByTheSheetPageAndTheFormulaMode)
{
    EXPECT_EQ(SheetHelpPage(Page::Boq, false), "slst01.htm");
    EXPECT_EQ(SheetHelpPage(Page::Boq, true), "slst07.htm");
    EXPECT_EQ(SheetHelpPage(Page::Change, false), "cms02.htm");
}

} // namespace

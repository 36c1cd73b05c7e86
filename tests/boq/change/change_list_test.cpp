// The change BOQ's work-type lists: the change line added and edited, the
// branch delete, the recalculation and a closing child's totals.
#include "change_fixture.h"
#include "change_list.h"
#include "change_sheet.h"

using namespace boq;

namespace {

ChangeLineEntry Line(const char *name, double q, double p, double pc, LineKind kind = LineKind::WorkType)
{
    ChangeLineEntry e;
    e.before.kind = kind;
    e.before.name = QString::fromUtf8(name);
    e.before.quantity = q;
    e.before.material = p;
    e.material = pc;
    return e;
}

} // namespace

TEST_F(ChangeDb, AddAndEditWriteTheChangeTable)
{
    const WorkTypeList top = WorkTypeList::top(DocTable::Change);
    AddChangeLine(work, top, Line("토공", 3, 100, 120), std::nullopt);
    AddChangeLine(work, top, Line("기타", 1, 0, 0, LineKind::OtherRatio), std::nullopt);
    AddChangeLine(work, top, Line("앞", 1, 0, 0), 1);   // insert mode: before row 1
    EXPECT_EQ(count("SELECT COUNT(*) FROM NDTAIL"), 0);

    auto list = ChangeListRows(work, top);
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].NOADD, QStringLiteral("앞"));
    EXPECT_EQ(list[1].NOADD, QStringLiteral("토공"));
    EXPECT_EQ(list[1].PCTC12, 360);
    EXPECT_EQ(list[1].CSTTAL, 300);
    EXPECT_EQ(list[2].TAG, QStringLiteral("R"));
    EXPECT_EQ(list[2].ABFS, QStringLiteral("A"));
    EXPECT_EQ(list[2].SUB, 0);

    const int code = list[1].ACODE;
    ChangeLineEntry e = ChangeLineEntryOfRow(list[1]);
    e.material = 150;
    e.before.remark = QStringLiteral("단가변경");
    EditChangeLine(work, top, code, e);
    const ChangeRow edited = *ChangeListRow(work, top, code);
    EXPECT_EQ(edited.PCTC12, 450);
    EXPECT_EQ(edited.CTCTAL, 450);
    EXPECT_EQ(edited.CSTTAL, 300);
    EXPECT_EQ(edited.ETC, QStringLiteral("단가변경"));

    const rollup::ChangeLevelTotals t = ChangeListTotals(work, top);
    EXPECT_EQ(t.T, Money::fromUnits(300));
    EXPECT_EQ(t.TC, Money::fromUnits(450));
    EXPECT_EQ(ChangeDifference(t), Money::fromUnits(150));
}

TEST_F(ChangeDb, KindIsLockedOnlyForAWorkTypeWithRowsBelow)
{
    insert({ChangeWorkType("A", 1, 0, 0, 1, "A", 1), ChangeWorkType("B", 1, 1, 0, 1),
            ChangeWorkType("A", 2, 0, 0, 2), ChangeItem(1, 1, 0, "N", 1, 1, 0, 1, 0)});
    const WorkTypeList top = WorkTypeList::top(DocTable::Change);
    EXPECT_FALSE(ChangeLineKindEditable(work, top, *ChangeListRow(work, top, 1)));
    EXPECT_TRUE(ChangeLineKindEditable(work, top, *ChangeListRow(work, top, 2)));
    EXPECT_FALSE(ChangeLineKindEditable(work, WorkTypeList::middle(1, DocTable::Change),
                                        *ChangeListRow(work, WorkTypeList::middle(1, DocTable::Change), 1)));
}

// Deleting a work type on the change page takes its whole branch from the
// change table and leaves the BOQ alone.
TEST_F(ChangeDb, DeleteTakesTheBranchFromTheChangeTableOnly)
{
    const std::vector<ChangeRow> doc = {ChangeWorkType("A", 1, 0, 0, 1, "A", 1), ChangeWorkType("B", 1, 1, 0, 1),
                                        ChangeWorkType("B", 1, 2, 0, 2), ChangeItem(1, 1, 0, "N", 1, 1, 5, 1, 5),
                                        ChangeItem(1, 2, 0, "N", 1, 1, 5, 1, 5)};
    insert(doc);
    insert(doc, QStringLiteral("NDTAIL"));
    const WorkTypeList middle = WorkTypeList::middle(1, DocTable::Change);
    DeleteLine(work, middle, 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM NCHNUS WHERE BCODE = 1"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM NCHNUS WHERE BCODE = 2"), 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM NDTAIL"), 5);
    EXPECT_EQ(ChangeListRows(work, middle).front().ODRF, 1);
}

// Both sides of a work type are its items' totals × its own INO, never × CNO;
// a top work type with sub-levels takes them from its middle list.
TEST_F(ChangeDb, RecalculationMultipliesBothSidesByTheRowsOwnQuantity)
{
    ChangeRow mid = ChangeWorkType("B", 1, 1, 0, 1, "B", 0, 2);
    mid.CNO = 5;   // a changed quantity on a work type does not count
    insert({ChangeWorkType("A", 1, 0, 0, 1, "A", 1), mid, ChangeWorkType("B", 1, 2, 0, 2, "E"),
            ChangeItem(1, 1, 0, "N", 1, 2, 100, 3, 110, 10, 10)});
    CalcChangeSheetTotals(work, SheetScope::of(WorkTypeList::middle(1, DocTable::Change), 1));

    const rollup::ChangeLevelTotals top = RecalcChangeList(work, WorkTypeList::top(DocTable::Change));
    const ChangeRow b = *ChangeListRow(work, WorkTypeList::middle(1, DocTable::Change), 1);
    // items: before 2 × (100 + 10) = 220, after 3 × (110 + 10) = 360
    EXPECT_EQ(b.PCST11, 200);
    EXPECT_EQ(b.PCST12, 400);
    EXPECT_EQ(b.LCST12, 40);
    EXPECT_EQ(b.CSTTAL, 440);
    EXPECT_EQ(b.PCTC11, 330);
    EXPECT_EQ(b.PCTC12, 660);
    EXPECT_EQ(b.CTCTAL, 720);
    const ChangeRow a = *ChangeListRow(work, WorkTypeList::top(DocTable::Change), 1);
    EXPECT_EQ(a.CSTTAL, 440);
    EXPECT_EQ(a.CTCTAL, 720);
    EXPECT_EQ(top.T, Money::fromUnits(440));
    EXPECT_EQ(top.TC, Money::fromUnits(720));
}

// The recalculation is one command: when the top work type's row cannot be
// written, the middle rows below it keep their old figures too.
TEST_F(ChangeDb, AFailedRecalculationWritesNoLevel)
{
    insert({ChangeWorkType("A", 1, 0, 0, 1, "A", 1), ChangeWorkType("B", 1, 1, 0, 1),
            ChangeItem(1, 1, 0, "N", 1, 2, 100, 3, 110, 10, 10)});
    CalcChangeSheetTotals(work, SheetScope::of(WorkTypeList::middle(1, DocTable::Change), 1));
    exec(QStringLiteral("CREATE EXCEPTION REFUSED_UPDATE 'refused'"));
    exec(QStringLiteral("CREATE TRIGGER REFUSE_UPDATE FOR NCHNUS BEFORE UPDATE AS BEGIN "
                        "IF (OLD.ABFS = 'A') THEN EXCEPTION REFUSED_UPDATE; END"));
    EXPECT_THROW(RecalcChangeList(work, WorkTypeList::top(DocTable::Change)), db::Error);
    const ChangeRow b = *ChangeListRow(work, WorkTypeList::middle(1, DocTable::Change), 1);
    EXPECT_EQ(b.CSTTAL, 0);
    EXPECT_EQ(b.CTCTAL, 0);
}

// A closing child writes its totals into the parent row: unchanged with
// parent quantity 1, doubled with 2.
TEST_F(ChangeDb, ClosingChildWritesBothSidesTimesTheParentQuantity)
{
    insert({ChangeWorkType("A", 1, 0, 0, 1), ChangeWorkType("A", 2, 0, 0, 2, "A", 0, 2),
            ChangeItem(1, 0, 0, "N", 1, 1, 500, 1, 600), ChangeItem(2, 0, 0, "N", 1, 1, 500, 1, 600)});
    const WorkTypeList top = WorkTypeList::top(DocTable::Change);
    struct Case {
        int code;
        double CSTTAL, CTCTAL;
    };
    for (const Case c : {Case{1, 500, 600}, Case{2, 1000, 1200}}) {
        const rollup::ChangeLevelTotals t = CalcChangeSheetTotals(work, SheetScope::of(top, c.code));
        WriteChangeTotalsToRow(work, top, c.code, t);
        const ChangeRow r = *ChangeListRow(work, top, c.code);
        EXPECT_EQ(r.PCST11, 500) << c.code;
        EXPECT_EQ(r.PCTC11, 600) << c.code;
        EXPECT_EQ(r.CSTTAL, c.CSTTAL) << c.code;
        EXPECT_EQ(r.PCTC12, c.CTCTAL) << c.code;
        EXPECT_EQ(r.CTCTAL, c.CTCTAL) << c.code;
    }
}

// Moving on the change page: marks and the move stay inside the change
// list's own rows.
TEST_F(ChangeDb, MoveAndCancelWorkOnTheChangeListOnly)
{
    insert({ChangeWorkType("B", 1, 1, 0, 1), ChangeWorkType("B", 1, 2, 0, 2), ChangeWorkType("B", 1, 3, 0, 3),
            ChangeWorkType("B", 2, 1, 0, 1)});
    const WorkTypeList middle = WorkTypeList::middle(1, DocTable::Change);
    MarkForMove(work, middle, 3);
    MarkForMove(work, WorkTypeList::middle(2, DocTable::Change), 1);
    EXPECT_EQ(MoveMarkedRows(work, middle, 1), 1);
    std::vector<int> codes;
    for (const ChangeRow &r : ChangeListRows(work, middle)) codes.push_back(r.BCODE);
    EXPECT_EQ(codes, (std::vector<int>{3, 1, 2}));
    EXPECT_EQ(count("SELECT COUNT(*) FROM NCHNUS WHERE ACODE = 2 AND MVE = 'T'"), 1) << "another list's mark stays";
    ClearMoveMarks(work, WorkTypeList::middle(2, DocTable::Change));
    EXPECT_EQ(count("SELECT COUNT(*) FROM NCHNUS WHERE MVE = 'T'"), 0);
}

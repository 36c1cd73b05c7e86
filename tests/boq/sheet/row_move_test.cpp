// Moving rows of an item list through the transfer file: modes, marks, cut,
// place, and the cut rows put back when move mode ends or the sheet closes.
#include "row_move.h"
#include "sheet_fixture.h"

#include <QDir>
#include <QFile>

using namespace sheet;

namespace {

// Drives RowMover through its modes on real item lists. toggleMoveMode leads from Normal to
// Marking, toggleMark flags rows with MVE 'T', cut writes the flagged rows to the transfer file
// and takes them out of the list, and place inserts them at a chosen row and returns to Normal.
// Leaving move mode, closing or destroying the mover while cut rows wait puts them back instead.
// The tests fill a list, run these steps and compare the names and orders read back, since a move
// must leave the orders running from 1 without gaps.
class Move : public SheetDb {
protected:
    const boq::SheetScope list{3, 1, 0};

    // Rows "1".."n" with orders 1..n, stored in reverse so the table's own
    // order differs from the list order; one hidden head-count row.
    void fill(Page page, int n)
    {
        for (int i = n; i >= 1; --i) {
            ChangeRow r = item(list, i % 2 ? "P" : "N", i, QString::number(i), i);
            // The amounts differ from row to row and SUB is 1 in row 2 alone, so a field lost or
            // swapped on the way through the file shows. Row 2, for example, must come back with 2
            // × 1000.5 = 2001.
            r.PCST11 = 1000.5 * i;
            r.CNO = 10 * i;
            r.PCTC11 = 7.25 * i;
            r.SUB = i == 2 ? 1 : 0;
            put(page, r);
        }
        put(page, item(list, "M", 0, "공량"));
        commit();
    }

    // Names in list order, head-count rows left out.
    QStringList names(Page page)
    {
        QStringList out;
        for (const ChangeRow &r : rows(page, "TAG<>'M'")) out << r.NAME;
        return out;
    }
    std::vector<int> orders(Page page)
    {
        std::vector<int> out;
        for (const ChangeRow &r : rows(page, "TAG<>'M'")) out.push_back(r.ODRF);
        return out;
    }
    // Toggles rather than sets, so an order listed twice ends up unmarked: {1, 2, 1} leaves row 2.
    void mark(RowMover &mover, std::initializer_list<int> odrfs)
    {
        for (int o : odrfs) ASSERT_TRUE(mover.toggleMark(o));
    }
};

TEST_F(Move, CutAndPlaceFollowTheOrderArithmetic)
{
    fill(Page::Boq, 5);
    RowMover mover(Page::Boq, list);
    // Set beforehand to show that entering move mode switches insert mode off.
    InsertMode = true;
    ASSERT_TRUE(mover.toggleMoveMode());
    EXPECT_EQ(mover.mode(), RowMover::Marking);
    EXPECT_FALSE(InsertMode);
    // Marked out of order; the rows still travel in list order, 2 before 4.
    mark(mover, {4, 2});
    ASSERT_TRUE(mover.cut());
    EXPECT_EQ(mover.mode(), RowMover::Waiting);
    EXPECT_EQ(mover.cutCount(), 2);
    EXPECT_EQ(names(Page::Boq), QStringList({"1", "3", "5"}));
    // The remaining rows are renumbered at once, so the order later given to place refers to this
    // shortened list, not to the original one.
    EXPECT_EQ(orders(Page::Boq), std::vector<int>({1, 2, 3}));
    EXPECT_EQ(QFileInfo(RowMover::TransferFilePath()).size(), 2 * 448);
    EXPECT_EQ(QFileInfo(RowMover::TransferFilePath()).absolutePath(),
              QDir(testing_support::programFolder() + "Temp").absolutePath());

    // Order 3 is now row "5". The two cut rows go in before it as 3 and 4, row "5" moves to 5, and
    // the result is the order of the last row placed.
    EXPECT_EQ(mover.place(3), 4);
    EXPECT_EQ(mover.mode(), RowMover::Normal);
    EXPECT_TRUE(WorkModified());
    EXPECT_EQ(names(Page::Boq), QStringList({"1", "3", "2", "4", "5"}));
    EXPECT_EQ(orders(Page::Boq), std::vector<int>({1, 2, 3, 4, 5}));
    const auto moved = rows(Page::Boq, "NAME='2'");
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_EQ(moved[0].MVE, "F");
    EXPECT_EQ(moved[0].SUB, 1);
    EXPECT_DOUBLE_EQ(moved[0].PCST11, 2001);
    // The head-count row is outside the numbering and must keep order 0 through cut and place.
    EXPECT_EQ(rows(Page::Boq, "TAG='M'")[0].ODRF, 0);
}

TEST_F(Move, PlacingOnTheFirstRowPutsTheRowsOnTop)
{
    fill(Page::Boq, 4);
    RowMover mover(Page::Boq, list);
    mover.toggleMoveMode();
    mark(mover, {3, 4});
    ASSERT_TRUE(mover.cut());
    // The cut rows take orders 1 and 2 and push the others to 3 and 4; the last one placed has
    // order 2.
    EXPECT_EQ(mover.place(1), 2);
    EXPECT_EQ(names(Page::Boq), QStringList({"3", "4", "1", "2"}));
}

TEST_F(Move, ChangePageMovesTheAfterChangeSideWithTheLargerRecord)
{
    fill(Page::Change, 3);
    RowMover mover(Page::Change, list);
    mover.toggleMoveMode();
    mark(mover, {1});
    ASSERT_TRUE(mover.cut());
    // One record on this page takes 512 bytes, against 448 on the Boq page, so the file size shows
    // which layout was written.
    EXPECT_EQ(QFileInfo(RowMover::TransferFilePath()).size(), 512);
    EXPECT_EQ(mover.place(0), 3);   // an empty current row: at the end
    EXPECT_EQ(names(Page::Change), QStringList({"2", "3", "1"}));
    const auto moved = rows(Page::Change, "NAME='1'");
    EXPECT_DOUBLE_EQ(moved[0].CNO, 10);
    EXPECT_DOUBLE_EQ(moved[0].PCTC11, 7.25);
    EXPECT_EQ(moved[0].MVE, "F");
}

TEST_F(Move, MarksToggleOnlyWhileMarking)
{
    RowMover mover(Page::Boq, list);
    EXPECT_FALSE(mover.toggleMoveMode());   // an empty sheet has nothing to move
    EXPECT_EQ(mover.mode(), RowMover::Normal);
    fill(Page::Boq, 3);
    EXPECT_FALSE(mover.toggleMark(1));
    mover.toggleMoveMode();
    mark(mover, {1, 2, 1});
    EXPECT_EQ(rows(Page::Boq, "MVE='T'").size(), 1u);
    ASSERT_TRUE(mover.toggleMoveMode());  // leaving clears every mark
    EXPECT_EQ(mover.mode(), RowMover::Normal);
    EXPECT_TRUE(rows(Page::Boq, "MVE='T'").empty());

    mover.toggleMoveMode();
    mark(mover, {3});
    ASSERT_TRUE(mover.cut());
    EXPECT_FALSE(mover.toggleMark(1));
    // The cut row took its mark out of the list with it, and the refused toggle set no new one.
    EXPECT_TRUE(rows(Page::Boq, "MVE='T'").empty());
}

TEST_F(Move, CuttingNothingPlacesNothing)
{
    fill(Page::Boq, 2);
    RowMover mover(Page::Boq, list);
    mover.toggleMoveMode();
    // Cutting without marks is allowed. It leaves an empty file, and placing it returns 0 and ends
    // move mode like any other placing.
    ASSERT_TRUE(mover.cut());
    EXPECT_EQ(QFileInfo(RowMover::TransferFilePath()).size(), 0);
    EXPECT_EQ(mover.place(1), 0);
    EXPECT_EQ(mover.mode(), RowMover::Normal);
    EXPECT_EQ(names(Page::Boq), QStringList({"1", "2"}));
}

TEST_F(Move, LeavingMoveModeOrClosingPutsCutRowsBackWhereTheyWere)
{
    for (bool closing : {false, true}) {
        SCOPED_TRACE(closing);
        // The second pass needs a fresh list, since fill only adds rows.
        RunSql(true, "delete from NDTAIL");
        commit();
        fill(Page::Boq, 6);
        RowMover mover(Page::Boq, list);
        mover.toggleMoveMode();
        // Takes the first, a middle and the last row. Rows 2, 3 and 5 are numbered 1 to 3
        // meanwhile, so putting back has to reopen the places 1, 4 and 6; appending the rows would
        // not do.
        mark(mover, {1, 4, 6});
        ASSERT_TRUE(mover.cut());
        QFile::remove(RowMover::TransferFilePath());  // not needed to put them back
        ASSERT_TRUE(closing ? mover.close() : mover.toggleMoveMode());
        EXPECT_EQ(mover.mode(), RowMover::Normal);
        EXPECT_EQ(names(Page::Boq), QStringList({"1", "2", "3", "4", "5", "6"}));
        EXPECT_EQ(orders(Page::Boq), std::vector<int>({1, 2, 3, 4, 5, 6}));
        EXPECT_TRUE(rows(Page::Boq, "MVE='T'").empty());
    }
}

TEST_F(Move, ASheetGoneWithoutClosingStillPutsTheRowsBack)
{
    fill(Page::Change, 3);
    {
        // The inner block destroys the mover while rows are waiting, with neither place nor close
        // called, so its destructor has to put them back.
        RowMover mover(Page::Change, list);
        mover.toggleMoveMode();
        mark(mover, {2, 3});
        ASSERT_TRUE(mover.cut());
        EXPECT_EQ(names(Page::Change), QStringList({"1"}));
    }
    EXPECT_EQ(names(Page::Change), QStringList({"1", "2", "3"}));
}

TEST_F(Move, AFailedWriteKeepsTheRowsInTheList)
{
    fill(Page::Boq, 3);
    QFile::remove(RowMover::TransferFilePath());
    ASSERT_TRUE(QDir().mkpath(RowMover::TransferFilePath()));  // a folder in the file's place
    RowMover mover(Page::Boq, list);
    mover.toggleMoveMode();
    mark(mover, {2});
    // The rows may leave the list only once the file is written. On a failed write they stay, and
    // so does Marking mode, so the user can try again.
    EXPECT_FALSE(mover.cut());
    EXPECT_EQ(messages.texts.size(), 1);
    EXPECT_EQ(mover.mode(), RowMover::Marking);
    EXPECT_EQ(names(Page::Boq), QStringList({"1", "2", "3"}));
    // The path is the same for the other tests, whose cuts would fail if the folder stayed.
    QDir(RowMover::TransferFilePath()).removeRecursively();
}

TEST_F(Move, AWorkDatabaseGoneIsToldOnceUnderTheStepItStopped)
{
    fill(Page::Boq, 3);
    const QString dbFailed = QStringLiteral("데이타베이스 작업에 실패했습니다.");
    struct Case {
        const char *what;
        bool marking;   // the step starts in marking mode
        std::function<bool(RowMover &)> step;
        QString told;
        // A failed step doesn't advance: in each case this is the mode the step started in.
        RowMover::Mode after;
    };
    const Case cases[] = {
        {"entering move mode", false, [](RowMover &m) { return m.toggleMoveMode(); }, dbFailed, RowMover::Normal},
        {"marking a row", true, [](RowMover &m) { return m.toggleMark(2); },
         QStringLiteral("표시를 바꾸지 못했습니다.\n") + dbFailed, RowMover::Marking},
        {"cutting the marked rows", true, [](RowMover &m) { return m.cut(); },
         QStringLiteral("자료를 읽지 못했습니다.\n") + dbFailed, RowMover::Marking},
        {"leaving move mode", true, [](RowMover &m) { return m.toggleMoveMode(); },
         QStringLiteral("표시를 지우지 못했습니다.\n") + dbFailed, RowMover::Marking},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        RowMover mover(Page::Boq, list);
        if (c.marking) {
            ASSERT_TRUE(mover.toggleMoveMode());
        }
        messages.texts.clear();
        // Disconnects after the mover has reached its starting mode, so only the step under test
        // meets the missing database. The connection must be back before names reads the list.
        work.disconnect();
        EXPECT_FALSE(c.step(mover));
        work.connect();
        EXPECT_EQ(messages.texts, QStringList{c.told});
        EXPECT_EQ(mover.mode(), c.after);
        EXPECT_EQ(names(Page::Boq), QStringList({"1", "2", "3"}));
    }
}

TEST_F(Move, APlacingThatCannotReadTheFileKeepsTheRowsWaiting)
{
    fill(Page::Boq, 3);
    RowMover mover(Page::Boq, list);
    mover.toggleMoveMode();
    mark(mover, {2});
    ASSERT_TRUE(mover.cut());
    QFile::remove(RowMover::TransferFilePath());
    // place depends on the file, while close puts the rows back without it. That is why the mover
    // stays in Waiting here and the rows can still be recovered.
    EXPECT_FALSE(mover.place(1));
    EXPECT_EQ(mover.mode(), RowMover::Waiting);
    ASSERT_TRUE(mover.close());
    EXPECT_EQ(names(Page::Boq), QStringList({"1", "2", "3"}));
}

} // namespace

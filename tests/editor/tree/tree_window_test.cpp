// The tree window driven through its controls on a real work database.
#include "arrow_button.h"
#include "branch_copy.h"
#include "document_file.h"
#include "effect_label.h"
#include "excel.h"
#include "ini_access.h"
#include "line_entry_dialog.h"
#include "message_box.h"
#include "modal_script.h"
#include "record_navigator.h"
#include "tree_fixture.h"
#include "tree_level.h"
#include "tree_view_form.h"
#include "work_tree.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <QTreeView>

// Drives the tree window through its buttons, keys and grid, and checks both what it shows and
// what it leaves in the work database. The fixture fills that database, opens the window on one of
// its pages and picks nodes by path, while message boxes are answered by a handler that records
// their text in a shared list. Tests read stored rows back with queries, since the grid alone
// would not show that an edit was written. Keys and clicks can leave queued work behind, so many
// checks come after the event loop has run. The window has to go before the handler and the
// database do.
class TreeWindow : public TreeDb {
protected:
    // Runs before each test. The base set-up has to come first because the rows are put into the
    // database it prepares; no window is opened here, so a test can still change rows before the
    // window reads them.
    void SetUp() override
    {
        TreeDb::SetUp();
        // The handler records the text of each box and returns at once, so no box waits for a
        // user. A Confirm box gets the current value of answer, which a test sets before the
        // command that asks; other kinds get true. It captures this, so it must not outlive the
        // fixture.
        oldAnswerer = SetMsgBoxAnswerer([this](MsgKind kind, const QString &text, const QString &) {
            boxes << text;
            return kind == MsgKind::Confirm ? answer : true;
        });
        // The sum row carries no amount when it is stored. Its 2,300 (2 x 1,000 + 1 x 300) appears
        // only once the window has recalculated the list, which several tests rely on.
        BoqRow subtotal = item(1, 1, 0, "T", 3, "소계");
        subtotal.ICD1 = 1;
        // 01} 토목 { 01] 토공 (three items and a 소계), 02] 포장 }, 02] 가설.
        put({workType("A", 1, 0, 0, true, "토목", 1), workType("B", 1, 1, 0, false, "토공", 1),
             workType("B", 1, 2, 0, false, "포장", 2), workType("A", 2, 0, 0, false, "가설", 2),
             item(1, 1, 0, "N", 1, "터파기", 2, 1000), item(1, 1, 0, "N", 2, "운반", 1, 300), subtotal,
             breakdownItem(2, 0, 0, 6, 1), breakdownLine(6, 700)});
    }
    void TearDown() override
    {
        // The window is destroyed while the recording handler and the database still exist, so
        // whatever it does on its way out can still use both.
        window.reset();
        SetMsgBoxAnswerer(oldAnswerer);
        TreeDb::TearDown();
    }
    // Opens a window on the given page, the item list page unless told otherwise. The new window
    // is built before the assignment destroys an earlier one, so a test that needs the old one
    // gone first calls window.reset(). The returned reference is dead after that reset or after
    // the next open().
    TTreVewf &open(int page = 1)
    {
        window = std::make_unique<TTreVewf>(nullptr, page);
        window->setProjectName(QStringLiteral("신축공사"));
        window->show();
        return *window;
    }
    // Selects a node as a click on it would, by making it the current index. The path is matched
    // exactly against the text held under UserRole + 1, through all depths, so a nested node needs
    // its full code, as in "0101] 토공". A failed ASSERT here leaves only this helper; the calling
    // test runs on with the old node.
    void choose(const QString &path)
    {
        auto *model = static_cast<QStandardItemModel *>(window->TrView->model());
        const QModelIndexList found = model->match(model->index(0, 0), Qt::UserRole + 1, path, 1,
                                                   Qt::MatchExactly | Qt::MatchRecursive);
        ASSERT_FALSE(found.isEmpty()) << path.toStdString();
        window->TrView->setCurrentIndex(found.first());
    }
    // Reads the texts of the nodes directly below the root, which is the project's own node, in
    // the order shown. Nodes nested deeper are left out.
    QStringList topNodes()
    {
        QStringList out;
        const QAbstractItemModel *model = window->TrView->model();
        const QModelIndex root = model->index(0, 0);
        for (int i = 0; i < model->rowCount(root); ++i) out << model->index(i, 0, root).data().toString();
        return out;
    }
    std::unique_ptr<TTreVewf> window;
    QStringList boxes;

private:
    MessageHandler oldAnswerer;
};

TEST_F(TreeWindow, ItemListFollowsTheSelectedNode)
{
    TTreVewf &w = open();
    EXPECT_TRUE(TreeViewOpen());
    EXPECT_EQ(w.pathText(), QStringLiteral("신축공사"));
    EXPECT_EQ(topNodes(), (QStringList{"01} 토목", "02] 가설"}));
    EXPECT_FALSE(w.GrdSlst->isEnabled());

    choose(QStringLiteral("0101] 토공"));
    EXPECT_EQ(w.TopLabel->text(), QStringLiteral("0101] 토공"));
    // A node that holds an item list gives its level, here 1 for a middle work type. A node
    // without a list of its own gives 999, as 토목 does below.
    EXPECT_EQ(CurrentLevel(), 1);
    EXPECT_TRUE(w.GrdSlst->isEnabled());
    EXPECT_TRUE(w.AppDt1->isEnabled());
    EXPECT_FALSE(w.prtBn1->isEnabled());
    EXPECT_EQ(w.GrdSlst->model()->rowCount(), 3);
    {
        // The item grid goes to Excel as one workbook.
        QStringList opened;
        // SetDesktopOpener hands back the opener it replaces. The replacement refers to the local
        // list opened, so the old one is put back before this block ends; returning true reports
        // the file as opened without starting a program.
        const auto oldOpener = excel::Application::SetDesktopOpener([&opened](const QString &path) {
            opened << path;
            return true;
        });
        ASSERT_TRUE(w.slExcl->isEnabled());
        QTest::mouseClick(w.slExcl, Qt::LeftButton);
        excel::Application::SetDesktopOpener(oldOpener);
        EXPECT_EQ(opened.size(), 1);
    }
    EXPECT_EQ(w.LLCST11->text(), QStringLiteral("2,300"));
    // The footer shows 2 x 1,000 + 1 x 300 = 2,300, and the stored sum row must hold the same
    // amount: choosing the node writes the recalculated list as well as showing it.
    EXPECT_EQ(rows(QStringLiteral("TAG = 'T'"))[0].LCST12, 2300);

    // An edit left in the grid is stored when another node is chosen.
    Dataset &ds = dm->TSlst;
    // Records count from 0, so this is 운반. Its new quantity is posted to the dataset, and the
    // choice of another node is what has to bring it into the stored row checked below.
    ds.setRecNo(1);
    ds.setValue(u"INO", 4.0);
    ds.post();
    choose(QStringLiteral("01} 토목"));
    EXPECT_EQ(CurrentLevel(), 999);
    EXPECT_FALSE(w.GrdSlst->isEnabled());
    EXPECT_EQ(w.GrdSlst->model()->rowCount(), 0);
    EXPECT_EQ(w.LCSTTAL->text(), QStringLiteral("0"));
    EXPECT_EQ(rows(QStringLiteral("NAME = ?"), {QStringLiteral("운반")})[0].INO, 4);

    // The exit button hides the window but the object lives on; the check that no tree view is
    // open follows its destruction.
    w.mExit0->click();
    EXPECT_FALSE(w.isVisible());
    window.reset();
    EXPECT_FALSE(TreeViewOpen());
}

TEST_F(TreeWindow, EnterDirectionSurvivesReopening)
{
    TTreVewf &w = open();
    EXPECT_EQ(w.enterDirection(), 2);
    w.ArrowBtnClick();
    EXPECT_EQ(w.DrPnl->text(), QStringLiteral("    Right"));
    w.mExit0->click();
    // The default passed here is 0, so reading 1 proves that closing the window wrote the setting.
    // The window opened next must start from that value and not from the 2 seen at the start.
    EXPECT_EQ(ReadIniInt(QStringLiteral("JaxoNCfg.ini"), QStringLiteral("작업환경"), QStringLiteral("ArrowTag"), 0), 1);
    EXPECT_EQ(open().enterDirection(), 1);
}

TEST_F(TreeWindow, GridKeysAddStoreAndDelete)
{
    TTreVewf &w = open();
    choose(QStringLiteral("0101] 토공"));
    w.GrdSlst->setFocus();
    QTest::keyClick(w.GrdSlst, Qt::Key_F2);
    // The list starts with two 'N' rows, so a count of 3 in the database shows that F2 stored the
    // new row at once, still without a name.
    EXPECT_EQ(count(QStringLiteral("ABFS = 'S' AND ACODE = 1 AND BCODE = 1 AND TAG = 'N'")), 3);
    EXPECT_TRUE(WorkModified());
    // Direction 1 is the one labelled "Right", so after F2 Enter goes across the new row's cells
    // instead of down the column.
    EXPECT_EQ(w.enterDirection(), 1);

    Dataset &ds = dm->TSlst;
    ds.setValue(u"NAME", QStringLiteral("되메우기"));
    ds.post();
    QTest::keyClick(w.GrdSlst, Qt::Key_S, Qt::AltModifier);
    EXPECT_EQ(count(QStringLiteral("NAME = ?"), {QStringLiteral("되메우기")}), 1);

    answer = true;
    // Delete acts on the current record, so the row is located again after the store rather than
    // trusting the cursor to be on it still.
    ASSERT_TRUE(ds.locate(u"NAME", QStringLiteral("되메우기")));
    QTest::keyClick(w.GrdSlst, Qt::Key_Delete);
    EXPECT_EQ(count(QStringLiteral("NAME = ?"), {QStringLiteral("되메우기")}), 0);
}

TEST_F(TreeWindow, CopyAndPasteRebuildTheTree)
{
    TTreVewf &w = open();
    choose(QStringLiteral("0101] 토공"));
    w.gCopy->click();
    EXPECT_TRUE(w.copyPending());
    // While a branch copy is pending this button is disabled; it comes back when the paste has
    // succeeded.
    EXPECT_FALSE(w.TreOutBtn->isEnabled());
    // A leaf takes no paste; the copy stays.
    w.gPast->click();
    // The node still chosen is 토공 itself, which holds items. The refused paste must keep the copy,
    // because the same copy is pasted below the root next.
    EXPECT_TRUE(w.copyPending());
    EXPECT_EQ(boxes.last(), QStringLiteral("소공종 아래는 하위공종을 붙여넣기 할 수 없습니다."));
    choose(QStringLiteral("신축공사"));
    w.gPast->click();
    EXPECT_FALSE(w.copyPending());
    EXPECT_TRUE(w.TreOutBtn->isEnabled());
    // The pasted branch changes level: the middle work type 1-1 becomes a top one with the next
    // free code, 3. Its rows are renumbered with it, so its two items and their sum row are found
    // under ACODE 3 and BCODE 0.
    EXPECT_EQ(topNodes(), (QStringList{"01} 토목", "02] 가설", "03] 토공"}));
    EXPECT_TRUE(w.TrView->isExpanded(w.TrView->model()->index(0, 0)));
    EXPECT_EQ(count(QStringLiteral("ABFS = 'S' AND ACODE = 3 AND BCODE = 0")), 3);
    // Copying the root only beeps.
    const int before = beeps;
    w.gCopy->click();
    EXPECT_EQ(beeps, before + 1);
    EXPECT_FALSE(w.copyPending());
}

TEST_F(TreeWindow, AddRenameAndDeleteWorkTypes)
{
    TTreVewf &w = open();
    choose(QStringLiteral("02] 가설"));
    w.TerVewApp->click();
    EXPECT_EQ(boxes.last(), QStringLiteral("소공종 아래는 공종을 생성할 수 없습니다."));

    choose(QStringLiteral("01} 토목"));
    // The dialog is modal and holds up the call that opens it, so the step that fills it in is
    // queued before the command runs. done() then proves that the dialog really came up.
    ModalScript script;
    script.then<TInPutf>([](TInPutf *dialog) {
        dialog->EdtName->setText(QStringLiteral("배수"));
        dialog->mOk0->click();
    });
    w.TerVewAppClick();
    ASSERT_TRUE(script.done());
    // 토목 already has middle work types 1 and 2, so the new one gets code 3 and the path "0103]".
    // Renaming it below changes the text and keeps the code.
    EXPECT_EQ(count(QStringLiteral("ABFS = 'B' AND ACODE = 1 AND BCODE = 3 AND NOADD = ?"), {QStringLiteral("배수")}), 1);
    choose(QStringLiteral("0103] 배수"));
    EXPECT_EQ(w.pathText(), QStringLiteral("0103] 배수"));

    script.then<TInPutf>([](TInPutf *dialog) {
        dialog->EdtName->setText(QStringLiteral("배수공"));
        dialog->mOk0->click();
    });
    w.TerVewEditClick();
    ASSERT_TRUE(script.done());
    EXPECT_EQ(w.pathText(), QStringLiteral("0103] 배수공"));

    answer = true;
    w.TerVewDel->click();
    EXPECT_EQ(count(QStringLiteral("ACODE = 1 AND BCODE = 3")), 0);
    // The deleted node cannot stay selected, so the path shown must have moved on. Which node
    // takes its place is left open here.
    EXPECT_NE(w.pathText(), QStringLiteral("0103] 배수공"));

    choose(QStringLiteral("신축공사"));
    w.TerVewDel->click();
    EXPECT_EQ(boxes.last(), QStringLiteral("공사명은 삭제할 수 없습니다."));
}

TEST_F(TreeWindow, BreakdownListPage)
{
    TTreVewf &w = open(0);
    ASSERT_NE(w.GrdDeaA->model(), nullptr);
    // The set-up stores a single breakdown, so the list on this page has one row.
    EXPECT_EQ(w.GrdDeaA->model()->rowCount(), 1);
    EXPECT_FALSE(w.prtBn0->isEnabled());
    // Its Excel button hands the breakdown list over as one workbook.
    QStringList opened;
    const auto oldOpener = excel::Application::SetDesktopOpener([&opened](const QString &path) {
        opened << path;
        return true;
    });
    QTest::mouseClick(w.slExl0, Qt::LeftButton);
    excel::Application::SetDesktopOpener(oldOpener);
    EXPECT_EQ(opened.size(), 1);
    w.sClose0->click();
    // The page's close button must also close the query behind the list; a hidden page with an
    // open dataset would fail here.
    EXPECT_FALSE(dm->qDList.isOpen());
}

TEST_F(TreeWindow, WorkTypeBeyondCode99TakesNoCommand)
{
    put({workType("A", 100, 0, 0, true, "백번째", 3)});
    TTreVewf &w = open();
    const QModelIndex root = w.TrView->model()->index(0, 0);
    // The node is taken by its position, the third below the root, and not by a path. Its code of
    // 100 gives it level 999 although it is a top work type.
    w.TrView->setCurrentIndex(w.TrView->model()->index(2, 0, root));
    EXPECT_EQ(CurrentLevel(), 999);
    // The condition 1 = 1 holds for every row, so this counts the whole table. An equal count
    // afterwards shows that neither command added or removed a row.
    const int before = count(QStringLiteral("1 = 1"));
    w.TerVewDel->click();
    w.gCopy->click();
    EXPECT_EQ(boxes.last(), QString::fromUtf16(boqtree::kCodeTooLarge));
    EXPECT_FALSE(w.copyPending());
    EXPECT_EQ(count(QStringLiteral("1 = 1")), before);
}

TEST_F(TreeWindow, APasteTheDatabaseRefusesIsToldOnceInKoreanAndTheCopyStays)
{
    // As the program does: a failed command's message reaches a box.
    const MessageHandler previous = SetMessageHandler(&ShowMsgBox);
    TTreVewf &w = open();
    choose(QStringLiteral("01} 토목"));
    w.gCopy->click();
    ASSERT_TRUE(w.copyPending());
    // The database refuses every row of a third top-level work type.
    boq::InTransaction(work(), [&](db::Transaction &tr) {
        // The stored rows have ACODE 1 and 2, so the constraint can be added without conflict. A
        // branch pasted below the root would get ACODE 3, which makes the database itself refuse
        // the insert, past any check in the window.
        work().executeImmediate(tr, QStringLiteral("ALTER TABLE NDTAIL ADD CONSTRAINT NO_THIRD_TOP CHECK (ACODE < 3)"));
    });
    choose(QStringLiteral("신축공사"));
    const int before = count(QStringLiteral("1 = 1"));
    // The list is emptied so that the comparison below covers exactly the boxes raised by this
    // paste; a message shown twice would make the lists differ.
    boxes.clear();
    const int beepsBefore = beeps;
    w.gPast->click();
    SetMessageHandler(previous);
    EXPECT_EQ(boxes, QStringList{QStringLiteral("데이타베이스 작업에 실패했습니다.")});
    EXPECT_EQ(beeps, beepsBefore + 1);
    EXPECT_TRUE(w.copyPending());
    EXPECT_TRUE(w.gCopy->isChecked());
    // The same count as before shows that the failed paste left no part of the branch behind, and
    // the unchanged top nodes show that the tree offers no work type that was not stored.
    EXPECT_EQ(count(QStringLiteral("1 = 1")), before);
    EXPECT_EQ(topNodes(), (QStringList{"01} 토목", "02] 가설"}));
}

TEST_F(TreeWindow, CopyOverwrittenByAnItemMoveEndsThePendingCopy)
{
    TTreVewf &w = open();
    choose(QStringLiteral("0102] 포장"));
    w.gCopy->click();
    ASSERT_TRUE(w.copyPending());
    // The transfer file waiting for the paste is overwritten with item rows alone. It can still be
    // read but has no work-type row in it, so the paste must look at what the file holds and not
    // merely at whether it exists.
    ASSERT_TRUE(boqfile::writeBoqTransfer(boqtree::BranchTransferPath(), rows(QStringLiteral("ABFS = 'S'"))));
    choose(QStringLiteral("신축공사"));
    const int before = count(QStringLiteral("1 = 1"));
    w.gPast->click();
    EXPECT_EQ(boxes.last(), QString::fromUtf16(boqtree::kNoBranchCopy));
    EXPECT_FALSE(w.copyPending());
    EXPECT_TRUE(w.TreOutBtn->isEnabled());
    EXPECT_EQ(count(QStringLiteral("1 = 1")), before);
    // A new copy is taken again.
    choose(QStringLiteral("02] 가설"));
    w.gCopy->click();
    EXPECT_TRUE(w.copyPending());
}

// On a 1024-pixel screen the Enter-direction arrow beside "Down" stays a
// triangle one can see and hit.
TEST_F(TreeWindow, TheEnterArrowKeepsItsSizeInANarrowWindow)
{
    TTreVewf &w = open();
    choose(QStringLiteral("0101] 토공"));
    w.resize(1024, 700);
    // The resize is only laid out when events are processed, and the button's size is meaningful
    // after that.
    QCoreApplication::processEvents();
    ASSERT_TRUE(w.ArrowBtn->isVisible());
    EXPECT_GE(w.ArrowBtn->width(), 22);
    EXPECT_GE(w.ArrowBtn->height(), 22);
}

// Rows cut by an item move take the transfer file a copied branch waited
// in: C comes up at once and P shows there is nothing to paste.
TEST_F(TreeWindow, AnItemMoveThroughTheGridEndsThePendingCopy)
{
    TTreVewf &w = open();
    choose(QStringLiteral("0102] 포장"));
    w.gCopy->click();
    ASSERT_TRUE(w.copyPending());
    ASSERT_TRUE(w.gCopy->isChecked());
    choose(QStringLiteral("0101] 토공"));
    dm->TSlst.setRecNo(0);
    w.GrdSlst->setCurrentIndex(w.GrdSlst->model()->index(0, 1));
    w.GrdSlst->setFocus();
    // The move goes through three steps: F9 enters mode 1, a double click marks the row under it,
    // and the first click on CpyPst cuts the marked rows and enters mode 2. It is the cut that
    // ends the pending branch copy.
    QTest::keyClick(w.GrdSlst, Qt::Key_F9);
    const QRect cell = w.GrdSlst->visualRect(w.GrdSlst->model()->index(1, 1));
    QTest::mouseDClick(w.GrdSlst->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    QTest::mouseClick(w.CpyPst, Qt::LeftButton);
    QCoreApplication::processEvents();
    ASSERT_EQ(w.mode(), 2);
    EXPECT_FALSE(w.copyPending());
    EXPECT_FALSE(w.gCopy->isChecked());
    EXPECT_TRUE(w.gPast->isChecked());
    EXPECT_TRUE(w.TreOutBtn->isEnabled());
    // The cut rows go back; a new copy is taken again.
    QTest::mouseClick(w.CpyPst, Qt::LeftButton);
    QCoreApplication::processEvents();
    choose(QStringLiteral("02] 가설"));
    w.gCopy->click();
    EXPECT_TRUE(w.copyPending());
}

// Placed on a 1024-pixel screen, the window keeps its place through an item
// move: the wider tool row of the move mode does not push it past the
// screen's edge, and its close button is in reach again afterwards.
TEST_F(TreeWindow, AnItemMoveKeepsTheWindowInItsPlace)
{
    TTreVewf &w = open();
    w.setGeometry(6, 150, 1021, 560);
    choose(QStringLiteral("0101] 토공"));
    QCoreApplication::processEvents();
    // The geometry is noted after the layout has settled, so a later difference comes from the
    // move and not from the first display.
    const QRect placed = w.geometry();
    dm->TSlst.setRecNo(0);
    w.GrdSlst->setCurrentIndex(w.GrdSlst->model()->index(0, 1));
    w.GrdSlst->setFocus();
    QTest::keyClick(w.GrdSlst, Qt::Key_F9);
    QCoreApplication::processEvents();
    ASSERT_EQ(w.mode(), 1);
    EXPECT_EQ(w.geometry(), placed) << "in move mode";
    const QRect cell = w.GrdSlst->visualRect(w.GrdSlst->model()->index(1, 1));
    QTest::mouseDClick(w.GrdSlst->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    QTest::mouseClick(w.CpyPst, Qt::LeftButton);
    QCoreApplication::processEvents();
    ASSERT_EQ(w.mode(), 2);
    QTest::mouseClick(w.CpyPst, Qt::LeftButton);
    QCoreApplication::processEvents();
    ASSERT_EQ(w.mode(), 0);
    EXPECT_EQ(w.geometry(), placed) << "after the move";
    ASSERT_TRUE(w.sClose1->isVisible());
    // The button's right edge is mapped into the window's own coordinates; a value above the
    // window's width would mean that the button is cut off.
    EXPECT_LE(w.sClose1->mapTo(&w, QPoint(w.sClose1->width(), 0)).x(), w.width());
}

namespace {

// Finds the line editor open in a grid cell, or returns null when no cell is being edited. Editors
// are children of the viewport, and one that has been closed may still be among them, so hidden
// ones are passed over.
QLineEdit *CellEditor(QAbstractItemView *grid)
{
    for (QLineEdit *e : grid->viewport()->findChildren<QLineEdit *>())
        if (e->isVisible()) return e;
    return nullptr;
}

} // namespace

TEST_F(TreeWindow, TypedValuesInTheItemGridAreKept)
{
    // 토공 holds 터파기 (2 at a labour price of 1,000) and 운반 (1 at 300).
    enum class End { Enter, Tab, SortButton, OtherNode };
    // Each case types a value into one cell and ends the edit in its own way. The first makes the
    // quantity of 터파기 20: 20 x 1,000 = 20,000, and with 300 for 운반 the footer reads 20,300. The
    // last one leaves the list, so its empty footer text skips the checks on the grid and its next
    // cell of -1, -1 is not used.
    struct Case {
        const char *name;
        int row, column;
        const char *typed;
        End end;
        const char *field;
        double stored, labour, total;   // the row as stored
        const char *listTotal;          // the footer ("" when the list is left)
        int nextRow, nextColumn;
    };
    const Case cases[] = {
        {"quantity, Enter", 0, 4, "20", End::Enter, "INO", 20, 20000, 20000, "20,300", 1, 4},
        {"labour price, Tab", 1, 7, "500", End::Tab, "LCST11", 500, 500, 500, "2,500", 1, 8},
        {"quantity, then the sort button", 1, 4, "3", End::SortButton, "INO", 3, 900, 900, "2,900", 1, 4},
        {"quantity, then another node", 0, 4, "5", End::OtherNode, "INO", 5, 5000, 5000, "", -1, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TTreVewf &w = open();
        // Direction 2 sends Enter down the column, so the first case must end at row 1 in the same
        // column 4. It is set for each window so that a stored setting cannot change the result.
        w.SetEnterDirection(2);
        choose(QStringLiteral("0101] 토공"));
        dm->TSlst.setRecNo(c.row);
        w.GrdSlst->setCurrentIndex(w.GrdSlst->model()->index(c.row, c.column));
        w.GrdSlst->setFocus();
        const QString typed = QString::fromLatin1(c.typed);
        // The first character goes to the grid and opens the editor, and the rest go to that
        // editor. Sending the whole text to the grid would not test the same path; for a
        // one-character value the second part is empty.
        QTest::keyClicks(w.GrdSlst, typed.left(1));
        QLineEdit *editor = CellEditor(w.GrdSlst);
        ASSERT_NE(editor, nullptr);
        QTest::keyClicks(editor, typed.mid(1));
        switch (c.end) {
        case End::Enter: QTest::keyClick(editor, Qt::Key_Return); break;
        case End::Tab: QTest::keyClick(editor, Qt::Key_Tab); break;
        case End::SortButton: QTest::mouseClick(w.SlCalc, Qt::LeftButton); break;
        case End::OtherNode: choose(QStringLiteral("0102] 포장")); break;
        }
        for (int i = 0; i < 5; ++i) QTest::qWait(5);
        const QString name = c.row == 0 ? QStringLiteral("터파기") : QStringLiteral("운반");
        const BoqRow stored = rows(QStringLiteral("NAME = ?"), {name})[0];
        // Converting one side to std::string compares the text of the field name; comparing the
        // two char pointers would compare addresses.
        EXPECT_EQ(c.field == std::string("INO") ? stored.INO : stored.LCST11, c.stored);
        EXPECT_EQ(stored.LCST12, c.labour);
        EXPECT_EQ(stored.CSTTAL, c.total);
        if (*c.listTotal) {
            EXPECT_EQ(w.LCSTTAL->text(), QString::fromLatin1(c.listTotal));
            EXPECT_EQ(w.GrdSlst->currentIndex().row(), c.nextRow) << "one walk per key press";
            EXPECT_EQ(w.GrdSlst->currentIndex().column(), c.nextColumn);
            // Locating moves the dataset's current record, so it comes after the checks of the
            // grid's current cell. The values read next are those of the located row.
            ASSERT_TRUE(dm->TSlst.locate(u"NAME", name));
            EXPECT_EQ(dm->TSlst.asDouble(u"LCST12"), stored.LCST12) << "the grid shows the row as stored";
            EXPECT_EQ(dm->TSlst.asDouble(u"CSTTAL"), stored.CSTTAL);
        }
        // Put the list back for the next case.
        window.reset();
        boq::InTransaction(work(), [&](db::Transaction &tr) {
            work().executeImmediate(tr, QStringLiteral("UPDATE NDTAIL SET INO = 2, LCST11 = 1000, LCST12 = 2000, "
                                                       "CSTTAL = 2000 WHERE NAME = '터파기'"));
            work().executeImmediate(tr, QStringLiteral("UPDATE NDTAIL SET INO = 1, LCST11 = 300, LCST12 = 300, "
                                                       "CSTTAL = 300 WHERE NAME = '운반'"));
        });
    }
}

namespace {

// Gives the names in the order of the rows passed in, which lets a test compare a list's order
// after a move. Blanks around a stored name are dropped so that padding does not count as a
// difference.
QStringList Names(const std::vector<BoqRow> &rows)
{
    QStringList out;
    for (const BoqRow &r : rows) out << r.NAME.trimmed();
    return out;
}

// Runs the event loop for five short waits, about 25 ms in all, so that work queued by a key or
// click, and work queued by that work in turn, is done before the checks.
void Settle()
{
    for (int i = 0; i < 5; ++i) QTest::qWait(5);
}

} // namespace

TEST_F(TreeWindow, FormulaModeTakesTheFormulasAsQuantities)
{
    // 운반 carries a formula written with blanks between its parts.
    boq::InTransaction(work(), [&](db::Transaction &tr) {
        // The formula is written before the window opens, so the window reads it with the list.
        // Its blanks must not stop it from counting as 5.
        work().executeImmediate(tr, QStringLiteral("UPDATE NDTAIL SET NOADD = '2 + 3' WHERE NAME = '운반'"));
    });
    TTreVewf &w = open();
    choose(QStringLiteral("0101] 토공"));
    ASSERT_TRUE(w.sNoBtn->isEnabled());
    QTest::mouseClick(w.sNoBtn, Qt::LeftButton);
    // Mode 77 is the formula mode; the same button enters and leaves it, which is why it stays
    // enabled while the other commands are off.
    EXPECT_EQ(w.mode(), 77);
    EXPECT_EQ(w.sNoBtn->text(), QStringLiteral("내역"));
    EXPECT_TRUE(w.sNoBtn->isEnabled());
    for (QToolButton *b : {w.AppDt1, w.DelDt1, w.sF5Btn, w.SmLabr, w.SlCalc, w.SmBtn1, w.slExcl})
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
    // isVisibleTo asks whether the widget would show within the window, so the answer concerns the
    // widget's own hiding and not the state of the window on screen.
    for (QWidget *hidden : {static_cast<QWidget *>(w.mExit0), static_cast<QWidget *>(w.sClose1),
                            static_cast<QWidget *>(w.HlpBtn1), static_cast<QWidget *>(w.DrPnl)})
        EXPECT_FALSE(hidden->isVisibleTo(&w)) << hidden->objectName().toStdString();
    EXPECT_FALSE(w.TrView->isEnabled()) << "the tree keeps its node";
    EXPECT_EQ(w.GrdSlst->model()->rowCount(), 2) << "the sum row is not shown";
    EXPECT_EQ(w.GrdSlst->model()->headerData(4, Qt::Horizontal).toString(),
              QStringLiteral("산               출              식"));
    // F9 does nothing in formula mode.
    QTest::keyClick(w.GrdSlst, Qt::Key_F9);
    EXPECT_EQ(w.mode(), 77);

    // A formula typed for 터파기: only a formula's characters are taken, and
    // Enter goes down the formula column.
    dm->TSlst.setRecNo(0);
    w.GrdSlst->setCurrentIndex(w.GrdSlst->model()->index(0, 4));
    w.GrdSlst->setFocus();
    QTest::keyClicks(w.GrdSlst, QStringLiteral("3"));
    QLineEdit *editor = CellEditor(w.GrdSlst);
    ASSERT_NE(editor, nullptr);
    // The x is typed on purpose: it must be dropped, leaving "3*4" as the stored formula.
    QTest::keyClicks(editor, QStringLiteral("*x4"));
    QTest::keyClick(editor, Qt::Key_Return);
    Settle();
    EXPECT_EQ(rows(QStringLiteral("NAME = ?"), {QStringLiteral("터파기")})[0].NOADD.trimmed(), QStringLiteral("3*4"));
    EXPECT_EQ(w.GrdSlst->currentIndex().row(), 1);
    EXPECT_EQ(w.GrdSlst->currentIndex().column(), 4);

    QTest::mouseClick(w.sNoBtn, Qt::LeftButton);
    Settle();
    EXPECT_EQ(w.mode(), 0);
    EXPECT_EQ(w.sNoBtn->text(), QStringLiteral("산출"));
    EXPECT_TRUE(w.AppDt1->isEnabled());
    EXPECT_TRUE(w.TrView->isEnabled());
    EXPECT_TRUE(w.mExit0->isVisibleTo(&w));
    EXPECT_EQ(w.GrdSlst->model()->rowCount(), 3);
    EXPECT_EQ(w.GrdSlst->model()->headerData(4, Qt::Horizontal).toString(), QStringLiteral("수량"));
    EXPECT_EQ(rows(QStringLiteral("NAME = ?"), {QStringLiteral("터파기")})[0].INO, 12);
    EXPECT_EQ(rows(QStringLiteral("NAME = ?"), {QStringLiteral("운반")})[0].INO, 5) << "blanks do not count";
    // Leaving the mode turns formulas into quantities, 3*4 = 12 and 2 + 3 = 5, and recalculates:
    // 12 x 1,000 + 5 x 300 = 13,500.
    EXPECT_EQ(w.LCSTTAL->text(), QStringLiteral("13,500"));
    EXPECT_TRUE(WorkModified());
}

TEST_F(TreeWindow, F9MovesRowsWithinTheListShown)
{
    const QString list = QStringLiteral("ABFS = 'S' AND ACODE = 1 AND BCODE = 1");
    TTreVewf &w = open();
    choose(QStringLiteral("0101] 토공"));
    // Places the dataset's record, the grid's current cell and the keyboard focus together: keys
    // go to the focused grid, while commands may work on the dataset's current record.
    auto cursorOn = [&](int row, int column) {
        dm->TSlst.setRecNo(row);
        w.GrdSlst->setCurrentIndex(w.GrdSlst->model()->index(row, column));
        w.GrdSlst->setFocus();
    };

    // A quantity typed before F9 is kept through entering and leaving the mode.
    cursorOn(0, 4);
    QTest::keyClicks(w.GrdSlst, QStringLiteral("7"));
    QLineEdit *editor = CellEditor(w.GrdSlst);
    ASSERT_NE(editor, nullptr);
    // F9 is sent to the open editor and not to the grid, as it would arrive while a user is
    // typing. The 7 must be stored before the mode changes.
    QTest::keyClick(editor, Qt::Key_F9);
    Settle();
    ASSERT_EQ(w.mode(), 1);
    EXPECT_TRUE(w.TagLabel->isVisibleTo(&w));
    EXPECT_TRUE(w.CpyPst->isVisibleTo(&w));
    EXPECT_TRUE(w.mExit0->isVisibleTo(&w));
    EXPECT_FALSE(w.sClose1->isVisibleTo(&w));
    EXPECT_FALSE(w.DrPnl->isVisibleTo(&w));
    EXPECT_FALSE(w.AppDt1->isEnabled());
    EXPECT_FALSE(w.sNoBtn->isEnabled());
    EXPECT_FALSE(w.TrView->isEnabled());
    QTest::keyClick(w.GrdSlst, Qt::Key_F9);
    Settle();
    EXPECT_EQ(w.mode(), 0);
    EXPECT_EQ(rows(QStringLiteral("NAME = ?"), {QStringLiteral("터파기")})[0].INO, 7);
    EXPECT_EQ(w.GrdSlst->currentIndex().column(), 4);
    EXPECT_TRUE(w.AppDt1->isEnabled());

    // 운반 marked by a double click, cut, and placed before 터파기.
    QTest::keyClick(w.GrdSlst, Qt::Key_F9);
    const QRect cell = w.GrdSlst->visualRect(w.GrdSlst->model()->index(1, 1));
    QTest::mouseDClick(w.GrdSlst->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    Settle();
    // A double click marks a row by storing 'T' in MVE, so the mark is in the database. The later
    // count of zero checks that no mark is left once the rows are placed.
    EXPECT_EQ(rows(QStringLiteral("NAME = ?"), {QStringLiteral("운반")})[0].MVE, QStringLiteral("T"));
    QTest::mouseClick(w.CpyPst, Qt::LeftButton);
    Settle();
    EXPECT_EQ(w.mode(), 2);
    EXPECT_TRUE(w.CpyPst->isChecked());
    // The cut takes the marked row out of the stored list at once; until it is placed, the window
    // is responsible for giving it back.
    EXPECT_EQ(Names(rows(list)), (QStringList{"터파기", "소계"}));
    cursorOn(0, 1);
    QTest::mouseClick(w.CpyPst, Qt::LeftButton);
    Settle();
    EXPECT_EQ(w.mode(), 0);
    EXPECT_EQ(Names(rows(list)), (QStringList{"운반", "터파기", "소계"}));
    EXPECT_EQ(count(list + QStringLiteral(" AND MVE = 'T'")), 0);
    // The move changes the order and not the sum: 7 x 1,000 for 터파기, typed above, plus 300 for 운반
    // gives 7,300.
    EXPECT_EQ(w.LCSTTAL->text(), QStringLiteral("7,300"));

    // Rows cut when the window closes go back where they stood.
    QTest::keyClick(w.GrdSlst, Qt::Key_F9);
    const QRect first = w.GrdSlst->visualRect(w.GrdSlst->model()->index(0, 1));
    QTest::mouseDClick(w.GrdSlst->viewport(), Qt::LeftButton, Qt::NoModifier, first.center());
    QTest::mouseClick(w.CpyPst, Qt::LeftButton);
    Settle();
    ASSERT_EQ(w.mode(), 2);
    EXPECT_EQ(Names(rows(list)), (QStringList{"터파기", "소계"}));
    // The window is closed in mode 2, with 운반 cut and not placed. Closing must put it back in
    // first place and clear its mark, or the row would be lost.
    QTest::mouseClick(w.mExit0, Qt::LeftButton);
    Settle();
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(Names(rows(list)), (QStringList{"운반", "터파기", "소계"}));
    EXPECT_EQ(count(list + QStringLiteral(" AND MVE = 'T'")), 0);
}

TEST_F(TreeWindow, NavigatorsOfBothPages)
{
    {
        // One breakdown in the list: nowhere to move.
        TTreVewf &w = open(0);
        auto *nav = w.findChild<TDBNavigator *>(QStringLiteral("DBNav0"));
        ASSERT_NE(nav, nullptr);
        ASSERT_EQ(nav->dataset(), &dm->qDList);
        for (int b = TDBNavigator::First; b <= TDBNavigator::Last; ++b)
            EXPECT_FALSE(nav->button(TDBNavigator::Button(b))->isEnabled());
        w.sClose0->click();
        // The first window is destroyed here because open() would otherwise build the second one
        // while the first still exists.
        window.reset();
    }
    TTreVewf &w = open();
    auto *nav = w.findChild<TDBNavigator *>(QStringLiteral("DBNav1"));
    ASSERT_NE(nav, nullptr);
    EXPECT_FALSE(nav->isEnabled()) << "no item list chosen";
    choose(QStringLiteral("0101] 토공"));
    EXPECT_TRUE(nav->isEnabled());
    dm->TSlst.setRecNo(0);
    w.GrdSlst->setCurrentIndex(w.GrdSlst->model()->index(0, 4));
    w.GrdSlst->setFocus();
    // A quantity typed and not confirmed stays with its row.
    QTest::keyClicks(w.GrdSlst, QStringLiteral("5"));
    ASSERT_NE(CellEditor(w.GrdSlst), nullptr);
    // The click comes while the editor is open on row 0. The 5 has to be written there before the
    // record moves to row 1, otherwise it would be lost or land in the wrong row.
    QTest::mouseClick(nav->button(TDBNavigator::Next), Qt::LeftButton);
    Settle();
    EXPECT_EQ(dm->TSlst.recNo(), 1);
    EXPECT_EQ(w.GrdSlst->currentIndex().row(), 1);
    EXPECT_EQ(dm->TSlst.valueAt(0, dm->TSlst.fieldIndex(u"INO")).toDouble(), 5);
    QTest::mouseClick(nav->button(TDBNavigator::Last), Qt::LeftButton);
    EXPECT_EQ(dm->TSlst.recNo(), 2);
    QTest::keyClick(w.GrdSlst, Qt::Key_F9);
    Settle();
    EXPECT_FALSE(nav->isEnabled()) << "move mode";
    QTest::keyClick(w.GrdSlst, Qt::Key_F9);
    Settle();
    EXPECT_TRUE(nav->isEnabled());
}

TEST_F(TreeWindow, WorkTypesAboveFollowTheListsLeftAndTheBranchesDeleted)
{
    // The work-type rows start without sums; 토공's items come to 2,300.
    auto total = [this](const char *abfs, int a, int b) {
        const auto found = rows(QStringLiteral("ABFS = ? AND TAG = ABFS AND ACODE = ? AND BCODE = ?"),
                                {QString::fromLatin1(abfs), a, b});
        return found.empty() ? -1.0 : found[0].CSTTAL;
    };
    TTreVewf &w = open();
    choose(QStringLiteral("0101] 토공"));
    // Choosing 포장 leaves the list of 토공, and that is when its total goes up to the rows above. 포장
    // has no items, so 토목 gets the same 2,300.
    choose(QStringLiteral("0102] 포장"));
    EXPECT_EQ(total("B", 1, 1), 2300);
    EXPECT_EQ(total("A", 1, 0), 2300);

    // 토공 deleted from the tree: 토목 loses its sums at once.
    answer = true;
    choose(QStringLiteral("0101] 토공"));
    w.TerVewDel->click();
    EXPECT_EQ(total("B", 1, 1), -1);
    EXPECT_EQ(total("A", 1, 0), 0);
}

// What the tree rewrote is the user's to save: the list of a node is
// recalculated when chosen, by 정렬 and when it is left, and the document is
// marked changed exactly when that rewrote stored rows.
TEST_F(TreeWindow, RecalculatingMarksTheDocumentOnlyWhenRowsWereRewritten)
{
    TTreVewf &w = open();
    // 토공's 소계 stores no amount yet: choosing the node writes it.
    choose(QStringLiteral("0101] 토공"));
    EXPECT_TRUE(WorkModified());
    EXPECT_EQ(rows(QStringLiteral("TAG = 'T'"))[0].LCST12, 2300);

    const struct Case {
        const char *name;
        const char *stale;   // a statement that leaves a stored amount stale, or none
        bool changed;
    } cases[] = {
        {"nothing stale", nullptr, false},
        {"an item's amount", "UPDATE NDTAIL SET LCST12 = 0, CSTTAL = 0 WHERE NAME = '운반'", true},
        {"the sum row's amount", "UPDATE NDTAIL SET LCST12 = 1, CSTTAL = 1 WHERE TAG = 'T'", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.stale)
            boq::InTransaction(work(), [&](db::Transaction &tr) {
                work().executeImmediate(tr, QString::fromUtf8(c.stale));
            });
        // The mark is cleared after the stale amount is written and before the click, so that the
        // click alone decides what WorkModified() gives.
        BoqDocument().setModified(false);
        QTest::mouseClick(w.SlCalc, Qt::LeftButton);
        EXPECT_EQ(WorkModified(), c.changed);
        EXPECT_EQ(w.LLCST11->text(), QStringLiteral("2,300"));
        // The stored amounts must be right in all three cases, whether the click had to rewrite
        // them or found them correct: 1 x 300 for 운반 and 2,300 for the sum row.
        EXPECT_EQ(rows(QStringLiteral("NAME = ?"), {QStringLiteral("운반")})[0].CSTTAL, 300);
        EXPECT_EQ(rows(QStringLiteral("TAG = 'T'"))[0].LCST12, 2300);
    }

    // Leaving the list carries its totals up to 토공 and 토목 once: the
    // second visit leaves the document as it was.
    for (const bool changed : {true, false}) {
        SCOPED_TRACE(changed ? "first visit" : "second visit");
        choose(QStringLiteral("0101] 토공"));
        // Choosing the node may itself rewrite rows, so the mark is cleared after it. What remains
        // to be measured is the leaving alone: on the first visit the rows above still lack their
        // totals, on the second they already hold them.
        BoqDocument().setModified(false);
        choose(QStringLiteral("0102] 포장"));
        EXPECT_EQ(WorkModified(), changed);
    }
    EXPECT_EQ(rows(QStringLiteral("ABFS = 'A' AND TAG = 'A' AND ACODE = 1"))[0].CSTTAL, 2300);
}

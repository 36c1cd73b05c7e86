// The base-data manager, its entry pages, the specification editor and its
// companion window, driven headless as a user would.
#include "base_data.h"
#include "cell_text.h"
#include "base_entry_pages.h"
#include "base_db_locator.h"
#include "base_picker_form.h"
#include "config_file.h"
#include "dialog_driver.h"
#include "ini_access.h"
#include "insertion_form.h"
#include "labour_qty_form.h"
#include "modal_script.h"
#include "pricing_fixture.h"
#include "pricing_values.h"
#include "program_folder.h"
#include "record_navigator.h"
#include "spec_editor_form.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>

using namespace pricing;
using namespace pricing_forms;
using namespace pricing_test;

namespace {

// Fixture for the tests below. A test stores its script in the callbacks, then opens a window; the
// driver hands each modal dialog to the callback matching its type, nested inside the call that
// opened it. Entry pages are not dialogs themselves, so they are looked up as a child of the
// dialog that holds them. A dialog whose callback is empty is shown and closed again with nothing
// done to it.
class Manager : public PricingDb {
protected:
    // The runner captures `this` and not the callbacks, so it reads them when a dialog opens. That
    // lets a script replace onEntry between two keys and give each entry page its own steps.
    void SetUp() override
    {
        PricingDb::SetUp();
        BaseDbPath = testing_support::baseDbPath();
        driver = std::make_unique<DialogDriver>([this](QDialog &d) {
            if (auto *f = qobject_cast<TInBsDtf *>(&d)) { if (onManager) onManager(*f); }
            else if (auto *s = qobject_cast<TStanUntf *>(&d)) { if (onStan) onStan(*s); }
            else if (auto *l = qobject_cast<TinPutUntf *>(&d)) { if (onCompanion) onCompanion(*l); }
            else if (auto *p = d.findChild<TBaseEntryPage *>()) {
                // Counted even when no onEntry is set, so a test can check how many entry pages
                // were opened whether or not it drives them.
                ++entries;
                if (onEntry) onEntry(*p);
            }
        });
    }
    // Destroying the driver puts the previous dialog runner back while the callbacks the lambda
    // reaches through `this` still exist.
    void TearDown() override { driver.reset(); }

    // Finds the first row whose cell in `column` equals `text` exactly, or -1. Every cell searched
    // must have an item, because it is dereferenced unchecked. Several callers use the result
    // directly as a row index, so there the text has to be in the fixture's data.
    static int rowOf(PickGrid *grid, int column, const QString &text)
    {
        for (int r = 0; r < grid->model()->rowCount(); ++r)
            if (grid->model()->item(r, column)->text() == text) return r;
        return -1;
    }
    // The click is delivered synchronously. When a key opens a dialog, the driver runs and closes
    // it before this returns, so callers may check the result on the next line.
    static void key(QWidget *w, Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) { QTest::keyClick(w, k, m); }
    // Pastes `text` at the end of the field, as Ctrl+V does.
    static void paste(QLineEdit *edit, const QString &text)
    {
        QApplication::clipboard()->setText(text);
        // end(false) drops any selection and moves the cursor behind the text; with a selection
        // left, Ctrl+V would replace the text instead of adding to it.
        edit->end(false);
        key(edit, Qt::Key_V, Qt::ControlModifier);
    }

    // The scripts of the current test. They may capture test locals by reference, because the
    // dialogs run before the opening call returns.
    std::function<void(TInBsDtf &)> onManager;
    std::function<void(TStanUntf &)> onStan;
    std::function<void(TinPutUntf &)> onCompanion;
    std::function<void(TBaseEntryPage &)> onEntry;
    int entries = 0;
    // Declared last, so that it is also destroyed first: the runner it installed refers to the
    // members above.
    std::unique_ptr<DialogDriver> driver;
};

} // namespace

// Walks one trade through F2 (add), F3 (edit) and Delete on the page opened with index 1. Each
// step depends on the row the previous one left current.
TEST_F(Manager, TradesAreAddedEditedAndDeletedFromTheLabourPage)
{
    onManager = [this](TInBsDtf &f) {
        EXPECT_EQ(f.TopTitle->text(), QStringLiteral("     직종명을 관리합니다"));
        EXPECT_EQ(f.MsgPanel0->text(), QStringLiteral("직종명관리"));
        // Set just before the key that opens the page, since the same callback serves the add and
        // the edit below with different steps.
        onEntry = [](TBaseEntryPage &p) {
            auto &page = static_cast<TLabourTradePage &>(p);
            page.EdtLName->setText(QStringLiteral("비계공"));
            page.EdtCost->setText(QStringLiteral("250,000"));
            // Each Return goes straight to the named field, so this checks what Return does in the
            // last field, not that the focus moves from one field to the next.
            key(page.EdtLName, Qt::Key_Return);
            key(page.EdtCost, Qt::Key_Return);
            key(page.EdtLEtc, Qt::Key_Return); // confirms
        };
        key(f.LaborG, Qt::Key_F2);
        const int row = rowOf(f.LaborG, 1, QStringLiteral("비계공"));
        ASSERT_GE(row, 0);
        // The list is reloaded after the entry and must stand on the new trade, because F3 and
        // Delete below work on the current row.
        EXPECT_EQ(f.LaborG->currentRowIndex(), row);
        EXPECT_EQ(f.LaborG->model()->item(row, 2)->text(), QStringLiteral("250,000"));

        onEntry = [](TBaseEntryPage &p) {
            auto &page = static_cast<TLabourTradePage &>(p);
            EXPECT_EQ(page.EdtLName->text(), QStringLiteral("비계공"));
            // Given without a separator this time; the list must still show 260,000, so the
            // grouping comes from the stored number and not from the typed text.
            page.EdtCost->setText(QStringLiteral("260000"));
            page.mOk5->click();
        };
        key(f.LaborG, Qt::Key_F3);
        EXPECT_EQ(f.LaborG->model()->item(f.LaborG->currentRowIndex(), 2)->text(), QStringLiteral("260,000"));

        key(f.LaborG, Qt::Key_Delete);
        EXPECT_EQ(rowOf(f.LaborG, 1, QStringLiteral("비계공")), -1);
    };
    OpenBaseDataManager(nullptr, 1);
    // One page for F2 and one for F3. Deleting opens no entry page; it asks its question through
    // the message box, whose text is recorded in `messages`.
    EXPECT_EQ(entries, 2);
    EXPECT_EQ(messages.texts, QStringList{QStringLiteral("자료를 정말 삭제하시겠습니까??")});
}

TEST_F(Manager, AnEmptyNameKeepsTheEntryPageOpen)
{
    onManager = [this](TInBsDtf &f) {
        onEntry = [](TBaseEntryPage &p) {
            auto &page = static_cast<TLabourTradePage &>(p);
            bool closed = false;
            // The page reports through this signal that it wants its dialog closed, so the flag
            // separates a refused confirmation from an accepted one.
            QObject::connect(&page, &TBaseEntryPage::closeRequested, [&] { closed = true; });
            page.mOk5->click();
            EXPECT_FALSE(closed);
            // A full field still takes Backspace and Enter.
            page.EdtLName->setText(QStringLiteral("가나다라마바사"));
            // A syllable as it arrives from a keyboard: key code 0 with the character in the
            // event's text. The seven syllables already take 14 bytes in CP949, so an eighth would
            // need 16, one more than the field's 15.
            QKeyEvent hangul(QEvent::KeyPress, 0, Qt::NoModifier, QStringLiteral("아"));
            QApplication::sendEvent(page.EdtLName, &hangul);
            EXPECT_EQ(page.EdtLName->text(), QStringLiteral("가나다라마바사"));
            // One byte is still free, so the x goes in and fills the field to 15 bytes. Backspace
            // must then work on a full field and take just the x away.
            QTest::keyClicks(page.EdtLName, QStringLiteral("x"));
            key(page.EdtLName, Qt::Key_Backspace);
            EXPECT_EQ(page.EdtLName->text(), QStringLiteral("가나다라마바사"));
            // The cancel button closes the page although the name would be accepted now, and the
            // single message expected below shows that the refused syllable was not reported.
            page.mVode5->click();
            EXPECT_TRUE(closed);
        };
        key(f.LaborG, Qt::Key_F2);
    };
    OpenBaseDataManager(nullptr, 1);
    EXPECT_EQ(messages.texts, QStringList{QStringLiteral("직종명이 입력되지 않았습니다")});
}

TEST_F(Manager, KindsAreAddedMovedAndTheChosenKindClearedWhenDeleted)
{
    onManager = [this](TInBsDtf &f) {
        EXPECT_EQ(f.TopTitle->text(), QStringLiteral("     기초자료를 관리합니다"));
        // Opens the list of kinds; the keys below are sent to that list.
        f.KindCmbButtonClick();
        onEntry = [](TBaseEntryPage &p) {
            auto &page = static_cast<TKindPage &>(p);
            page.KindEdit->setText(QStringLiteral("마감자재"));
            key(page.KindEdit, Qt::Key_Return);
        };
        key(f.pKindG, Qt::Key_F2);
        // The fixture's four kinds and the new one. A new kind goes to the end, at index 4, and
        // becomes the current row, which is the row F9 marks next.
        ASSERT_EQ(f.kinds().size(), 5);
        EXPECT_EQ(f.pKindG->currentRowIndex(), 4);

        // Mark it and place it before the first kind.
        key(f.pKindG, Qt::Key_F9);
        EXPECT_TRUE(f.kindMoveMode());
        EXPECT_EQ(f.mKindLabel->text(), QStringLiteral("자료이동모드"));
        // The name list is locked while a kind is being moved, so that the mark cannot be left
        // behind by working in another list.
        EXPECT_FALSE(f.pNameG->isEnabled());
        EXPECT_EQ(f.pKindG->model()->item(4, 0)->text(), QStringLiteral("▶마감자재"));
        f.pKindG->setCurrentRowIndex(0);
        // In the move mode Return places the marked row before the current one and ends the mode.
        // Outside it, as below, the same key chooses the kind and closes the list.
        key(f.pKindG, Qt::Key_Return);
        EXPECT_FALSE(f.kindMoveMode());
        EXPECT_EQ(f.kinds().first().pkind, QStringLiteral("마감자재"));

        // Choose 건축자재, then delete it: the kind field empties.
        f.pKindG->setCurrentRowIndex(rowOf(f.pKindG, 0, QStringLiteral("건축자재")));
        key(f.pKindG, Qt::Key_Return);
        EXPECT_FALSE(f.KindPnl->isVisible());
        EXPECT_EQ(f.SelKindCode, 2);
        // Choosing the kind closed the list, so it has to be opened again before Delete.
        f.KindCmbButtonClick();
        f.pKindG->setCurrentRowIndex(rowOf(f.pKindG, 0, QStringLiteral("건축자재")));
        key(f.pKindG, Qt::Key_Delete);
        // Code 0 stands for no kind chosen. Without this reset the window would go on filtering by
        // the code of a kind that no longer exists.
        EXPECT_EQ(f.SelKindCode, 0);
        EXPECT_TRUE(f.KindCmb->text().isEmpty());
        EXPECT_EQ(rowOf(f.pKindG, 0, QStringLiteral("건축자재")), -1);
    };
    OpenBaseDataManager(nullptr, 0);
}

TEST_F(Manager, ANewNameOpensTheSpecificationEditorAtOnce)
{
    QString editorOn;
    // Nothing in this test opens the editor by itself; a title recorded here can have come just
    // from confirming the new name.
    onStan = [&](TStanUntf &s) { editorOn = s.TopLabel->text(); };
    onManager = [this](TInBsDtf &f) {
        onEntry = [](TBaseEntryPage &p) {
            auto &page = static_cast<TMaterialNamePage &>(p);
            EXPECT_TRUE(page.pKndCmb->isEnabled());
            // No kind is preselected for a new name while none is chosen in the manager, so the
            // script has to pick one before confirming.
            EXPECT_EQ(page.pKndCmb->currentIndex(), -1);
            page.NameEdit->setText(QStringLiteral("강 관"));
            page.pKndCmb->setCurrentIndex(page.pKndCmb->findText(QStringLiteral("토목자재")));
            page.mOk7->click();
        };
        f.DtApp0->show();
        key(f.pNameG, Qt::Key_F2);
        const int row = f.pNameG->currentRowIndex();
        ASSERT_GE(row, 0);
        EXPECT_EQ(f.names()[row].pname, QStringLiteral("강 관"));
        // The search text was left to the page, which derives it from the name by dropping the
        // blank: "강 관" is found under "강관".
        EXPECT_EQ(f.names()[row].pindx, QStringLiteral("강관"));
    };
    OpenBaseDataManager(nullptr, 0);
    EXPECT_EQ(editorOn, QStringLiteral("강 관"));
}

// Follows one save through all its layers: a row added in the editor, quantities entered in the
// companion window, the close button, then the tables read back through a transaction of the
// test's own.
TEST_F(Manager, TheSpecificationEditorSavesItsListAndKeepsQuantitiesWithIt)
{
    onCompanion = [](TinPutUntf &c) {
        // Page 0: a trade from the picker, then its quantity.
        key(c.PeoplG, Qt::Key_F2);
        ASSERT_TRUE(c.LbrPnel->isVisible());
        const int trade = rowOf(c.LbrGrd, 0, QStringLiteral("철근공"));
        c.LbrGrd->setCurrentRowIndex(trade);
        // Return in the picker takes the current trade over as a row of the quantity grid; the
        // picker is a panel inside the companion window, not a dialog of its own.
        key(c.LbrGrd, Qt::Key_Return);
        ASSERT_EQ(c.rows().size(), 1);
        EXPECT_EQ(c.PeoplG->item(0, 0)->text(), QStringLiteral("철근공"));
        c.PeoplG->item(0, 1)->setText(QStringLiteral("0.5"));
        // Changing the quantity cell recomputes the amount at once, without leaving the row or
        // pressing a button.
        EXPECT_EQ(c.PeoplG->item(0, 3)->text(), QStringLiteral("128,023"));
    };
    onStan = [](TStanUntf &s) {
        ASSERT_EQ(s.nPage->currentIndex(), 0);
        ASSERT_EQ(s.specs().size(), 2);
        // F2 appends a row and makes it current. Column 1 is the specification's text and column 3
        // its first price, as the query at the end confirms with PSTAN and PCSTA.
        key(s.pStang, Qt::Key_F2);
        ASSERT_EQ(s.specs().size(), 3);
        s.pStang->item(s.pStang->currentRow(), 1)->setText(QStringLiteral("C"));
        s.pStang->item(s.pStang->currentRow(), 3)->setText(QStringLiteral("1,500"));
        // A Hangul syllable composed on a cell opens its editor and is kept.
        const int added = s.pStang->currentRow();
        s.pStang->setCurrentCell(added, 8);
        s.pStang->setFocus();
        // A composed syllable arrives as an input method event and not as a key press, so the grid
        // must open the cell editor for it separately and pass the text on.
        QInputMethodEvent commit;
        commit.setCommitString(QStringLiteral("가"));
        QCoreApplication::sendEvent(s.pStang, &commit);
        // The grid gives no access to its cell editor, so the focus is used to find it: once an
        // editor is open, the focus is no longer on the grid.
        QWidget *editor = QApplication::focusWidget();
        ASSERT_NE(editor, nullptr);
        ASSERT_NE(editor, s.pStang) << "no cell editor was opened";
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents();
        EXPECT_EQ(s.pStang->item(added, 8)->text(), QStringLiteral("가"));
        s.pStang->setCurrentCell(added, 1);
        // Only digits go into a "Page" column.
        s.pStang->setCurrentCell(s.pStang->currentRow(), 4);
        s.pStang->setFocus();
        QTest::keyClicks(s.pStang, QStringLiteral("a"));
        // The digit check comes before the editor opens: a refused first character must leave the
        // focus on the grid and the cell empty.
        EXPECT_EQ(QApplication::focusWidget(), s.pStang); // no cell editor was opened
        EXPECT_TRUE(s.pStang->item(s.pStang->currentRow(), 4)->text().isEmpty());
        // Opens the companion window for the current row, which is still the added one;
        // onCompanion above runs inside this call.
        s.DtApp0Click();
        // The navigators walk the lists of both pages.
        auto *specsNav = s.findChild<TDBNavigator *>(QStringLiteral("DBNavi0"));
        ASSERT_NE(specsNav, nullptr);
        ASSERT_NE(s.findChild<TDBNavigator *>(QStringLiteral("DBNavi1")), nullptr);
        // Three rows make 0 and 2 the ends of the list. At the last row the Next button must be
        // off, since there is nothing left to go to.
        QTest::mouseClick(specsNav->button(TDBNavigator::First), Qt::LeftButton);
        EXPECT_EQ(s.pStang->currentRow(), 0);
        QTest::mouseClick(specsNav->button(TDBNavigator::Last), Qt::LeftButton);
        EXPECT_EQ(s.pStang->currentRow(), 2);
        EXPECT_FALSE(specsNav->button(TDBNavigator::Next)->isEnabled());
        // This button saves the list together with the quantities and closes the editor; Escape,
        // in the next test, drops both.
        s.sClose0->click();
    };
    onManager = [](TInBsDtf &f) {
        // The percent sign acts as a wildcard, so the search finds 테스트자재, the name with codes 5
        // and 1 that the queries below look up.
        f.mName->setText(QStringLiteral("테스트%자재"));
        f.GKndCmbChange();
        key(f.pNameG, Qt::Key_Return);
    };
    OpenBaseDataManager(nullptr, 0);
    // RDB$DATABASE is Firebird's system table with exactly one row, so this just shows that the
    // connection still answers after the save.
    EXPECT_EQ(count("SELECT 1 FROM RDB$DATABASE"), 1);
    // A separate transaction started after the save sees committed data alone, so rows that the
    // editor had written but not committed would be missed here.
    db::Transaction t(base.iDatabase());
    t.start();
    db::Query q(base.iDatabase(), t);
    q.setSql("SELECT S.PCODE3, C.PCSTA FROM PSTAN S JOIN PCOSTA C ON C.PCODE1 = S.PCODE1 AND C.PCODE2 = S.PCODE2 "
             "AND C.PCODE3 = S.PCODE3 WHERE S.PCODE1 = 5 AND S.PCODE2 = 1 AND S.PSTAN = 'C'");
    q.open();
    ASSERT_FALSE(q.eof());
    // The new specification is the third row but gets code 4: codes are keys of their own and must
    // not be taken for row numbers.
    EXPECT_EQ(q.toInt(0), 4);
    EXPECT_EQ(q.toDouble(1), 1500.0);
    q.setSql("SELECT LCODE, INO FROM PNOMU WHERE PCODE1 = 5 AND PCODE2 = 1");
    q.open();
    ASSERT_FALSE(q.eof());
    EXPECT_EQ(q.toInt(0), 5);
    EXPECT_EQ(q.toDouble(1), 0.5);
}

// Counterpart of the test above: the companion window writes its rows while the editor is open,
// yet they must be gone when the editor is left by Escape.
TEST_F(Manager, ClosingTheEditorWithoutSavingDropsItsQuantities)
{
    NameEntry name{5, 1, QStringLiteral("테스트자재"), QString(), 0, 1, QStringLiteral("F")};
    onCompanion = [](TinPutUntf &c) {
        key(c.PeoplG, Qt::Key_F2);
        c.LbrGrd->setCurrentRowIndex(0);
        key(c.LbrGrd, Qt::Key_Return);
    };
    {
        // The editor is used directly, without the manager, and the inner scope destroys it before
        // the quantities are loaded, so whatever it does on closing has been done by then.
        TStanUntf s;
        s.setName(name);
        s.show();
        QCoreApplication::processEvents();
        s.DtApp0Click();
        key(s.pStang, Qt::Key_Escape);
    }
    // Code 1 is the first specification of this name, the row the editor stood on when the
    // companion window was opened.
    EXPECT_TRUE(LoadLabourQuantities({5, 1, 1}).isEmpty());
}

// Runs the list's keys on a name with two specifications, each step on the outcome of the last:
// move, duplicate, renumber, then a price copy by percentage.
TEST_F(Manager, KeysOfTheSpecificationListMoveRenumberAndCopyPrices)
{
    NameEntry name{1, 1, QStringLiteral("레미콘"), QString(), 0, 1, QStringLiteral("F")};
    TStanUntf s;
    s.setName(name);
    s.show();
    QCoreApplication::processEvents();
    ASSERT_EQ(s.specs().size(), 2);
    EXPECT_EQ(s.pStang->horizontalHeaderItem(3)->text(), QStringLiteral("물가자료"));
    // Move the second row before the first: mark it, Enter on the first.
    s.pStang->setCurrentCell(1, 1);
    key(s.pStang, Qt::Key_F9);
    EXPECT_TRUE(s.TagLabel->isVisibleTo(&s));
    // The panel is locked during the move, and F2 below is refused as well: adding a row would
    // shift the rows under the mark.
    EXPECT_FALSE(s.nPnel0->isEnabled());
    EXPECT_EQ(s.pStang->item(1, 0)->text(), QStringLiteral("▶"));
    key(s.pStang, Qt::Key_F2); // refused in the move mode
    EXPECT_EQ(s.specs().size(), 2);
    s.pStang->setCurrentCell(0, 1);
    key(s.pStang, Qt::Key_Return);
    EXPECT_FALSE(s.specs().moveMode());
    EXPECT_TRUE(s.nPnel0->isEnabled());
    // Alt+Z duplicates, Alt+R renumbers 1..n in the order shown.
    key(s.pStang, Qt::Key_Z, Qt::AltModifier);
    // Renumbering comes last because both the move and the duplicate disturb the stored order
    // numbers; with two rows and one copy the result must be 1, 2, 3.
    key(s.pStang, Qt::Key_R, Qt::AltModifier);
    QVector<int> orders;
    for (const SpecRow &r : s.specs().rows()) orders << r.odrf;
    EXPECT_EQ(orders, (QVector<int>{1, 2, 3}));

    onCompanion = [](TinPutUntf &c) {
        EXPECT_EQ(c.mRct->text(), QStringLiteral("100.0"));
        // Button 1 of the first group picks price b as the source and button 0 of the second picks
        // price a as the target, as the products checked below show.
        c.sRdio->button(1)->setChecked(true);
        c.tRdio->button(0)->setChecked(true);
        c.mRct->setText(QStringLiteral("50"));
        c.mOk1->click();
    };
    s.DanGaClick();
    // 50 percent of b, kept to four decimals with ties going to the even digit: a b of 0.0003
    // gives 0.00015 and is stored as 0.0002, and 0.0005 gives 0.00025 and also becomes 0.0002.
    for (const SpecRow &r : s.specs().rows()) EXPECT_EQ(r.a, Money::product(r.b, Money::fromDouble(0.5), 4, Money::Rounding::HalfEven));
    EXPECT_EQ(s.pStang->item(0, 3)->text(), MoneyCell(s.specs().rows()[0].a, 4));
}

// The direction panel shows the one button of the direction stored, a click
// turns it and stores the other; Enter follows it. The buttons' hints show
// their short text over them and the long one in the status bar.
TEST_F(Manager, TheSpecificationListsEnterDirectionIsShownTurnedAndKept)
{
    NameEntry name{1, 1, QStringLiteral("레미콘"), QString(), 0, 1, QStringLiteral("F")};
    const QString section = QStringLiteral("단가규격"), entry = QStringLiteral("fRight");
    // 1 means right and 0 means down. The 7 stands for a value outside these two, which must be
    // treated as down and be replaced by a regular one at the next click.
    for (int stored : {0, 1, 7}) {
        SCOPED_TRACE(stored);
        // Written before the editor is built, because the editor takes the direction from the file
        // when it opens.
        WriteIniInt(ConfigIniName, section, entry, stored);
        TStanUntf s;
        s.setName(name);
        s.show();
        QCoreApplication::processEvents();
        const bool right = stored == 1;
        EXPECT_EQ(s.downBtn->isVisibleTo(&s), !right);
        EXPECT_EQ(s.Rightbtn->isVisibleTo(&s), right);
        s.pStang->setCurrentCell(0, 1);
        key(s.pStang, Qt::Key_Return);
        // From cell (0, 1) Return goes to (0, 2) when the direction is right and to (1, 1) when it
        // is down.
        EXPECT_EQ(s.pStang->currentRow(), right ? 0 : 1);
        EXPECT_EQ(s.pStang->currentColumn(), right ? 2 : 1);
        QTest::mouseClick(right ? s.Rightbtn : s.downBtn, Qt::LeftButton);
        EXPECT_EQ(s.downBtn->isVisibleTo(&s), right);
        EXPECT_EQ(s.Rightbtn->isVisibleTo(&s), !right);
        // The turned direction is in the file right after the click, not at closing. The default
        // of -1 would show an entry that was not written.
        EXPECT_EQ(ReadIniInt(ConfigIniName, section, entry, -1), right ? 0 : 1);
    }
    TStanUntf s;
    EXPECT_EQ(s.AppDt->toolTip(), QStringLiteral("자료추가"));
    EXPECT_EQ(s.AppDt->statusTip(), QStringLiteral("새로운 자료를 추가합니다."));
}

TEST_F(Manager, BreakdownsOfANameGoThroughTheBreakdownEditor)
{
    ASSERT_TRUE(QFile::copy(QStringLiteral(STAND_IN_SUMBRO), ProgramPath(QStringLiteral("sumbro.so"))));
    // The record file is opened below by its bare name, so the current directory has to be the
    // program folder.
    QDir::setCurrent(ProgramFolder());
    QString status;
    // Keeps the last text sent to panel 2. The hook refers to a local variable, so the old one is
    // put back at the end of the test.
    const auto oldStatus = SetMainStatusHook([&](int panel, const QString &text) { if (panel == 2) status = text; });
    // The fifth value is 1 here and 0 for the materials above; with it the editor opens on page 1,
    // the list of breakdowns, instead of the list of specifications.
    NameEntry name{3, 1, QStringLiteral("무근콘크리트 타설"), QString(), 1, 1, QStringLiteral("F")};
    {
        TStanUntf s;
        s.setName(name);
        s.setGeometry(100, 50, 610, 400);
        s.show();
        QCoreApplication::processEvents();
        ASSERT_EQ(s.nPage->currentIndex(), 1);
        ASSERT_EQ(s.breakdowns().size(), 1);
        // The shown code is put together from the name's two codes and the breakdown's own, padded
        // with zeros: 3, 1 and 1 give N003-001-01.
        EXPECT_EQ(s.dStang->model()->item(0, 7)->text(), QStringLiteral("N003-001-01"));

        qputenv("STAND_IN_SAVE", "1");
        key(s.dStang, Qt::Key_F2);
        qunsetenv("STAND_IN_SAVE");
        QFile record(QStringLiteral("wksumbro.txt"));
        ASSERT_TRUE(record.open(QIODevice::ReadOnly));
        // The record passed to the library holds the name's codes 3 and 1 followed by 2, the code
        // of the new breakdown, which CurrentSpecCode must agree with.
        EXPECT_TRUE(QString::fromUtf8(record.readAll()).contains(QStringLiteral(" 1 3 1 2|")));
        EXPECT_EQ(CurrentSpecCode, 2);
        EXPECT_EQ(status, QStringLiteral(" 자료호출F5 /노무호출F6 /비율산F8 /이동F9"));
        EXPECT_EQ(s.dStang->currentRowIndex(), int(s.breakdowns().size()) - 1);

        key(s.dStang, Qt::Key_Delete);
        EXPECT_TRUE(s.breakdowns().isEmpty());
    }
    SetMainStatusHook(oldStatus);
    // Deleting the breakdown must take its detail lines along; lines left behind would belong to a
    // breakdown that is no longer listed.
    EXPECT_EQ(count("SELECT COUNT(*) FROM DETAIL WHERE PCODE3 = 1"), 0);
    EXPECT_EQ(messages.texts, QStringList{QStringLiteral("자료를 정말 삭제하시겠습니까??")});
}

// The editor works on the working copy; closed without saving, what it
// changed there must not come back at the next 수정 (nor be saved with it).
TEST_F(Manager, ABreakdownClosedWithoutSavingLeavesTheWorkingCopyAsSaved)
{
    // QFile::copy does not overwrite and fails when the target exists, so a copy left by another
    // test is removed first.
    QFile::remove(ProgramPath(QStringLiteral("sumbro.so")));
    ASSERT_TRUE(QFile::copy(QStringLiteral(STAND_IN_SUMBRO), ProgramPath(QStringLiteral("sumbro.so"))));
    QDir::setCurrent(ProgramFolder());
    NameEntry name{3, 1, QStringLiteral("무근콘크리트 타설"), QString(), 1, 1, QStringLiteral("F")};
    TStanUntf s;
    s.setName(name);
    s.show();
    QCoreApplication::processEvents();
    ASSERT_EQ(s.breakdowns().size(), 1);
    const QString lines = QStringLiteral("select ODRF, TAG, PNAME, PSTAN from DETAIL where PCODE3 = 1 order by ODRF");
    // Taken as the reference before anything is changed. The query sorts by ODRF, so a moved line
    // shows up as a difference as well as a renamed one.
    const auto saved = rows(lines);
    ASSERT_FALSE(saved.isEmpty());
    // What an editor closed with × leaves: its lines moved and renamed.
    RunSql(true, QStringLiteral("update DETAIL set ODRF = ODRF + 10, PNAME = 'x' where PCODE3 = 1"));
    // Committed, so that the changes outlast the statement as those of a closed editor do; the
    // next call has to undo them and cannot rely on a rollback.
    ASSERT_TRUE(CommitWork());
    // STAND_IN_SAVE is not set here, so the library saves nothing and the lines must match the
    // saved ones again just from opening the breakdown.
    s.DtEditClick();
    EXPECT_EQ(rows(lines), saved);
}

TEST_F(Manager, EditingANameFillsThePageAndF9WithoutKindsDoesNothing)
{
    onManager = [this](TInBsDtf &f) {
        f.mName->setText(QStringLiteral("레미콘"));
        f.GKndCmbChange();
        onEntry = [](TBaseEntryPage &p) {
            auto &page = static_cast<TMaterialNamePage &>(p);
            EXPECT_EQ(page.NameEdit->text(), QStringLiteral("레미콘"));
            EXPECT_EQ(page.pKndCmb->currentText(), QStringLiteral("토목자재"));
            // The page is shared by adding and editing; opened with F3 it carries tag 2 and is
            // filled from the current name.
            EXPECT_EQ(page.target().dlgTag, 2);
            page.NameEdit->setText(QStringLiteral("레미콘 25"));
            page.mOk7->click();
        };
        key(f.pNameG, Qt::Key_F3);
        // The search text and category are reset and the list stands on the name.
        EXPECT_TRUE(f.mName->text().isEmpty());
        // The name no longer matches what was searched for, so the list has to be reloaded without
        // the filter and placed on the renamed entry.
        EXPECT_EQ(f.names()[f.pNameG->currentRowIndex()].pname, QStringLiteral("레미콘 25"));

        // Empties the table of kinds behind the window's back, so that the list opened next has no
        // current row for F9 to mark.
        RunBaseEdit(BaseOp::Delete, [](db::Query &q) { q.setSql("DELETE FROM PKIND"); q.execute(); });
        f.KindCmbButtonClick();
        key(f.pKindG, Qt::Key_F9);
        EXPECT_FALSE(f.kindMoveMode());
    };
    OpenBaseDataManager(nullptr, 0);
    EXPECT_EQ(entries, 1);
}

// The two specifications of one name take the two paths of Delete: one goes with a beep, the other
// asks first because breakdown lines refer to it.
TEST_F(Manager, DeletingASpecificationAsksOnlyWhenABreakdownUsesIt)
{
    NameEntry name{1, 1, QStringLiteral("레미콘"), QString(), 0, 1, QStringLiteral("F")};
    TStanUntf s;
    s.setName(name);
    s.show();
    QCoreApplication::processEvents();
    s.pStang->setCurrentCell(1, 1); // 25-24-150: no breakdown uses it
    key(s.pStang, Qt::Key_Delete);
    EXPECT_TRUE(messages.texts.isEmpty());
    EXPECT_GE(messages.beeps, 1);
    ASSERT_EQ(s.specs().size(), 1);
    // No cell is chosen again: after the first deletion the remaining row must be the current one
    // for this key to work.
    key(s.pStang, Qt::Key_Delete); // 25-21-120, used by the concrete breakdown
    EXPECT_EQ(messages.texts.size(), 1);
    EXPECT_TRUE(messages.texts.value(0).startsWith(QStringLiteral("본 자료는 일위대가에서 기초자료로 사용되고 ")));
    EXPECT_EQ(s.specs().size(), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM RDB$DATABASE"), 1);
    // The lines that used it are gone at once; the specifications go with the save.
    db::Transaction t(base.iDatabase());
    t.start();
    db::Query q(base.iDatabase(), t);
    // ICD1 and ICD2 are the codes of the material a breakdown line uses, here 1 and 1 for this
    // name. The editor is still open and unsaved when this is read.
    q.setSql("SELECT COUNT(*) FROM DETAIL WHERE ICD1 = 1 AND ICD2 = 1");
    q.open();
    EXPECT_EQ(q.toInt(0), 0);
}

TEST_F(Manager, StandardQuantitiesAreCopiedAndPastedWithTheKeys)
{
    const SpecKey from{1, 2, 1}, to{1, 2, 2};
    {
        // This window is gone before the second one is built, so the copied rows must be held in a
        // buffer outside the window for the paste below to find them.
        TinPutUntf c;
        c.showLabour(from);
        c.show();
        QCoreApplication::processEvents();
        ASSERT_EQ(c.rows().size(), 2);
        key(c.PeoplG, Qt::Key_Y, Qt::ControlModifier);
    }
    TinPutUntf c;
    c.showLabour(to);
    c.show();
    QCoreApplication::processEvents();
    key(c.PeoplG, Qt::Key_W, Qt::ControlModifier);
    // Pasting appends and replaces nothing: the target's two rows and the two copied ones make 4,
    // the menu's paste makes 6, and the deletion leaves 5.
    EXPECT_EQ(c.rows().size(), 4);
    // The grid's popup menu does the same, its keys shown beside its items.
    EXPECT_EQ(c.PeoplG->contextMenuPolicy(), Qt::ActionsContextMenu);
    QStringList items;
    for (QAction *a : c.PeoplG->actions()) items << a->text() + u' ' + a->shortcut().toString();
    EXPECT_EQ(items, (QStringList{QStringLiteral("품셈⇒버퍼 복사 Ctrl+Y"), QStringLiteral("버퍼⇒품셈 복사 Ctrl+W")}));
    c.TmpPaste->trigger();
    EXPECT_EQ(c.rows().size(), 6);
    c.PeoplG->setCurrentCell(0, 0);
    key(c.PeoplG, Qt::Key_Delete);
    EXPECT_EQ(c.rows().size(), 5);
    EXPECT_EQ(messages.texts, QStringList{QStringLiteral("정말로 삭제하시겠습니까?")});
}

TEST_F(Manager, TypedStandardQuantitiesAreStoredAsShown)
{
    // `shown` and `stored` are what the cell and the row hold after Return. A null `refusal` means
    // the input is accepted without a message; otherwise it is a part of the one message expected.
    struct Case { const char *typed; const char *shown; double stored; const char *refusal; };
    // The order matters, because a refused input must leave the value of the case before it: both
    // refusals expect the 1250.5 stored by the third. For the ties, 0.12345 goes down to the even
    // 4 and 0.12355 goes up to the even 6.
    const Case cases[] = {
        {"0.12345", "0.1234", 0.1234, nullptr},   // four decimals, ties to even, as the buffer keeps them
        {"0.12355", "0.1236", 0.1236, nullptr},
        {"1,250.5", "1250.5", 1250.5, nullptr},
        {"12a", "1250.5", 1250.5, "올바른 숫자가 아닙니다"},
        {"1000000000000000", "1250.5", 1250.5, "너무 큰 값"},
        {"", "0", 0, nullptr},
    };
    TinPutUntf c;
    c.showLabour({1, 2, 1});
    c.show();
    QCoreApplication::processEvents();
    ASSERT_FALSE(c.rows().isEmpty());
    for (const Case &k : cases) {
        messages.texts.clear();
        c.PeoplG->setFocus();
        c.PeoplG->setCurrentCell(0, 1);
        c.PeoplG->editItem(c.PeoplG->item(0, 1));
        QWidget *editor = QApplication::focusWidget();
        ASSERT_NE(editor, c.PeoplG) << k.typed;
        // The old text is removed by hand, since the last case types nothing at all and would
        // otherwise leave the former value in the editor.
        static_cast<QLineEdit *>(editor)->selectAll();
        QTest::keyClick(editor, Qt::Key_Delete);
        QTest::keyClicks(editor, QString::fromUtf8(k.typed));
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents();
        EXPECT_EQ(c.PeoplG->item(0, 1)->text(), QString::fromLatin1(k.shown)) << k.typed;
        // Compared exactly, without a tolerance: the row must hold the rounded value the cell
        // shows, not the longer number that was typed.
        EXPECT_EQ(c.rows()[0].ino, k.stored) << k.typed;
        if (k.refusal) {
            ASSERT_EQ(messages.texts.size(), 1) << k.typed;
            EXPECT_TRUE(messages.texts[0].contains(QString::fromUtf8(k.refusal))) << k.typed;
        } else {
            EXPECT_TRUE(messages.texts.isEmpty()) << k.typed;
        }
    }
}

TEST_F(Manager, APriceTypedIntoTheSpecificationListIsKeptByTheNextButton)
{
    // The price is typed as a user types it; the close button comes next,
    // with the cell editor still open.
    onStan = [](TStanUntf &s) {
        key(s.pStang, Qt::Key_F2);
        const int row = s.pStang->currentRow();
        s.pStang->item(row, 1)->setText(QStringLiteral("D"));
        s.pStang->setCurrentCell(row, 3);
        s.pStang->setFocus();
        // The first digit goes to the grid and opens the editor, the rest goes to the editor
        // itself, which gives 2500.
        QTest::keyClicks(s.pStang, QStringLiteral("2"));
        QLineEdit *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        ASSERT_NE(editor, nullptr) << "typing opened no cell editor";
        QTest::keyClicks(editor, QStringLiteral("500"));
        // Clicked while the editor still holds the text. The editor must hand its value to the
        // cell before the save reads the list, or the row would be stored without its price.
        QTest::mouseClick(s.sClose0, Qt::LeftButton);
    };
    onManager = [](TInBsDtf &f) {
        f.mName->setText(QStringLiteral("테스트%자재"));
        f.GKndCmbChange();
        key(f.pNameG, Qt::Key_Return);
    };
    OpenBaseDataManager(nullptr, 0);
    db::Transaction t(base.iDatabase());
    t.start();
    db::Query q(base.iDatabase(), t);
    q.setSql("SELECT C.PCSTA FROM PSTAN S JOIN PCOSTA C ON C.PCODE1 = S.PCODE1 AND C.PCODE2 = S.PCODE2 "
             "AND C.PCODE3 = S.PCODE3 WHERE S.PCODE1 = 5 AND S.PCODE2 = 1 AND S.PSTAN = 'D'");
    q.open();
    ASSERT_FALSE(q.eof()) << "the row was not saved";
    EXPECT_EQ(q.toDouble(0), 2500.0);
}

// Every entry field holds at most its column's width in CP949 bytes, typed
// or pasted: what the field shows is what is stored.
TEST_F(Manager, EntryFieldsHoldTheirColumnsWidthTypedOrPasted)
{
    // A Hangul syllable takes two bytes in CP949 and a Latin letter one, so seven syllables and an
    // x make 7 * 2 + 1 = 15, the full width of the column.
    const QString trade = QStringLiteral("가나다라마바사x");   // 15 bytes
    const QString remark = QStringLiteral("가나다라마바사");   // 14: an eighth syllable makes 16
    onManager = [&](TInBsDtf &f) {
        onEntry = [&](TBaseEntryPage &p) {
            auto &page = static_cast<TLabourTradePage &>(p);
            // The paste is cut at a whole syllable: seven make 14 bytes and the eighth does not
            // fit into the one byte left. Of the xy typed next, the x takes that byte and the y is
            // refused.
            paste(page.EdtLName, QStringLiteral("가나다라마바사아자차"));   // 20 bytes
            EXPECT_EQ(page.EdtLName->text(), QStringLiteral("가나다라마바사"));
            QTest::keyClicks(page.EdtLName, QStringLiteral("xy"));
            EXPECT_EQ(page.EdtLName->text(), trade);
            page.EdtCost->setText(QStringLiteral("1000"));
            paste(page.EdtLEtc, QStringLiteral("가나다라마바사아자"));   // 18 bytes
            EXPECT_EQ(page.EdtLEtc->text(), remark);
            page.mOk5->click();
        };
        key(f.LaborG, Qt::Key_F2);
    };
    OpenBaseDataManager(nullptr, 1);
    {
        db::Transaction t(base.iDatabase());
        t.start();
        db::Query q(base.iDatabase(), t);
        // Trades are kept in the specification table under the codes 0 and 1, with the name in
        // PSTAN. Looking it up by the full 15 bytes proves that the name was stored uncut too.
        q.setSql("SELECT PETC FROM PSTAN WHERE PCODE1 = 0 AND PCODE2 = 1 AND PSTAN = ?");
        q.open({trade});
        ASSERT_FALSE(q.eof());
        EXPECT_EQ(q.text(0), remark);
    }

    const QString name = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123");   // 30 of 36
    const QString search = QString(25, u'검');                                // 50 of 56 bytes
    const QString kind = QStringLiteral("abcde가나다라마바사z");               // 20 bytes
    onManager = [&](TInBsDtf &f) {
        onEntry = [&](TBaseEntryPage &p) {
            auto &page = static_cast<TMaterialNamePage &>(p);
            paste(page.NameEdit, QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"));
            EXPECT_EQ(page.NameEdit->text(), name);
            // Cleared so that the paste, which goes to the end of the field, starts from an empty
            // one and its full width can be measured.
            page.IndxEdit->clear();
            paste(page.IndxEdit, QString(28, u'검'));
            EXPECT_EQ(page.IndxEdit->text(), search);
            page.pKndCmb->setCurrentIndex(page.pKndCmb->findText(QStringLiteral("토목자재")));
            page.mOk7->click();
        };
        key(f.pNameG, Qt::Key_F2);
        const int row = f.pNameG->currentRowIndex();
        ASSERT_GE(row, 0);
        EXPECT_EQ(f.names()[row].pname, name);
        EXPECT_EQ(f.names()[row].pindx, search);

        f.KindCmbButtonClick();
        onEntry = [&](TBaseEntryPage &p) {
            auto &page = static_cast<TKindPage &>(p);
            // Five letters and seven syllables make 19 of 20 bytes, and one more syllable would
            // make 21. The z typed next fills the last byte, after which the 가 is refused.
            paste(page.KindEdit, QStringLiteral("abcde가나다라마바사아자차"));   // 25 bytes
            EXPECT_EQ(page.KindEdit->text(), QStringLiteral("abcde가나다라마바사"));
            TypeText(page.KindEdit, QStringLiteral("z가"));
            EXPECT_EQ(page.KindEdit->text(), kind);
            key(page.KindEdit, Qt::Key_Return);
        };
        key(f.pKindG, Qt::Key_F2);
        EXPECT_EQ(f.kinds().last().pkind, kind);
    };
    OpenBaseDataManager(nullptr, 0);
    // One page each for the trade, the name and the kind. The specification editor that opens
    // after the new name is not an entry page and is not counted.
    EXPECT_EQ(entries, 3);
}

// The specification list's text cells hold their columns' widths in the
// cell editor, typed or pasted, so the list keeps what its cells show.
TEST_F(Manager, SpecificationPriceAndPageCellsTakeOnlyTheirDigits)
{
    onStan = [](TStanUntf &s) {
        key(s.pStang, Qt::Key_F2);
        const int row = s.pStang->currentRow();
        struct Case { int column; QString typed, shown; };
        // Prices take digits, a leading minus, one point and four decimals, so the fifth decimal
        // in the first case is refused. Page columns take digits alone, four at most: 12a345
        // leaves 1234, and 7.5 leaves 75 because the point is dropped.
        const Case cases[] = {
            {3, QStringLiteral("1a2345.67891"), QStringLiteral("12345.6789")},
            {3, QStringLiteral("-9x50"), QStringLiteral("-950")},
            {4, QStringLiteral("12a345"), QStringLiteral("1234")},
            {6, QStringLiteral("7.5"), QStringLiteral("75")},
        };
        for (const Case &c : cases) {
            SCOPED_TRACE(c.typed.toStdString());
            s.pStang->setCurrentCell(row, c.column);
            s.pStang->setFocus();
            // The first character is typed into the grid to open the cell editor; the others must
            // go to the editor, which has taken the focus.
            TypeText(s.pStang, c.typed.left(1));
            auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
            ASSERT_NE(editor, nullptr);
            TypeText(editor, c.typed.mid(1));
            EXPECT_EQ(editor->text(), c.shown);
            // Escape discards the text, so column 3 is empty again for its second case. The short
            // wait lets the event loop remove the closed editor before the next one opens.
            key(editor, Qt::Key_Escape);
            QTest::qWait(10);
        }
    };
    onManager = [](TInBsDtf &f) {
        f.mName->setText(QStringLiteral("테스트%자재"));
        f.GKndCmbChange();
        key(f.pNameG, Qt::Key_Return);
    };
    OpenBaseDataManager(nullptr, 0);
}

TEST_F(Manager, SpecificationCellsHoldTheirColumnsWidthTypedOrPasted)
{
    onStan = [](TStanUntf &s) {
        key(s.pStang, Qt::Key_F2);
        const int row = s.pStang->currentRow();
        struct Case { int column; QString typed, pasted, shown; };
        // The text and remark cases stop at a whole character: D13x400x200x10x15x20 is exactly 20
        // bytes, as are the ten syllables of the second case, and the unit keeps m and one ㎡,
        // three bytes. An empty `pasted` means that the case is typed throughout.
        const Case cases[] = {
            {1, QStringLiteral("D13x400x200x10x15x20x25mm"), {}, QStringLiteral("D13x400x200x10x15x20")},
            {1, QStringLiteral("규"), QStringLiteral("격이아주긴철근제품명"), QStringLiteral("규격이아주긴철근제품")},
            {2, QStringLiteral("m"), QStringLiteral("㎡㎡"), QStringLiteral("m㎡")},
            {8, QStringLiteral("비고"), QStringLiteral("란에적는긴설명글"), QStringLiteral("비고란에적는긴")},
        };
        for (const Case &c : cases) {
            SCOPED_TRACE(c.shown.toStdString());
            s.pStang->setCurrentCell(row, c.column);
            s.pStang->setFocus();
            TypeText(s.pStang, c.typed.left(1));
            auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
            ASSERT_NE(editor, nullptr);
            // The character that opened the editor is selected and typed over, so that the whole
            // of `typed` goes through the editor's own limit.
            editor->selectAll();
            TypeText(editor, c.typed);
            if (!c.pasted.isEmpty()) paste(editor, c.pasted);
            EXPECT_EQ(editor->text(), c.shown);
            key(editor, Qt::Key_Return);
            QTest::qWait(10);
            EXPECT_EQ(s.pStang->item(row, c.column)->text(), c.shown);
        }
        // Checks the list behind the grid: it must hold what the cells show, so nothing is left to
        // be cut when saving. Column 1 was written twice and keeps the second case's text.
        const SpecRow &r = s.specs().rows()[row];
        EXPECT_EQ(r.pstan, QStringLiteral("규격이아주긴철근제품"));
        EXPECT_EQ(r.punit, QStringLiteral("m㎡"));
        EXPECT_EQ(r.petc, QStringLiteral("비고란에적는긴"));
    };
    onManager = [](TInBsDtf &f) {
        f.mName->setText(QStringLiteral("테스트%자재"));
        f.GKndCmbChange();
        key(f.pNameG, Qt::Key_Return);
    };
    OpenBaseDataManager(nullptr, 0);
}

namespace {

// Every base-data window, as built after the base database was located.
const std::function<std::unique_ptr<QWidget>()> kBaseDataWindows[] = {
    [] { return std::make_unique<TInBsDtf>(); },
    [] { return std::make_unique<TStanUntf>(); },
    [] { return std::make_unique<TinPutUntf>(); },
    [] { return std::make_unique<TInStanf>(); },
};

} // namespace

TEST_F(Manager, WindowsSayWhileTheLocalBaseDataStandsInForAServerNotFound)
{
    const QString prefix = QStringLiteral("no-such-server.invalid:");
    LanMode = true;
    BaseDbPath = prefix;
    // Plays the outcome of a failed search for the server without touching the network. The path
    // is then set to the local base, which the windows built below work on.
    ApplyLookupResult(false, prefix, QString());
    BaseDbPath = testing_support::baseDbPath();
    for (const auto &build : kBaseDataWindows) {
        const std::unique_ptr<QWidget> window = build();
        auto *mark = window->findChild<QLabel *>(QStringLiteral("LocalBaseMark"));
        ASSERT_NE(mark, nullptr) << window->metaObject()->className();
        // The windows are built but not shown, so isVisible would be false in any case;
        // isVisibleTo tells whether the mark would appear along with its window.
        EXPECT_TRUE(mark->isVisibleTo(window.get())) << window->metaObject()->className();
        EXPECT_EQ(mark->text(), LocalBaseMarkText());
    }
    // The windows are built anew for the second round, so the mark is checked as each window sets
    // it up from this flag.
    LocalBaseStandsIn = false; // located again
    for (const auto &build : kBaseDataWindows) {
        const std::unique_ptr<QWidget> window = build();
        EXPECT_FALSE(window->findChild<QLabel *>(QStringLiteral("LocalBaseMark"))->isVisibleTo(window.get()))
            << window->metaObject()->className();
    }
}

// The specification list reads a fifteen-digit price and the widest unit
// whole: no cell, label or field of the editor is cut.
TEST_F(Manager, TheSpecificationListReadsFifteenDigitPricesWhole)
{
    // The checks sit in a callback that would be skipped without a failure if the editor did not
    // open; the flag checked at the end rules that out.
    bool seen = false;
    onStan = [&](TStanUntf &s) {
        seen = true;
        ASSERT_GT(s.pStang->rowCount(), 0);
        ASSERT_TRUE(s.pStang->isVisibleTo(&s));
        for (int row = 0; row < s.pStang->rowCount(); ++row) {
            s.pStang->item(row, 2)->setText(QStringLiteral("TON"));
            s.pStang->item(row, 3)->setText(QStringLiteral("922,337,203,685,477"));
        }
        // Lets the grid and its labels settle to the new widths before they are measured; the
        // helper returns an empty string when no text is cut.
        QApplication::processEvents();
        EXPECT_EQ(testing_support::CutTextsOf(&s), "");
        s.sClose0->click();
    };
    onManager = [](TInBsDtf &f) {
        f.mName->setText(QStringLiteral("테스트%자재"));
        f.GKndCmbChange();
        key(f.pNameG, Qt::Key_Return);
    };
    OpenBaseDataManager(nullptr, 0);
    EXPECT_TRUE(seen);
}

// The list of a name's breakdowns, as the breakdown editor leaves it when it
// closes after a save, reads a fifteen-digit breakdown in tons whole.
TEST_F(Manager, TheBreakdownListReadsFifteenDigitAmountsWholeAfterTheEditorCloses)
{
    // Changes the base data before the editor is built: a fifteen-digit price for a material and
    // TON, the widest unit, for the name whose breakdowns are listed.
    const char *fifteenDigitsInTons[] = {
        "update PCOSTA set PCSTA = 600000000000000.5 where PCODE1 = 5 and PCODE2 = 1 and PCODE3 = 2",
        "update PSTAN set PUNIT = 'TON' where PCODE1 = 3 and PCODE2 = 3"};
    test_sql::ExecAll(base.iDatabase(), fifteenDigitsInTons);
    QFile::remove(ProgramPath(QStringLiteral("sumbro.so")));
    ASSERT_TRUE(QFile::copy(QStringLiteral(STAND_IN_SUMBRO), ProgramPath(QStringLiteral("sumbro.so"))));
    QDir::setCurrent(ProgramFolder());
    TStanUntf s;
    s.setName({3, 3, QStringLiteral("테스트 대가"), QString(), 1, 3, QStringLiteral("F")});
    s.show();
    QCoreApplication::processEvents();
    ASSERT_EQ(s.nPage->currentIndex(), 1);
    // Opening the name must not have raised a message; joined into one string, an unexpected text
    // appears in the failure report.
    EXPECT_EQ(messages.texts.join(u'|').toStdString(), "");
    qputenv("STAND_IN_SAVE", "1");
    key(s.dStang, Qt::Key_F2);
    qunsetenv("STAND_IN_SAVE");
    QCoreApplication::processEvents();
    ASSERT_FALSE(s.breakdowns().isEmpty());
    // Read from row 0 after the save, so the list must have been reloaded when the breakdown
    // editor closed; only then does the check for cut texts measure the long amount.
    EXPECT_EQ(s.dStang->model()->item(0, 2)->text(), QStringLiteral("TON"));
    EXPECT_EQ(s.dStang->model()->item(0, 3)->text(), QStringLiteral("486,000,000,000,000"));
    EXPECT_EQ(testing_support::CutTextsOf(&s), "");
}

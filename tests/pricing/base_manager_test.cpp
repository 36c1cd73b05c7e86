// The base-data manager, its entry pages, the specification editor and its
// companion window, driven headless as a user would.
#include "base_data.h"
#include "base_entry_pages.h"
#include "base_picker_form.h"
#include "labour_qty_form.h"
#include "pricing_fixture.h"
#include "spec_editor_form.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>

using namespace pricing;
using namespace pricing_forms;
using namespace pricing_test;

namespace {

// Plays the user for modal forms. The installed runner shows each dialog, passes it to the hook
// for its type and returns the result, so OpenBaseDataManager comes back only after the hooks are
// done. Hooks nest: a key pressed in onManager may open an entry page, which passes through the
// same runner to onEntry before the key call returns. A hook must therefore be set before the key
// that opens its dialog.
class Manager : public PricingDb {
protected:
    void SetUp() override
    {
        PricingDb::SetUp();
        BaseDbPath = testing_support::baseDbPath();
        old = SetDialogRunner([this](QDialog &d) {
            d.show();
            // Lets the show take effect, so the hooks find a visible window when they send keys
            // and check focus or visibility.
            QCoreApplication::processEvents();
            if (auto *f = qobject_cast<TInBsDtf *>(&d)) { if (onManager) onManager(*f); }
            else if (auto *s = qobject_cast<TStanUntf *>(&d)) { if (onStan) onStan(*s); }
            else if (auto *l = qobject_cast<TinPutUntf *>(&d)) { if (onCompanion) onCompanion(*l); }
            else if (auto *p = d.findChild<TBaseEntryPage *>()) {
                // Counted even when no onEntry is set, so a test can check how many entry pages
                // were opened.
                ++entries;
                if (onEntry) onEntry(*p);
            }
            // A dialog its hook left open is closed here, which for a QDialog means rejected; one
            // that was accepted is already hidden and keeps its result.
            if (d.isVisible()) d.close();
            return d.result();
        });
    }
    // The runner captures this fixture, which gtest destroys after the test, so it must not stay
    // installed.
    void TearDown() override { SetDialogRunner(old); }

    // Finds the first row with exactly this text, or -1. The tests also use the -1 to show that a
    // deleted row is gone.
    static int rowOf(PickGrid *grid, int column, const QString &text)
    {
        for (int r = 0; r < grid->model()->rowCount(); ++r)
            if (grid->model()->item(r, column)->text() == text) return r;
        return -1;
    }
    static void key(QWidget *w, Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) { QTest::keyClick(w, k, m); }

    std::function<void(TInBsDtf &)> onManager;
    std::function<void(TStanUntf &)> onStan;
    std::function<void(TinPutUntf &)> onCompanion;
    std::function<void(TBaseEntryPage &)> onEntry;
    int entries = 0;
    DialogRunner old;
};

} // namespace

TEST_F(Manager, TradesAreAddedEditedAndDeletedFromTheLabourPage)
{
    onManager = [this](TInBsDtf &f) {
        EXPECT_EQ(f.TopTitle->text(), QStringLiteral("     직종명을 관리합니다"));
        EXPECT_EQ(f.MsgPanel0->text(), QStringLiteral("직종명관리"));
        onEntry = [](TBaseEntryPage &p) {
            // The cast is unchecked. It holds because F2 on the labour grid opens the trade page;
            // another grid needs another page type.
            auto &page = static_cast<TLabourTradePage &>(p);
            page.EdtLName->setText(QStringLiteral("비계공"));
            page.EdtCost->setText(QStringLiteral("250,000"));
            // Enter walks through the fields in order, and only on the last one does it confirm
            // the page.
            key(page.EdtLName, Qt::Key_Return);
            key(page.EdtCost, Qt::Key_Return);
            key(page.EdtLEtc, Qt::Key_Return); // confirms
        };
        key(f.LaborG, Qt::Key_F2);
        const int row = rowOf(f.LaborG, 1, QStringLiteral("비계공"));
        // An ASSERT inside a hook leaves just the hook. The runner then closes the manager, and
        // the checks after OpenBaseDataManager still run.
        ASSERT_GE(row, 0);
        // The new trade has to become the current row, because F3 and Delete below act on
        // whichever row is current.
        EXPECT_EQ(f.LaborG->currentRowIndex(), row);
        EXPECT_EQ(f.LaborG->model()->item(row, 2)->text(), QStringLiteral("250,000"));

        onEntry = [](TBaseEntryPage &p) {
            auto &page = static_cast<TLabourTradePage &>(p);
            EXPECT_EQ(page.EdtLName->text(), QStringLiteral("비계공"));
            // Typed without a comma this time; both spellings are accepted, and the grid shows
            // 260,000.
            page.EdtCost->setText(QStringLiteral("260000"));
            page.mOk5->click();
        };
        key(f.LaborG, Qt::Key_F3);
        EXPECT_EQ(f.LaborG->model()->item(f.LaborG->currentRowIndex(), 2)->text(), QStringLiteral("260,000"));

        key(f.LaborG, Qt::Key_Delete);
        EXPECT_EQ(rowOf(f.LaborG, 1, QStringLiteral("비계공")), -1);
    };
    OpenBaseDataManager(nullptr, 1);
    // One page for F2 and one for F3; Delete asks its question without opening a page.
    EXPECT_EQ(entries, 2);
    EXPECT_EQ(messages.texts, QStringList{QStringLiteral("자료를 정말 삭제하시겠습니까??")});
}

TEST_F(Manager, AnEmptyNameKeepsTheEntryPageOpen)
{
    onManager = [this](TInBsDtf &f) {
        onEntry = [](TBaseEntryPage &p) {
            auto &page = static_cast<TLabourTradePage &>(p);
            bool closed = false;
            QObject::connect(&page, &TBaseEntryPage::closeRequested, [&] { closed = true; });
            page.mOk5->click();
            EXPECT_FALSE(closed);
            // A full field still takes Backspace and Enter.
            page.EdtLName->setText(QStringLiteral("가나다라마바사"));
            // Sent as a hand-made event with key code 0, because a Hangul syllable has no Qt key
            // code and travels in the text of the event alone.
            QKeyEvent hangul(QEvent::KeyPress, 0, Qt::NoModifier, QStringLiteral("아"));
            QApplication::sendEvent(page.EdtLName, &hangul);
            EXPECT_EQ(page.EdtLName->text(), QStringLiteral("가나다라마바사"));
            QTest::keyClicks(page.EdtLName, QStringLiteral("x"));
            key(page.EdtLName, Qt::Key_Backspace);
            // Unchanged text after both keys means that x went in and Backspace took it out again;
            // had x been refused, Backspace would have left six syllables. So the limit is not a
            // count of characters: seven syllables leave room for a Latin letter but not for an
            // eighth syllable.
            EXPECT_EQ(page.EdtLName->text(), QStringLiteral("가나다라마바사"));
            page.mVode5->click();
            EXPECT_TRUE(closed);
        };
        key(f.LaborG, Qt::Key_F2);
    };
    OpenBaseDataManager(nullptr, 1);
    // A single message: only the first click, made while the name was empty, was turned down.
    EXPECT_EQ(messages.texts, QStringList{QStringLiteral("직종명이 입력되지 않았습니다")});
}

TEST_F(Manager, KindsAreAddedMovedAndTheChosenKindClearedWhenDeleted)
{
    onManager = [this](TInBsDtf &f) {
        EXPECT_EQ(f.TopTitle->text(), QStringLiteral("     기초자료를 관리합니다"));
        f.KindCmbButtonClick();
        onEntry = [](TBaseEntryPage &p) {
            auto &page = static_cast<TKindPage &>(p);
            page.KindEdit->setText(QStringLiteral("마감자재"));
            key(page.KindEdit, Qt::Key_Return);
        };
        key(f.pKindG, Qt::Key_F2);
        ASSERT_EQ(f.kinds().size(), 5);
        // A new kind goes to the end: the fifth of five, index 4.
        EXPECT_EQ(f.pKindG->currentRowIndex(), 4);

        // Mark it and place it before the first kind.
        key(f.pKindG, Qt::Key_F9);
        EXPECT_TRUE(f.kindMoveMode());
        EXPECT_EQ(f.mKindLabel->text(), QStringLiteral("자료이동모드"));
        EXPECT_FALSE(f.pNameG->isEnabled());
        EXPECT_EQ(f.pKindG->model()->item(4, 0)->text(), QStringLiteral("▶마감자재"));
        // In move mode the current row is the target, and Enter puts the marked kind before it.
        f.pKindG->setCurrentRowIndex(0);
        key(f.pKindG, Qt::Key_Return);
        EXPECT_FALSE(f.kindMoveMode());
        EXPECT_EQ(f.kinds().first().pkind, QStringLiteral("마감자재"));

        // Choose 건축자재, then delete it: the kind field empties.
        f.pKindG->setCurrentRowIndex(rowOf(f.pKindG, 0, QStringLiteral("건축자재")));
        key(f.pKindG, Qt::Key_Return);
        EXPECT_FALSE(f.KindPnl->isVisible());
        EXPECT_EQ(f.SelKindCode, 2);
        // Choosing a kind has closed the list, so it must be opened again before the kind can be
        // deleted.
        f.KindCmbButtonClick();
        f.pKindG->setCurrentRowIndex(rowOf(f.pKindG, 0, QStringLiteral("건축자재")));
        key(f.pKindG, Qt::Key_Delete);
        // Deleting the chosen kind resets the choice as well; otherwise code 2 would go on
        // selecting a kind that no longer exists.
        EXPECT_EQ(f.SelKindCode, 0);
        EXPECT_TRUE(f.KindCmb->text().isEmpty());
        EXPECT_EQ(rowOf(f.pKindG, 0, QStringLiteral("건축자재")), -1);
    };
    OpenBaseDataManager(nullptr, 0);
}

TEST_F(Manager, ANewNameOpensTheSpecificationEditorAtOnce)
{
    QString editorOn;
    // Runs inside the F2 call below: the entry page closes first, then the editor opens for the
    // name just entered. If it never opened, editorOn stays empty and the last check fails.
    onStan = [&](TStanUntf &s) { editorOn = s.TopLabel->text(); };
    onManager = [this](TInBsDtf &f) {
        onEntry = [](TBaseEntryPage &p) {
            auto &page = static_cast<TMaterialNamePage &>(p);
            EXPECT_TRUE(page.pKndCmb->isEnabled());
            // No kind is preselected, so the page's user has to pick one.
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
        // The index text is the name without its blank.
        EXPECT_EQ(f.names()[row].pindx, QStringLiteral("강관"));
    };
    OpenBaseDataManager(nullptr, 0);
    EXPECT_EQ(editorOn, QStringLiteral("강 관"));
}

TEST_F(Manager, TheSpecificationEditorSavesItsListAndKeepsQuantitiesWithIt)
{
    // Runs while the specification editor is still open, from its DtApp0Click, so the quantity
    // belongs to the row that is current there.
    onCompanion = [](TinPutUntf &c) {
        // Page 0: a trade from the picker, then its quantity.
        key(c.PeoplG, Qt::Key_F2);
        ASSERT_TRUE(c.LbrPnel->isVisible());
        const int trade = rowOf(c.LbrGrd, 0, QStringLiteral("철근공"));
        c.LbrGrd->setCurrentRowIndex(trade);
        key(c.LbrGrd, Qt::Key_Return);
        ASSERT_EQ(c.rows().size(), 1);
        EXPECT_EQ(c.PeoplG->item(0, 0)->text(), QStringLiteral("철근공"));
        c.PeoplG->item(0, 1)->setText(QStringLiteral("0.5"));
        // Column 3 follows from the quantity in column 1 and is filled in without any further key.
        EXPECT_EQ(c.PeoplG->item(0, 3)->text(), QStringLiteral("128,023"));
    };
    onStan = [](TStanUntf &s) {
        ASSERT_EQ(s.nPage->currentIndex(), 0);
        ASSERT_EQ(s.specs().size(), 2);
        // F2 adds a third row and makes it current; the cells below are addressed through
        // currentRow() for that reason.
        key(s.pStang, Qt::Key_F2);
        ASSERT_EQ(s.specs().size(), 3);
        s.pStang->item(s.pStang->currentRow(), 1)->setText(QStringLiteral("C"));
        s.pStang->item(s.pStang->currentRow(), 3)->setText(QStringLiteral("1,500"));
        // Only digits go into a "Page" column.
        s.pStang->setCurrentCell(s.pStang->currentRow(), 4);
        s.pStang->setFocus();
        QTest::keyClicks(s.pStang, QStringLiteral("a"));
        EXPECT_EQ(QApplication::focusWidget(), s.pStang); // no cell editor was opened
        EXPECT_TRUE(s.pStang->item(s.pStang->currentRow(), 4)->text().isEmpty());
        // Blocks until the companion window is closed. It comes before sClose0, which saves the
        // list and the quantities entered here together.
        s.DtApp0Click();
        s.sClose0->click();
    };
    onManager = [](TInBsDtf &f) {
        // The % stands for any run of characters, even an empty one, so this finds 테스트자재. Setting
        // the text in code does not refresh the list here, so the change handler is called
        // directly.
        f.mName->setText(QStringLiteral("테스트%자재"));
        f.GKndCmbChange();
        key(f.pNameG, Qt::Key_Return);
    };
    OpenBaseDataManager(nullptr, 0);
    // RDB$DATABASE holds exactly one row, so this shows that the connection still answers after
    // the forms have closed.
    EXPECT_EQ(count("SELECT 1 FROM RDB$DATABASE"), 1);
    db::Transaction t(base.iDatabase());
    t.start();
    db::Query q(base.iDatabase(), t);
    q.setSql("SELECT S.PCODE3, C.PCSTA FROM PSTAN S JOIN PCOSTA C ON C.PCODE1 = S.PCODE1 AND C.PCODE2 = S.PCODE2 "
             "AND C.PCODE3 = S.PCODE3 WHERE S.PCODE1 = 5 AND S.PCODE2 = 1 AND S.PSTAN = 'C'");
    q.open();
    ASSERT_FALSE(q.eof());
    // The specification's code is not its position in the list: the third row was stored under
    // code 4.
    EXPECT_EQ(q.toInt(0), 4);
    EXPECT_EQ(q.toDouble(1), 1500.0);
    q.setSql("SELECT LCODE, INO FROM PNOMU WHERE PCODE1 = 5 AND PCODE2 = 1");
    q.open();
    ASSERT_FALSE(q.eof());
    EXPECT_EQ(q.toInt(0), 5);
    EXPECT_EQ(q.toDouble(1), 0.5);
}

TEST_F(Manager, ClosingTheEditorWithoutSavingDropsItsQuantities)
{
    NameEntry name{5, 1, QStringLiteral("테스트자재"), QString(), 0, 1, QStringLiteral("F")};
    onCompanion = [](TinPutUntf &c) {
        key(c.PeoplG, Qt::Key_F2);
        c.LbrGrd->setCurrentRowIndex(0);
        key(c.LbrGrd, Qt::Key_Return);
    };
    {
        // The block destroys the editor before the database is read, so a late save in its
        // destructor would be noticed too.
        TStanUntf s;
        s.setName(name);
        s.show();
        QCoreApplication::processEvents();
        s.DtApp0Click();
        // Escape leaves without saving, and the trade picked in the companion must go with it. The
        // test above ends with sClose0 and keeps its quantity.
        key(s.pStang, Qt::Key_Escape);
    }
    EXPECT_TRUE(LoadLabourQuantities({5, 1, 1}).isEmpty());
}

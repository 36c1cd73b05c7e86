// The pricing dialogs driven as the item sheet drives them: F5, F6, F8 and
// the edit of a ratio row, headless.
#include "base_picker_form.h"
#include "cell_text.h"
#include "config_file.h"
#include "dialog_driver.h"
#include "ini_access.h"
#include "modal_script.h"
#include "insertion_form.h"
#include "labour_qty_form.h"
#include "tool_test_support.h"
#include "pricing_fixture.h"
#include "pricing_values.h"
#include "sheet_dialogs.h"
#include "work_module.h"

#include <QClipboard>
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>

using namespace pricing;
using namespace pricing_forms;
using namespace pricing_test;

namespace {

// Plays the user of the modal pricing dialogs: DialogDriver hands a shown dialog to the lambda set
// up here, which passes it to the callback for its type, and that callback checks fields and sends
// keys and clicks. A test sets its callbacks first, then opens a dialog through the sheet's entry
// points, and afterwards compares the NDTAIL rows, the recorded messages and the values given to
// the refresh function. Callbacks nest as the dialogs do: picker, then insertion list, then the
// viewer of a breakdown's lines. The last two tests show dialogs directly instead, to check their
// keys.
class Forms : public PricingDb {
protected:
    void SetUp() override
    {
        PricingDb::SetUp();
        BaseDbPath = testing_support::baseDbPath();
        // The lambda looks at the callback members when a dialog appears, not now, so a test may
        // set or replace them later, even from inside another callback. A dialog whose callback is
        // empty passes unnoticed, so a test that needs one to appear has to prove it by a count, a
        // pointer or the rows stored.
        driver = std::make_unique<DialogDriver>([this](QDialog &d) {
            if (auto *f = qobject_cast<TInBsDtf *>(&d)) { if (onPicker) onPicker(*f); }
            else if (auto *s = qobject_cast<TInStanf *>(&d)) { if (onInsertion) onInsertion(*s); }
            else if (auto *e = qobject_cast<TEtcUntf *>(&d)) { if (onEtc) onEtc(*e); }
        });
    }
    // The driver's lambda holds this and reads the callback members, so the driver goes first.
    void TearDown() override { driver.reset(); }

    // Return acts on the grid's current row, so the row is made current first. The row is passed
    // on unchecked, and a rowOf result may be -1; tests that would be unclear on a miss assert it
    // beforehand.
    static void enterOn(PickGrid *grid, int row)
    {
        grid->setCurrentRowIndex(row);
        QTest::keyClick(grid, Qt::Key_Return);
    }
    // Compares the shown text exactly, digit grouping included: "262,018" matches where "262018"
    // would not. The first match wins and -1 means none. Each row must have an item in the column,
    // because the pointer is used unchecked.
    static int rowOf(PickGrid *grid, int column, const QString &text)
    {
        for (int r = 0; r < grid->model()->rowCount(); ++r)
            if (grid->model()->item(r, column)->text() == text) return r;
        return -1;
    }

    // Wraps a copy of the place in a function that gives the same answer at each call, so the
    // dialogs need no open work module. TheWorkModuleNamesTheSheetAndShowsThePickedRows uses
    // ModulePlace instead.
    PlaceSource placeOf(const ListPlace &p) { return [p] { return std::optional<ListPlace>(p); }; }

    std::function<void(TInBsDtf &)> onPicker;
    std::function<void(TInStanf &)> onInsertion;
    std::function<void(TEtcUntf &)> onEtc;
    // Collects the number handed to the refresh function at each insertion. Both its length and
    // its content matter: {1} means one insertion, told as 1, and an empty vector means nothing
    // was inserted.
    QVector<int> inserted;
    std::unique_ptr<DialogDriver> driver;
};

} // namespace

TEST_F(Forms, F6PicksATradeOnceIntoTheSheet)
{
    onPicker = [this](TInBsDtf &f) {
        EXPECT_EQ(f.TopTitle->text(), QStringLiteral("     직종명을 선택합니다"));
        const int row = rowOf(f.LaborG, 1, QStringLiteral("콘크리트공"));
        ASSERT_GE(row, 0);
        EXPECT_EQ(f.LaborG->model()->item(row, 2)->text(), QStringLiteral("262,018"));
        enterOn(f.LaborG, row);
        // The second Enter on the same trade must add nothing. That is why one number in inserted,
        // one message and one NDTAIL row are expected below.
        enterOn(f.LaborG, row);
    };
    OpenBasePicker(nullptr, 1, placeOf(sheet(1)), [this](int o) { inserted << o; });
    EXPECT_EQ(inserted, QVector<int>{1});
    EXPECT_EQ(messages.texts, QStringList{QStringLiteral("이미 투입되어 있는 직종입니다.")});
    // The price shown as 262,018 is stored as the plain number 262018 in LCST11, with TAG L for a
    // trade; the material test below finds its price in PCST11 with TAG P.
    EXPECT_EQ(rows("select STAN, LCST11, TAG from NDTAIL"),
              (QVector<QVariantList>{{QStringLiteral("콘크리트공"), 262018.0, "L"}}));
}

TEST_F(Forms, F5PicksAMaterialAtThePriceKindOfTheSettings)
{
    // Has to be written before the picker opens: the 76,000 shown in the list and the PriceKind of
    // 2 checked after the call both follow from this setting.
    WriteIniInt(ConfigIniName, QStringLiteral("자료선택"), QStringLiteral("Kind"), 2);
    onPicker = [this](TInBsDtf &f) {
        f.mName->setText(QStringLiteral("레미"));
        QTest::keyClick(f.mName, Qt::Key_Return);
        // The typed part of the name narrows the list to one entry, which makes row 0 the right
        // one to enter. An assertion, because with more or fewer names the next line would pick
        // something else or nothing.
        ASSERT_EQ(f.names().size(), 1);
        enterOn(f.pNameG, 0);
    };
    onInsertion = [this](TInStanf &s) {
        EXPECT_EQ(s.TopLabel->text(), QStringLiteral("[자료명]"));
        ASSERT_EQ(s.specs().size(), 2);
        EXPECT_EQ(s.pStanG->model()->item(0, 3)->text(), QStringLiteral("76,000"));
        enterOn(s.pStanG, 0);
    };
    OpenBasePicker(nullptr, 0, placeOf(sheet(1)), [this](int o) { inserted << o; });
    EXPECT_EQ(PriceKind, 2);
    EXPECT_EQ(inserted, QVector<int>{1});
    EXPECT_EQ(rows("select NAME, STAN, PCST11, TAG from NDTAIL"),
              (QVector<QVariantList>{{QStringLiteral("레미콘"), "25-21-120", 76000.0, "P"}}));
}

TEST_F(Forms, F5PicksABaseBreakdownAndShowsItsLines)
{
    onPicker = [this](TInBsDtf &f) {
        f.GKndCmb->setCurrentIndex(2); // "대가"
        const int row = rowOf(f.pNameG, 1, QStringLiteral("테스트 대가"));
        ASSERT_GE(row, 0);
        enterOn(f.pNameG, row);
    };
    onInsertion = [this](TInStanf &s) {
        EXPECT_EQ(s.TopLabel->text(), QStringLiteral("[대가명]"));
        // The breakdown list keeps the picker's width, its close button
        // inside the picker, also for a long name.
        EXPECT_EQ(s.width(), 343);
        const QString name = s.TopTitle->text();
        s.TopTitle->setText(QStringLiteral("FORM TIE WALL ANCHOR BOLT HEAVY TYPE W-200"));
        // A layout reacts to the new text through events. Without this call the width would be
        // read before the dialog had a chance to grow, and the check could not fail.
        QCoreApplication::processEvents();
        EXPECT_EQ(s.width(), 343) << "the dialog grew over the picker's edge";
        s.TopTitle->setText(name);
        ASSERT_EQ(s.breakdowns().size(), 1);
        EXPECT_EQ(s.dStanG->model()->item(0, 3)->text(), QStringLiteral("135,938"));
        // Set here, inside the list's callback, because it must be in place before InDtalBtnClick
        // opens the viewer. The viewer is closed again in its own callback, and then Enter on the
        // list does the insertion.
        onEtc = [](TEtcUntf &e) {
            EXPECT_EQ(e.LCSTTOT->text(), QStringLiteral("135,938"));   // the total the list shows
            EXPECT_EQ(e.detaileG->model()->rowCount(), 3);
            // A mouse alone closes the viewer: it has no system title bar.
            ASSERT_TRUE(e.mExit->isVisibleTo(&e));
            QTest::mouseClick(e.mExit, Qt::LeftButton);
            EXPECT_FALSE(e.isVisible());
        };
        s.InDtalBtnClick();
        enterOn(s.dStanG, 0);
    };
    OpenBasePicker(nullptr, 0, placeOf(sheet(1)), [this](int o) { inserted << o; });
    // The three parts add up to the total seen in the list and in the viewer: 999 + 131,009 +
    // 3,930 = 135,938.
    EXPECT_EQ(rows("select TAG, PCST11, LCST11, SCST11 from NDTAIL where ABFS = 'S'"),
              (QVector<QVariantList>{{"D", 999.0, 131009.0, 3930.0}}));
    // The breakdown brings its lines along: three rows under ABFS X, as many as the viewer listed,
    // beside the one row under S on the sheet.
    EXPECT_EQ(count("select count(*) from NDTAIL where ABFS = 'X'"), 3);
}

// Over the picker the breakdown list leaves the picker's own close buttons
// live: either closes the list with the picker. Nothing else of the picker
// acts meanwhile.
TEST_F(Forms, ThePickerClosesByItsButtonsWhileTheBreakdownListIsOpen)
{
    for (const char *button : {"mClose0", "mExit0"}) {
        // Both pointers are filled by the callbacks. The picker is used through its pointer only
        // while it is open below the list; list is merely compared with null after the call, since
        // the dialog may be gone by then.
        TInBsDtf *picker = nullptr;
        TInStanf *list = nullptr;
        onPicker = [&](TInBsDtf &f) {
            picker = &f;
            f.GKndCmb->setCurrentIndex(2);
            enterOn(f.pNameG, rowOf(f.pNameG, 1, QStringLiteral("테스트 대가")));
        };
        onInsertion = [&](TInStanf &s) {
            list = &s;
            EXPECT_FALSE(picker->pNameG->isEnabled());
            EXPECT_FALSE(picker->mName->isEnabled());
            // The loop variable is a C string, so it is compared as std::string to compare the
            // characters and not the addresses. The cast gives both branches of the conditional
            // one pointer type.
            QAbstractButton *close = button == std::string("mClose0") ? static_cast<QAbstractButton *>(picker->mClose0)
                                                                      : picker->mExit0;
            EXPECT_TRUE(close->isEnabled()) << button;
            QTest::mouseClick(close, Qt::LeftButton);
            EXPECT_FALSE(s.isVisible()) << button;
            EXPECT_FALSE(picker->isVisible()) << button;
        };
        OpenBasePicker(nullptr, 0, placeOf(sheet(1)), [this](int o) { inserted << o; });
        // Shows that the list did open. Otherwise the checks inside onInsertion would be skipped
        // without a failure.
        EXPECT_NE(list, nullptr) << button;
    }
    // Covers both rounds: closing by either button inserts nothing.
    EXPECT_TRUE(inserted.isEmpty());
}

TEST_F(Forms, MergeAsksThenTakesTheAppliedQuantityAndKeepsTheTarget)
{
    ListPlace bd;
    bd.target = Target::Breakdown;
    bd.icd1 = 9; bd.icd2 = 9; bd.icd3 = 9;
    // A known start value, so that the check after each round shows that neither cancelling nor
    // confirming leaves DlgTag changed.
    DlgTag = 0;
    for (const char *qty : {"", "2"}) { // cancelled, then confirmed
        onPicker = [this](TInBsDtf &f) {
            f.GKndCmb->setCurrentIndex(2);
            enterOn(f.pNameG, rowOf(f.pNameG, 1, QStringLiteral("테스트 대가")));
        };
        onInsertion = [this, qty](TInStanf &s) {
            onEtc = [qty](TEtcUntf &e) {
                // The empty string marks the first round, which leaves the viewer without
                // applying. In the second round 2 is typed as the quantity and confirmed.
                if (*qty == 0) {
                    // The title's close button leaves as 취소 does.
                    QTest::mouseClick(e.mExit, Qt::LeftButton);
                    EXPECT_FALSE(e.isVisible());
                    return;
                }
                e.DegaNo->setText(QString::fromLatin1(qty));
                QTest::mouseClick(e.mOk1, Qt::LeftButton);
            };
            enterOn(s.dStanG, 0);
        };
        OpenBasePicker(nullptr, 0, placeOf(bd), {});
        EXPECT_EQ(DlgTag, 0);
    }
    // The question comes in both rounds, thus before the quantity is known; cancelling happens
    // later, in the viewer.
    EXPECT_EQ(messages.texts, (QStringList{MergeQuestion(), MergeQuestion()}));
    EXPECT_EQ(AppliedQty, 2.0);
    // Two rows in total prove that the cancelled round stored nothing, since its rows would appear
    // here too. The quantities already contain the applied 2: 1.62 is 2 × 0.81 and 1.0 is 2 × 0.5.
    EXPECT_EQ(rows("select TAG, INO from NDTAIL where ABFS = 'X' order by ODRF"),
              (QVector<QVariantList>{{"P", 1.62}, {"L", 1.0}}));
}

// The item sheet's pick lists read fifteen-digit prices and amounts and a
// unit of tons whole: the trades (F6), a material's specifications and a
// breakdown name's list, narrow and widened, with a breakdown's lines (F5),
// and the sheet's rows a ratio is taken over (F8).
TEST_F(Forms, PickListsReadFifteenDigitPricesAndTonsWhole)
{
    // The statements run in this order for a reason: the first gives a whole group of trades the
    // long negative price, and the second then overwrites one of them. The negative values add a
    // sign and a fraction to the fifteen digits and so make the widest text. PCSTA, PCSTB and
    // PCSTC get the same value, so the result does not hang on which of them is shown.
    const char *fifteenDigitsInTons[] = {
        "update PCOSTA set LCOST = -123456789012345.5 where PCODE1 = 0 and PCODE2 = 1",
        "update PCOSTA set LCOST = 600000000000000 where PCODE1 = 0 and PCODE2 = 1 and PCODE3 = 1",
        "update PCOSTA set PCSTA = -123456789012345.6789, PCSTB = -123456789012345.6789, "
        "PCSTC = -123456789012345.6789 where PCODE1 = 5 and PCODE2 = 1 and PCODE3 = 1",
        "update PCOSTA set PCSTA = 600000000000000, PCSTB = 600000000000000, PCSTC = 600000000000000 "
        "where PCODE1 = 5 and PCODE2 = 1 and PCODE3 = 2",
        "update PSTAN set PUNIT = 'TON' where PCODE1 in (3, 5)"};
    test_sql::ExecAll(base.iDatabase(), fifteenDigitsInTons);
    QWidget sheetWindow;
    sheetWindow.setGeometry(0, 0, 1024, 768);
    const auto columnHolds = [](PickGrid *grid, int column, const QString &text) {
        return rowOf(grid, column, text) >= 0;
    };

    {
        SCOPED_TRACE("F6");
        onPicker = [&](TInBsDtf &f) {
            EXPECT_TRUE(columnHolds(f.LaborG, 2, QStringLiteral("600,000,000,000,000")));
            EXPECT_TRUE(columnHolds(f.LaborG, 2, QStringLiteral("-123,456,789,012,345.5")));
            // The comparisons above read the model, which holds the whole text even when a cell is
            // too narrow to paint it. This check is about what is visible, and an empty result is
            // the expected one.
            EXPECT_EQ(testing_support::CutTextsOf(&f), "");
        };
        OpenBasePicker(&sheetWindow, 1, placeOf(sheet(1)), {});
    }
    // Counts the callbacks that ran for the lists and the viewer: one for the material, one for
    // the breakdown name and one for its lines, hence the 3 expected below. Without it a list that
    // never opened would pass.
    int shown = 0;
    {
        SCOPED_TRACE("F5 on a material");
        onPicker = [&](TInBsDtf &f) { enterOn(f.pNameG, rowOf(f.pNameG, 1, QStringLiteral("테스트자재"))); };
        onInsertion = [&](TInStanf &s) {
            ++shown;
            ASSERT_EQ(s.specs().size(), 2);
            EXPECT_EQ(s.pStanG->model()->item(0, 2)->text(), QStringLiteral("TON"));
            // Compared only up to the decimal point; the digits of the fraction are left open.
            EXPECT_TRUE(s.pStanG->model()->item(0, 3)->text().startsWith(QStringLiteral("-123,456,789,012,345.")));
            EXPECT_EQ(s.pStanG->model()->item(1, 3)->text(), QStringLiteral("600,000,000,000,000"));
            EXPECT_EQ(testing_support::CutTextsOf(&s), "");
        };
        OpenBasePicker(&sheetWindow, 0, placeOf(sheet(1)), {});
    }
    {
        SCOPED_TRACE("F5 on a breakdown name");
        onPicker = [&](TInBsDtf &f) {
            f.GKndCmb->setCurrentIndex(2);
            enterOn(f.pNameG, rowOf(f.pNameG, 1, QStringLiteral("테스트 대가")));
        };
        onInsertion = [&](TInStanf &s) {
            ++shown;
            ASSERT_EQ(s.breakdowns().size(), 1);
            EXPECT_EQ(s.dStanG->model()->item(0, 2)->text(), QStringLiteral("TON"));
            // 600,000,000,000,000 × 0.81 gives this amount, the same 0.81 that
            // MergeAsksThenTakesTheAppliedQuantityAndKeepsTheTarget finds doubled to 1.62.
            EXPECT_EQ(s.dStanG->model()->item(0, 4)->text(), QStringLiteral("486,000,000,000,000"));
            // The check comes before the click, so the first pass sees the list as it opened and
            // the second sees it after the width button was pressed once.
            for (const char *width : {"narrow", "widened"}) {
                SCOPED_TRACE(width);
                EXPECT_EQ(testing_support::CutTextsOf(&s), "");
                QTest::mouseClick(s.fmwidth, Qt::LeftButton);
            }
            onEtc = [&](TEtcUntf &e) {
                ++shown;
                EXPECT_EQ(e.LCSTPTm->text(), QStringLiteral("486,000,000,000,000"));
                EXPECT_TRUE(columnHolds(e.detaileG, 3, QStringLiteral("TON")));
                EXPECT_TRUE(columnHolds(e.detaileG, 5, QStringLiteral("600,000,000,000,000")));
                EXPECT_EQ(testing_support::CutTextsOf(&e), "");
            };
            QTest::mouseClick(s.InDtalBtn, Qt::LeftButton);
        };
        OpenBasePicker(&sheetWindow, 0, placeOf(sheet(1)), {});
    }
    EXPECT_EQ(shown, 3);
    {
        SCOPED_TRACE("F8");
        putRow("NDTAIL", 1, 0, 0, 1, "P", "철근");
        // Has no where clause because the row just put in is the only one: the dialogs opened
        // above were left without inserting. The row count asserted in the callback depends on
        // this.
        RunSql(true, QStringLiteral("update NDTAIL set STAN = 'D13', UNIT = 'TON'"));
        onPicker = [&](TInBsDtf &f) {
            ASSERT_EQ(f.detaileR->model()->rowCount(), 1);
            EXPECT_EQ(f.detaileR->model()->item(0, 3)->text(), QStringLiteral("TON"));
            EXPECT_EQ(testing_support::CutTextsOf(&f), "");
            QTest::mouseClick(f.mVode2, Qt::LeftButton);
        };
        // The result tells that the dialog was offered, not that a ratio was stored: it is true
        // here although the callback leaves by mVode2. It is false where the dialog is refused, as
        // for a fifth ratio row or an empty list.
        EXPECT_TRUE(OpenNewRatioRow(&sheetWindow, placeOf(sheet(1)), {}));
    }
}

TEST_F(Forms, F8EntersARatioRowOverTheMarkedRowsAndRefusesAFifth)
{
    putRow("NDTAIL", 1, 0, 0, 1, "P", "자재");
    putRow("NDTAIL", 1, 0, 0, 2, "L", "노무");
    putRow("NDTAIL", 1, 0, 0, 3, "C", "경비");
    auto enter = [this](std::initializer_list<int> marks, const QString &rate) {
        // The captured initializer_list does not own its numbers; they live until the statement
        // calling enter ends. That suffices because the dialog runs inside that call, but this
        // callback must not serve a later open. The next enter, or the assignment after the last
        // one, replaces it.
        onPicker = [marks, rate](TInBsDtf &f) {
            EXPECT_EQ(f.TopTitle->text(), QStringLiteral("     비율산 등록"));
            for (int r : marks) enterOn(f.detaileR, r);
            EXPECT_EQ(f.detaileR->model()->item(marks.begin()[0], 0)->text(), QStringLiteral("▶"));
            f.EtRname->setEditText(QStringLiteral("잡  자  재  비"));
            f.EtRate->setText(rate);
            QTest::mouseClick(f.mOk2, Qt::LeftButton);
        };
        return OpenNewRatioRow(nullptr, placeOf(sheet(1)), {});
    };
    EXPECT_TRUE(enter({0, 2}, "3"));
    // The typed percentage is stored as a fraction, 3 as 0.03. It goes to the marked rows 1 and 3
    // and to the new ratio row 4, while the unmarked row 2 keeps 0.
    EXPECT_EQ(rows("select ODRF, PRT1 from NDTAIL order by ODRF"),
              (QVector<QVariantList>{{1, 0.03}, {2, 0.0}, {3, 0.03}, {4, 0.03}}));
    EXPECT_TRUE(enter({1}, "2.5"));
    EXPECT_TRUE(enter({1}, "1"));
    EXPECT_TRUE(enter({0}, "1"));
    // NORT numbers the ratio rows 1 to 4 in the order they were entered, even where two of them
    // share a base row.
    EXPECT_EQ(rows("select NORT from NDTAIL where TAG = 'R' order by ODRF"),
              (QVector<QVariantList>{{1}, {2}, {3}, {4}}));
    // Replaces the callback so that a dialog opening now is itself the failure. The false result
    // alone would not show that nothing appeared.
    onPicker = [](TInBsDtf &) { ADD_FAILURE() << "a fifth ratio row was offered"; };
    EXPECT_FALSE(OpenNewRatioRow(nullptr, placeOf(sheet(1)), {}));
    EXPECT_EQ(messages.texts, QStringList{QStringLiteral("비율산은 4항목 이상 등록할 수 없습니다.")});
    // An empty list offers nothing.
    EXPECT_FALSE(OpenNewRatioRow(nullptr, placeOf(sheet(2)), {}));
}

TEST_F(Forms, EnterWalksTheRatioFieldsIntoTheListAndOnlyTheButtonApplies)
{
    putRow("NDTAIL", 1, 0, 0, 1, "P", "자재");
    putRow("NDTAIL", 1, 0, 0, 2, "L", "노무");
    onPicker = [this](TInBsDtf &f) {
        // QApplication::focusWidget reports a widget only in the active window, and headless no
        // user activates one. The events are then processed so that the focus has settled before
        // it is read.
        QApplication::setActiveWindow(&f);
        QCoreApplication::processEvents();
        auto focus = [] { return QApplication::focusWidget(); };
        EXPECT_EQ(focus(), f.EtRname);
        enterOn(f.detaileR, 0);            // the base row is marked first
        f.EtRname->setFocus();
        struct Step {
            const char *typed;
            QWidget *next;
        };
        // Each entry gives the text typed into the field that has the focus and the widget Enter
        // must move to: name, basis, rate, then the list.
        const Step steps[] = {{"잡자재비", f.EtRstan}, {"재료비의 %", f.EtRate}, {"3", f.detaileR}};
        for (const Step &s : steps) {
            SCOPED_TRACE(s.typed);
            // Types into whatever has the focus, not into a named field, so the walk depends on
            // the dialog's own focus order as it does for a user.
            TypeText(focus(), QString::fromUtf8(s.typed));
            QTest::keyClick(focus(), Qt::Key_Return);
            QCoreApplication::processEvents();
            ASSERT_TRUE(f.isVisible()) << "Enter applied the ratio";
            EXPECT_EQ(focus(), s.next);
            EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join(u'\n').toStdString();
        }
        // The rate field took the typed 3 in place of the 0.0 it showed.
        EXPECT_EQ(f.EtRate->text(), QStringLiteral("3"));
        EXPECT_EQ(f.EtRname->currentText(), QStringLiteral("잡자재비"));
        // Read while the dialog is still open: three Enters have passed and no ratio row may exist
        // yet.
        EXPECT_EQ(count("select count(*) from NDTAIL where TAG = 'R'"), 0);
        // In the list Enter marks; the button applies.
        QTest::keyClick(f.detaileR, Qt::Key_Down);
        // Row 0 is still current from enterOn, so Down leads to row 1 and Return marks it. With
        // the row marked at the start both base rows now count, which is why both show 0.03 below.
        QTest::keyClick(f.detaileR, Qt::Key_Return);
        QTest::mouseClick(f.mOk2, Qt::LeftButton);
    };
    EXPECT_TRUE(OpenNewRatioRow(nullptr, placeOf(sheet(1)), {}));
    EXPECT_EQ(rows("select ODRF, TAG, NAME, PRT1 from NDTAIL order by ODRF"),
              (QVector<QVariantList>{{1, "P", QStringLiteral("자재"), 0.03},
                                     {2, "L", QStringLiteral("노무"), 0.03},
                                     {3, "R", QStringLiteral("잡자재비"), 0.03}}));
    EXPECT_EQ(rows("select STAN from NDTAIL where TAG = 'R'"), (QVector<QVariantList>{{QStringLiteral("재료비의 %")}}));
}

// A pasted name or basis longer than the row's NAME and STAN is cut in the
// field, so the ratio row keeps what the user saw.
TEST_F(Forms, PastedRatioTextsAreCutToWhatTheRowStores)
{
    putRow("NDTAIL", 1, 0, 0, 1, "P", "자재");
    const QString name = QStringLiteral("가나다라마바사아자차카타파하거너더러머버서어");  // 44 bytes
    const QString basis = QStringLiteral("인건비와 재료비의 합계 %");                      // 24 bytes
    onPicker = [&](TInBsDtf &f) {
        enterOn(f.detaileR, 0);
        // A real paste through the clipboard into the line edit, since it is the field that has to
        // cut the text. The clipboard is filled anew for each field.
        for (auto [combo, text] : {std::pair{f.EtRname, name}, std::pair{f.EtRstan, basis}}) {
            combo->setFocus();
            QApplication::clipboard()->setText(text);
            QTest::keyClick(combo->lineEdit(), Qt::Key_V, Qt::ControlModifier);
        }
        // Fifteen Hangul syllables at two bytes each are 30 bytes, out of the 44 pasted.
        EXPECT_EQ(f.EtRname->currentText(), name.left(15));
        // Ends after 20 of the 24 bytes: nine syllables make 18 and the two spaces 2. The cut
        // falls between syllables, never inside one.
        EXPECT_EQ(f.EtRstan->currentText(), QStringLiteral("인건비와 재료비의 합"));
        f.EtRate->setText(QStringLiteral("3"));
        QTest::mouseClick(f.mOk2, Qt::LeftButton);
    };
    EXPECT_TRUE(OpenNewRatioRow(nullptr, placeOf(sheet(1)), {}));
    EXPECT_EQ(rows("select NAME, STAN from NDTAIL where TAG = 'R'"),
              (QVector<QVariantList>{{name.left(15), QStringLiteral("인건비와 재료비의 합")}}));
}

TEST_F(Forms, EditShowsTheRowAndItsBaseRowsAndCancelClearsTheMarks)
{
    putRow("NDTAIL", 1, 0, 0, 1, "P", "자재");
    putRow("NDTAIL", 1, 0, 0, 2, "L", "노무");
    putRow("NDTAIL", 1, 0, 0, 3, "C", "경비");
    // The ratio row is prepared without the dialog: mark rows 1 and 3, then apply. The marks have
    // to come first because they decide which rows the ratio covers, and ApplyRatio adds the ratio
    // itself as row 4, the one edited below.
    ASSERT_TRUE(ToggleRatioMark(sheet(1), 1));
    ASSERT_TRUE(ToggleRatioMark(sheet(1), 3));
    ASSERT_EQ(ApplyRatio(sheet(1), {QStringLiteral("공  구  손  료"), QStringLiteral("인건비의 %"), *Money::parse("2.5"),
                                    RatioColumn::Labour}),
              RatioResult::Applied);
    onPicker = [](TInBsDtf &f) {
        EXPECT_EQ(f.TopTitle->text(), QStringLiteral("     비율산 수정"));
        EXPECT_EQ(f.EtRname->currentText(), QStringLiteral("공  구  손  료"));
        EXPECT_EQ(f.EtRate->text(), QStringLiteral("2.5"));
        // Button 1 stands for RatioColumn::Labour, the column chosen in the ApplyRatio call; its
        // rate is found in LRT1 below.
        EXPECT_EQ(f.GrupRte->checkedId(), 1);
        QStringList numbers;
        for (int r = 0; r < f.detaileR->model()->rowCount(); ++r) numbers << f.detaileR->model()->item(r, 0)->text();
        // The list holds the three rows without the ratio row itself. A base row shows the mark in
        // place of its number, and the row outside the ratio keeps its 2.
        EXPECT_EQ(numbers, (QStringList{QStringLiteral("▶"), QStringLiteral("2"), QStringLiteral("▶")}));
        QTest::mouseClick(f.mVode2, Qt::LeftButton);
    };
    EXPECT_TRUE(OpenRatioEdit(nullptr, placeOf(sheet(1)), 4, {}));
    // Marks are kept in the table as MVE = 'T', so leaving the dialog has to remove them there.
    // The rates must be as before, 2.5 % stored as 0.025.
    EXPECT_EQ(count("select count(*) from NDTAIL where MVE = 'T'"), 0);
    EXPECT_EQ(rows("select LRT1 from NDTAIL order by ODRF"), (QVector<QVariantList>{{0.025}, {0.0}, {0.025}, {0.025}}));
}

TEST_F(Forms, KindPanelFiltersTheNamesAndStaysOpenWhilePicking)
{
    onPicker = [](TInBsDtf &f) {
        f.KindCmbButtonClick();
        const int row = rowOf(f.pKindG, 0, QStringLiteral("건설장비"));
        ASSERT_GE(row, 0);
        enterOn(f.pKindG, row);
        EXPECT_EQ(f.SelKindCode, 4);
        EXPECT_TRUE(f.KindPnl->isVisible());
        QStringList shown;
        for (const NameEntry &n : f.names()) shown << n.pname;
        EXPECT_EQ(shown, QStringList{QStringLiteral("굴삭기")});
        QTest::keyClick(f.KindCmb, Qt::Key_A); // typed text is refused
        EXPECT_EQ(f.KindCmb->text(), QStringLiteral("건설장비"));
        f.KindCmb->setFocus();
        // Puts the cursor behind the text without selecting it, so that Backspace works from the
        // end. Four presses match the four syllables of the kind; after them the code is 0 and the
        // names are no longer limited to one kind.
        f.KindCmb->end(false);
        for (int i = 0; i < 4; ++i) QTest::keyClick(f.KindCmb, Qt::Key_Backspace);
        EXPECT_EQ(f.SelKindCode, 0);
        EXPECT_GT(f.names().size(), 5);
    };
    OpenBasePicker(nullptr, 0, placeOf(sheet(1)), {});
}

TEST_F(Forms, TheWorkModuleNamesTheSheetAndShowsThePickedRows)
{
    // Not handed to pickTrade: ModulePlace and ModuleRefresh get only the target and reach the
    // module by themselves, so it must exist, with its tables open, before the first pick.
    TdMf dm;
    dm.Connect(testing_support::workDbPath());
    putRow("NDTAIL", 1, 0, 0, 1, "A", "토공", "A");
    putRow("NDTAIL", 1, 0, 0, 1, "P", "하나");
    putRow("NDTAIL", 1, 0, 0, 2, "P", "둘");
    dm.TAlst.setTableSelect(QStringLiteral("NDTAIL"), QStringLiteral("ABFS = ?"), {QStringLiteral("A")});
    dm.TAlst.open();
    dm.TSlst.setTableSelect(QStringLiteral("NDTAIL"), QStringLiteral("ABFS = ? AND ACODE = ? AND BCODE = ? AND SCODE = ?"),
                            {QStringLiteral("S"), 1, 0, 0}, QStringLiteral("ODRF"));
    dm.TSlst.open();
    auto pickTrade = [this](const QString &trade) {
        onPicker = [trade](TInBsDtf &f) { enterOn(f.LaborG, rowOf(f.LaborG, 1, trade)); };
        OpenBasePicker(nullptr, 1, ModulePlace(Target::BoqSheet), ModuleRefresh(Target::BoqSheet));
    };
    // Append mode: the new row is last and becomes the current row.
    pickTrade(QStringLiteral("보통인부"));
    ASSERT_EQ(dm.TSlst.rowCount(), 3);
    EXPECT_EQ(dm.TSlst.text(u"STAN"), QStringLiteral("보통인부"));
    EXPECT_EQ(dm.TSlst.asInt(u"ODRF"), 3);
    // Insert mode: before the current row, the rows from it moved down.
    InsertMode = true;
    // Record numbers start at 0, so 1 is the second row, 둘. The new row takes its ODRF 2, 둘 moves
    // to 3 and the trade appended before moves from 3 to 4.
    dm.TSlst.setRecNo(1);
    pickTrade(QStringLiteral("철근공"));
    EXPECT_EQ(rows("select NAME, STAN, ODRF from NDTAIL where ABFS = 'S' order by ODRF"),
              (QVector<QVariantList>{{QStringLiteral("하나"), QVariant(), 1},
                                     {QStringLiteral("인    건    비      [품]"), QStringLiteral("철근공"), 2},
                                     {QStringLiteral("둘"), QVariant(), 3},
                                     {QStringLiteral("인    건    비      [품]"), QStringLiteral("보통인부"), 4}}));
    EXPECT_EQ(dm.TSlst.rowCount(), 4);
}

// The insertion list passes Alt+B and Alt+C to the outside tools and has
// no help page: F1 beeps, on either page.
TEST_F(Forms, InsertionListKeysCallTheToolsAndF1Beeps)
{
    tool_test::install(tool_test::fixturePath(), QStringLiteral("DataView.so"));
    tool_test::install(tool_test::fixturePath(), QStringLiteral("JaxoCalc.so"));
    for (int ctg : {0, 1}) {
        SCOPED_TRACE(ctg);
        TInStanf list;
        // The list shows one of two grids depending on ctg: dStanG for 1, pStanG for 0. setName
        // comes before show, and the keys go to the grid that belongs to the page.
        NameEntry name;
        name.ctg = ctg;
        list.setName(name);
        list.show();
        QCoreApplication::processEvents();
        QWidget *grid = ctg == 1 ? static_cast<QWidget *>(list.dStanG) : list.pStanG;
        // Forgets the call recorded in the previous pass, which would otherwise satisfy the checks
        // of this one.
        tool_test::clearCall();
        QTest::keyClick(grid, Qt::Key_B, Qt::AltModifier);
        EXPECT_TRUE(tool_test::lastCall().startsWith(QStringLiteral("BrowseData|"))) << tool_test::lastCall().toStdString();
        QTest::keyClick(grid, Qt::Key_C, Qt::AltModifier);
        EXPECT_EQ(tool_test::lastCall(), QStringLiteral("ShowCalculator"));
        // The beep counter runs on through both passes, so the check compares with the value just
        // before the key.
        const int beeps = messages.beeps;
        QTest::keyClick(grid, Qt::Key_F1);
        EXPECT_EQ(messages.beeps, beeps + 1);
        EXPECT_TRUE(list.isVisible());
    }
}

// F1 anywhere in the picker and in the specification editor's companion
// window shows the help page of the page shown.
TEST_F(Forms, F1ShowsTheHelpPageOfThePageShown)
{
    tool_test::install(tool_test::fixturePath(), QStringLiteral("PageView.so"));
    tool_test::setWebServer(QString());
    struct Case {
        int page;
        const char *help;
    };
    // Clears the recorded call, shows the dialog and sends F1 to a widget of the page. Only the
    // end of the call is compared, so what stands before the page's file name does not matter.
    auto shown = [](QDialog &d, QWidget *focus, const char *help) {
        tool_test::clearCall();
        d.show();
        QCoreApplication::processEvents();
        QTest::keyClick(focus, Qt::Key_F1);
        EXPECT_TRUE(tool_test::lastCall().endsWith(QLatin1String(help))) << help << " " << tool_test::lastCall().toStdString();
    };
    // Pages 2 and 3 share one help page and are both tested on the detaileR list. A fresh dialog
    // per case keeps the pages independent.
    for (const Case &c : {Case{0, "basdt01.htm"}, Case{1, "basdt05.htm"}, Case{2, "slst02.htm"}, Case{3, "slst02.htm"}}) {
        TInBsDtf f;
        f.setPage(c.page);
        shown(f, c.page == 0 ? static_cast<QWidget *>(f.pNameG) : c.page == 1 ? f.LaborG : f.detaileR, c.help);
    }
    for (const Case &c : {Case{0, "basdt04.htm"}, Case{1, "basdt03.htm"}}) {
        TinPutUntf companion;
        companion.nPage->setCurrentIndex(c.page);
        shown(companion, c.page == 0 ? static_cast<QWidget *>(companion.PeoplG) : companion.mRct, c.help);
    }
}

// The editor's windows driven by keys on a real work database: a BOQ of
// three levels with items and sum rows, saved, closed and opened again; the
// line-entry dialog's keys; quitting with unsaved work; moving rows.

#include "alst_form.h"
#include "bitmap_check_box.h"
#include "databases.h"
#include "forms_common.h"
#include "input_form.h"
#include "ini_access.h"
#include "level_forms.h"
#include "level_list.h"
#include "price_kind.h"
#include "message_box.h"
#include "program_values.h"
#include "sheet_form.h"
#include "work_module.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

#include <deque>
#include <functional>

namespace {

// Acts on the next modal window of class T once it is up. Steps queue up,
// so a test can lay out what happens in nested dialogs before it starts
// the first one.
class ModalScript {
public:
    ModalScript() = default;
    // Deleting the timer also ends the polling, whose handler uses this object.
    ~ModalScript() { delete timer_; }

    // Queues a step for a window of class T. Steps run strictly in the order they were added, so a
    // window of another class waits until its turn comes or is reported as unexpected.
    template <class T>
    void then(std::function<void(T *)> step)
    {
        steps_.push_back({[](QWidget *w) { return qobject_cast<T *>(w) != nullptr; },
                          [step](QWidget *w) { step(qobject_cast<T *>(w)); }});
        arm();
    }
    // A step leaves the queue just before it runs, so this tells that the last step was started.
    // Tests ask once the key press that opened the window has returned, and by then the window has
    // closed.
    bool done() const { return steps_.empty(); }

private:
    void arm()
    {
        // One timer serves the whole script; it starts with the first step and keeps running
        // between dialogs.
        if (timer_) return;
        timer_ = new QTimer;
        timer_->setInterval(5);
        QObject::connect(timer_, &QTimer::timeout, [this] {
            QWidget *w = QApplication::activeModalWidget();
            // The "scripted" mark gives each window one step only. While a handled window is on
            // top the count starts over, so a long step is not reported as a hang.
            if (!w || !w->isVisible() || w->property("scripted").toBool()) {
                waited_ = 0;
                return;
            }
            if (!steps_.empty() && steps_.front().first(w)) {
                w->setProperty("scripted", true);
                // Copied out first, because pop_front destroys the queued function.
                auto act = steps_.front().second;
                steps_.pop_front();
                waited_ = 0;
                // A step may open further modal windows: it runs from a
                // timer of its own, so this one keeps watching meanwhile.
                QPointer<QWidget> target(w);
                QTimer::singleShot(0, [act, target] {
                    // The window may be gone by the time this runs; the QPointer is then null and
                    // the step is dropped.
                    if (target) act(target);
                });
            } else if (++waited_ > 600) {
                // A window nobody expected would block the test for good.
                ADD_FAILURE() << "unexpected modal window " << w->metaObject()->className();
                // Marked before it is closed, so that the next tick does not report the same
                // window again.
                w->setProperty("scripted", true);
                if (auto *d = qobject_cast<QDialog *>(w)) d->reject();
                else w->close();
                waited_ = 0;
            }
        });
        timer_->start();
    }

    // Each entry pairs a test for the window's class with the action to run on it.
    std::deque<std::pair<std::function<bool(QWidget *)>, std::function<void(QWidget *)>>> steps_;
    QTimer *timer_ = nullptr;
    int waited_ = 0;
};

// Types `text` as key presses carrying each character, Hangul included.
void TypeText(QWidget *w, const QString &text)
{
    for (QChar ch : text) {
        // There is no key code for a Hangul syllable, so the character travels in the event's text
        // and the key stays unknown. sendEvent delivers at once, so the text is in the field when
        // this function returns.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(w, &release);
    }
}

// Runs the real main window on a real module, with message boxes and file dialogs replaced by
// functions that answer from the fields below. A test sets those fields before it presses the key
// that leads to the question.
class BoqFormsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        testing_support::installDatabases();
        module = std::make_unique<TdMf>();
        module->Connect(testing_support::workDbPath());
        // Keeps the text for the test to check and gives the same answer to each question until
        // the test changes it.
        previous = SetMsgBoxAnswerer([this](MsgKind, const QString &text, const QString &) {
            messages << text;
            return answer;
        });
        // The chooser is shared by the whole program, so the one found here is put back in
        // TearDown.
        chooser = TAlstFm::fileChooser();
        TAlstFm::fileChooser() = [this](bool save, const QString &, const QString &, const QString &) {
            // An empty name stands for a cancelled dialog, and both fields are empty until a test
            // sets them.
            return save ? saveAs : openName;
        };
        start();
    }

    void TearDown() override
    {
        if (AlstFm) {
            answer = true;
            // Clears the flag so that quitting has no unsaved work to deal with, whatever the test
            // left behind.
            WorkModified = false;
            AlstFm->QuitBtnClick();
        }
        QApplication::processEvents();
        TAlstFm::fileChooser() = chooser;
        SetMsgBoxAnswerer(previous);
        // The module goes last, because the window's lists work on its datasets.
        module.reset();
    }

    // Also called by tests that quit and start again. A failed ASSERT here leaves only this
    // helper, not the test that called it.
    void start()
    {
        form = TAlstFm::StartBoqWork(nullptr);
        ASSERT_NE(form, nullptr);
        form->show();
        // The tests that check keyboard focus need an active window.
        QApplication::setActiveWindow(form);
        QApplication::processEvents();
    }

    QTableView *grid() const { return form->page0->grid(); }
    Dataset &top() const { return module->TAlst; }

    // Adds a work-type line through the dialog the list's F2 opens.
    void typeLine(ModalScript &script, const QString &name, bool sub, const QString &qty = QString(),
                  const QString &material = QString())
    {
        // Only queues the input; the caller must press F2 afterwards to open the dialog. The
        // arguments are captured by value because the step runs after this function has returned.
        script.then<TInPutf>([=](TInPutf *d) {
            TypeText(d->EdtName, name);
            if (!qty.isEmpty()) {
                d->EdtNo->setText(qty);
            }
            if (!material.isEmpty()) d->EdtPCST12->setText(material);
            d->gJChek->setChecked(sub);
            QTest::mouseClick(d->mOk0, Qt::LeftButton);
        });
    }

    std::unique_ptr<TdMf> module;
    // Set anew by each start(), so it must not be used between a quit and the next start.
    TAlstFm *form = nullptr;
    QStringList messages;
    bool answer = true;
    QString saveAs, openName;
    MessageHandler previous;
    TAlstFm::FileChooser chooser;
};

QString Path(const QString &name) { return testing_support::programFolder() + name; }

} // namespace

TEST_F(BoqFormsTest, AddingAWorkTypeNeedsAProjectName)
{
    // No script is needed: without a project name F2 shows the message and opens no dialog.
    QTest::keyClick(grid(), Qt::Key_F2);
    EXPECT_EQ(messages, QStringList{QStringLiteral("공사명이 입력되지 않았습니다.")});
    EXPECT_EQ(top().rowCount(), 0);
}

TEST_F(BoqFormsTest, AThreeLevelBoqIsBuiltSavedAndOpenedAgain)
{
    TypeText(form->dGongSa, QStringLiteral("apt"));
    // The lower-case letters typed into the project name come out as capitals.
    EXPECT_EQ(form->dGongSa->text(), QStringLiteral("APT"));

    ModalScript script;
    typeLine(script, QStringLiteral("건축공사"), true);
    QTest::keyClick(grid(), Qt::Key_F2);
    ASSERT_TRUE(script.done());
    typeLine(script, QStringLiteral("제경비"), false, QStringLiteral("1"), QStringLiteral("500"));
    QTest::keyClick(grid(), Qt::Key_F2);
    ASSERT_EQ(top().rowCount(), 2);
    // The new line is 1 × 500, and 건축공사 has nothing below it yet.
    EXPECT_EQ(form->LCSTTAL->text(), QStringLiteral("500"));
    top().first();
    // Moving the dataset does not by itself settle where the grid stands, so the tests call
    // syncGrid before a key that acts on the current row.
    form->page0->syncGrid();

    // Enter on the top work type opens its middle list; there a middle
    // work type with sub-levels, then its small list with one small work
    // type of quantity 2, then that one's item sheet.
    script.then<TBlstFm>([&](TBlstFm *b) {
        EXPECT_EQ(b->LsNo->text(), QStringLiteral("01"));
        EXPECT_EQ(b->LjName->text(), QStringLiteral(" 건축공사"));
        typeLine(script, QStringLiteral("골조공사"), true);
        QTest::keyClick(b->page0->grid(), Qt::Key_F2);
        script.then<TFlstFm>([&](TFlstFm *f) {
            EXPECT_EQ(f->LsNo->text(), QStringLiteral("01-01"));
            typeLine(script, QStringLiteral("철근공사"), false, QStringLiteral("2"));
            QTest::keyClick(f->page0->grid(), Qt::Key_F2);
            script.then<TSlstFm>([&](TSlstFm *s) {
                EXPECT_EQ(s->LsNo->text(), QStringLiteral("01-01-01"));
                Dataset &items = module->TSlst;
                // The first row comes to 2 × (1,000 + 500) = 3,000 and the second to 1 × 300,
                // which makes the 3,300 checked below.
                for (int i = 0; i < 2; ++i) {
                    QTest::keyClick(s->GrdSlst, Qt::Key_F2);
                    items.setValue(u"NAME", QStringLiteral("철근"));
                    items.setValue(u"INO", i == 0 ? 2.0 : 1.0);
                    items.setValue(u"PCST11", i == 0 ? 1000.0 : 300.0);
                    items.setValue(u"LCST11", i == 0 ? 500.0 : 0.0);
                    items.post();
                }
                // Enter in the labour price column recalculates.
                s->GrdSlst->setCurrentIndex(s->GrdSlst->model()->index(items.recNo(), 7));
                QTest::keyClick(s->GrdSlst, Qt::Key_Return);
                EXPECT_EQ(s->LCSTTAL->text(), QStringLiteral("3,300"));
                // Queued before F10, because the key press does not return until the menu it opens
                // is closed.
                script.then<TInPutf>([](TInPutf *menu) { QTest::mouseClick(menu->BtnbSum3, Qt::LeftButton); });
                QTest::keyClick(s->GrdSlst, Qt::Key_F10);
                ASSERT_EQ(items.rowCount(), 3);
                items.last();
                // The sum row repeats the 3,300 of the two rows above it and must not be added to
                // the sheet's total again.
                EXPECT_EQ(items.asDouble(u"CSTTAL"), 3300);
                QTest::keyClick(s->GrdSlst, Qt::Key_Escape);
            });
            f->page0->dataset().first();
            f->page0->syncGrid();
            QTest::keyClick(f->page0->grid(), Qt::Key_Return);
            // The sheet's 3,300 became the price of 철근공사, which has quantity 2.
            EXPECT_EQ(f->page0->LCSTTAL->text(), QStringLiteral("6,600"));
            QTest::keyClick(f->page0->grid(), Qt::Key_Escape);
        });
        b->page0->dataset().first();
        b->page0->syncGrid();
        QTest::keyClick(b->page0->grid(), Qt::Key_Return);
        EXPECT_EQ(b->page0->LCSTTAL->text(), QStringLiteral("6,600"));
        QTest::keyClick(b->page0->grid(), Qt::Key_Escape);
    });
    // This one key press runs the whole nest of windows scripted above and returns when the middle
    // list has closed.
    QTest::keyClick(grid(), Qt::Key_Return);
    ASSERT_TRUE(script.done());
    // Material is 2 × (2 × 1,000 + 300) = 4,600 from the sheet plus 500 of 제경비. Labour is 2 × (2 ×
    // 500) = 2,000, and together they make 7,100.
    EXPECT_EQ(form->LPCST11->text(), QStringLiteral("5,100"));
    EXPECT_EQ(form->LLCST11->text(), QStringLiteral("2,000"));
    EXPECT_EQ(form->LCSTTAL->text(), QStringLiteral("7,100"));
    EXPECT_EQ(form->LSCST11->text(), QStringLiteral("0"));
    EXPECT_TRUE(WorkModified);

    // Save under a name, quit, start again and open it.
    saveAs = Path(QStringLiteral("Work/아파트"));
    // Alt+S is a shortcut of the window's save item.
    EXPECT_EQ(form->JaxoSave->shortcut(), QKeySequence(Qt::ALT | Qt::Key_S));
    form->JaxoSave->trigger();
    // The name was chosen without an extension, so the window must have added ".Jaxo" itself.
    EXPECT_TRUE(QFile::exists(saveAs + QStringLiteral(".Jaxo"))) << qPrintable(messages.join(u'|'));
    EXPECT_EQ(WorkFileName, saveAs + QStringLiteral(".Jaxo"));
    EXPECT_FALSE(WorkModified);
    EXPECT_TRUE(form->QuitBtnClick());
    QApplication::processEvents();
    EXPECT_EQ(AlstFm, nullptr);

    start();
    // A new start shows an empty list although the database is the same, so the two rows found
    // later must come from the file.
    EXPECT_EQ(top().rowCount(), 0);
    openName = saveAs + QStringLiteral(".Jaxo");
    form->OpnBtn0Click();
    EXPECT_EQ(form->dGongSa->text(), QStringLiteral("APT"));
    EXPECT_EQ(top().rowCount(), 2);
    EXPECT_EQ(form->LCSTTAL->text(), QStringLiteral("7,100"));
    EXPECT_EQ(form->LPCST11->text(), QStringLiteral("5,100"));
    // Filling the lists from a file must not count as an edit, or quitting at once would ask to
    // save.
    EXPECT_FALSE(WorkModified);
}

// The answer is yes throughout, so the window tries to save and asks for a name. With the name
// refused it has to stay open, whether it was told to quit by its button or by close().
TEST_F(BoqFormsTest, QuittingWithUnsavedWorkAndACancelledSaveAsKeepsTheWindow)
{
    form->dGongSa->setText(QStringLiteral("TEST"));
    ModalScript script;
    typeLine(script, QStringLiteral("토공사"), false);
    QTest::keyClick(grid(), Qt::Key_F2);
    ASSERT_TRUE(WorkModified);
    saveAs.clear();   // the save-as dialog is cancelled
    EXPECT_FALSE(form->QuitBtnClick());
    EXPECT_EQ(AlstFm, form);
    EXPECT_FALSE(form->close());
    EXPECT_EQ(AlstFm, form);
    // Opening another document is cancelled too, and the rows stay.
    openName = Path(QStringLiteral("none.Jaxo"));
    form->OpnBtn0Click();
    EXPECT_EQ(top().rowCount(), 1);
}

TEST_F(BoqFormsTest, LineDialogKeysAndKinds)
{
    form->dGongSa->setText(QStringLiteral("TEST"));
    ModalScript script;
    script.then<TInPutf>([](TInPutf *d) {
        EXPECT_EQ(d->nPage->currentIndex(), 0);
        // 1 is the value for adding a line; editing one gives 2.
        EXPECT_EQ(DlgTag, 1);
        d->EdtName->setFocus();
        QTest::keyClick(d->EdtName, Qt::Key_Return);
        EXPECT_TRUE(d->EdtNo->hasFocus());
        d->EdtPCST12->setText(QStringLiteral("100"));
        EXPECT_FALSE(d->EdtCSTTAL->isEnabled());
        // The amount follows from the price as soon as that is set, and its field is disabled so
        // that it cannot be typed over.
        EXPECT_EQ(d->EdtCSTTAL->text(), QStringLiteral("100"));
        d->EdtEtc->setFocus();
        QTest::keyClick(d->EdtEtc, Qt::Key_Return);
        EXPECT_TRUE(d->EdtName->hasFocus()) << "Enter in the remark returns to the name";
        EXPECT_TRUE(d->isVisible()) << "Enter does not confirm";
        // The name stops at its width; Backspace still works there.
        TypeText(d->EdtName, QString(50, u'x'));
        // Fifty characters are typed and the field stops at 42. Backspace has to get through this
        // limit, or a full name could not be corrected.
        EXPECT_EQ(d->EdtName->text().size(), 42);
        QTest::keyClick(d->EdtName, Qt::Key_Backspace);
        EXPECT_EQ(d->EdtName->text().size(), 41);
        d->EdtName->setText(QStringLiteral("비집계"));
        // This kind is stored with the tag "E" and cannot have sub-levels, so the check box
        // disappears and SUB is stored as 0.
        d->dGbun->button(2)->click();
        EXPECT_TRUE(d->gJChek->isHidden());
        QTest::mouseClick(d->mOk0, Qt::LeftButton);
    });
    QTest::keyClick(grid(), Qt::Key_F2);
    ASSERT_EQ(top().rowCount(), 1);
    EXPECT_EQ(top().text(u"TAG"), QStringLiteral("E"));
    EXPECT_EQ(top().asInt(u"SUB"), 0);
    EXPECT_EQ(top().asDouble(u"PCST12"), 100);
}

TEST_F(BoqFormsTest, MoveModeRenumberAndDeleteFromTheKeyboard)
{
    form->dGongSa->setText(QStringLiteral("TEST"));
    ModalScript script;
    for (const char *name : {"가", "나", "다"}) {
        typeLine(script, QString::fromUtf8(name), false);
        QTest::keyClick(grid(), Qt::Key_F2);
    }
    ASSERT_EQ(top().rowCount(), 3);
    top().last();
    form->page0->syncGrid();
    // F9 picks up the current row, 다, and Enter on another row drops it there. In between the tool
    // panel is off and Del does nothing.
    QTest::keyClick(grid(), Qt::Key_F9);
    EXPECT_TRUE(form->page0->moveMode());
    EXPECT_FALSE(form->page0->ToPnl0->isEnabled());
    QTest::keyClick(grid(), Qt::Key_Delete);   // ignored while moving
    EXPECT_EQ(top().rowCount(), 3);
    top().first();
    form->page0->syncGrid();
    QTest::keyClick(grid(), Qt::Key_Return);
    EXPECT_FALSE(form->page0->moveMode());
    top().first();
    // The moved row lands in front of the row Enter was pressed on: 가, 나, 다 becomes 다, 가, 나.
    EXPECT_EQ(top().text(u"NOADD"), QStringLiteral("다"));
    QTest::keyClick(grid(), Qt::Key_R, Qt::AltModifier);
    std::vector<int> orders;
    for (top().first(); !top().eof(); top().next()) orders.push_back(top().asInt(u"ODRF"));
    EXPECT_EQ(orders, (std::vector<int>{1, 2, 3}));

    top().first();
    form->page0->syncGrid();
    answer = true;
    QTest::keyClick(grid(), Qt::Key_Delete);
    EXPECT_EQ(top().rowCount(), 2);
    EXPECT_EQ(top().text(u"NOADD"), QStringLiteral("가"));
    // 가 had order 2 and moves up to 1, so deleting closes the gap.
    EXPECT_EQ(top().asInt(u"ODRF"), 1);
}

TEST_F(BoqFormsTest, AnotherDialogPutsItsPageInPlace)
{
    TInPutf dialog(form);
    auto *mine = new QLabel(QStringLiteral("할증"));
    dialog.installPage(1, mine);
    dialog.applySetup(boq::PremiumRateSetup(1));
    EXPECT_EQ(dialog.nPage->currentWidget(), mine);
    EXPECT_EQ(mine->objectName(), QStringLiteral("Shet1"));
    // The new page replaces the old one in its place. The count stays at 9 and the later pages
    // keep their index and name, which code that picks a page by number depends on.
    EXPECT_EQ(dialog.nPage->count(), 9);
    EXPECT_EQ(dialog.page(3)->objectName(), QStringLiteral("Shet3"));
}

TEST_F(BoqFormsTest, PriceSourcePageShowsAndAppliesTheKind)
{
    // Stores the kind before the dialog is built, so the page has something other than its first
    // entry to show.
    WriteIniInt(QStringLiteral("JaxoNCfg.ini"), QStringLiteral("자료선택"), QStringLiteral("Kind"), 3);
    TInPutf dialog(form);
    dialog.applySetup(boq::PriceSourceSetup({}));
    dialog.KndCmb->setCurrentIndex(boq::StoredPriceKind());
    EXPECT_EQ(dialog.KndCmb->currentText(), QStringLiteral("최저단가"));
    dialog.KndCmb->setCurrentIndex(1);
    QTest::mouseClick(dialog.mOk4, Qt::LeftButton);
    // OK has to change both the running program's value and the stored one; if either were left at
    // the old kind, they would disagree until the next start.
    EXPECT_EQ(PriceKind, 1);
    EXPECT_EQ(boq::StoredPriceKind(), 1);
}

namespace {

// A document with one top work type (no sub-levels) whose item sheet holds
// five typed rows, and a second top work type with two middle work types.
void SeedDocument(db::Database &work)
{
    auto row = [](const char *abfs, int a, int b, int odrf, const char *tag, int sub) {
        BoqRow r;
        r.ACODE = a;
        r.BCODE = b;
        r.ABFS = QString::fromLatin1(abfs);
        r.TAG = QString::fromLatin1(tag);
        // "F" means the row is not marked for moving; the rows marked in move mode carry "T".
        r.MVE = QStringLiteral("F");
        r.INO = 1;
        r.SUB = sub;
        r.ODRF = odrf;
        r.NOADD = QStringLiteral("공종%1").arg(odrf);
        r.NAME = QStringLiteral("품목%1").arg(odrf);
        return r;
    };
    // One transaction for the whole document, so the lists see either the complete set of rows or
    // none of it.
    boq::InTransaction(work, [&](db::Transaction &tr) {
        boq::InsertRow(work, tr, boq::DocTable::Boq, row("A", 1, 0, 1, "A", 0));
        // SUB 1 makes Enter open a middle list for this work type, while the first one, with SUB
        // 0, opens its item sheet.
        boq::InsertRow(work, tr, boq::DocTable::Boq, row("A", 2, 0, 2, "A", 1));
        for (int i = 1; i <= 5; ++i) {
            BoqRow item = row("S", 1, 0, i, "N", 0);
            item.PCST11 = 100;
            item.PCST12 = 100;
            item.CSTTAL = 100;
            boq::InsertRow(work, tr, boq::DocTable::Boq, item);
        }
        boq::InsertRow(work, tr, boq::DocTable::Boq, row("B", 2, 1, 1, "B", 0));
        boq::InsertRow(work, tr, boq::DocTable::Boq, row("B", 2, 2, 2, "B", 0));
    });
}

// The seeded document in the open top list, the cursor on its first
// (`last` false) or last top work type.
void OpenSeeded(TAlstFm *form, bool last)
{
    SeedDocument(boqforms::WorkDb());
    form->dGongSa->setText(QStringLiteral("TEST"));
    // The window started on an empty table, so the rows seeded behind its back show only after the
    // list is opened again.
    form->page0->openRows();
    if (last) form->page0->dataset().last();
    else form->page0->dataset().first();
    form->page0->syncGrid();
}

} // namespace

TEST_F(BoqFormsTest, ItemSheetKeys)
{
    OpenSeeded(form, false);
    ModalScript script;
    script.then<TSlstFm>([&](TSlstFm *s) {
        Dataset &items = module->TSlst;
        ASSERT_EQ(items.rowCount(), 5);
        EXPECT_EQ(s->LCSTTAL->text(), QStringLiteral("500"));
        // 2 sends Enter down to the next row and 1 sends it to the right.
        EXPECT_EQ(s->enterDirection(), 2);
        // Insert mode on the third row: the new row takes its number.
        InsertMode = true;
        // Record numbers count from 0, so 2 is the third row, with order 3. The new row takes that
        // order and the old rows 3 to 5 move to 4 to 6.
        items.setRecNo(2);
        s->GrdSlst->setCurrentIndex(s->GrdSlst->model()->index(2, 1));
        QTest::keyClick(s->GrdSlst, Qt::Key_F2);
        EXPECT_EQ(items.rowCount(), 6);
        EXPECT_EQ(items.asInt(u"ODRF"), 3);
        EXPECT_EQ(items.text(u"NAME"), QString());
        EXPECT_EQ(s->enterDirection(), 1) << "F2 turns Enter to the right";
        InsertMode = false;
        // Alt+Z copies the name of the row below as a new last row.
        items.setRecNo(3);
        // Row index 3 now holds 품목3, pushed down by the inserted row, and that is the name the
        // copy must have.
        s->GrdSlst->setCurrentIndex(s->GrdSlst->model()->index(3, 1));
        QTest::keyClick(s->GrdSlst, Qt::Key_Z, Qt::AltModifier);
        EXPECT_EQ(items.rowCount(), 7);
        EXPECT_EQ(items.asInt(u"ODRF"), 7);
        EXPECT_EQ(items.text(u"NAME"), QStringLiteral("품목3"));
        // Down on the last row adds nothing.
        QTest::keyClick(s->GrdSlst, Qt::Key_Down);
        EXPECT_EQ(items.rowCount(), 7);
        // F3 marks the first row's material as supplied.
        items.first();
        s->GrdSlst->setCurrentIndex(s->GrdSlst->model()->index(0, 1));
        QTest::keyClick(s->GrdSlst, Qt::Key_F3);
        items.first();
        EXPECT_EQ(items.asDouble(u"RECV"), 100);
        // The supplied material leaves the total: 500 - 100. The two rows added above have no
        // price and change nothing.
        EXPECT_EQ(s->LCSTTAL->text(), QStringLiteral("400"));
        // Del with Yes removes the row and closes the gap.
        QTest::keyClick(s->GrdSlst, Qt::Key_Delete);
        EXPECT_EQ(items.rowCount(), 6);
        std::vector<int> orders;
        for (items.first(); !items.eof(); items.next()) orders.push_back(items.asInt(u"ODRF"));
        EXPECT_EQ(orders, (std::vector<int>{1, 2, 3, 4, 5, 6}));
        QTest::keyClick(s->GrdSlst, Qt::Key_Escape);
    });
    QTest::keyClick(grid(), Qt::Key_Return);
    ASSERT_TRUE(script.done());
    EXPECT_EQ(SlstFm, nullptr);
    top().first();
    // Deleting the supplied row leaves the total at 400, the four seeded rows that remain at 100
    // each.
    EXPECT_EQ(top().asDouble(u"CSTTAL"), 400) << "the sheet's total went into its work type";
    EXPECT_EQ(form->LCSTTAL->text(), QStringLiteral("400"));
}

TEST_F(BoqFormsTest, EditingAWorkTypeWithRowsBelowLocksKindAndSubLevels)
{
    SeedDocument(boqforms::WorkDb());
    form->dGongSa->setText(QStringLiteral("TEST"));
    form->page0->openRows();
    ModalScript script;
    bool locked = false, sub = false;
    script.then<TInPutf>([&](TInPutf *d) {
        EXPECT_EQ(DlgTag, 2);
        // The results go to variables outside the step, so the test can check them after the
        // dialog is gone. Kind and sub-levels are locked because changing them would cut off the
        // two middle work types below.
        locked = !d->dGbunBox->isEnabled() && !d->gJPnel->isEnabled();
        sub = d->gJChek->checked();
        d->reject();
    });
    top().last();   // the top work type with two middle work types
    form->page0->syncGrid();
    QTest::keyClick(grid(), Qt::Key_F3);
    ASSERT_TRUE(script.done());
    EXPECT_TRUE(locked);
    EXPECT_TRUE(sub);
}

TEST_F(BoqFormsTest, EnterWalksAlongARowToTheRight)
{
    OpenSeeded(form, false);
    ModalScript script;
    std::vector<int> columns;
    script.then<TSlstFm>([&](TSlstFm *s) {
        s->SetEnterDirection(1);
        // Column 4 is the quantity. From there Enter goes to 5, 7, 9 and 12, passing over the
        // columns between that are not typed in.
        s->GrdSlst->setCurrentIndex(s->GrdSlst->model()->index(0, 4));
        for (int i = 0; i < 4; ++i) {
            QTest::keyClick(s->GrdSlst, Qt::Key_Return);
            columns.push_back(s->GrdSlst->currentIndex().column());
        }
        EXPECT_EQ(s->GrdSlst->currentIndex().row(), 0);
        s->SetEnterDirection(2);
        QTest::keyClick(s->GrdSlst, Qt::Key_Return);
        EXPECT_EQ(s->GrdSlst->currentIndex().row(), 1);
        QTest::keyClick(s->GrdSlst, Qt::Key_Escape);
    });
    QTest::keyClick(grid(), Qt::Key_Return);
    ASSERT_TRUE(script.done());
    // Quantity, material price, labour price, expense price, remark.
    EXPECT_EQ(columns, (std::vector<int>{5, 7, 9, 12}));
}

TEST_F(BoqFormsTest, WindowsBuiltElsewhereOpenFromTheToolbar)
{
    // Without their windows the buttons are off.
    EXPECT_FALSE(form->TreVewDir->isEnabled());
    EXPECT_FALSE(form->page0->prtBtn0->isEnabled());
    form->QuitBtnClick();
    QApplication::processEvents();

    int treeShown = 0;
    // The windows are set before start(), because the new main window is expected to have its tree
    // button enabled from them.
    TAlstFm::windows().tree = [&](TAlstFm &) {
        ++treeShown;
        // The tree changes an amount below the top level.
        boq::InTransaction(boqforms::WorkDb(), [](db::Transaction &tr) {
            boqforms::WorkDb().executeImmediate(tr, QStringLiteral("UPDATE NDTAIL SET CSTTAL = 900 WHERE ABFS = 'A' AND ACODE = 1"));
        });
    };
    TAlstFm::windows().breakdownList = [](TAlstFm &) { ADD_FAILURE() << "no breakdown list without breakdowns"; };
    struct Reset {
        // Puts the empty set back even when an ASSERT ends the test early; the functions hold a
        // reference to a local variable and must not outlive it.
        ~Reset() { TAlstFm::windows() = {}; }
    } reset;
    start();
    SeedDocument(boqforms::WorkDb());
    form->page0->openRows();
    EXPECT_TRUE(form->TreVewDir->isEnabled());
    QTest::mouseClick(form->TreVewDir, Qt::LeftButton);
    EXPECT_EQ(treeShown, 1);
    // 900 + 0 from the two top work types. The change went straight to the database, so the old
    // total would stay on screen without a fresh read.
    EXPECT_EQ(form->LCSTTAL->text(), QStringLiteral("900")) << "the totals bar is recomputed after the tree";
    // No item has a breakdown here, so the window shows its message and never calls the function
    // set above.
    form->DtailBtnClick();
    EXPECT_EQ(messages.back(), QStringLiteral("표를 작성할 대가내용이 없습니다."));
}

TEST_F(BoqFormsTest, ClosingAListInMoveModeLeavesNoMarks)
{
    OpenSeeded(form, true);
    ModalScript script;
    script.then<TBlstFm>([&](TBlstFm *b) {
        QTest::keyClick(b->page0->grid(), Qt::Key_F9);
        EXPECT_TRUE(b->page0->moveMode());
        QTest::keyClick(b->page0->grid(), Qt::Key_Escape);   // ignored while moving
        EXPECT_TRUE(b->isVisible());
        // Escape is ignored in move mode but the close button is not, so the list can go away with
        // a row still marked. Closing has to clear that mark.
        QTest::mouseClick(b->sClose, Qt::LeftButton);
    });
    QTest::keyClick(grid(), Qt::Key_Return);
    ASSERT_TRUE(script.done());
    // Starts at -1 so that a query that never ran cannot pass for a count of zero.
    qint64 marked = -1;
    boq::InTransaction(boqforms::WorkDb(), [&](db::Transaction &tr) {
        marked = boq::ScalarInt(boqforms::WorkDb(), tr, QStringLiteral("SELECT COUNT(*) FROM NDTAIL WHERE MVE = 'T'"));
    });
    EXPECT_EQ(marked, 0);
}

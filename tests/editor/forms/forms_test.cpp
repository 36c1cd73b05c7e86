// The editor's windows driven by keys on a real work database: a BOQ of
// three levels with items and sum rows, saved, closed and opened again; the
// line-entry dialog's keys; quitting with unsaved work; moving rows.

#include "top_list_form.h"
#include "base_entry_pages.h"
#include "base_module.h"
#include "cell_text.h"
#include "column_fit.h"
#include "base_picker_form.h"
#include "bitmap_check_box.h"
#include "modal_script.h"
#include "window_openers.h"
#include "databases.h"
#include "effect_label.h"
#include "forms_common.h"
#include "line_entry_dialog.h"
#include "ini_access.h"
#include "level_forms.h"
#include "level_list.h"
#include "price_kind.h"
#include "message_box.h"
#include "program_values.h"
#include "record_navigator.h"
#include "sheet_dialogs.h"
#include "sheet_form.h"
#include "sheet_pages.h"
#include "user_message.h"
#include "wait_window.h"
#include "work_database.h"
#include "stored_rows.h"
#include "work_db_fixture.h"
#include "work_module.h"
#include "event_loop_guard.h"
#include "test_sql.h"
#include "tool_test_support.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QButtonGroup>
#include <QComboBox>
#include <QDialog>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QStatusTipEvent>
#include <QStackedWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

#include <deque>
#include <functional>

namespace {


class BoqFormsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        testing_support::installDatabases();
        module = std::make_unique<TdMf>();
        module->Connect(testing_support::workDbPath());
        previous = SetMsgBoxAnswerer([this](MsgKind, const QString &text, const QString &) {
            messages << text;
            return text.startsWith(QStringLiteral("저장하지 않았습니다.")) ? goOn : answer;
        });
        chooser = TAlstFm::fileChooser();
        TAlstFm::fileChooser() = [this](bool save, const QString &, const QString &, const QString &) {
            (save ? saveAsks : openAsks) += 1;
            return save ? saveAs : openName;
        };
        start();
    }

    void TearDown() override
    {
        if (AlstFm) {
            answer = true;
            BoqDocument().setModified(false);
            AlstFm->QuitBtnClick();
        }
        QApplication::processEvents();
        TAlstFm::fileChooser() = chooser;
        SetMsgBoxAnswerer(previous);
        module.reset();
    }

    void start()
    {
        form = TAlstFm::StartBoqWork(nullptr);
        ASSERT_NE(form, nullptr);
        form->show();
        QApplication::setActiveWindow(form);
        QApplication::processEvents();
    }

    QTableView *grid() const { return form->page0->grid(); }
    Dataset &top() const { return module->TAlst; }

    // Adds a work-type line through the dialog the list's F2 opens.
    void typeLine(ModalScript &script, const QString &name, bool sub, const QString &qty = QString(),
                  const QString &material = QString())
    {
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
    TAlstFm *form = nullptr;
    QStringList messages;
    bool answer = true;
    bool goOn = true;   // to "저장하지 않았습니다. 그래도 ...?"
    int saveAsks = 0, openAsks = 0;
    QString saveAs, openName;
    MessageHandler previous;
    TAlstFm::FileChooser chooser;
};

QString Path(const QString &name) { return testing_support::programFolder() + name; }

} // namespace

TEST_F(BoqFormsTest, AddingAWorkTypeNeedsAProjectName)
{
    QTest::keyClick(grid(), Qt::Key_F2);
    EXPECT_EQ(messages, QStringList{QStringLiteral("공사명이 입력되지 않았습니다.")});
    EXPECT_EQ(top().rowCount(), 0);
}

TEST_F(BoqFormsTest, AThreeLevelBoqIsBuiltSavedAndOpenedAgain)
{
    TypeText(form->dGongSa, QStringLiteral("apt"));
    EXPECT_EQ(form->dGongSa->text(), QStringLiteral("APT"));

    ModalScript script;
    typeLine(script, QStringLiteral("건축공사"), true);
    QTest::keyClick(grid(), Qt::Key_F2);
    ASSERT_TRUE(script.done());
    typeLine(script, QStringLiteral("제경비"), false, QStringLiteral("1"), QStringLiteral("500"));
    QTest::keyClick(grid(), Qt::Key_F2);
    ASSERT_EQ(top().rowCount(), 2);
    EXPECT_EQ(form->LCSTTAL->text(), QStringLiteral("500"));
    top().first();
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
                script.then<TInPutf>([](TInPutf *menu) { QTest::mouseClick(menu->BtnbSum3, Qt::LeftButton); });
                QTest::keyClick(s->GrdSlst, Qt::Key_F10);
                ASSERT_EQ(items.rowCount(), 3);
                items.last();
                EXPECT_EQ(items.asDouble(u"CSTTAL"), 3300);
                QTest::keyClick(s->GrdSlst, Qt::Key_Escape);
            });
            f->page0->dataset().first();
            f->page0->syncGrid();
            QTest::keyClick(f->page0->grid(), Qt::Key_Return);
            EXPECT_EQ(f->page0->LCSTTAL->text(), QStringLiteral("6,600"));
            QTest::keyClick(f->page0->grid(), Qt::Key_Escape);
        });
        b->page0->dataset().first();
        b->page0->syncGrid();
        QTest::keyClick(b->page0->grid(), Qt::Key_Return);
        EXPECT_EQ(b->page0->LCSTTAL->text(), QStringLiteral("6,600"));
        QTest::keyClick(b->page0->grid(), Qt::Key_Escape);
    });
    QTest::keyClick(grid(), Qt::Key_Return);
    ASSERT_TRUE(script.done());
    EXPECT_EQ(form->LPCST11->text(), QStringLiteral("5,100"));
    EXPECT_EQ(form->LLCST11->text(), QStringLiteral("2,000"));
    EXPECT_EQ(form->LCSTTAL->text(), QStringLiteral("7,100"));
    EXPECT_EQ(form->LSCST11->text(), QStringLiteral("0"));
    EXPECT_TRUE(WorkModified());

    // Save under a name, quit, start again and open it.
    saveAs = Path(QStringLiteral("Work/아파트"));
    // Alt+S is a shortcut of the window's save item.
    EXPECT_EQ(form->JaxoSave->shortcut(), QKeySequence(Qt::ALT | Qt::Key_S));
    form->JaxoSave->trigger();
    EXPECT_TRUE(QFile::exists(saveAs + QStringLiteral(".Jaxo"))) << qPrintable(messages.join(u'|'));
    EXPECT_EQ(WorkFileName(), saveAs + QStringLiteral(".Jaxo"));
    EXPECT_FALSE(WorkModified());
    EXPECT_TRUE(form->QuitBtnClick());
    QApplication::processEvents();
    EXPECT_EQ(AlstFm, nullptr);

    start();
    EXPECT_EQ(top().rowCount(), 0);
    openName = saveAs + QStringLiteral(".Jaxo");
    form->OpnBtn0Click();
    EXPECT_EQ(form->dGongSa->text(), QStringLiteral("APT"));
    EXPECT_EQ(top().rowCount(), 2);
    EXPECT_EQ(form->LCSTTAL->text(), QStringLiteral("7,100"));
    EXPECT_EQ(form->LPCST11->text(), QStringLiteral("5,100"));
    EXPECT_FALSE(WorkModified());
}

// A changed untitled document whose save-as is cancelled does not hold its
// user: 종료, 신규 and 열기 each ask whether to go on without saving, go on
// on Yes and keep the document on No.
TEST_F(BoqFormsTest, AChangedUntitledDocumentWhoseSaveAsIsCancelledAsksToGoOnWithoutIt)
{
    struct Case {
        const char *name;
        Replacing command;
        bool yes;
    } cases[] = {
        {"quit, Yes", Replacing::Quit, true}, {"quit, No", Replacing::Quit, false},
        {"new, Yes", Replacing::New, true},   {"new, No", Replacing::New, false},
        {"open, Yes", Replacing::Open, true}, {"open, No", Replacing::Open, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (!AlstFm) start();
        form->dGongSa->setText(QStringLiteral("TEST"));
        ModalScript script;
        typeLine(script, QStringLiteral("토공사"), false);
        QTest::keyClick(grid(), Qt::Key_F2);
        ASSERT_TRUE(WorkModified());
        const int rows = top().rowCount();
        messages.clear();
        saveAs.clear();   // the save-as dialog is cancelled
        openName.clear(); // and so is the open dialog after it
        saveAsks = openAsks = 0;
        goOn = c.yes;
        switch (c.command) {
        case Replacing::Quit: form->QuitBtnClick(); break;
        case Replacing::New: QTest::mouseClick(form->NewBtn0, Qt::LeftButton); break;
        case Replacing::Open: QTest::mouseClick(form->OpnBtn0, Qt::LeftButton); break;
        }
        QApplication::processEvents();
        goOn = true;
        EXPECT_EQ(saveAsks, 1) << "the untitled document is offered its save-as first";
        EXPECT_TRUE(messages.contains(UnsavedGoOnQuestion(c.command))) << messages.join(u'|').toStdString();
        switch (c.command) {
        case Replacing::Quit: EXPECT_EQ(AlstFm == nullptr, c.yes); break;
        case Replacing::New:
            EXPECT_EQ(top().rowCount(), c.yes ? 0 : rows);
            EXPECT_EQ(WorkModified(), !c.yes);
            break;
        case Replacing::Open: EXPECT_EQ(openAsks, c.yes ? 1 : 0); break;
        }

    }
}

// Quitting a document as it was started, opened or saved asks only whether
// to quit: no save question, no save dialog, and its file is not written.
TEST_F(BoqFormsTest, QuittingAnUnchangedDocumentAsksOnlyWhetherToQuit)
{
    const QString file = Path(QStringLiteral("Work/그대로.Jaxo"));
    struct Case {
        const char *name;
        std::function<void()> prepare;
    } cases[] = {
        {"untitled, as started", [] {}},
        {"untitled, a project name typed and taken back",
         [&] {
             TypeText(form->dGongSa, QStringLiteral("x"));
             form->dGongSa->clear();
         }},
        {"opened from its file",
         [&] {
             openName = file;
             form->OpnBtn0Click();
             ASSERT_EQ(WorkFileName(), file);
         }},
        {"opened, every row's name set to itself",
         [&] {
             openName = file;
             form->OpnBtn0Click();
             RunSql(true, QStringLiteral("update NDTAIL set NAME = NAME"));
             ASSERT_TRUE(CommitWork());
         }},
    };
    // The file the opened cases read.
    form->dGongSa->setText(QStringLiteral("TEST"));
    ModalScript script;
    typeLine(script, QStringLiteral("토공사"), false);
    QTest::keyClick(grid(), Qt::Key_F2);
    saveAs = file.chopped(5);
    ASSERT_TRUE(form->SavBtn0Click());
    ASSERT_TRUE(form->QuitBtnClick());
    QApplication::processEvents();
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    f.close();
    const QDateTime written = QFileInfo(file).lastModified();

    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        start();
        ASSERT_NO_FATAL_FAILURE(c.prepare());
        messages.clear();
        saveAsks = 0;
        EXPECT_TRUE(form->QuitBtnClick());
        QApplication::processEvents();
        EXPECT_EQ(AlstFm, nullptr);
        EXPECT_EQ(messages, QStringList{QStringLiteral(" 작업을 종료하겠습니까 ??")});
        EXPECT_EQ(saveAsks, 0);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), bytes);
        f.close();
        EXPECT_EQ(QFileInfo(file).lastModified(), written);
    }
}

TEST_F(BoqFormsTest, LineDialogKeysAndKinds)
{
    form->dGongSa->setText(QStringLiteral("TEST"));
    ModalScript script;
    script.then<TInPutf>([](TInPutf *d) {
        EXPECT_EQ(d->nPage->currentIndex(), 0);
        EXPECT_EQ(DlgTag, 1);
        d->EdtName->setFocus();
        QTest::keyClick(d->EdtName, Qt::Key_Return);
        EXPECT_TRUE(d->EdtNo->hasFocus());
        d->EdtPCST12->setText(QStringLiteral("100"));
        EXPECT_FALSE(d->EdtCSTTAL->isEnabled());
        EXPECT_EQ(d->EdtCSTTAL->text(), QStringLiteral("100"));
        d->EdtEtc->setFocus();
        QTest::keyClick(d->EdtEtc, Qt::Key_Return);
        EXPECT_TRUE(d->EdtName->hasFocus()) << "Enter in the remark returns to the name";
        EXPECT_TRUE(d->isVisible()) << "Enter does not confirm";
        // The name stops at its width; Backspace still works there.
        TypeText(d->EdtName, QString(50, u'x'));
        EXPECT_EQ(d->EdtName->text().size(), 42);
        QTest::keyClick(d->EdtName, Qt::Key_Backspace);
        EXPECT_EQ(d->EdtName->text().size(), 41);
        // Pasted texts stop at the same widths: the remark keeps what its 15
        // bytes hold.
        d->EdtName->clear();
        QApplication::clipboard()->setText(QString(30, u'가'));
        QTest::keyClick(d->EdtName, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(d->EdtName->text(), QString(21, u'가'));
        QApplication::clipboard()->setText(QStringLiteral("비고란에적는긴설명"));
        QTest::keyClick(d->EdtEtc, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(d->EdtEtc->text(), QStringLiteral("비고란에적는긴"));
        d->EdtName->setText(QStringLiteral("비집계"));
        d->dGbun->button(2)->click();
        EXPECT_TRUE(d->gJChek->isHidden());
        QTest::mouseClick(d->mOk0, Qt::LeftButton);
    });
    QTest::keyClick(grid(), Qt::Key_F2);
    ASSERT_EQ(top().rowCount(), 1);
    EXPECT_EQ(top().text(u"TAG"), QStringLiteral("E"));
    EXPECT_EQ(top().asInt(u"SUB"), 0);
    EXPECT_EQ(top().asDouble(u"PCST12"), 100);
    EXPECT_EQ(top().text(u"ETC"), QStringLiteral("비고란에적는긴"));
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
    EXPECT_EQ(dialog.nPage->count(), 9);
    EXPECT_EQ(dialog.page(3)->objectName(), QStringLiteral("Shet3"));
}

TEST_F(BoqFormsTest, PriceSourcePageShowsAndAppliesTheKind)
{
    WriteIniInt(QStringLiteral("JaxoNCfg.ini"), QStringLiteral("자료선택"), QStringLiteral("Kind"), 3);
    TInPutf dialog(form);
    dialog.applySetup(boq::PriceSourceSetup({}));
    dialog.KndCmb->setCurrentIndex(boq::StoredPriceKind());
    EXPECT_EQ(dialog.KndCmb->currentText(), QStringLiteral("최저단가"));
    dialog.KndCmb->setCurrentIndex(1);
    QTest::mouseClick(dialog.mOk4, Qt::LeftButton);
    EXPECT_EQ(PriceKind, 1);
    EXPECT_EQ(boq::StoredPriceKind(), 1);
}

namespace {

// A document with one top work type (no sub-levels) whose item sheet holds
// five typed rows, and a second top work type with two middle work types.
void SeedDocument(db::Database &work)
{
    using stored_rows::TableRow;
    std::vector<TableRow> rows = {
        {.abfs = "A", .tag = "A", .a = 1, .odrf = 1, .name = "공종1", .ino = 1},
        {.abfs = "A", .tag = "A", .a = 2, .odrf = 2, .name = "공종2", .ino = 1, .sub = 1},
    };
    for (int i = 1; i <= 5; ++i)
        rows.push_back({.abfs = "S", .tag = "N", .a = 1, .odrf = i, .name = QStringLiteral("품목%1").arg(i), .ino = 1,
                        .p11 = 100, .p12 = 100, .total = 100});
    rows.push_back({.abfs = "B", .tag = "B", .a = 2, .b = 1, .odrf = 1, .name = "공종1", .ino = 1});
    rows.push_back({.abfs = "B", .tag = "B", .a = 2, .b = 2, .odrf = 2, .name = "공종2", .ino = 1});
    boq::InTransaction(work, [&](db::Transaction &tr) { stored_rows::Fill(work, tr, QStringLiteral("NDTAIL"), rows); });
}

// The seeded document in the open top list, the cursor on its first
// (`last` false) or last top work type.
void OpenSeeded(TAlstFm *form, bool last)
{
    SeedDocument(boqforms::WorkDb());
    form->dGongSa->setText(QStringLiteral("TEST"));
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
        EXPECT_EQ(s->enterDirection(), 2);
        // Insert mode on the third row: the new row takes its number.
        InsertMode = true;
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
    openers().tree = [&](TAlstFm &, int page) {
        if (page == 0) {
            ADD_FAILURE() << "no breakdown list without breakdowns";
            return;
        }
        ++treeShown;
        // The tree changes an amount below the top level.
        boq::InTransaction(boqforms::WorkDb(), [](db::Transaction &tr) {
            boqforms::WorkDb().executeImmediate(tr, QStringLiteral("UPDATE NDTAIL SET CSTTAL = 900 WHERE ABFS = 'A' AND ACODE = 1"));
        });
    };
    struct Reset {
        ~Reset() { openers().tree = {}; }
    } reset;
    start();
    SeedDocument(boqforms::WorkDb());
    form->page0->openRows();
    EXPECT_TRUE(form->TreVewDir->isEnabled());
    QTest::mouseClick(form->TreVewDir, Qt::LeftButton);
    EXPECT_EQ(treeShown, 1);
    EXPECT_EQ(form->LCSTTAL->text(), QStringLiteral("900")) << "the totals bar is recomputed after the tree";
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
        QTest::mouseClick(b->sClose, Qt::LeftButton);
    });
    QTest::keyClick(grid(), Qt::Key_Return);
    ASSERT_TRUE(script.done());
    qint64 marked = -1;
    boq::InTransaction(boqforms::WorkDb(), [&](db::Transaction &tr) {
        marked = boq::ScalarInt(boqforms::WorkDb(), tr, QStringLiteral("SELECT COUNT(*) FROM NDTAIL WHERE MVE = 'T'"));
    });
    EXPECT_EQ(marked, 0);
}

// A right click on a middle list pops up its one item, which switches insert
// and append mode, as Ins does, also while rows are being moved.
TEST_F(BoqFormsTest, AListsPopupSwitchesInsertMode)
{
    OpenSeeded(form, true);
    InsertMode = false;
    ModalScript script;
    script.then<TBlstFm>([&](TBlstFm *b) {
        EXPECT_EQ(PopupItems(b->page0->grid()->viewport(), QStringLiteral("자료추가삽입")),
                  QStringList{QStringLiteral("자료추가삽입")});
        EXPECT_TRUE(InsertMode);
        QTest::keyClick(b->page0->grid(), Qt::Key_F9);
        QTest::keyClick(b->page0->grid(), Qt::Key_Insert);
        EXPECT_FALSE(InsertMode);
        QTest::keyClick(b->page0->grid(), Qt::Key_F9);
        QTest::mouseClick(b->sClose, Qt::LeftButton);
    });
    QTest::keyClick(grid(), Qt::Key_Return);
    ASSERT_TRUE(script.done());
}

// ---- the item sheet's commands through dialogs, formula mode, moving rows ----

namespace {

// The seeded document with the base database open, and the pricing dialogs
// driven in place of their modal loops.
class SheetCommandsTest : public BoqFormsTest {
protected:
    void SetUp() override
    {
        BoqFormsTest::SetUp();
        // The window-less parts tell the user through the same boxes.
        oldHandler = SetMessageHandler(&ShowMsgBox);
        ASSERT_TRUE(base.OpenBaseDb(testing_support::baseDbPath()));
        BaseDbPath = testing_support::baseDbPath();
        oldRunner = pricing_forms::SetDialogRunner([this](QDialog &d) {
            d.show();
            QCoreApplication::processEvents();
            if (auto *f = qobject_cast<TInBsDtf *>(&d)) {
                if (onPicker) onPicker(*f);
                else ADD_FAILURE() << "no picker expected";
            }
            if (d.isVisible()) d.close();
            return d.result();
        });
    }
    void TearDown() override
    {
        pricing_forms::SetDialogRunner(oldRunner);
        SetMessageHandler(oldHandler);
        BoqFormsTest::TearDown();
    }

    // Opens the item sheet of the first top work type and runs `step` in it.
    void inSheet(const std::function<void(TSlstFm *)> &step)
    {
        ModalScript script;
        script.then<TSlstFm>([&](TSlstFm *s) {
            step(s);
            if (s->isVisible()) static_cast<QDialog *>(s)->reject();
        });
        QTest::keyClick(grid(), Qt::Key_Return);
        ASSERT_TRUE(script.done());
    }

    // Clicks `button`, and in the bulk adjustment it opens chooses the
    // column `column` (0 material .. 3 quantity) and confirms `rate`.
    static void bulkAdjust(QAbstractButton *button, int column, const QString &rate)
    {
        ModalScript script;
        script.then<TInPutf>([column, rate](TInPutf *d) {
            auto *page = qobject_cast<TBulkPage *>(d->page(2));
            ASSERT_NE(page, nullptr);
            EXPECT_EQ(d->nPage->currentIndex(), 2);
            EXPECT_EQ(page->EdtBiul->text(), QStringLiteral("0"));
            page->BulGrupItems->button(column)->setChecked(true);
            page->EdtBiul->selectAll();
            QTest::keyClicks(page->EdtBiul, rate);
            QTest::mouseClick(page->mOk2, Qt::LeftButton);
        });
        QTest::mouseClick(button, Qt::LeftButton);
        ASSERT_TRUE(script.done());
    }

    static void select(TSlstFm *s, int row, int column = 1)
    {
        dMf->TSlst.setRecNo(row);
        s->GrdSlst->setCurrentIndex(s->GrdSlst->model()->index(row, column));
    }
    // Seeds the document afresh, opens the first work type's sheet with its
    // five rows, and runs `step` with the grid focused on (row, column).
    void inFreshSheet(int direction, int row, int column, const std::function<void(TSlstFm *, Dataset &)> &step)
    {
        RunSql(true, QStringLiteral("delete from NDTAIL"));
        ASSERT_TRUE(CommitWork());
        OpenSeeded(form, false);
        inSheet([&](TSlstFm *s) {
            Dataset &items = module->TSlst;
            ASSERT_EQ(items.rowCount(), 5);
            s->SetEnterDirection(direction);
            select(s, row, column);
            s->GrdSlst->setFocus();
            step(s, items);
        });
    }
    // True while a cell editor of the grid is open.
    static bool editing(TSlstFm *s)
    {
        for (QLineEdit *e : s->GrdSlst->viewport()->findChildren<QLineEdit *>())
            if (e->isVisible()) return true;
        return false;
    }
    static void doubleClick(TSlstFm *s, int row)
    {
        const QRect cell = s->GrdSlst->visualRect(s->GrdSlst->model()->index(row, 1));
        QTest::mouseDClick(s->GrdSlst->viewport(), Qt::LeftButton, {}, cell.center());
    }
    // Names of the sheet's rows in order, as stored.
    static QStringList names()
    {
        QStringList out;
        db::Query &q = RunSql(false, QStringLiteral("select NAME from NDTAIL where ABFS = 'S' and TAG <> 'M' and ACODE = 1 "
                                                    "order by ODRF"));
        for (; !q.eof(); q.next()) out << q.text(0);
        q.close();
        return out;
    }
    static int count(const QString &sql)
    {
        db::Query &q = RunSql(false, sql);
        const int n = q.toInt(0);
        q.close();
        return n;
    }

    TdBMf base;
    std::function<void(TInBsDtf &)> onPicker;
    pricing_forms::DialogRunner oldRunner;
    MessageHandler oldHandler;
};

} // namespace

TEST_F(SheetCommandsTest, PricingKeysRatioRowsAndFormulaMode)
{
    OpenSeeded(form, false);
    // The last item is priced by a breakdown (without lines).
    RunSql(true, QStringLiteral("update NDTAIL set TAG = 'D', ICD1 = 9, ICD2 = 9, ICD3 = 9 where ABFS = 'S' and ODRF = 5"));
    ASSERT_TRUE(CommitWork());
    inSheet([&](TSlstFm *s) {
        Dataset &items = module->TSlst;
        ASSERT_EQ(items.rowCount(), 5);
        EXPECT_EQ(s->LCSTTAL->text(), QStringLiteral("400"));

        // F6: a labour trade goes to the end of the sheet.
        onPicker = [](TInBsDtf &f) {
            EXPECT_EQ(f.TopTitle->text(), QStringLiteral("     직종명을 선택합니다"));
            for (int r = 0; r < f.LaborG->model()->rowCount(); ++r)
                if (f.LaborG->model()->item(r, 1)->text() == QStringLiteral("보통인부")) {
                    f.LaborG->setCurrentRowIndex(r);
                    QTest::keyClick(f.LaborG, Qt::Key_Return);
                    return;
                }
            ADD_FAILURE() << "no trade 보통인부";
        };
        select(s, 0);
        QTest::keyClick(s->GrdSlst, Qt::Key_F6);
        ASSERT_EQ(items.rowCount(), 6);
        items.last();
        EXPECT_EQ(items.text(u"TAG"), QStringLiteral("L"));
        EXPECT_EQ(items.text(u"STAN"), QStringLiteral("보통인부"));
        EXPECT_EQ(s->enterDirection(), 2);
        // The picked row waits in its quantity column: a number typed next
        // is its quantity, not its name.
        EXPECT_EQ(s->GrdSlst->currentIndex().row(), 5);
        EXPECT_EQ(s->GrdSlst->currentIndex().column(), 4);

        // F8: 10 % of the material of rows 1 and 3 (100 each).
        onPicker = [](TInBsDtf &f) {
            EXPECT_EQ(f.TopTitle->text(), QStringLiteral("     비율산 등록"));
            for (int r : {0, 2}) {
                f.detaileR->setCurrentRowIndex(r);
                QTest::keyClick(f.detaileR, Qt::Key_Return);
            }
            f.EtRname->setEditText(QStringLiteral("잡  자  재  비"));
            f.EtRate->setText(QStringLiteral("10"));
            QTest::mouseClick(f.mOk2, Qt::LeftButton);
        };
        QTest::keyClick(s->GrdSlst, Qt::Key_F8);
        ASSERT_EQ(items.rowCount(), 7);
        ASSERT_TRUE(items.locate(u"TAG", QStringLiteral("R")));
        EXPECT_EQ(items.asDouble(u"PCST11"), 20) << "priced by the recalculation after the dialog";
        const int ratioRow = items.recNo();

        // A double click on the ratio row shows its base rows marked; cancel clears them.
        QStringList marks;
        onPicker = [&](TInBsDtf &f) {
            EXPECT_EQ(f.TopTitle->text(), QStringLiteral("     비율산 수정"));
            for (int r = 0; r < 3; ++r) marks << f.detaileR->model()->item(r, 0)->text();
            QTest::mouseClick(f.mVode2, Qt::LeftButton);
        };
        doubleClick(s, ratioRow);
        EXPECT_EQ(marks, (QStringList{QStringLiteral("▶"), QStringLiteral("2"), QStringLiteral("▶")}));
        EXPECT_EQ(count(QStringLiteral("select count(*) from NDTAIL where MVE = 'T'")), 0);

        // A breakdown row opens nothing yet, and no editor.
        onPicker = [](TInBsDtf &) { ADD_FAILURE() << "a breakdown row opened a dialog"; };
        doubleClick(s, 4);
        EXPECT_FALSE(editing(s));

        // Three more ratio rows fill the four slots; a fifth is refused.
        for (int i = 0; i < 3; ++i) {
            onPicker = [](TInBsDtf &f) {
                f.detaileR->setCurrentRowIndex(1);
                QTest::keyClick(f.detaileR, Qt::Key_Return);
                f.EtRname->setEditText(QStringLiteral("공구손료"));
                f.EtRate->setText(QStringLiteral("1"));
                QTest::mouseClick(f.mOk2, Qt::LeftButton);
            };
            QTest::keyClick(s->GrdSlst, Qt::Key_F8);
        }
        EXPECT_EQ(count(QStringLiteral("select count(*) from NDTAIL where TAG = 'R'")), 4);
        onPicker = [](TInBsDtf &) { ADD_FAILURE() << "a fifth ratio row was offered"; };
        messages.clear();
        QTest::keyClick(s->GrdSlst, Qt::Key_F8);
        EXPECT_EQ(messages, QStringList{QStringLiteral("비율산은 4항목 이상 등록할 수 없습니다.")});

        // Formula mode shows the typed, material and breakdown rows only.
        QTest::mouseClick(s->sNoBtn, Qt::LeftButton);
        EXPECT_EQ(s->mode(), 77);
        EXPECT_EQ(s->sNoBtn->text(), QStringLiteral("내역"));
        EXPECT_FALSE(s->AppDt0->isEnabled());
        EXPECT_FALSE(s->sClose->isVisible());
        EXPECT_EQ(items.rowCount(), 5);
        EXPECT_TRUE(s->GrdSlst->isColumnHidden(6));
        select(s, 0, 1);
        QTest::keyClick(s->GrdSlst, Qt::Key_A);
        EXPECT_EQ(s->GrdSlst->currentIndex().column(), 4) << "typing elsewhere goes to the formula";
        EXPECT_FALSE(editing(s));
        QTest::keyClick(s->GrdSlst, Qt::Key_F2);   // refused in formula mode
        EXPECT_EQ(items.rowCount(), 5);
        items.first();
        items.setValue(u"NOADD", QStringLiteral("(1+2)*2"));
        items.post();
        items.setRecNo(1);
        items.setValue(u"NOADD", QStringLiteral("2*/"));
        items.post();
        QTest::mouseClick(s->sNoBtn, Qt::LeftButton);
        EXPECT_EQ(s->mode(), 0);
        EXPECT_EQ(s->sNoBtn->text(), QStringLiteral("산출"));
        EXPECT_TRUE(s->AppDt0->isEnabled());
        EXPECT_EQ(items.rowCount(), 10);
        items.first();
        EXPECT_EQ(items.asDouble(u"INO"), 6);
        items.setRecNo(1);
        EXPECT_EQ(items.asDouble(u"INO"), 1) << "an invalid formula keeps the quantity";
        ASSERT_TRUE(items.locate(u"NAME", QStringLiteral("잡  자  재  비")));
        EXPECT_EQ(items.asDouble(u"PCST11"), 70) << "the ratio follows the new quantity";
    });
}

TEST_F(SheetCommandsTest, LabourCountBulkAdjustmentRepairAndHelp)
{
    OpenSeeded(form, false);
    inSheet([&](TSlstFm *s) {
        Dataset &items = module->TSlst;
        ModalScript script;

        // The labour count asks before it replaces head counts; No stops.
        ASSERT_TRUE(stored_rows::FillWork("NDTAIL", {{.abfs = "S", .tag = "M", .a = 1, .odrf = 0, .nort = 1}}));
        answer = false;
        messages.clear();
        QTest::mouseClick(s->SmLabr, Qt::LeftButton);
        EXPECT_EQ(messages, QStringList{QStringLiteral(" 기존 공량 산출 내용이 있습니다. 기존 내용을 무시하겠습니까?")});
        answer = true;
        bool premiumPage = false;
        script.then<TInPutf>([&](TInPutf *d) {
            premiumPage = qobject_cast<TPremiumPage *>(d->nPage->currentWidget()) != nullptr;
            auto *page = qobject_cast<TPremiumPage *>(d->page(1));
            ASSERT_NE(page, nullptr);
            page->RatEdt->setText(QStringLiteral("10"));
            QTest::mouseClick(page->mOk1, Qt::LeftButton);
        });
        QTest::mouseClick(s->SmLabr, Qt::LeftButton);
        ASSERT_TRUE(script.done());
        EXPECT_TRUE(premiumPage);
        EXPECT_EQ(DlgTag, 99);
        EXPECT_EQ(count(QStringLiteral("select count(*) from NDTAIL where TAG = 'M'")), 0)
            << "without material rows the old head counts go";

        // Bulk adjustment of the two rows selected in the grid.
        auto adjust = [&](const QString &rate) { bulkAdjust(s->rSCost, 0, rate); };
        s->GrdSlst->selectionModel()->select(s->GrdSlst->model()->index(0, 1), QItemSelectionModel::Select);
        s->GrdSlst->selectionModel()->select(s->GrdSlst->model()->index(1, 1), QItemSelectionModel::Select);
        adjust(QStringLiteral("10"));
        EXPECT_EQ(s->LCSTTAL->text(), QStringLiteral("520"));
        // One selected row is only the cursor: the whole sheet is adjusted.
        s->GrdSlst->clearSelection();
        select(s, 4);
        s->GrdSlst->selectionModel()->select(s->GrdSlst->model()->index(4, 1), QItemSelectionModel::Select);
        adjust(QStringLiteral("-50"));
        std::vector<double> prices;
        for (items.first(); !items.eof(); items.next()) prices.push_back(items.asDouble(u"PCST11"));
        EXPECT_EQ(prices, (std::vector<double>{55, 55, 50, 50, 50}));

        // A row stored twice goes; the breakdown-deletion queue stays.
        RunSql(true, QStringLiteral("insert into NDTAIL select * from NDTAIL where ABFS = 'S' and ACODE = 1 and ODRF = 2"));
        RunSql(true, QStringLiteral("insert into DGADEL (ICD1, ICD2, ICD3) values (7, 7, 7)"));
        ASSERT_TRUE(CommitWork());
        items.refresh();
        ASSERT_EQ(items.rowCount(), 6);
        QTest::mouseClick(s->rIndex, Qt::LeftButton);
        EXPECT_EQ(items.rowCount(), 5);
        EXPECT_EQ(count(QStringLiteral("select count(*) from DGADEL")), 1);
        EXPECT_TRUE(WorkModified());

        // The print button waits for printing.
        EXPECT_FALSE(s->prtBn0->isEnabled());
    });
}

// The help page a key or button shows: the stand-in help library records it.
QString HelpShownBy(const std::function<void()> &act)
{
    tool_test::clearCall();
    act();
    QCoreApplication::processEvents();
    return tool_test::lastCall();
}

// F1 shows the page of the window and mode shown wherever the focus stands;
// the sheet's popup switches insert mode; a press on the direction panel
// turns the Enter direction as its arrow does.
TEST_F(SheetCommandsTest, HelpPopupAndDirectionPanelOfTheSheetAndTheList)
{
    tool_test::install(tool_test::fixturePath(), QStringLiteral("PageView.so"));
    tool_test::setWebServer(QString());
    OpenSeeded(form, false);
    auto f1 = [](QWidget *focus) {
        return HelpShownBy([focus] {
            focus->setFocus();
            QTest::keyClick(focus, Qt::Key_F1);
        });
    };
    EXPECT_TRUE(f1(grid()).endsWith(QLatin1String("flst01.htm"))) << tool_test::lastCall().toStdString();
    EXPECT_TRUE(f1(form->dGongSa).endsWith(QLatin1String("flst01.htm"))) << tool_test::lastCall().toStdString();

    inSheet([&](TSlstFm *s) {
        EXPECT_TRUE(f1(s->GrdSlst).endsWith(QLatin1String("slst01.htm"))) << tool_test::lastCall().toStdString();
        // In the cell editor too.
        select(s, 0, 1);
        s->GrdSlst->edit(s->GrdSlst->currentIndex());
        QLineEdit *editor = nullptr;
        for (QLineEdit *e : s->GrdSlst->viewport()->findChildren<QLineEdit *>())
            if (e->isVisible()) editor = e;
        ASSERT_NE(editor, nullptr);
        EXPECT_TRUE(f1(editor).endsWith(QLatin1String("slst01.htm"))) << tool_test::lastCall().toStdString();
        QTest::keyClick(editor, Qt::Key_Escape);
        EXPECT_TRUE(HelpShownBy([s] { QTest::mouseClick(s->HelpBtn, Qt::LeftButton); }).endsWith(QLatin1String("slst01.htm")));
        // Formula mode has its own page.
        QTest::mouseClick(s->sNoBtn, Qt::LeftButton);
        ASSERT_EQ(s->mode(), 77);
        EXPECT_TRUE(f1(s->GrdSlst).endsWith(QLatin1String("slst07.htm"))) << tool_test::lastCall().toStdString();
        QTest::mouseClick(s->sNoBtn, Qt::LeftButton);
        ASSERT_EQ(s->mode(), 0);

        // The popup lists only 자료추가삽입; it and Ins switch insert mode.
        const QRect cell = s->GrdSlst->visualRect(s->GrdSlst->model()->index(0, 1));
        QContextMenuEvent menu(QContextMenuEvent::Mouse, cell.center(), s->GrdSlst->viewport()->mapToGlobal(cell.center()));
        QApplication::sendEvent(s->GrdSlst->viewport(), &menu);
        EXPECT_TRUE(s->PupMenu->isVisible());
        QStringList listed;
        for (QAction *a : s->PupMenu->actions())
            if (a->isVisible()) listed << a->text();
        EXPECT_EQ(listed, QStringList{QStringLiteral("자료추가삽입")});
        const bool before = InsertMode;
        s->PupMenu->actions().first()->trigger();
        s->PupMenu->hide();
        EXPECT_NE(InsertMode, before);
        s->GrdSlst->setFocus();
        QTest::keyClick(s->GrdSlst, Qt::Key_Insert);
        EXPECT_EQ(InsertMode, before);

        // The direction panel turns the direction and tells what it is for.
        ASSERT_EQ(s->enterDirection(), 2);
        QTest::mouseClick(s->DrPnl, Qt::LeftButton);
        EXPECT_EQ(s->enterDirection(), 1);
        EXPECT_EQ(s->DrPnl->text(), QStringLiteral("    Right"));
        QTest::mouseClick(s->DrPnl, Qt::LeftButton);
        EXPECT_EQ(s->enterDirection(), 2);
        EXPECT_EQ(s->DrPnl->statusTip(), QStringLiteral("작업 그리드에서 Enter키를 쳤을 때 커서의 진행방향을 설정합니다. "));
    });
}

// Records the status tips that reach a widget.
struct TipRecorder : QObject {
    QStringList tips;
    bool eventFilter(QObject *watched, QEvent *e) override
    {
        if (e->type() == QEvent::StatusTip) tips << static_cast<QStatusTipEvent *>(e)->tip();
        return QObject::eventFilter(watched, e);
    }
};

void SendTipOf(QWidget *control)
{
    QStatusTipEvent tip(control->statusTip());
    QApplication::sendEvent(control, &tip);
}

// The long part of a hint in a window the editor opens reaches the window
// that owns them all, whose status bar shows it.
TEST_F(SheetCommandsTest, HintsOfTheEditorsWindowsReachTheOwningWindow)
{
    QWidget owner;
    TipRecorder recorder;
    owner.installEventFilter(&recorder);
    QWidget between(&owner, Qt::Window);
    {
        TInPutf dialog(&between);
        SendTipOf(dialog.mExit0);
    }
    EXPECT_EQ(recorder.tips, QStringList{QStringLiteral("현재활성되어 있는 화면을 종료합니다.")});

    OpenSeeded(form, false);
    form->installEventFilter(&recorder);
    recorder.tips.clear();
    inSheet([&](TSlstFm *s) {
        SendTipOf(s->sF5Btn);
        SendTipOf(s->DrPnl);
        // A hint without a status part, as the grid's key help, is both.
        SendTipOf(s->GrdSlst);
    });
    form->removeEventFilter(&recorder);
    EXPECT_EQ(recorder.tips, (QStringList{QStringLiteral("기초자료 내용을 호출합니다. F5키와 동일..."),
                                         QStringLiteral("작업 그리드에서 Enter키를 쳤을 때 커서의 진행방향을 설정합니다. "),
                                         QStringLiteral("저장 Alt+S /자료추가F2 /지급설정F3 /자료호출F5 /노무호출F6 /비율산F8 /이동F9 "
                                                        "/집계F10 /특수문자 F11 /복사 Alt+Z ")}));
}

TEST_F(SheetCommandsTest, LabourAdjustmentRaisesDayRatesByTheWholeChange)
{
    // A labour row of trade 901 at 105,005 and a head count of that trade;
    // 3 % from the item sheet's button and from the top list's "증감".
    enum class From { ItemSheet, TopList };
    for (const From from : {From::ItemSheet, From::TopList}) {
        SCOPED_TRACE(int(from));
        RunSql(true, QStringLiteral("delete from NDTAIL"));
        OpenSeeded(form, false);
        RunSql(true, QStringLiteral("update NDTAIL set TAG = 'L', ICD3 = 901, LCST11 = 105005 "
                                    "where ABFS = 'S' and ODRF = 1"));
        ASSERT_TRUE(stored_rows::FillWork(
            "NDTAIL", {{.abfs = "S", .tag = "M", .a = 1, .odrf = 0, .ino = 2, .l11 = 105005, .nort = 901}}));
        if (from == From::ItemSheet) inSheet([&](TSlstFm *s) { bulkAdjust(s->rSCost, 1, QStringLiteral("3")); });
        else bulkAdjust(form->AlstCost, 1, QStringLiteral("3"));
        db::Query &q = RunSql(false, QStringLiteral("select TAG, LCST11 from NDTAIL where TAG in ('L', 'M') order by TAG"));
        QStringList rates;
        for (; !q.eof(); q.next())
            rates << q.text(0).trimmed() + u' ' + Money::fromDouble(q.value(1).toDouble()).toPlainText();
        q.close();
        // The labour row's change is cut to 3,150; the day rate takes 3,150.15.
        EXPECT_EQ(rates.join(u'|').toStdString(), "L 108155|M 108155.15");
    }
}

TEST_F(SheetCommandsTest, WholeBoqAdjustmentStoresTheAmountsTheSheetShows)
{
    // The five items of the first top work type with a fractional quantity
    // on the first, 10 % of their material as a ratio row and a subtotal,
    // stored as the sheet stores them; then -7 % on the material of the
    // whole BOQ through the top list's "증감".
    OpenSeeded(form, false);
    RunSql(true, QStringLiteral("update NDTAIL set PRT1 = 0.1 where ABFS = 'S' and ACODE = 1"));
    RunSql(true, QStringLiteral("update NDTAIL set INO = 2.5, PCST11 = 100.5 where ABFS = 'S' and ACODE = 1 and ODRF = 1"));
    ASSERT_TRUE(stored_rows::FillWork("NDTAIL", {
        {.abfs = "S", .tag = "R", .a = 1, .odrf = 6, .name = "잡자재", .ino = 1, .nort = 1, .prt1 = 0.1},
        {.abfs = "S", .tag = "T", .a = 1, .odrf = 7, .name = "소계", .icd1 = 1},
    }));
    auto stored = [] {
        QStringList out;
        db::Query &q = RunSql(false, QStringLiteral("select ODRF, PCST11, PCST12, CSTTAL from NDTAIL where ABFS <> 'X' "
                                                    "order by ABFS, ACODE, BCODE, ODRF"));
        for (; !q.eof(); q.next())
            out << QStringLiteral("%1 %2 %3 %4").arg(q.text(0), q.text(1), q.text(2), q.text(3));
        q.close();
        return out.join(u'|').toStdString();
    };
    inSheet([](TSlstFm *) {});
    bulkAdjust(form->AlstCost, 0, QStringLiteral("-7"));
    const std::string adjusted = stored();
    // Opening the sheet finds nothing to store.
    inSheet([](TSlstFm *) {});
    EXPECT_EQ(stored(), adjusted);
}

// The whole-document adjustment works under a stay-on-top wait window: when
// it is refused for the money range, the refusal is read with no wait window
// drawn over it, and no row keeps a new price.
TEST_F(SheetCommandsTest, ARefusedWholeBoqAdjustmentIsToldWithNoWaitWindowOnTop)
{
    OpenSeeded(form, false);
    RunSql(true, QStringLiteral("update NDTAIL set PCST11 = 900000000000000, PCST12 = 900000000000000, "
                                "CSTTAL = 900000000000000 where ABFS = 'S' and ACODE = 1 and ODRF = 1"));
    ASSERT_TRUE(CommitWork());
    QStringList told;
    QStringList waitsOnTop;
    const MessageHandler answerer = SetMsgBoxAnswerer([&](MsgKind, const QString &text, const QString &) {
        told << text;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<TSprSfm *>(w) && w->isVisible()) waitsOnTop << qobject_cast<TSprSfm *>(w)->message();
        return true;
    });
    bulkAdjust(form->AlstCost, 0, QStringLiteral("10"));
    SetMsgBoxAnswerer(answerer);
    ASSERT_EQ(told.size(), 1) << told.join(u'|').toStdString();
    EXPECT_TRUE(told.front().startsWith(QStringLiteral("금액 일괄 조정에 실패했습니다.\n")))
        << told.front().toStdString();
    EXPECT_TRUE(told.front().contains(QStringLiteral("값이 너무 커서"))) << told.front().toStdString();
    EXPECT_TRUE(waitsOnTop.isEmpty()) << waitsOnTop.join(u'|').toStdString();
    EXPECT_EQ(SprSfm, nullptr);
    EXPECT_EQ(count(QStringLiteral("select count(*) from NDTAIL where ABFS = 'S' and PCST11 = 900000000000000")), 1);
    EXPECT_EQ(count(QStringLiteral("select count(*) from NDTAIL where ABFS = 'S' and PCST11 > 900000000000000")), 0);
}

TEST_F(SheetCommandsTest, MovingRowsNeverLosesOne)
{
    OpenSeeded(form, false);
    const QStringList start{QStringLiteral("품목1"), QStringLiteral("품목2"), QStringLiteral("품목3"),
                            QStringLiteral("품목4"), QStringLiteral("품목5")};
    // After marking rows 2 and 4 and cutting them: how the cut ends.
    enum class End { F9, Esc, Close, PlaceOnThird, PlaceOnFirst };
    const struct {
        End end;
        QStringList after;
    } cases[] = {
        {End::F9, start},
        {End::Esc, start},
        {End::Close, start},
        {End::PlaceOnThird, {QStringLiteral("품목1"), QStringLiteral("품목3"), QStringLiteral("품목2"),
                             QStringLiteral("품목4"), QStringLiteral("품목5")}},
        {End::PlaceOnFirst, {QStringLiteral("품목2"), QStringLiteral("품목4"), QStringLiteral("품목1"),
                             QStringLiteral("품목3"), QStringLiteral("품목5")}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.end));
        inSheet([&](TSlstFm *s) {
            ASSERT_EQ(names(), start);
            select(s, 0);
            QTest::keyClick(s->GrdSlst, Qt::Key_F9);
            ASSERT_EQ(s->mode(), 1);
            EXPECT_TRUE(s->TagLabel->isVisible());
            EXPECT_TRUE(s->CpyPst->isVisible());
            EXPECT_FALSE(s->sClose->isVisible());
            doubleClick(s, 1);
            doubleClick(s, 3);
            doubleClick(s, 0);
            doubleClick(s, 0);   // marked and unmarked again
            EXPECT_EQ(count(QStringLiteral("select count(*) from NDTAIL where MVE = 'T'")), 2);
            QTest::mouseClick(s->CpyPst, Qt::LeftButton);
            ASSERT_EQ(s->mode(), 2);
            EXPECT_EQ(names(), (QStringList{QStringLiteral("품목1"), QStringLiteral("품목3"), QStringLiteral("품목5")}));
            EXPECT_EQ(s->LCSTTAL->text(), QStringLiteral("500")) << "the footer is not recalculated while rows wait";
            switch (c.end) {
            case End::F9: QTest::keyClick(s->GrdSlst, Qt::Key_F9); break;
            case End::Esc: QTest::keyClick(s->GrdSlst, Qt::Key_Escape); break;
            case End::Close: s->sCloseClick(); break;
            case End::PlaceOnThird:
                select(s, 2);
                QTest::mouseClick(s->CpyPst, Qt::LeftButton);
                break;
            case End::PlaceOnFirst:
                select(s, 0);
                QTest::mouseClick(s->CpyPst, Qt::LeftButton);
                break;
            }
            if (c.end != End::Close) {
                EXPECT_EQ(s->mode(), 0);
                EXPECT_TRUE(s->sClose->isVisible());
                EXPECT_FALSE(s->TagLabel->isVisible());
            }
        });
        EXPECT_EQ(names(), c.after);
        std::vector<int> orders;
        db::Query &q = RunSql(false, QStringLiteral("select ODRF from NDTAIL where ABFS = 'S' and ACODE = 1 order by ODRF"));
        for (; !q.eof(); q.next()) orders.push_back(q.toInt(0));
        q.close();
        EXPECT_EQ(orders, (std::vector<int>{1, 2, 3, 4, 5}));
        EXPECT_EQ(count(QStringLiteral("select count(*) from NDTAIL where MVE = 'T'")), 0);
        // The next case starts from the first order again.
        for (int i = 0; i < start.size(); ++i)
            RunSql(true, QStringLiteral("update NDTAIL set ODRF = ? where ABFS = 'S' and ACODE = 1 and NAME = ?"),
                   {i + 1, start[i]});
        ASSERT_TRUE(CommitWork());
        form->page0->dataset().first();
        form->page0->syncGrid();
    }
}

namespace {

// The open cell editor of a grid (nullptr when none).
QLineEdit *CellEditor(QAbstractItemView *grid)
{
    for (QLineEdit *e : grid->viewport()->findChildren<QLineEdit *>())
        if (e->isVisible()) return e;
    return nullptr;
}

// Types `text` into the current cell as a user does: the first key opens
// the cell's editor, the rest go into it.
void TypeIntoCell(QAbstractItemView *grid, const QString &text)
{
    QTest::keyClicks(grid, text.left(1));
    QLineEdit *editor = CellEditor(grid);
    ASSERT_NE(editor, nullptr) << "typing opened no editor";
    QTest::keyClicks(editor, text.mid(1));
}

// Lets queued work run out.
void Settle()
{
    for (int i = 0; i < 5; ++i) QTest::qWait(5);
}

} // namespace

TEST_F(SheetCommandsTest, TypedValuesAreKeptWhicheverWayTheEditEnds)
{
    // Every row holds 1 at a material price of 100, so the sheet totals 500.
    enum class End { Enter, Tab, SortButton, ClickElsewhere, CommandKey };
    struct Case {
        const char *name;
        int direction;       // Enter direction: 1 right, 2 down
        int row, column;     // the cell typed into
        const char *typed;
        End end;
        const char *field;   // what the cell stores
        double stored;
        double material, total;   // the row's amounts after the edit
        const char *sheetTotal;   // the footer, "" when the edit does not recalculate
        int nextRow, nextColumn;  // where the cursor stands after
    };
    const Case cases[] = {
        {"quantity, Enter down", 2, 0, 4, "100", End::Enter, "INO", 100, 10000, 10000, "10,400", 1, 4},
        {"material price, Enter right", 1, 1, 5, "250", End::Enter, "PCST11", 250, 250, 250, "650", 1, 7},
        {"labour price, Enter right", 1, 2, 7, "30", End::Enter, "LCST11", 30, 100, 130, "530", 2, 9},
        {"expense price, Enter down", 2, 3, 9, "5", End::Enter, "SCST11", 5, 100, 105, "505", 4, 9},
        {"quantity, Tab", 2, 2, 4, "3", End::Tab, "INO", 3, 300, 300, "700", 2, 5},
        {"quantity, then the sort button", 2, 3, 4, "4", End::SortButton, "INO", 4, 400, 400, "800", 3, 4},
        {"quantity, then a click on another cell", 2, 4, 4, "2", End::ClickElsewhere, "INO", 2, 200, 200, "", 0, 1},
        {"name, then Alt+R", 2, 1, 1, "새이름", End::CommandKey, "NAME", 0, 100, 100, "", 1, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        inFreshSheet(c.direction, c.row, c.column, [&](TSlstFm *s, Dataset &items) {
            if (QString::fromUtf8(c.typed).at(0).unicode() > 127) {
                // Hangul arrives by composition; the name column opens on it.
                s->GrdSlst->edit(s->GrdSlst->currentIndex());
                QLineEdit *editor = CellEditor(s->GrdSlst);
                ASSERT_NE(editor, nullptr);
                editor->selectAll();
                TypeText(editor, QString::fromUtf8(c.typed));
            } else {
                TypeIntoCell(s->GrdSlst, QString::fromUtf8(c.typed));
            }
            QLineEdit *editor = CellEditor(s->GrdSlst);
            ASSERT_NE(editor, nullptr);
            switch (c.end) {
            case End::Enter: QTest::keyClick(editor, Qt::Key_Return); break;
            case End::Tab: QTest::keyClick(editor, Qt::Key_Tab); break;
            case End::SortButton: QTest::mouseClick(s->SlCalc, Qt::LeftButton); break;
            case End::ClickElsewhere: {
                const QRect cell = s->GrdSlst->visualRect(s->GrdSlst->model()->index(0, 1));
                QTest::mouseClick(s->GrdSlst->viewport(), Qt::LeftButton, {}, cell.center());
                break;
            }
            case End::CommandKey: QTest::keyClick(editor, Qt::Key_R, Qt::AltModifier); break;
            }
            Settle();
            EXPECT_EQ(CellEditor(s->GrdSlst), nullptr) << "the editor stays open";
            items.locate(u"ODRF", c.row + 1);
            if (QString::fromLatin1(c.field) == u"NAME") {
                EXPECT_EQ(items.text(u"NAME"), QString::fromUtf8(c.typed));
            } else {
                EXPECT_EQ(items.asDouble(QString::fromLatin1(c.field)), c.stored);
            }
            EXPECT_EQ(items.asDouble(u"PCST12"), c.material);
            EXPECT_EQ(items.asDouble(u"CSTTAL"), c.total);
            if (*c.sheetTotal) {
                EXPECT_EQ(s->LCSTTAL->text(), QString::fromLatin1(c.sheetTotal));
            }
            EXPECT_EQ(s->GrdSlst->currentIndex().row(), c.nextRow) << "one walk per key press";
            EXPECT_EQ(s->GrdSlst->currentIndex().column(), c.nextColumn);
            // The recalculation ran once and does not start again by itself.
            int resets = 0;
            auto watch = QObject::connect(&items, &Dataset::resetDone, [&] { ++resets; });
            QTest::qWait(50);
            QObject::disconnect(watch);
            EXPECT_EQ(resets, 0) << "the sheet keeps recalculating";
        });
        // Closing the sheet stores what it holds.
        db::Query &q = RunSql(false, QStringLiteral("select %1, PCST12, CSTTAL from NDTAIL where ABFS = 'S' and ACODE = 1 "
                                                    "and ODRF = ?").arg(QString::fromLatin1(c.field)),
                              {c.row + 1});
        if (QString::fromLatin1(c.field) == u"NAME") {
            EXPECT_EQ(q.text(0).trimmed(), QString::fromUtf8(c.typed));
        } else {
            EXPECT_EQ(q.toDouble(0), c.stored);
        }
        EXPECT_EQ(q.toDouble(1), c.material);
        EXPECT_EQ(q.toDouble(2), c.total);
        q.close();
        // And its work type took the totals of what it holds, whether the
        // edit was worked out before the close or not.
        db::Query &sums = RunSql(false, QStringLiteral("select (select CSTTAL from NDTAIL where ABFS = 'A' and ACODE = 1), "
                                                       "sum(CSTTAL) from NDTAIL where ABFS = 'S' and ACODE = 1"));
        EXPECT_EQ(sums.toDouble(0), sums.toDouble(1));
        sums.close();
    }
}

// A fifteen-digit unit price typed into the sheet is read back whole: its
// cell, the amount it posts and the row's total show every digit in a font no
// smaller than the grid's floor, not cut with an ellipsis.
TEST_F(SheetCommandsTest, FifteenDigitPricesAndAmountsShowWhole)
{
    struct Case {
        const char *name;
        int column;          // the price typed into
        const char *field;   // what it stores
        const char *total;   // the row's total: every row holds 1 at a material price of 100
    };
    const Case cases[] = {
        {"material price", 5, "PCST11", "456,789,012,345,678"},
        {"labour price", 7, "LCST11", "456,789,012,345,778"},
        {"expense price", 9, "SCST11", "456,789,012,345,778"},
    };
    const QString price = QStringLiteral("456,789,012,345,678");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        inFreshSheet(2, 0, c.column, [&](TSlstFm *s, Dataset &items) {
            TypeIntoCell(s->GrdSlst, QStringLiteral("456789012345678"));
            QLineEdit *editor = CellEditor(s->GrdSlst);
            ASSERT_NE(editor, nullptr);
            QTest::keyClick(editor, Qt::Key_Return);
            Settle();
            items.locate(u"ODRF", 1);
            EXPECT_EQ(items.asDouble(QString::fromLatin1(c.field)), 456789012345678.0);
            const QFont floor = FloorFont(s->GrdSlst->font());
            for (int column : {c.column, c.column + 1, 11}) {
                SCOPED_TRACE(column);
                QString shown;
                QFont font;
                const QModelIndex cell = s->GrdSlst->model()->index(0, column);
                EXPECT_TRUE(testing_support::ShownWhole(s->GrdSlst, cell, &shown, &font)) << shown.toStdString();
                EXPECT_EQ(shown, column == 11 ? QString::fromLatin1(c.total) : price);
                EXPECT_GE(font.pixelSize(), floor.pixelSize());
                EXPECT_GE(font.pointSizeF(), floor.pointSizeF());
            }
        });
    }
}

// An entry whose row or list would leave the money range is refused, telling
// which value is too large, and nothing of it is stored: not the typed
// value, not an amount, not a total.
TEST_F(SheetCommandsTest, AnEntryThatWouldLeaveTheMoneyRangeIsRefusedAndNothingIsStored)
{
    // Every row holds 1 at a material price of 100, so the sheet totals 500.
    struct Case {
        const char *name;
        int column;
        const char *typed;
        const char *field;   // what the cell stores
        double kept;         // ... and keeps
        const char *told;    // the value named
    } cases[] = {
        {"quantity whose amount leaves it", 4, "10000000000000", "INO", 1, "재료비 금액"},
        {"expense price whose row total leaves it", 9, "922337203685400", "SCST11", 0, "계"},
        {"material price whose list total leaves it", 5, "922337203685100", "PCST11", 100, "재료비 합계"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        messages.clear();
        inFreshSheet(2, 0, c.column, [&](TSlstFm *s, Dataset &items) {
            TypeIntoCell(s->GrdSlst, QString::fromLatin1(c.typed));
            QLineEdit *editor = CellEditor(s->GrdSlst);
            ASSERT_NE(editor, nullptr);
            QTest::keyClick(editor, Qt::Key_Return);
            Settle();
            if (QLineEdit *open = CellEditor(s->GrdSlst)) QTest::keyClick(open, Qt::Key_Escape);
            Settle();
            ASSERT_FALSE(messages.isEmpty()) << "the refusal was not told";
            EXPECT_TRUE(messages.front().startsWith(QString::fromUtf8(c.told) + QStringLiteral(" 값이 너무 커서")))
                << messages.front().toStdString();
            items.locate(u"ODRF", 1);
            EXPECT_EQ(items.asDouble(QString::fromLatin1(c.field)), c.kept);
            EXPECT_EQ(items.asDouble(u"CSTTAL"), 100);
            s->SlCalc->click();
            Settle();
            EXPECT_EQ(s->LCSTTAL->text(), QStringLiteral("500"));
        });
        db::Query &q = RunSql(false, QStringLiteral("select %1, CSTTAL from NDTAIL where ABFS = 'S' and ACODE = 1 and ODRF = 1")
                                         .arg(QString::fromLatin1(c.field)));
        EXPECT_EQ(q.toDouble(0), c.kept);
        EXPECT_EQ(q.toDouble(1), 100);
        q.close();
    }
}

// A ratio row is priced by the recalculation after its dialog: a rate that
// would carry the ratio row or its list beyond the money range is refused by
// the dialog, naming the value, and nothing of it is kept.
TEST_F(SheetCommandsTest, ARatioRowThatWouldLeaveTheMoneyRangeIsRefused)
{
    struct Case {
        const char *name;
        const char *rate;
        const char *told;
    } cases[] = {
        {"the ratio row's own amount", "200", "재료비 금액"},
        {"the list's total", "10", "재료비 합계"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RunSql(true, QStringLiteral("delete from NDTAIL"));
        ASSERT_TRUE(CommitWork());
        OpenSeeded(form, false);
        RunSql(true, QStringLiteral("update NDTAIL set PCST11 = 900000000000000, PCST12 = 900000000000000, "
                                    "CSTTAL = 900000000000000 where ABFS = 'S' and ACODE = 1 and ODRF = 1"));
        ASSERT_TRUE(CommitWork());
        messages.clear();
        bool applied = false;
        inSheet([&](TSlstFm *s) {
            const QString totalBefore = s->LCSTTAL->text();
            onPicker = [&](TInBsDtf &f) {
                f.detaileR->setCurrentRowIndex(0);
                QTest::keyClick(f.detaileR, Qt::Key_Return);
                f.EtRname->setEditText(QStringLiteral("잡  자  재  비"));
                f.EtRate->setText(QString::fromLatin1(c.rate));
                QTest::mouseClick(f.mOk2, Qt::LeftButton);
                applied = true;
                // Refused, the dialog stays open for another rate.
                if (f.isVisible()) QTest::mouseClick(f.mVode2, Qt::LeftButton);
            };
            select(s, 0);
            QTest::keyClick(s->GrdSlst, Qt::Key_F8);
            Settle();
            EXPECT_EQ(s->LCSTTAL->text(), totalBefore);
        });
        ASSERT_TRUE(applied) << "the ratio dialog did not open";
        ASSERT_FALSE(messages.isEmpty()) << "the refusal was not told";
        EXPECT_TRUE(messages.front().startsWith(QString::fromUtf8(c.told) + QStringLiteral(" 값이 너무 커서")))
            << messages.front().toStdString();
        EXPECT_EQ(count(QStringLiteral("select count(*) from NDTAIL where TAG = 'R'")), 0);
        EXPECT_EQ(count(QStringLiteral("select count(*) from NDTAIL where MVE = 'T' or PRT1 <> 0")), 0);
    }
}

// A sheet only looked at sends up the totals its open worked out, also when
// the work type's line held others before.
TEST_F(SheetCommandsTest, AnUntouchedSheetSendsUpWhatItsOpenWorkedOut)
{
    OpenSeeded(form, false);
    RunSql(true, QStringLiteral("update NDTAIL set PCST11 = 7, PCST12 = 7, CSTTAL = 7 where ABFS = 'A' and ACODE = 1"));
    RunSql(true, QStringLiteral("update NDTAIL set INO = 2 where ABFS = 'S' and ACODE = 1 and ODRF = 5"));
    ASSERT_TRUE(CommitWork());
    inSheet([](TSlstFm *s) { EXPECT_EQ(s->LCSTTAL->text(), QStringLiteral("600")); });
    db::Query &q = RunSql(false, QStringLiteral("select PCST11, CSTTAL from NDTAIL where ABFS = 'A' and ACODE = 1"));
    EXPECT_EQ(q.toDouble(0), 600);
    EXPECT_EQ(q.toDouble(1), 600);
    q.close();
    EXPECT_EQ(form->page0->dataset().asDouble(u"CSTTAL"), 600) << "the list shows what went up";
}

namespace {

// The first top work type's item sheet: a material row, a breakdown-priced
// row with two lines and a typed row on ratio slot 1, the ratio row of that
// slot, a subtotal, and a typed row after it. The breakdown, ratio and sum
// rows are not priced yet: opening the sheet recalculates them.
void SeedRecalcSheet(db::Database &work)
{
    auto rated = [](BoqRow r) {
        r.PRT[0] = 0.05;
        r.LRT[0] = 0.02;
        r.SRT[0] = 0.01;
        return r;
    };
    BoqRow breakdown = rated(Item(1, 0, 0, "D", 2, 3));
    breakdown.ICD1 = 41;
    breakdown.ICD2 = 2;
    breakdown.ICD3 = 7;
    BoqRow ratio = rated(Item(1, 0, 0, "R", 4, 1));
    ratio.NORT = 1;
    BoqRow subtotal = Item(1, 0, 0, "T", 5);
    subtotal.ICD1 = 1;
    const std::vector<BoqRow> rows{rated(Item(1, 0, 0, "P", 1, 2, 1000.5, 300.25, 20)),
                                   breakdown,
                                   rated(Item(1, 0, 0, "N", 3, 1.5, 333.33, 0, 7.77)),
                                   ratio,
                                   subtotal,
                                   rated(Item(1, 0, 0, "N", 6, 4, 125.125, 10)),
                                   Line(41, 2, 7, "N", 1, 1.25, 800, 150.5, 12),
                                   Line(41, 2, 7, "N", 2, 0.5, 800, 150.5, 12)};
    boq::InTransaction(work, [&](db::Transaction &tr) {
        work.executeImmediate(tr, QStringLiteral("DELETE FROM NDTAIL WHERE ABFS = 'S' AND ACODE = 1"));
        for (const BoqRow &r : rows) boq::InsertRow(work, tr, boq::DocTable::Boq, r);
    });
}

QStringList ShownTotals(TSlstFm *s)
{
    return {s->LPCST11->text(), s->LLCST11->text(), s->LSCST11->text(), s->LCSTTAL->text()};
}

// What the sheet stores and shows is what a recalculation of the whole
// sheet from the database stores and shows: that recalculation finds
// nothing to change.
void ExpectWholeRecalcAgrees(TSlstFm *s)
{
    const boq::SheetScope scope = s->scope();
    const std::vector<boq::SheetRow> stored = boq::ReadSheet(boqforms::WorkDb(), scope);
    Dataset &items = dMf->TSlst;
    ASSERT_EQ(items.rowCount(), int(stored.size()));
    for (int i = 0; i < items.rowCount(); ++i) {
        SCOPED_TRACE(i);
        const RowRef shown(items, i);
        const BoqRow &row = stored[size_t(i)].row;
        EXPECT_EQ(items.rowKey(i), stored[size_t(i)].key);
        EXPECT_EQ(shown.asDouble(u"INO"), row.INO);
        EXPECT_EQ(shown.asDouble(u"PCST11"), row.PCST11);
        EXPECT_EQ(shown.asDouble(u"PCST12"), row.PCST12);
        EXPECT_EQ(shown.asDouble(u"LCST11"), row.LCST11);
        EXPECT_EQ(shown.asDouble(u"LCST12"), row.LCST12);
        EXPECT_EQ(shown.asDouble(u"SCST11"), row.SCST11);
        EXPECT_EQ(shown.asDouble(u"SCST12"), row.SCST12);
        EXPECT_EQ(shown.asDouble(u"CSTTAL"), row.CSTTAL);
    }
    const rollup::LevelTotals whole = boq::CalcSheetTotals(boqforms::WorkDb(), scope);
    const std::vector<boq::SheetRow> after = boq::ReadSheet(boqforms::WorkDb(), scope);
    ASSERT_EQ(after.size(), stored.size());
    for (size_t i = 0; i < after.size(); ++i) {
        EXPECT_EQ(after[i].key, stored[i].key) << i;
        EXPECT_TRUE(after[i].row == stored[i].row) << "row " << i << " changed in the whole recalculation";
    }
    EXPECT_EQ(ShownTotals(s), (QStringList{boqforms::WholeUnits(whole.P), boqforms::WholeUnits(whole.L), boqforms::WholeUnits(whole.S),
                                           boqforms::WholeUnits(whole.T)}));
}

} // namespace

TEST_F(SheetCommandsTest, EnterAfterAValueStoresWhatTheWholeRecalculationStores)
{
    enum class End { Enter, Tab };
    struct Case {
        const char *name;
        int row, column;
        const char *typed;
        End end;
    };
    const Case cases[] = {
        {"material row quantity, Enter", 0, 4, "7.25", End::Enter},
        {"breakdown row quantity, Enter", 1, 4, "2.5", End::Enter},
        {"typed row material price, Enter", 2, 5, "444.4", End::Enter},
        {"quantity after the subtotal, Tab", 5, 4, "3", End::Tab},
    };
    OpenSeeded(form, false);
    SeedRecalcSheet(boqforms::WorkDb());
    inSheet([&](TSlstFm *s) {
        Dataset &items = module->TSlst;
        ASSERT_EQ(items.rowCount(), 6);
        {
            SCOPED_TRACE("as opened");
            ExpectWholeRecalcAgrees(s);
        }
        items.setRecNo(1);
        EXPECT_NE(items.asDouble(u"PCST11"), 0) << "the breakdown row is priced from its lines";
        for (const Case &c : cases) {
            SCOPED_TRACE(c.name);
            items.setRecNo(3);
            const double ratioBefore = items.asDouble(u"CSTTAL");
            const QStringList totalsBefore = ShownTotals(s);
            s->SetEnterDirection(2);
            select(s, c.row, c.column);
            s->GrdSlst->setFocus();
            TypeIntoCell(s->GrdSlst, QString::fromLatin1(c.typed));
            QLineEdit *editor = CellEditor(s->GrdSlst);
            ASSERT_NE(editor, nullptr);
            int resets = 0;
            auto watch = QObject::connect(&items, &Dataset::resetDone, [&] { ++resets; });
            QTest::keyClick(editor, c.end == End::Enter ? Qt::Key_Return : Qt::Key_Tab);
            Settle();
            QObject::disconnect(watch);
            EXPECT_EQ(resets, 0) << "the grid shows the rows that changed without reading the sheet again";
            items.setRecNo(c.row);
            EXPECT_EQ(items.asDouble(c.column == 4 ? u"INO" : u"PCST11"), QString::fromLatin1(c.typed).toDouble());
            items.setRecNo(3);
            EXPECT_NE(items.asDouble(u"CSTTAL"), ratioBefore) << "the ratio row follows its base";
            EXPECT_NE(ShownTotals(s), totalsBefore);
            ExpectWholeRecalcAgrees(s);
        }
    });
}

TEST_F(SheetCommandsTest, PastedOrTypedValuesReachOnlyTheCellsTheirRowTakes)
{
    // Rows: 0 material, 1 breakdown (priced from its lines), 2 typed,
    // 3 ratio, 4 subtotal, 5 typed.
    struct Case {
        const char *name;
        int row, column;
        bool paste;
        QString text;
        const char16_t *field;
        QVariant stored;   // null: the field keeps what it held
    };
    const Case cases[] = {
        {"pasted Hangul name of a material row", 0, 1, true, QStringLiteral("레미콘\r\n"), u"NAME", QStringLiteral("레미콘")},
        {"pasted quantity of a typed row", 2, 4, true, QStringLiteral("2.5"), u"INO", 2.5},
        {"typed quantity of a breakdown row", 1, 4, false, QStringLiteral("3"), u"INO", 3.0},
        {"typed material price of a breakdown row", 1, 5, false, QStringLiteral("5"), u"PCST11", {}},
        {"pasted labour price of a breakdown row", 1, 7, true, QStringLiteral("5"), u"LCST11", {}},
        {"typed name of a ratio row", 3, 1, false, QStringLiteral("x"), u"NAME", {}},
        {"pasted name of a subtotal", 4, 1, true, QStringLiteral("합계"), u"NAME", {}},
    };
    OpenSeeded(form, false);
    SeedRecalcSheet(boqforms::WorkDb());
    inSheet([&](TSlstFm *s) {
        Dataset &items = module->TSlst;
        ASSERT_EQ(items.rowCount(), 6);
        for (const Case &c : cases) {
            SCOPED_TRACE(c.name);
            items.setRecNo(c.row);
            const QVariant before = items.value(items.fieldIndex(c.field));
            select(s, c.row, c.column);
            s->GrdSlst->setFocus();
            if (c.paste) {
                QGuiApplication::clipboard()->setText(c.text);
                QTest::keyClick(s->GrdSlst, Qt::Key_V, Qt::ControlModifier);
            } else {
                QTest::keyClicks(s->GrdSlst, c.text);
            }
            QLineEdit *editor = CellEditor(s->GrdSlst);
            EXPECT_EQ(editor != nullptr, !c.stored.isNull()) << "the cell's editor";
            if (editor) QTest::keyClick(editor, Qt::Key_Return);
            Settle();
            items.setRecNo(c.row);
            const QVariant now = items.value(items.fieldIndex(c.field));
            if (c.stored.isNull()) {
                EXPECT_EQ(now, before);
            } else if (c.stored.typeId() == QMetaType::QString) {
                EXPECT_EQ(now.toString(), c.stored.toString());
            } else {
                EXPECT_EQ(now.toDouble(), c.stored.toDouble());
            }
            // The sheet shows what a recalculation of it from the database gives.
            ExpectWholeRecalcAgrees(s);
        }
    });
}

TEST_F(SheetCommandsTest, FormulaModeQuantitiesCarryTheirAmounts)
{
    OpenSeeded(form, false);
    RunSql(true, QStringLiteral("update NDTAIL set PCST11 = 12000 where ABFS = 'S' and ACODE = 1 and ODRF = 1"));
    ASSERT_TRUE(CommitWork());
    inSheet([&](TSlstFm *s) {
        Dataset &items = module->TSlst;
        QTest::mouseClick(s->sNoBtn, Qt::LeftButton);
        ASSERT_EQ(s->mode(), 77);
        select(s, 0, 4);
        s->GrdSlst->setFocus();
        // Letters are no part of a formula: they never reach the cell.
        TypeIntoCell(s->GrdSlst, QStringLiteral("(30+1)"));
        QLineEdit *editor = CellEditor(s->GrdSlst);
        ASSERT_NE(editor, nullptr);
        QTest::keyClicks(editor, QStringLiteral("x"));
        EXPECT_EQ(editor->text(), QStringLiteral("(30+1)"));
        QTest::keyClick(editor, Qt::Key_Return);
        Settle();
        EXPECT_EQ(s->GrdSlst->currentIndex().row(), 1) << "Enter goes down the formula column";
        QTest::mouseClick(s->sNoBtn, Qt::LeftButton);
        Settle();
        ASSERT_EQ(s->mode(), 0);
        items.first();
        EXPECT_EQ(items.asDouble(u"INO"), 31);
        EXPECT_EQ(items.asDouble(u"PCST12"), 372000);
        EXPECT_EQ(items.asDouble(u"CSTTAL"), 372000);
        EXPECT_EQ(s->LCSTTAL->text(), QStringLiteral("372,400"));
    });
    db::Query &q = RunSql(false, QStringLiteral("select INO, PCST12, CSTTAL from NDTAIL where ABFS = 'S' and ACODE = 1 and ODRF = 1"));
    EXPECT_EQ(q.toDouble(0), 31);
    EXPECT_EQ(q.toDouble(1), 372000);
    EXPECT_EQ(q.toDouble(2), 372000);
    q.close();
    top().first();
    EXPECT_EQ(top().asDouble(u"CSTTAL"), 372400) << "the new amount flows into the work type";
}

TEST_F(BoqFormsTest, AmountFieldsTakeATypedNumberInPlaceOfWhatTheyShow)
{
    TInPutf dialog(form);
    TLabourTradePage labour;
    struct Case {
        const char *name;
        QWidget *window;
        QLineEdit *field;
        bool byMouse;
    };
    const Case cases[] = {
        {"quantity of the line dialog", &dialog, dialog.EdtNo, false},
        {"material of the line dialog, clicked", &dialog, dialog.EdtPCST12, true},
        {"day rate of the labour page", &labour, labour.EdtCost, false},
        {"day rate of the labour page, clicked", &labour, labour.EdtCost, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        c.window->show();
        QApplication::setActiveWindow(c.window);
        c.field->setText(QStringLiteral("0"));
        c.field->clearFocus();
        if (c.byMouse) {
            QTest::mouseClick(c.field, Qt::LeftButton, {}, c.field->rect().center());
        } else {
            c.field->setFocus(Qt::TabFocusReason);
        }
        QTest::qWait(5);
        QTest::keyClicks(c.field, QStringLiteral("2000"));
        EXPECT_EQ(c.field->text(), QStringLiteral("2000"));
        c.window->hide();
    }
}

TEST_F(SheetCommandsTest, NavigatorsMoveTheRowAndKeepWhatWasTyped)
{
    OpenSeeded(form, false);
    auto click = [](TDBNavigator *nav, TDBNavigator::Button b) {
        QTest::mouseClick(nav->button(b), Qt::LeftButton);
        Settle();
    };
    // The top list.
    auto *listNav = form->page0->findChild<TDBNavigator *>(QStringLiteral("DBNav0"));
    ASSERT_NE(listNav, nullptr);
    click(listNav, TDBNavigator::Next);
    EXPECT_EQ(top().recNo(), 1);
    EXPECT_EQ(grid()->currentIndex().row(), 1);
    EXPECT_FALSE(listNav->button(TDBNavigator::Last)->isEnabled());
    click(listNav, TDBNavigator::First);
    EXPECT_EQ(top().recNo(), 0);
    QTest::keyClick(grid(), Qt::Key_F9);
    EXPECT_FALSE(listNav->isEnabled()) << "move mode";
    QTest::keyClick(grid(), Qt::Key_F9);
    EXPECT_TRUE(listNav->isEnabled());

    // The item sheet of the first work type.
    inSheet([&](TSlstFm *s) {
        Dataset &items = module->TSlst;
        auto *nav = s->findChild<TDBNavigator *>(QStringLiteral("DBNav0"));
        ASSERT_NE(nav, nullptr);
        select(s, 0, 4);
        s->GrdSlst->setFocus();
        click(nav, TDBNavigator::Next);
        EXPECT_EQ(items.recNo(), 1);
        EXPECT_EQ(s->GrdSlst->currentIndex().row(), 1);
        // A quantity typed and not confirmed is stored in its own row.
        TypeIntoCell(s->GrdSlst, QStringLiteral("7"));
        click(nav, TDBNavigator::Next);
        EXPECT_EQ(CellEditor(s->GrdSlst), nullptr);
        EXPECT_EQ(items.recNo(), 2);
        ASSERT_TRUE(items.locate(u"ODRF", 2));
        EXPECT_EQ(items.asDouble(u"INO"), 7);
        EXPECT_EQ(items.asDouble(u"PCST12"), 700);
        items.setRecNo(2);
        click(nav, TDBNavigator::Last);
        EXPECT_EQ(items.recNo(), 4);
        EXPECT_EQ(s->GrdSlst->currentIndex().row(), 4);
        EXPECT_FALSE(nav->button(TDBNavigator::Next)->isEnabled());
        EXPECT_TRUE(nav->button(TDBNavigator::Prior)->isEnabled());
        // Formula mode turns it off and back on.
        QTest::mouseClick(s->sNoBtn, Qt::LeftButton);
        EXPECT_FALSE(nav->isEnabled()) << "formula mode";
        QTest::mouseClick(s->sNoBtn, Qt::LeftButton);
        EXPECT_TRUE(nav->isEnabled());
    });
}

// With the work database lost under the open item sheet, each command that
// reads or writes it says so once, in Korean, and the sheet stays open with
// its rows.
TEST_F(SheetCommandsTest, CommandsOnALostWorkDatabaseKeepTheSheet)
{
    OpenSeeded(form, false);
    inSheet([&](TSlstFm *s) {
        NoExceptionLeavesHandlers guard;
        const auto key = [s](Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
            return [s, k, m] { QTest::keyClick(s->GrdSlst, k, m); };
        };
        const UserCommand commands[] = {
            {"Delete", key(Qt::Key_Delete), 1},
            {"Alt+R", key(Qt::Key_R, Qt::AltModifier)},
            {"공량산출", [s] { s->SmLabr->click(); }},
            {"인건비집계", [s] { s->sPepleClick(); }},
            {"F8", key(Qt::Key_F8)},
            {"F9", key(Qt::Key_F9)},
            // Into formula mode, then out: its formulas cannot become quantities.
            {"산출",
             [s] {
                 s->sNoBtn->click();
                 s->sNoBtn->click();
             },
             0, QStringLiteral("자료를 저장하지 못했습니다. 변경 내용은 모두 취소되었습니다.")},
        };
        select(s, 2);
        answer = true;
        module->database().detach();
        ExpectEachFailureToldOnce(commands, messages, kFailedDbWork, [&] {
            EXPECT_TRUE(s->isVisible());
            EXPECT_EQ(module->TSlst.rowCount(), 5);
        });
        EXPECT_EQ(s->sNoBtn->text(), QStringLiteral("내역")) << "formula mode stays on";
        module->Connect(testing_support::workDbPath());
    });
    EXPECT_EQ(count(QStringLiteral("select count(*) from NDTAIL where ABFS = 'S' and ACODE = 1")), 5);
}

// Closing a list whose totals cannot go up to its work type's line keeps
// the list open, told once: no stale amount reaches the line above.
TEST_F(SheetCommandsTest, AClosingListWhoseTotalsCannotGoUpStays)
{
    OpenSeeded(form, false);
    NoExceptionLeavesHandlers guard;
    // The item sheet: the engine refuses the top work type's new totals.
    test_sql::FailOn(module->database(), QStringLiteral("NDTAIL"), QStringLiteral("UPDATE"),
                     QStringLiteral("NEW.ABFS = 'A'"));
    inSheet([&](TSlstFm *s) {
        messages.clear();
        NoExceptionLeavesHandlers::run([s] { QTest::keyClick(s->GrdSlst, Qt::Key_Escape); });
        EXPECT_TRUE(s->isVisible());
        EXPECT_EQ(messages.size(), 2u) << "the question, then the failure";
        for (const QVariantList &name : test_sql::Values(
                 module->database(),
                 QStringLiteral("SELECT TRIM(RDB$TRIGGER_NAME) FROM RDB$TRIGGERS WHERE RDB$TRIGGER_NAME STARTING WITH 'T_REFUSE'")))
            test_sql::Exec(module->database(), QStringLiteral("DROP TRIGGER ") + name[0].toString());
    });
    EXPECT_EQ(count(QStringLiteral("select count(*) from NDTAIL where ABFS = 'A' and ACODE = 1 and CSTTAL = 500")), 1);

    // The middle list of the second top work type, on a lost connection.
    form->page0->dataset().last();
    form->page0->syncGrid();
    ModalScript script;
    script.then<TBlstFm>([&](TBlstFm *b) {
        module->database().detach();
        messages.clear();
        NoExceptionLeavesHandlers::run([b] { QTest::keyClick(b->page0->grid(), Qt::Key_Escape); });
        EXPECT_TRUE(b->isVisible());
        EXPECT_EQ(messages.size(), 1);
        module->Connect(testing_support::workDbPath());
        NoExceptionLeavesHandlers::run([b] { QTest::keyClick(b->page0->grid(), Qt::Key_Escape); });
        EXPECT_FALSE(b->isVisible());
    });
    QTest::keyClick(grid(), Qt::Key_Return);
    ASSERT_TRUE(script.done());
}

// A work type deleted from a list on a lost work database is told once, and
// the list keeps its rows.
TEST_F(SheetCommandsTest, ADeleteOnALostWorkDatabaseIsToldOnce)
{
    OpenSeeded(form, false);
    NoExceptionLeavesHandlers guard;
    const UserCommand commands[] = {{"Delete", [this] { QTest::keyClick(grid(), Qt::Key_Delete); }, 1}};
    answer = true;
    module->database().detach();
    ExpectEachFailureToldOnce(commands, messages, kFailedDbWork, [&] { EXPECT_EQ(top().rowCount(), 2); });
    module->Connect(testing_support::workDbPath());
}

// An item sheet or a middle list opened on a lost work database tells it
// once and stays open.
TEST_F(SheetCommandsTest, ListsOpenedOnALostWorkDatabaseAreToldOnce)
{
    OpenSeeded(form, false);
    NoExceptionLeavesHandlers guard;
    messages.clear();
    module->database().detach();
    inSheet([&](TSlstFm *s) {
        EXPECT_TRUE(s->isVisible());
        EXPECT_EQ(messages.size(), 1) << messages.join(u'|').toStdString();
        module->Connect(testing_support::workDbPath());
    });

    form->page0->dataset().last();
    form->page0->syncGrid();
    messages.clear();
    module->database().detach();
    ModalScript script;
    script.then<TBlstFm>([&](TBlstFm *b) {
        EXPECT_TRUE(b->isVisible());
        EXPECT_EQ(messages.size(), 1) << messages.join(u'|').toStdString();
        module->Connect(testing_support::workDbPath());
        b->close();
    });
    QTest::keyClick(grid(), Qt::Key_Return);
    ASSERT_TRUE(script.done());
}

// The change BOQ's windows in the running program: started from the main
// window's "변경내역서" on a small saved BOQ, drilled down to an item sheet
// where a changed quantity is typed, saved as ".Cms" and opened again; and
// the buttons and keys of the change pages with what each opens. The same
// BOQ opened for BOQ work: the sums of its levels after a recalculation and
// after an edit in the work-breakdown tree.

#include "cell_text.h"
#include "top_list_form.h"
#include "base_module.h"
#include "base_picker_form.h"
#include "change_sheet.h"
#include "change_sheet_page.h"
#include "change_document.h"
#include "change_widgets.h"
#include "cost_statement_page.h"
#include "cp949.h"
#include "document_file_impl.h"
#include "current_row_grid.h"
#include "databases.h"
#include "effect_label.h"
#include "event_loop_guard.h"
#include "excel.h"
#include "forms_common.h"
#include "line_entry_dialog.h"
#include "level_forms.h"
#include "level_list.h"
#include "main_window.h"
#include "message_box.h"
#include "modal_script.h"
#include "status_bar.h"
#include "stored_rows.h"
#include "print_dialogs.h"
#include "program_values.h"
#include "record_navigator.h"
#include "sheet_form.h"
#include "sheet_pages.h"
#include "shell_databases.h"
#include "test_support.h"
#include "tool_test_support.h"
#include "tree_view_form.h"
#include "work_database.h"
#include "wait_shown.h"
#include "wait_window.h"
#include "workbench_window.h"
#include "work_module.h"
#include "work_rows.h"
#include "work_table_file.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>
#include <QSignalSpy>
#include <QPushButton>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeView>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace {


QString Path(const QString &name) { return testing_support::programFolder() + name; }

class ChangeForms : public ::testing::Test {
protected:
    void SetUp() override
    {
        testing_support::resetProgramFolder();
        testing_support::installDatabases();
        InstallMsgBoxes();
        oldAnswerer = SetMsgBoxAnswerer([this](MsgKind, const QString &text, const QString &) {
            messages << text;
            return text.startsWith(QStringLiteral("저장하지 않았습니다.")) ? goOn : answer;
        });
        oldChooser = TAlstFm::fileChooser();
        TAlstFm::fileChooser() = [this](bool save, const QString &, const QString &, const QString &) {
            filters << AlstFm->fileFilter();
            saveDialogs += save ? 1 : 0;
            return save ? saveAs : openName;
        };
        oldOpener = excel::Application::SetDesktopOpener([this](const QString &path) {
            workbooks << path;
            return true;
        });
        InsertMode = false;
        window = std::make_unique<Tmainf>();
        window->startBarMs = 100;
        QSignalSpy finished(window.get(), &Tmainf::startUpFinished);
        window->show();
        ASSERT_TRUE(finished.wait(15000));
        ASSERT_TRUE(finished.at(0).at(0).toBool());
        jaxo = Path(QStringLiteral("원안.Jaxo"));
        SeedBoqFile(jaxo);
    }

    void TearDown() override
    {
        if (AlstFm) {
            BoqDocument().setModified(false);
            AlstFm->QuitBtnClick();
        }
        QApplication::processEvents();
        window.reset();
        excel::Application::SetDesktopOpener(oldOpener);
        TAlstFm::fileChooser() = oldChooser;
        SetMsgBoxAnswerer(oldAnswerer);
    }

    // A BOQ of two top work types: "건축공사" with the middle work type
    // "골조공사" holding a typed item and a breakdown-priced one (with its
    // breakdown line), and "토공사" with one item of its own.
    static void SeedBoqFile(const QString &path)
    {
        ASSERT_TRUE(stored_rows::FillWork(QStringLiteral("NDTAIL"), {
            {.abfs = "A", .tag = "A", .a = 1, .odrf = 1, .name = "건축공사", .ino = 1, .sub = 1},
            {.abfs = "B", .tag = "B", .a = 1, .b = 1, .odrf = 1, .name = "골조공사", .ino = 1},
            {.abfs = "S", .tag = "N", .a = 1, .b = 1, .odrf = 1, .name = "철근", .ino = 2, .p11 = 1000, .l11 = 500},
            {.abfs = "S", .tag = "D", .a = 1, .b = 1, .odrf = 2, .name = "콘크리트", .ino = 1, .p11 = 300, .icd1 = 9,
             .icd2 = 9, .icd3 = 9},
            {.abfs = "X", .tag = "P", .a = 9, .b = 9, .s = 9, .odrf = 1, .name = "시멘트", .ino = 1, .p11 = 300},
            {.abfs = "A", .tag = "A", .a = 2, .odrf = 2, .name = "토공사", .ino = 1},
            {.abfs = "S", .tag = "N", .a = 2, .odrf = 1, .name = "터파기", .ino = 3, .s11 = 100},
        }));
        const boqfile::SaveResult saved = boqfile::saveBoqDocument(boqforms::WorkDb(), path, QStringLiteral("APT"));
        ASSERT_TRUE(saved) << int(saved.status) << saved.message.toStdString();
        RunSql(true, QStringLiteral("delete from NDTAIL"));
        ASSERT_TRUE(CommitWork());
    }

    // Change work from the main window, started on the seeded BOQ.
    void startChangeFromBoq()
    {
        QTest::mouseClick(window->mBtnB, Qt::LeftButton);
        ASSERT_NE(AlstFm, nullptr);
        openName = jaxo;
        QTest::mouseClick(AlstFm->NewBtnc, Qt::LeftButton);
        ASSERT_EQ(AlstFm->page1->dataset().rowCount(), 2) << messages.join(u'|').toStdString();
    }

    // Opens the BOQ window on the fixture's BOQ, or a change BOQ started from
    // it whose first save is named `changeStem` (no such file yet); `savedTo`
    // is the file the document's saves reach.
    void openDocument(bool change, const QString &changeStem, QString *savedTo)
    {
        if (change) {
            *savedTo = Path(changeStem + QStringLiteral(".Cms"));
            QFile::remove(*savedTo);
            startChangeFromBoq();
            saveAs = Path(changeStem);
            return;
        }
        *savedTo = jaxo;
        QTest::mouseClick(window->mBtnA, Qt::LeftButton);
        ASSERT_NE(AlstFm, nullptr);
        openName = jaxo;
        QTest::mouseClick(AlstFm->OpnBtn0, Qt::LeftButton);
        ASSERT_EQ(WorkFileName(), jaxo) << messages.join(u'|').toStdString();
    }

    // Reads the change BOQ or BOQ file at `path` and hands it to `check`.
    template <class Check>
    static void ReadSaved(bool change, const QString &path, Check &&check)
    {
        if (change) {
            boqfile::ChangeDocumentFile doc;
            ASSERT_TRUE(doc.load(path)) << "the quit saved the change BOQ";
            check(doc);
        } else {
            boqfile::BoqDocumentFile doc;
            ASSERT_TRUE(doc.load(path));
            check(doc);
        }
    }

    // Opens the middle list of the first top work type (건축공사) on the BOQ
    // or the change pages, runs `step` in it, then Esc back to the top list.
    static void inMiddleList(TAlstFm *form, const std::function<void(TBlstFm *)> &step, bool change = false)
    {
        ModalScript script;
        script.then<TBlstFm>([&](TBlstFm *b) {
            step(b);
            QTest::keyClick((change ? b->page1 : b->page0)->grid(), Qt::Key_Escape);
        });
        LevelListPage *top = change ? form->page1 : form->page0;
        top->dataset().first();
        top->syncGrid();
        QTest::keyClick(top->grid(), Qt::Key_Return);
        ASSERT_TRUE(script.done());
    }

    // Opens the item sheet of the first middle work type of the first top
    // one on the change pages, runs `step` in it and closes it.
    void inChangeSheet(const std::function<void(TSlstFm *)> &step)
    {
        TAlstFm *form = AlstFm;
        bool sheetSeen = false;
        ModalScript script;
        script.then<TBlstFm>([&](TBlstFm *b) {
            script.then<TSlstFm>([&](TSlstFm *s) {
                sheetSeen = true;
                step(s);
                s->closeStored();
            });
            b->page1->dataset().first();
            b->page1->syncGrid();
            QTest::keyClick(b->page1->grid(), Qt::Key_Return);
            b->close();
        });
        form->page1->dataset().first();
        form->page1->syncGrid();
        QTest::keyClick(form->page1->grid(), Qt::Key_Return);
        ASSERT_TRUE(script.done());
        EXPECT_TRUE(sheetSeen);
    }

    static int Count(const QString &where)
    {
        db::Query &q = RunSql(false, QStringLiteral("select count(*) from NCHNUS where ") + where);
        const int n = q.toInt(0);
        q.close();
        return n;
    }

    // Every row of NCHNUS as text, in a fixed order.
    static QStringList Rows()
    {
        QStringList out;
        db::Query &q = RunSql(false, QStringLiteral("select ABFS, ACODE, BCODE, SCODE, ODRF, TAG, NOADD, NAME, INO, CNO, "
                                                    "PCST11, PCTC11, LCST11, LCTC11, CSTTAL, CTCTAL from NCHNUS "
                                                    "order by ABFS, ACODE, BCODE, SCODE, ODRF"));
        while (!q.eof()) {
            QStringList cells;
            for (int i = 0; i < 16; ++i) cells << q.value(i).toString().trimmed();
            out << cells.join(u'|');
            q.next();
        }
        q.close();
        return out;
    }

    std::unique_ptr<TdMf> workModule = std::make_unique<TdMf>();
    std::unique_ptr<TdBMf> baseModule = std::make_unique<TdBMf>();
    std::unique_ptr<Tmainf> window;
    QString jaxo, saveAs, openName;
    QStringList messages, filters, workbooks;
    int saveDialogs = 0;
    bool answer = true;   // to every question
    bool goOn = true;     // but "저장하지 않았습니다. 그래도 ...?"
    MessageHandler oldAnswerer;
    TAlstFm::FileChooser oldChooser;
    excel::Application::Opener oldOpener;
};

TEST_F(ChangeForms, StartedFromABoqEditedDownToAnItemSavedAndOpenedAgain)
{
    // A change BOQ left from before goes; the BOQ table is not touched.
    RunSql(true, QStringLiteral("insert into NCHNUS (ACODE, BCODE, SCODE, ABFS, TAG, ODRF) values (7, 0, 0, 'A', 'A', 1)"));
    RunSql(true, QStringLiteral("insert into NDTAIL (ACODE, BCODE, SCODE, ABFS, TAG, ODRF) values (1, 0, 0, 'A', 'A', 1)"));
    ASSERT_TRUE(CommitWork());
    ASSERT_TRUE(window->mBtnB->isEnabled());
    QTest::mouseClick(window->mBtnB, Qt::LeftButton);
    ASSERT_NE(AlstFm, nullptr);
    TAlstFm *form = AlstFm;
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->nPage->currentIndex(), 1);
    EXPECT_EQ(form->mLabel->text(), QStringLiteral("견적관리시스템 [변경내역서] "));
    EXPECT_EQ(window->Msgbar->panelText(1), QStringLiteral("변경내역서"));
    EXPECT_EQ(WorkFileName(), QStringLiteral("이름없음.Cms"));
    EXPECT_EQ(Count(QStringLiteral("1 = 1")), 0);
    db::Query &boq = RunSql(false, QStringLiteral("select count(*) from NDTAIL"));
    EXPECT_EQ(boq.toInt(0), 1);
    boq.close();

    // "신규" asks for a BOQ file and copies it: breakdown lines dropped, a
    // breakdown-priced item typed in, both sides equal.
    openName = jaxo;
    QTest::mouseClick(form->NewBtnc, Qt::LeftButton);
    EXPECT_EQ(filters.value(0), QStringLiteral("내역서파일 (*.Jaxo)"));
    EXPECT_EQ(form->cGongSa->text(), QStringLiteral("APT"));
    EXPECT_EQ(WorkFileName(), QStringLiteral("이름없음.Cms"));
    EXPECT_EQ(form->cfName->text(), QStringLiteral(" 이름없음.Cms  "));
    ASSERT_EQ(form->page1->dataset().rowCount(), 2);
    EXPECT_EQ(Count(QStringLiteral("ABFS = 'X'")), 0);
    EXPECT_EQ(Count(QStringLiteral("TAG = 'D'")), 0);
    EXPECT_EQ(Count(QStringLiteral("CNO = INO AND PCTC11 = PCST11")), 6);
    EXPECT_EQ(form->page1->changeTotals->cLCSTBGo->text(), QStringLiteral("0"));
    EXPECT_FALSE(WorkModified());

    // Enter on "건축공사" opens its middle list on the change page, Enter
    // there the item sheet of "골조공사"; 3 typed over the changed quantity
    // of "철근" and Enter store it and recalculate the sheet.
    ModalScript script;
    QStringList seen;
    script.then<TBlstFm>([&](TBlstFm *b) {
        seen << QStringLiteral("B%1 %2").arg(b->nPage->currentIndex()).arg(b->LsNo->text());
        EXPECT_TRUE(b->screen()->availableGeometry().contains(b->frameGeometry()));
        ASSERT_EQ(b->shownPage(), b->page1);
        script.then<TSlstFm>([&](TSlstFm *s) {
            seen << QStringLiteral("S%1 %2").arg(s->nPage->currentIndex()).arg(s->LsNo->text());
            TChangeSheetPage *page = s->changePage;
            Dataset &items = workModule->TScst;
            ASSERT_EQ(items.rowCount(), 2);
            items.first();
            ASSERT_EQ(items.text(u"NAME").trimmed(), QStringLiteral("철근"));
            page->GrdScst->setFocus();
            page->GrdScst->setCurrentIndex(page->GrdScst->model()->index(0, 4));
            QTest::keyClicks(page->GrdScst, QStringLiteral("3"));
            QWidget *editor = QApplication::focusWidget();
            ASSERT_NE(editor, page->GrdScst) << "typing opens the cell editor";
            QTest::keyClick(editor, Qt::Key_Return);
            QTest::qWait(20);
            QApplication::processEvents();
            EXPECT_EQ(Count(QStringLiteral("ABFS = 'S' AND NAME = '철근' AND CNO = 3 AND INO = 2 AND CTCTAL = 4500")), 1)
                << Rows().join(u'\n').toStdString();
            EXPECT_EQ(page->totalsBar->cLCSTotA->text(), QStringLiteral("3,300"));
            EXPECT_EQ(page->totalsBar->cLCSTotB->text(), QStringLiteral("4,800"));
            EXPECT_EQ(page->totalsBar->cLCSTBGo->text(), QStringLiteral("1,500"));
            EXPECT_TRUE(WorkModified());
            QTest::keyClick(page->GrdScst, Qt::Key_Escape);
        });
        b->page1->dataset().first();
        b->page1->syncGrid();
        QTest::keyClick(b->page1->grid(), Qt::Key_Return);
        EXPECT_EQ(b->page1->changeTotals->cLCSTotB->text(), QStringLiteral("4,800"));
        EXPECT_EQ(b->page1->changeTotals->cLCSTotA->text(), QStringLiteral("3,300"));
        QTest::keyClick(b->page1->grid(), Qt::Key_Escape);
    });
    form->page1->dataset().first();
    form->page1->syncGrid();
    QTest::keyClick(form->page1->grid(), Qt::Key_Return);
    ASSERT_TRUE(script.done());
    EXPECT_EQ(seen, (QStringList{QStringLiteral("B1 01"), QStringLiteral("S1 01-01")}));
    // Both sides of every level above the sheet follow.
    EXPECT_EQ(Count(QStringLiteral("ABFS = 'B' AND PCST11 = 2300 AND LCST11 = 1000 AND CSTTAL = 3300 "
                                   "AND PCTC11 = 3300 AND LCTC11 = 1500 AND CTCTAL = 4800")),
              1)
        << Rows().join(u'\n').toStdString();
    EXPECT_EQ(Count(QStringLiteral("ABFS = 'A' AND ACODE = 1 AND CSTTAL = 3300 AND CTCTAL = 4800")), 1);
    EXPECT_EQ(form->page1->changeTotals->cLCSTotB->text(), QStringLiteral("4,800"));
    EXPECT_EQ(form->page1->changeTotals->cLCSTBGo->text(), QStringLiteral("1,500"));

    // Saved as a ".Cms" file and opened again in a new change work.
    saveAs = Path(QStringLiteral("변경"));
    QTest::mouseClick(form->SaveAsc, Qt::LeftButton);
    const QString cms = saveAs + QStringLiteral(".Cms");
    ASSERT_TRUE(QFile::exists(cms)) << messages.join(u'|').toStdString();
    EXPECT_EQ(filters.last(), QStringLiteral("변경내역서 (*.Cms)"));
    EXPECT_EQ(form->cfName->text(), QStringLiteral(" ") + cms + QStringLiteral("  "));
    EXPECT_FALSE(WorkModified());
    const QStringList saved = Rows();
    EXPECT_TRUE(form->QuitBtnClick());
    QApplication::processEvents();
    ASSERT_EQ(AlstFm, nullptr);

    QTest::mouseClick(window->mBtnB, Qt::LeftButton);
    ASSERT_NE(AlstFm, nullptr);
    form = AlstFm;
    EXPECT_EQ(Count(QStringLiteral("1 = 1")), 0);
    openName = saveAs;   // typed without its extension
    QTest::mouseClick(form->OpnBtn2, Qt::LeftButton);
    EXPECT_EQ(WorkFileName(), cms);
    EXPECT_EQ(form->cGongSa->text(), QStringLiteral("APT"));
    EXPECT_EQ(Rows(), saved);
    EXPECT_EQ(form->page1->changeTotals->cLCSTotA->text(), QStringLiteral("3,300"));
    EXPECT_EQ(form->page1->changeTotals->cLCSTotB->text(), QStringLiteral("4,800"));
    EXPECT_EQ(form->page1->changeTotals->cLCSTBGo->text(), QStringLiteral("1,500"));
}

// What one button or key of a change page opens: the class of the modal
// window, the page of its notebook and the DlgTag it runs with.
struct Trigger {
    const char *control;   // object name of a tool button; empty: the key
    Qt::Key key;
    const char *opens;     // class name of the modal window
    int page;
    int dlgTag;            // -1: not checked
};

// Runs `t` on `form` (the page's grid for a key) and tells what came up.
QString Fire(QWidget *form, QWidget *grid, const Trigger &t)
{
    QString seen = QStringLiteral("nothing");
    QTimer::singleShot(0, [&seen] {
        QWidget *w = QApplication::activeModalWidget();
        if (!w) return;
        int page = -1;
        if (auto *d = qobject_cast<TInPutf *>(w)) page = d->nPage->currentIndex();
        if (auto *d = qobject_cast<TBfPrtf *>(w)) page = d->nPage->currentIndex();
        if (auto *d = qobject_cast<TLowerListFm *>(w)) page = d->nPage->currentIndex();
        if (auto *d = qobject_cast<TSlstFm *>(w)) page = d->nPage->currentIndex();
        if (auto *d = qobject_cast<TSudetaif *>(w)) page = d->nPage->currentIndex();
        seen = QStringLiteral("%1 %2 %3").arg(QString::fromLatin1(w->metaObject()->className())).arg(page).arg(DlgTag);
        if (auto *s = qobject_cast<TSlstFm *>(w)) s->closeStored();
        else if (auto *d = qobject_cast<QDialog *>(w)) d->reject();
        else w->close();
    });
    if (*t.control) {
        auto *b = form->findChild<QToolButton *>(QString::fromLatin1(t.control));
        if (!b) return QStringLiteral("no button");
        if (!b->isEnabled()) return QStringLiteral("disabled");
        QTest::mouseClick(b, Qt::LeftButton);
    } else {
        QTest::keyClick(grid, t.key);
    }
    QApplication::processEvents();
    return seen;
}

// The window a trigger should open, in Fire's words; a DlgTag of -1 is
// taken from what came up.
QString Expected(const Trigger &t, const QString &got)
{
    const QString tag = t.dlgTag < 0 ? got.section(u' ', 2) : QString::number(t.dlgTag);
    return QStringLiteral("%1 %2 %3").arg(QString::fromLatin1(t.opens)).arg(t.page).arg(tag);
}

#define EXPECT_OPENS(form, grid, t)                                       \
    do {                                                                  \
        const QString got = Fire(form, grid, t);                          \
        EXPECT_EQ(got, Expected(t, got)) << (t).control << " " << (t).key; \
    } while (false)

// The navigator `name` of `page` moves `rows` to its last and first row
// and leaves it on the first.
static void Navigates(QWidget *page, const char *name, Dataset &rows)
{
    SCOPED_TRACE(name);
    auto *nav = page->findChild<TDBNavigator *>(QString::fromLatin1(name));
    ASSERT_NE(nav, nullptr);
    EXPECT_EQ(nav->dataset(), &rows);
    ASSERT_TRUE(nav->isEnabled());
    rows.first();
    if (rows.rowCount() > 1) {
        QTest::mouseClick(nav->button(TDBNavigator::Last), Qt::LeftButton);
        EXPECT_EQ(rows.recNo(), rows.rowCount() - 1);
        EXPECT_FALSE(nav->button(TDBNavigator::Next)->isEnabled());
    }
    QTest::mouseClick(nav->button(TDBNavigator::First), Qt::LeftButton);
    EXPECT_EQ(rows.recNo(), 0);
}

TEST_F(ChangeForms, ButtonsAndKeysOfTheChangePagesOpenTheirWindows)
{
    startChangeFromBoq();
    TAlstFm *form = AlstFm;
    Dataset &top = form->page1->dataset();
    top.first();
    form->page1->syncGrid();

    // The change page's tool bar is a row of pictures, each naming its command in its tool tip.
    int pictures = 0;
    for (QToolButton *b : form->page1->ToPnl0->findChildren<QToolButton *>()) {
        if (b->isHidden() || b->parent() != form->page1->ToPnl0) continue;
        SCOPED_TRACE(b->objectName().toStdString());
        EXPECT_EQ(b->toolButtonStyle(), Qt::ToolButtonIconOnly);
        EXPECT_FALSE(b->icon().isNull());
        EXPECT_FALSE(b->toolTip().isEmpty());
        ++pictures;
    }
    EXPECT_EQ(pictures, 12);

    const Trigger topList[] = {
        {"AppcBtn", Qt::Key_unknown, "TInPutf", 8, 1},
        {"", Qt::Key_F2, "TInPutf", 8, 1},
        {"EdtcBtn", Qt::Key_unknown, "TInPutf", 8, 2},
        {"", Qt::Key_F3, "TInPutf", 8, 2},
        {"SumBtn2", Qt::Key_unknown, "TInPutf", 3, 2},
        {"", Qt::Key_F10, "TInPutf", 3, 2},
        {"rAcstCost", Qt::Key_unknown, "TInPutf", 2, 7},
        {"WgcBtn", Qt::Key_unknown, "TSudetaif", 5, -1},
        {"prtBtn1", Qt::Key_unknown, "TBfPrtf", 4, -1},
        {"", Qt::Key_Return, "TBlstFm", 1, -1},
    };
    for (const Trigger &t : topList) EXPECT_OPENS(form, form->page1->grid(), t);
    // The workbook of the whole change BOQ goes to the desktop.
    QTest::mouseClick(form->findChild<QToolButton *>(QStringLiteral("ExcelBtn1")), Qt::LeftButton);
    EXPECT_EQ(workbooks.size(), 1);
    Navigates(form->page1, "DBNav1", top);

    // The middle list's change page and the item sheet's, from inside.
    ModalScript script;
    script.then<TBlstFm>([&](TBlstFm *b) {
        b->page1->dataset().first();
        b->page1->syncGrid();
        const Trigger middle[] = {
            {"AppBtnc", Qt::Key_unknown, "TInPutf", 8, 1},
            {"EdtBtnc", Qt::Key_unknown, "TInPutf", 8, 2},
            {"SumBtn2", Qt::Key_unknown, "TInPutf", 3, 2},
            {"prtBtn1", Qt::Key_unknown, "TBfPrtf", 3, 4},
        };
        for (const Trigger &t : middle) EXPECT_OPENS(b->page1, b->page1->grid(), t);
        QTest::mouseClick(b->page1->findChild<QToolButton *>(QStringLiteral("ExclcBtn")), Qt::LeftButton);
        EXPECT_EQ(workbooks.size(), 2);
        Navigates(b->page1, "DBNav1", b->page1->dataset());
        b->page1->syncGrid();

        script.then<TSlstFm>([&](TSlstFm *s) {
            TChangeSheetPage *page = s->changePage;
            EXPECT_TRUE(page->isVisible());
            EXPECT_FALSE(s->GrdSlst->isVisible());
            const Trigger sheet[] = {
                {"CmLabr", Qt::Key_unknown, "TInPutf", 1, 2},
                {"rcCost", Qt::Key_unknown, "TInPutf", 2, 5},
                {"SmBtn1", Qt::Key_unknown, "TInPutf", 3, 2},
                {"", Qt::Key_F10, "TInPutf", 3, 2},
                {"", Qt::Key_F12, "TInPutf", 4, -1},
                {"prtBn1", Qt::Key_unknown, "TBfPrtf", 3, 2},
                {"cF5Btn", Qt::Key_unknown, "TInBsDtf", -1, 2},
                {"", Qt::Key_F6, "TInBsDtf", -1, 2},
            };
            for (const Trigger &t : sheet) EXPECT_OPENS(page, page->GrdScst, t);
            QTest::mouseClick(page->clExcl, Qt::LeftButton);
            EXPECT_EQ(workbooks.size(), 3);
            Navigates(page, "DBNav1", workModule->TScst);
            // F2 adds a typed row; Del takes it away again.
            const int rows = workModule->TScst.rowCount();
            QTest::keyClick(page->GrdScst, Qt::Key_F2);
            EXPECT_EQ(workModule->TScst.rowCount(), rows + 1);
            QTest::keyClick(page->GrdScst, Qt::Key_Delete);
            EXPECT_EQ(workModule->TScst.rowCount(), rows);
            s->closeStored();
        });
        QTest::keyClick(b->page1->grid(), Qt::Key_Return);
        b->close();
    });
    top.first();
    form->page1->syncGrid();
    QTest::keyClick(form->page1->grid(), Qt::Key_Return);
    ASSERT_TRUE(script.done());
}

// F1 on the change pages shows their own help pages, not the BOQ's; the
// change sheet's direction panel and popup are those of the BOQ page.
TEST_F(ChangeForms, HelpDirectionPanelAndPopupOfTheChangePages)
{
    tool_test::install(tool_test::fixturePath(), QStringLiteral("PageView.so"));
    tool_test::setWebServer(QString());
    startChangeFromBoq();
    QApplication::setActiveWindow(AlstFm);
    auto shown = [](QWidget *focus) {
        tool_test::clearCall();
        focus->setFocus();
        QTest::keyClick(focus, Qt::Key_F1);
        return tool_test::lastCall();
    };
    EXPECT_TRUE(shown(AlstFm->page1->grid()).endsWith(QLatin1String("cms01.htm"))) << tool_test::lastCall().toStdString();
    EXPECT_TRUE(shown(AlstFm->cGongSa).endsWith(QLatin1String("cms01.htm"))) << tool_test::lastCall().toStdString();
    inChangeSheet([&](TSlstFm *s) {
        TChangeSheetPage *page = s->changePage;
        for (QWidget *focus : {static_cast<QWidget *>(page->GrdScst), static_cast<QWidget *>(page->tScstGrd)}) {
            SCOPED_TRACE(focus->objectName().toStdString());
            EXPECT_TRUE(shown(focus).endsWith(QLatin1String("cms02.htm"))) << tool_test::lastCall().toStdString();
        }
        tool_test::clearCall();
        QTest::mouseClick(page->findChild<QToolButton *>(QStringLiteral("HelpBtn1")), Qt::LeftButton);
        EXPECT_TRUE(tool_test::lastCall().endsWith(QLatin1String("cms02.htm"))) << tool_test::lastCall().toStdString();

        ASSERT_EQ(page->enterDirection(), 2);
        QTest::mouseClick(page->DcPnl, Qt::LeftButton);
        EXPECT_EQ(page->enterDirection(), 1);
        EXPECT_EQ(page->DcPnl->text(), QStringLiteral("    Right"));
        EXPECT_EQ(page->DcPnl->toolTip(), QStringLiteral("진행방향"));

        const QPoint at = page->GrdScst->visualRect(page->GrdScst->model()->index(0, 1)).center();
        QContextMenuEvent menu(QContextMenuEvent::Mouse, at, page->GrdScst->viewport()->mapToGlobal(at));
        QApplication::sendEvent(page->GrdScst->viewport(), &menu);
        EXPECT_TRUE(s->PupMenu->isVisible());
        s->PupMenu->hide();
    });
}

// The one-row strips of the change pages show every column of the row, the
// total included: they are disabled, so a scroll bar could not reach it.
TEST_F(ChangeForms, TheCurrentRowStripsShowEveryColumn)
{
    startChangeFromBoq();
    auto whole = [](CurrentRowGrid *strip) {
        QApplication::processEvents();
        SCOPED_TRACE(strip->objectName().toStdString());
        EXPECT_GE(strip->viewport()->width(), strip->horizontalHeader()->length());
        EXPECT_EQ(strip->horizontalScrollBar()->maximum(), 0);
    };
    whole(AlstFm->page1->beforeGrid);
    whole(AlstFm->page1->differenceGrid);
    inChangeSheet([&](TSlstFm *s) { whole(s->changePage->bScstGrd); });
}

TEST_F(ChangeForms, ChangeSheetShowsUnitsAndAmountsAsWholeAsTheBoqPage)
{
    startChangeFromBoq();
    inChangeSheet([&](TSlstFm *s) {
        QTableView *after = s->changePage->GrdScst;
        const int unitText = after->fontMetrics().horizontalAdvance(QStringLiteral("TON"));
        EXPECT_GE(after->columnWidth(3), unitText + 4) << "a unit such as TON is cut";
        // The after-change side has the BOQ page's columns, at its widths.
        for (int c = 1; c <= 12; ++c) {
            if (c == 4) continue;   // the quantity is drawn one pixel wider here
            EXPECT_EQ(after->columnWidth(c), s->GrdSlst->columnWidth(c)) << "column " << c;
        }
    });
}

// A BOQ and a change BOQ of fifteen-digit figures and the widest unit read
// whole in every list, sheet and strip that shows them: no cell, label or
// field is cut.
TEST_F(ChangeForms, FifteenDigitFiguresReadWholeInTheListsAndSheets)
{
    const char *const figure = "123456789012345";
    for (const bool change : {false, true}) {
        SCOPED_TRACE(change ? "change BOQ" : "BOQ");
        QString savedTo;
        openDocument(change, QStringLiteral("fifteen"), &savedTo);
        TAlstFm *form = AlstFm;
        ASSERT_NE(form, nullptr);
        QString sql = QStringLiteral("update %1 set UNIT = 'TON', INO = 1, PCST11 = %2, LCST11 = 0, SCST11 = 0, "
                                     "PCST12 = %2, LCST12 = 0, SCST12 = 0, CSTTAL = %2")
                          .arg(change ? QStringLiteral("NCHNUS") : QStringLiteral("NDTAIL"), QLatin1String(figure));
        if (change)
            sql += QStringLiteral(", CNO = 1, PCTC11 = %1, LCTC11 = 0, SCTC11 = 0, PCTC12 = %1, LCTC12 = 0, "
                                  "SCTC12 = 0, CTCTAL = -%1")
                       .arg(QLatin1String(figure));
        RunSql(true, sql + QStringLiteral(" where ABFS <> 'S' or TAG in ('P', 'N')"));
        ASSERT_TRUE(CommitWork());
        LevelListPage *top = change ? form->page1 : form->page0;
        top->dataset().refresh();
        top->syncGrid();
        QApplication::processEvents();
        EXPECT_EQ(testing_support::CutTextsOf(form), "") << "top list";
        bool sheetSeen = false;
        ModalScript script;
        script.then<TBlstFm>([&](TBlstFm *b) {
            EXPECT_EQ(testing_support::CutTextsOf(b), "") << "middle list";
            script.then<TSlstFm>([&](TSlstFm *s) {
                sheetSeen = true;
                QApplication::processEvents();
                Dataset &items = change ? workModule->TScst : workModule->TSlst;
                for (int row = 0; row < items.rowCount(); ++row) {
                    items.setRecNo(row);
                    QApplication::processEvents();
                    EXPECT_EQ(testing_support::CutTextsOf(s), "") << "item sheet at row " << row;
                }
                s->closeStored();
            });
            LevelListPage *middle = change ? b->page1 : b->page0;
            middle->dataset().first();
            middle->syncGrid();
            QTest::keyClick(middle->grid(), Qt::Key_Return);
            b->close();
        });
        top->dataset().first();
        top->syncGrid();
        QTest::keyClick(top->grid(), Qt::Key_Return);
        ASSERT_TRUE(script.done());
        EXPECT_TRUE(sheetSeen);
        EXPECT_EQ(messages.join(u'|').toStdString(), "");
        form->close();
        QApplication::processEvents();
        messages.clear();   // the close asks before it ends the work
    }
}

TEST_F(ChangeForms, ChangeSheetCopiesRowsAndAppendsSpecialCharacters)
{
    // The special-character tool loads from the program folder.
    const QString tool = Path(QStringLiteral("SymbolPick.so"));
    QFile::remove(tool);
    ASSERT_TRUE(QFile::copy(testing_support::buildBinFolder() + QStringLiteral("SymbolPick.so"), tool));
    startChangeFromBoq();
    inChangeSheet([&](TSlstFm *s) {
        TChangeSheetPage *page = s->changePage;
        Dataset &items = workModule->TScst;
        ASSERT_EQ(items.rowCount(), 2);
        const QString totalBefore = page->totalsBar->cLCSTotA->text();
        const QString totalAfter = page->totalsBar->cLCSTotB->text();
        auto cursorOn = [&](int row, int column) {
            items.setRecNo(row);
            page->GrdScst->setFocus();
            page->GrdScst->setCurrentIndex(page->GrdScst->model()->index(row, column));
        };
        auto settle = [] {
            QTest::qWait(10);
            QApplication::processEvents();
        };

        // Alt+Z: a typed copy of name, specification and unit, both sides
        // empty, placed as F2 places a row; the cursor stays on the row
        // copied and the totals do not move.
        const struct {
            const char *name;
            bool insertMode;
            int row;             // the row copied, by its place in the grid
            const char *copied;  // its name
            int copyOrder, sourceOrder;
        } copies[] = {
            {"append mode", false, 0, "철근", 3, 1},
            {"insert mode", true, 1, "콘크리트", 2, 3},
        };
        for (const auto &c : copies) {
            SCOPED_TRACE(c.name);
            InsertMode = c.insertMode;
            const int before = items.rowCount();
            cursorOn(c.row, 1);
            QTest::keyClick(page->GrdScst, Qt::Key_Z, Qt::AltModifier);
            settle();
            EXPECT_EQ(items.rowCount(), before + 1);
            const QString name = QString::fromUtf8(c.copied);
            EXPECT_EQ(Count(QStringLiteral("ABFS = 'S' AND ACODE = 1 AND BCODE = 1 AND ODRF = %1 AND TAG = 'N' AND "
                                           "NAME = '%2' AND INO = 0 AND CNO = 0 AND PCST11 = 0 AND PCTC11 = 0 "
                                           "AND CSTTAL = 0 AND CTCTAL = 0")
                                .arg(c.copyOrder)
                                .arg(name)),
                      1)
                << Rows().join(u'\n').toStdString();
            EXPECT_EQ(Count(QStringLiteral("ABFS = 'S' AND ODRF = %1 AND NAME = '%2' AND INO > 0")
                                .arg(c.sourceOrder)
                                .arg(name)),
                      1);
            EXPECT_EQ(items.text(u"NAME").trimmed(), name) << "the cursor stays on the row copied";
            EXPECT_EQ(items.asInt(u"ODRF"), c.sourceOrder);
            EXPECT_EQ(page->totalsBar->cLCSTotA->text(), totalBefore);
            EXPECT_EQ(page->totalsBar->cLCSTotB->text(), totalAfter);
            EXPECT_TRUE(WorkModified());
        }
        InsertMode = false;
        // In move mode the key is refused.
        cursorOn(0, 1);
        QTest::keyClick(page->GrdScst, Qt::Key_F9);
        ASSERT_EQ(page->mode(), 1);
        EXPECT_FALSE(page->sClose1->isVisible()) << "no closing while rows may wait to be placed";
        const int rows = items.rowCount();
        QTest::keyClick(page->GrdScst, Qt::Key_Z, Qt::AltModifier);
        settle();
        EXPECT_EQ(items.rowCount(), rows);
        QTest::keyClick(page->GrdScst, Qt::Key_F9);
        ASSERT_EQ(page->mode(), 0);

        // F11 in the name column: the chosen character is appended to the
        // name and stored; in the quantity column nothing opens.
        cursorOn(0, 1);
        const QString name = items.text(u"NAME").trimmed();
        QString symbol;
        const bool picked = OpensModal<QDialog>([&] { QTest::keyClick(page->GrdScst, Qt::Key_F11); }, [&](QDialog *d) {
            ASSERT_EQ(d->objectName(), QStringLiteral("SymbolPick"));
            auto *tabs = d->findChild<QTabWidget *>();
            ASSERT_NE(tabs, nullptr);
            auto *table = qobject_cast<QTableWidget *>(tabs->currentWidget());
            ASSERT_NE(table, nullptr);
            table->setCurrentCell(0, 1);
            symbol = table->currentItem()->text();
            d->findChild<QPushButton *>(QStringLiteral("choose"))->click();
        });
        settle();
        ASSERT_TRUE(picked);
        ASSERT_FALSE(symbol.isEmpty());
        EXPECT_EQ(Count(QStringLiteral("ABFS = 'S' AND ODRF = 1 AND NAME = '%1'").arg(name + symbol)), 1)
            << Rows().join(u'\n').toStdString();
        EXPECT_EQ(page->GrdScst->currentIndex().column(), 1);
        cursorOn(0, 4);
        EXPECT_FALSE(OpensModal<QDialog>([&] { QTest::keyClick(page->GrdScst, Qt::Key_F11); }));
    });
}

namespace {

// The item sheet of "골조공사" (1-1) in the change BOQ, amounts not yet
// worked out (opening the sheet recalculates it): a material and a typed row
// on ratio slot 1 and the ratio row of that slot, a subtotal, a labour-priced
// row on slot 2 under it with its tool-loss row (3 % of labour, as expense),
// and the total.
void SeedChangeSheet()
{
    auto item = [](int order, const char *tag, double before, double after, double p, double l, double e) {
        ChangeRow r;
        r.ACODE = 1;
        r.BCODE = 1;
        r.ABFS = QStringLiteral("S");
        r.MVE = QStringLiteral("F");
        r.TAG = QString::fromLatin1(tag);
        r.ODRF = order;
        r.NAME = QStringLiteral("항목 %1").arg(order);
        r.INO = before;
        r.CNO = after;
        r.PCST11 = r.PCTC11 = p;
        r.LCST11 = r.LCTC11 = l;
        r.SCST11 = r.SCTC11 = e;
        return r;
    };
    auto rated = [](ChangeRow r, int slot, double p, double l, double e) {
        r.PRT[size_t(slot - 1)] = p;
        r.LRT[size_t(slot - 1)] = l;
        r.SRT[size_t(slot - 1)] = e;
        return r;
    };
    auto ratio = [&](int order, int slot, double p, double l, double e) {
        ChangeRow r = rated(item(order, "R", 1, 1, 0, 0, 0), slot, p, l, e);
        r.NORT = slot;
        return r;
    };
    auto sum = [&](int order, int kind) {
        ChangeRow r = item(order, "T", 0, 0, 0, 0, 0);
        r.ICD1 = kind;
        return r;
    };
    const std::vector<ChangeRow> rows{rated(item(1, "P", 2, 2.5, 1000.5, 300.25, 20), 1, 0.05, 0.02, 0.01),
                                      rated(item(2, "N", 1.5, 1.5, 333.33, 0, 7.77), 1, 0.05, 0.02, 0.01),
                                      ratio(3, 1, 0.05, 0.02, 0.01),
                                      sum(4, 1),
                                      rated(item(5, "N", 4, 3, 0, 125125.5, 0), 2, 0, 0, 0.03),
                                      ratio(6, 2, 0, 0, 0.03),
                                      sum(7, 2)};
    boq::InTransaction(boqforms::WorkDb(), [&](db::Transaction &tr) {
        boqforms::WorkDb().executeImmediate(tr, QStringLiteral("DELETE FROM NCHNUS WHERE ABFS = 'S' AND ACODE = 1 AND BCODE = 1"));
        for (const ChangeRow &r : rows) boq::InsertRow(boqforms::WorkDb(), tr, boq::DocTable::Change, r);
    });
}

// The amounts of both sides, as the grid holds them and as they are stored.
const char16_t *const kChangeAmounts[] = {u"INO",    u"PCST11", u"PCST12", u"LCST11", u"LCST12", u"SCST11",
                                          u"SCST12", u"CSTTAL", u"CNO",    u"PCTC11", u"PCTC12", u"LCTC11",
                                          u"LCTC12", u"SCTC11", u"SCTC12", u"CTCTAL", u"RECV"};

double ChangeValue(const ChangeRow &row, QStringView field)
{
    return rollup::detail::ValueOf(row, rollup::detail::ColumnOf(field.toLatin1().toStdString())).toDouble();
}

// What the change sheet stores and shows is what a recalculation of the
// whole sheet from the database stores and shows: that recalculation finds
// nothing to change.
void ExpectWholeChangeRecalcAgrees(TChangeSheetPage *page, const boq::SheetScope &scope)
{
    const std::vector<boq::ChangeSheetRow> stored = boq::ReadChangeSheet(boqforms::WorkDb(), scope);
    Dataset &items = dMf->TScst;
    ASSERT_EQ(items.rowCount(), int(stored.size()));
    for (int i = 0; i < items.rowCount(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(items.rowKey(i), stored[size_t(i)].key);
        for (const char16_t *field : kChangeAmounts)
            EXPECT_EQ(items.valueAt(i, items.fieldIndex(field)).toDouble(), ChangeValue(stored[size_t(i)].row, field))
                << QString::fromUtf16(field).toStdString();
    }
    const rollup::ChangeLevelTotals whole = boq::CalcChangeSheetTotals(boqforms::WorkDb(), scope);
    const std::vector<boq::ChangeSheetRow> after = boq::ReadChangeSheet(boqforms::WorkDb(), scope);
    ASSERT_EQ(after.size(), stored.size());
    for (size_t i = 0; i < after.size(); ++i)
        EXPECT_TRUE(after[i].row == stored[i].row) << "row " << i << " changed in the whole recalculation";
    EXPECT_TRUE(page->totalsBar->totals() == whole);
    EXPECT_EQ(page->totalsBar->cLCSTotA->text(), boq::ChangeAmountText(whole.T));
    EXPECT_EQ(page->totalsBar->cLCSTotB->text(), boq::ChangeAmountText(whole.TC));
    EXPECT_EQ(page->totalsBar->cLCSTBGo->text(), boq::ChangeAmountText(whole.TC - whole.T));
}

} // namespace

TEST_F(ChangeForms, EnterOnTheChangeSheetStoresWhatTheWholeRecalculationStores)
{
    enum class Side { Changed, Initial };
    struct Case {
        const char *name;
        Side side;
        int row, column;   // the column of the side's grid
        const char *typed;
        const char16_t *field;
        int follows;   // a ratio or sum row whose amount the value moves
        std::function<void(Dataset &)> unlike;   // leaves the grid unlike the stored sheet
    };
    const Case cases[] = {
        {"changed quantity", Side::Changed, 0, 4, "3.25", u"CNO", 2, {}},
        {"changed material price", Side::Changed, 1, 5, "444.4", u"PCTC11", 3, {}},
        {"initial quantity of three places", Side::Initial, 0, 0, "1.755", u"INO", 2, {}},
        {"initial labour price", Side::Initial, 1, 3, "55.5", u"LCST11", 3, {}},
        {"changed quantity under the subtotal", Side::Changed, 4, 4, "6", u"CNO", 5, {}},
        {"initial labour price under the subtotal", Side::Initial, 4, 3, "130000", u"LCST11", 5, {}},
        {"changed expense price, the grid filtered", Side::Changed, 1, 9, "12.5", u"SCTC11", 3,
         [](Dataset &ds) {
             ds.setFilter([](const RowRef &) { return true; });
             ds.setFiltered(true);
         }},
        {"initial quantity, the rows out of their order", Side::Initial, 1, 0, "2.5", u"INO", 2,
         [](Dataset &ds) { ds.patchStored(0, ds.fieldIndex(u"ODRF"), 99); }},
    };
    startChangeFromBoq();
    SeedChangeSheet();
    rollup::ChangeLevelTotals last;
    inChangeSheet([&](TSlstFm *s) {
        TChangeSheetPage *page = s->changePage;
        Dataset &items = workModule->TScst;
        ASSERT_EQ(items.rowCount(), 7);
        {
            SCOPED_TRACE("as opened");
            ExpectWholeChangeRecalcAgrees(page, s->scope());
        }
        for (const Case &c : cases) {
            SCOPED_TRACE(c.name);
            const bool changed = c.side == Side::Changed;
            const int followField = items.fieldIndex(changed ? u"CTCTAL" : u"CSTTAL");
            const double followBefore = items.valueAt(c.follows, followField).toDouble();
            const rollup::ChangeLevelTotals totalsBefore = page->totalsBar->totals();
            if (c.unlike) c.unlike(items);
            items.setRecNo(c.row);
            QTableView *grid = changed ? page->GrdScst : static_cast<QTableView *>(page->tScstGrd);
            grid->setFocus();
            grid->setCurrentIndex(grid->model()->index(changed ? c.row : 0, c.column));
            const QString typed = QString::fromLatin1(c.typed);
            QWidget *editor = nullptr;
            if (changed) {
                // The first key opens the cell's editor.
                QTest::keyClicks(grid, typed.left(1));
                editor = QApplication::focusWidget();
                ASSERT_NE(editor, grid) << "typing opens the cell editor";
                QTest::keyClicks(editor, typed.mid(1));
            } else {
                // F2 opens it on what the cell holds; the typed value replaces it.
                QTest::keyClick(grid, Qt::Key_F2);
                editor = QApplication::focusWidget();
                ASSERT_NE(editor, grid) << "F2 opens the cell editor";
                QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
                QTest::keyClicks(editor, typed);
            }
            int resets = 0;
            auto watch = QObject::connect(&items, &Dataset::resetDone, [&] { ++resets; });
            QTest::keyClick(editor, Qt::Key_Return);
            QTest::qWait(20);
            QApplication::processEvents();
            QObject::disconnect(watch);
            if (c.unlike) {
                EXPECT_GT(resets, 0) << "a grid unlike the stored sheet is read again";
                items.setFiltered(false);
            } else {
                EXPECT_EQ(resets, 0) << "the grid shows the rows that changed without reading the sheet again";
            }
            const std::vector<boq::ChangeSheetRow> stored = boq::ReadChangeSheet(boqforms::WorkDb(), s->scope());
            ASSERT_EQ(stored.size(), 7u);
            EXPECT_EQ(ChangeValue(stored[size_t(c.row)].row, c.field), QString::fromLatin1(c.typed).toDouble());
            EXPECT_NE(items.valueAt(c.follows, followField).toDouble(), followBefore)
                << "the ratio or sum row follows the value";
            EXPECT_FALSE(page->totalsBar->totals() == totalsBefore);
            EXPECT_TRUE(WorkModified());
            ExpectWholeChangeRecalcAgrees(page, s->scope());
        }
        last = page->totalsBar->totals();
    });
    // The work type above the sheet carries the totals of both sides.
    db::Query &q = RunSql(false, QStringLiteral("select PCST11, LCST11, SCST11, PCTC11, LCTC11, SCTC11 from NCHNUS "
                                                "where ABFS = 'B' and ACODE = 1 and BCODE = 1"));
    ASSERT_FALSE(q.eof());
    const Money expected[] = {last.P, last.L, last.S, last.PC, last.LC, last.SC};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(Money::fromDouble(q.toDouble(i)), expected[i]) << i;
    q.close();
}

// A changed quantity whose amount, or the whole change BOQ's after total,
// would leave the money range is refused naming the value on the after
// side, and nothing of it is kept: not the quantity, not an amount, not the
// list's totals.
TEST_F(ChangeForms, AChangedQuantityBeyondTheMoneyRangeIsRefusedAndNothingIsKept)
{
    const struct {
        const char *name;
        double elsewhere;   // the after material amount of an item of another list
        const char *typed;
        const char *told;
    } cases[] = {
        {"the row's amount", 0, "4", "변경후 재료비 금액 값이 너무 커서"},
        {"the list's after total", 0, "3", "변경후 합계 값이 너무 커서"},
        {"the document's after total", 400000000000000, "2", "변경후 공사 전체의 재료비 값이 너무 커서"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        if (AlstFm) {
            BoqDocument().setModified(false);
            AlstFm->QuitBtnClick();
            QApplication::processEvents();
        }
        startChangeFromBoq();
        SeedChangeSheet();
        RunSql(true, QStringLiteral("update NCHNUS set CNO = 1, PCTC11 = 300000000000000 where ABFS = 'S' "
                                    "and ACODE = 1 and BCODE = 1 and ODRF = 1"));
        RunSql(true, QStringLiteral("update NCHNUS set CNO = 1, PCTC11 = ?, PCTC12 = ?, CTCTAL = ? "
                                    "where ABFS = 'S' and ACODE = 2"),
               {c.elsewhere, c.elsewhere, c.elsewhere});
        ASSERT_TRUE(CommitWork());
        inChangeSheet([&](TSlstFm *s) {
            TChangeSheetPage *page = s->changePage;
            Dataset &items = workModule->TScst;
            ASSERT_EQ(items.rowCount(), 7);
            const rollup::ChangeLevelTotals totalsBefore = page->totalsBar->totals();
            const double amountBefore = items.valueAt(0, items.fieldIndex(u"PCTC12")).toDouble();
            messages.clear();
            items.setRecNo(0);
            QTableView *grid = page->GrdScst;
            grid->setFocus();
            grid->setCurrentIndex(grid->model()->index(0, 4));
            QTest::keyClicks(grid, QString::fromLatin1(c.typed));
            QWidget *editor = QApplication::focusWidget();
            ASSERT_NE(editor, grid) << "typing opens the cell editor";
            QTest::keyClick(editor, Qt::Key_Return);
            QApplication::processEvents();
            if (QWidget *open = QApplication::focusWidget(); open && open != grid) QTest::keyClick(open, Qt::Key_Escape);
            QApplication::processEvents();
            ASSERT_FALSE(messages.isEmpty()) << "the refusal was not told";
            EXPECT_TRUE(messages.front().startsWith(QString::fromUtf8(c.told))) << messages.front().toStdString();
            const std::vector<boq::ChangeSheetRow> stored = boq::ReadChangeSheet(boqforms::WorkDb(), s->scope());
            ASSERT_EQ(stored.size(), 7u);
            EXPECT_EQ(stored[0].row.CNO, 1);
            EXPECT_EQ(stored[0].row.PCTC12, amountBefore);
            EXPECT_EQ(items.valueAt(0, items.fieldIndex(u"CNO")).toDouble(), 1);
            EXPECT_TRUE(page->totalsBar->totals() == totalsBefore);
        });
    }
}

// The difference strip shows a changed quantity's difference to the places
// the quantity is kept at, typed in the grid and stepped onto.
TEST_F(ChangeForms, DifferenceStripShowsAFractionalQuantityChange)
{
    struct Case {
        double delta;
        const char *shown;
    } cases[] = {{-0.25, "-0.25"}, {0.5, "0.5"}, {1234.125, "1,234.125"}, {0, "0"}};
    startChangeFromBoq();
    SeedChangeSheet();
    inChangeSheet([&](TSlstFm *s) {
        TChangeSheetPage *page = s->changePage;
        Dataset &items = workModule->TScst;
        const double initial = items.valueAt(0, items.fieldIndex(u"INO")).toDouble();
        for (const Case &c : cases) {
            SCOPED_TRACE(c.shown);
            items.setRecNo(0);
            page->GrdScst->setFocus();
            page->GrdScst->setCurrentIndex(page->GrdScst->model()->index(0, 4));
            const QString typed = QString::number(initial + c.delta, 'f', 3);
            QTest::keyClicks(page->GrdScst, typed.left(1));
            QWidget *editor = QApplication::focusWidget();
            ASSERT_NE(editor, page->GrdScst);
            QTest::keyClicks(editor, typed.mid(1));
            QTest::keyClick(editor, Qt::Key_Return);
            QTest::qWait(20);
            QApplication::processEvents();
            items.setRecNo(1);
            items.setRecNo(0);
            QApplication::processEvents();
            EXPECT_EQ(page->bScstGrd->model()->index(0, 0).data().toString().trimmed(), QString::fromLatin1(c.shown));
        }
    });
}

// The one-line grid of the initial side takes no key on a sum row, not even
// in a cell editor opened there by the mouse.
// With the work database lost under the open change sheet, each command that
// reads or writes it says so once, in Korean, and the sheet stays open with
// its rows.
TEST_F(ChangeForms, CommandsOnALostWorkDatabaseKeepTheChangeSheet)
{
    startChangeFromBoq();
    inChangeSheet([&](TSlstFm *s) {
        TChangeSheetPage *page = s->changePage;
        NoExceptionLeavesHandlers guard;
        const auto key = [page](Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
            return [page, k, m] { QTest::keyClick(page->GrdScst, k, m); };
        };
        const UserCommand commands[] = {
            {"Delete", key(Qt::Key_Delete), 1},
            {"Alt+R", key(Qt::Key_R, Qt::AltModifier)},
            {"공량산출", [page] { page->CmLabr->click(); }},
            {"비율산", [page] { page->cF8Btn->click(); }},
        };
        Dataset &items = workModule->TScst;
        const int rows = items.rowCount();
        items.first();
        page->GrdScst->setFocus();
        page->GrdScst->setCurrentIndex(page->GrdScst->model()->index(0, 1));
        answer = true;
        workModule->database().detach();
        ExpectEachFailureToldOnce(commands, messages, kFailedDbWork, [&] {
            EXPECT_TRUE(s->isVisible());
            EXPECT_EQ(items.rowCount(), rows);
        });
        workModule->Connect();
    });
    EXPECT_EQ(Count(QStringLiteral("ABFS = 'S' and ACODE = 1 and BCODE = 1")), 2);
}

// A change sheet opened on a lost work database tells it once and stays open.
TEST_F(ChangeForms, AChangeSheetOpenedOnALostWorkDatabaseIsToldOnce)
{
    startChangeFromBoq();
    NoExceptionLeavesHandlers guard;
    ModalScript script;
    script.then<TBlstFm>([&](TBlstFm *b) {
        script.then<TSlstFm>([&](TSlstFm *s) {
            EXPECT_TRUE(s->isVisible());
            EXPECT_EQ(messages.size(), 1) << messages.join(u'|').toStdString();
            workModule->Connect();
            s->closeStored();
        });
        b->page1->dataset().first();
        b->page1->syncGrid();
        messages.clear();
        workModule->database().detach();
        QTest::keyClick(b->page1->grid(), Qt::Key_Return);
        b->close();
    });
    AlstFm->page1->dataset().first();
    AlstFm->page1->syncGrid();
    QTest::keyClick(AlstFm->page1->grid(), Qt::Key_Return);
    ASSERT_TRUE(script.done());
}

TEST_F(ChangeForms, AnEditorOnASumRowOfTheInitialSideTakesNoKey)
{
    startChangeFromBoq();
    SeedChangeSheet();
    inChangeSheet([&](TSlstFm *s) {
        TChangeSheetPage *page = s->changePage;
        Dataset &items = workModule->TScst;
        ASSERT_EQ(items.rowCount(), 7);
        items.setRecNo(3);
        ASSERT_EQ(items.text(u"TAG").trimmed(), u"T");
        page->tScstGrd->setFocus();
        const QModelIndex cell = page->tScstGrd->model()->index(0, 0);
        page->tScstGrd->setCurrentIndex(cell);
        page->tScstGrd->edit(cell);
        QWidget *editor = QApplication::focusWidget();
        ASSERT_NE(editor, page->tScstGrd) << "the editor is open";
        QTest::keyClicks(editor, QStringLiteral("9"));
        QTest::keyClick(editor, Qt::Key_Return);
        QTest::qWait(20);
        QApplication::processEvents();
        const std::vector<boq::ChangeSheetRow> stored = boq::ReadChangeSheet(boqforms::WorkDb(), s->scope());
        ASSERT_EQ(stored.size(), 7u);
        EXPECT_EQ(ChangeValue(stored[3].row, u"INO"), 0.0);
        EXPECT_EQ(items.valueAt(3, items.fieldIndex(u"INO")).toDouble(), 0.0);
    });
}

TEST(ChildPlacement, WindowsAreShiftedIntoTheScreenAndCutOnlyWhenLarger)
{
    const QRect screen(0, 0, 1280, 1024);
    const struct {
        QRect rect, expected;
    } cases[] = {
        {{8, 200, 1110, 800}, {8, 200, 1110, 800}},     // inside: unchanged
        {{8, 300, 1110, 782}, {8, 242, 1110, 782}},     // 58 px below the screen: shifted up
        {{600, 100, 900, 500}, {380, 100, 900, 500}},   // off the right edge: shifted left
        {{-20, -10, 300, 200}, {0, 0, 300, 200}},       // above and left of it
        {{0, 100, 1400, 1200}, {0, 0, 1280, 1024}},     // larger than the screen: cut to it
    };
    for (const auto &c : cases) EXPECT_EQ(boqforms::KeptOnScreen(c.rect, screen), c.expected) << c.rect.y();
}

TEST_F(ChangeForms, SmallDialogsKeepTheSizeTheirCallerGives)
{
    TInPutf dialog;
    const struct {
        boq::DialogPageSetup setup;
    } cases[] = {{boq::SumMenuSetup(true)}, {boq::PremiumRateSetup(2)}, {boq::BulkAdjustSetup(7)},
                 {boq::PriceSourceSetup({})}};
    for (const auto &c : cases) {
        dialog.applySetup(c.setup);
        dialog.show();
        QApplication::processEvents();
        EXPECT_EQ(dialog.size(), c.setup.size) << c.setup.page;
        dialog.hide();
    }
}

TEST_F(ChangeForms, LineEntryFieldsShowThousandsSeparators)
{
    TInPutf dialog;
    boq::ChangeLineEntry e = boq::NewChangeLineEntry();
    e.before.quantity = 1234.5;
    e.before.material = 1250000;
    e.material = 1300000;
    dialog.setChangeEntry(e, 0, true);
    EXPECT_EQ(dialog.changeLine->cEditNo->text(), QStringLiteral("1,234.5"));
    EXPECT_EQ(dialog.changeLine->cEditCST11->text(), QStringLiteral("1,250,000"));
    EXPECT_EQ(dialog.changeLine->cEditCSTOc->text(), QStringLiteral("1,300,000"));
    EXPECT_EQ(dialog.changeLine->entry().material, 1300000);

    boq::LineEntry line;
    line.material = 98765;
    dialog.setEntry(line);
    EXPECT_EQ(dialog.EdtPCST12->text(), QStringLiteral("98,765"));
    EXPECT_EQ(dialog.entry().material, 98765);
    dialog.EdtLCST12->setText(QStringLiteral("4500000"));
    Q_EMIT dialog.EdtLCST12->editingFinished();
    EXPECT_EQ(dialog.EdtLCST12->text(), QStringLiteral("4,500,000"));
    EXPECT_EQ(dialog.EdtCSTTAL->text(), QStringLiteral("4,598,765"));
}

} // namespace

static QByteArray FileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST_F(ChangeForms, QuittingANewChangeBoqNeverWritesOverItsSourceBoq)
{
    const QByteArray source = FileBytes(jaxo);
    ASSERT_FALSE(source.isEmpty());
    startChangeFromBoq();
    TAlstFm *form = AlstFm;

    // 증감: material -7 % over the whole change BOQ.
    ModalScript script;
    script.then<TInPutf>([](TInPutf *d) {
        auto *page = qobject_cast<TBulkPage *>(d->page(2));
        ASSERT_NE(page, nullptr);
        page->BulGrupItems->button(0)->setChecked(true);
        page->EdtBiul->setText(QStringLiteral("-7"));
        QTest::mouseClick(page->mOk2, Qt::LeftButton);
    });
    QTest::mouseClick(form->rAcstCost, Qt::LeftButton);
    ASSERT_TRUE(script.done());
    ASSERT_TRUE(WorkModified());

    // 종료 -> 예: the untitled change BOQ asks for a name; cancelled, it asks
    // whether to quit unsaved: on No the window stays and nothing is written.
    saveAs.clear();
    messages.clear();
    goOn = false;
    QTest::mouseClick(form->QuitBtn, Qt::LeftButton);
    QApplication::processEvents();
    goOn = true;
    EXPECT_EQ(messages.value(1), UnsavedGoOnQuestion(Replacing::Quit));
    EXPECT_EQ(saveDialogs, 1);
    EXPECT_EQ(filters.last(), QStringLiteral("변경내역서 (*.Cms)"));
    ASSERT_EQ(AlstFm, form);
    EXPECT_EQ(FileBytes(jaxo), source);

    // Saved as: the source BOQ's name is refused; another document of the
    // same kind is replaced only after a Yes.
    const QString other = Path(QStringLiteral("다른변경.Cms"));
    {
        QFile f(other);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("another document");
    }
    const struct {
        const char *name;
        QString chosen;
        bool yes;            // the answer to the replace question
        bool saved;
        const char *message; // part of the last message
    } saves[] = {
        {"the source BOQ", jaxo, true, false, "내역서 파일(.Jaxo)의 이름입니다"},
        {"the source BOQ, other case", Path(QStringLiteral("원안.JAXO")), true, false, "변경내역서는 .Cms 파일로만"},
        {"another change BOQ, No", other, false, false, "같은 이름의 파일이 이미 있습니다"},
        {"another change BOQ, Yes", other, true, true, "같은 이름의 파일이 이미 있습니다"},
    };
    for (const auto &c : saves) {
        SCOPED_TRACE(c.name);
        messages.clear();
        saveAs = c.chosen;
        answer = c.yes;
        BoqDocument().setModified(true);
        QTest::mouseClick(form->SaveAsc, Qt::LeftButton);
        answer = true;
        EXPECT_TRUE(messages.join(u'|').contains(QString::fromUtf8(c.message))) << messages.join(u'|').toStdString();
        EXPECT_EQ(FileBytes(jaxo), source);
        EXPECT_EQ(FileBytes(other) == "another document", !c.saved);
        EXPECT_EQ(WorkFileName(), c.saved ? other : boq::UntitledChangeName());
        EXPECT_EQ(WorkModified(), !c.saved);
    }
    boqfile::ChangeDocumentFile written;
    ASSERT_TRUE(written.load(other));
    EXPECT_EQ(written.rowCount(), Count(QStringLiteral("1 = 1")));

    // Named now, the quit saves over the change BOQ's own file only.
    BoqDocument().setModified(true);
    QTest::mouseClick(form->QuitBtn, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(AlstFm, nullptr);
    EXPECT_EQ(saveDialogs, 5);
    EXPECT_EQ(FileBytes(jaxo), source);
}

// Rows typed into the cost statement are part of the document: stored by
// its close button, or on Yes when the window is closed otherwise, they are
// saved with the rest by 종료 -> 예 on the list. A statement only looked at,
// or let go on No, is no change: the document it was built for stays as its
// file has it, and the quit writes nothing.
TEST_F(ChangeForms, CostStatementTypedAndClosedIsSavedByTheQuit)
{
    struct Case {
        const char *name;
        bool change;
        bool typed;      // 5000 typed into row 2
        bool closeBox;   // closed with the window's own X, which asks
        bool yes;        // the answer to it
    } cases[] = {
        {"change BOQ, close button", true, true, false, true},
        {"BOQ, looked at, close button", false, false, false, true},
        {"BOQ, close box, No", false, true, true, false},
        {"BOQ, close box, Yes", false, true, true, true},
    };
    // The change BOQ first: the BOQ's statement would come along.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QString saved;
        ASSERT_NO_FATAL_FAILURE(openDocument(c.change, QStringLiteral("변경원가"), &saved));
        TAlstFm *form = AlstFm;
        ASSERT_FALSE(WorkModified());

        // Row 2 (indirect material) gets 5000 typed in its amount column.
        ModalScript script;
        script.then<TSudetaif>([&](TSudetaif *w) {
            CostStatementPage *page = c.change ? w->changeCostPage() : w->costPage();
            THStringGrid *grid = page->grid();
            EXPECT_FALSE(WorkModified()) << "the statement built for the window is not stored by showing it";
            if (c.typed) {
                grid->setFocus();
                grid->setCurrentCell(1, 2);
                QTest::keyClicks(grid, QStringLiteral("5"));
                QWidget *editor = QApplication::focusWidget();
                ASSERT_NE(editor, grid) << "typing opens the cell editor";
                QTest::keyClicks(editor, QStringLiteral("000"));
                QTest::keyClick(editor, Qt::Key_Return);
                QApplication::processEvents();
                EXPECT_EQ(page->statement().cell(2, 2).trimmed(), QStringLiteral("5,000"));
            }
            messages.clear();
            answer = c.yes;
            QTest::mouseClick(c.closeBox ? static_cast<QAbstractButton *>(w->mExit0) : page->closeButton(),
                              Qt::LeftButton);
            answer = true;
            EXPECT_EQ(messages.join(u'|').contains(QStringLiteral("원가계산서에 고친 내용이 있습니다")), c.closeBox);
        });
        QTest::mouseClick(c.change ? form->WgcBtn : form->WgaBtn, Qt::LeftButton);
        ASSERT_TRUE(script.done());
        const bool stored = c.typed && c.yes;
        EXPECT_EQ(WorkModified(), stored);

        const QByteArray before = FileBytes(saved);
        messages.clear();
        QTest::mouseClick(form->QuitBtn, Qt::LeftButton);
        QApplication::processEvents();
        ASSERT_EQ(AlstFm, nullptr) << messages.join(u'|').toStdString();
        if (!stored) {
            EXPECT_EQ(messages, QStringList{QStringLiteral(" 작업을 종료하겠습니까 ??")});
            EXPECT_EQ(FileBytes(saved), before) << "nothing changed, nothing written";
            continue;
        }

        std::vector<std::pair<int, double>> statement;   // ODRF, amount of the statement rows
        auto collect = [&](const auto &doc) {
            for (qsizetype i = 0; i < doc.rowCount(); ++i) {
                const auto row = doc.row(i);
                if (row.ABFS == u"W" && row.TAG == u"E") statement.push_back({row.ODRF, row.CSTTAL});
            }
        };
        ASSERT_NO_FATAL_FAILURE(ReadSaved(c.change, saved, collect));
        EXPECT_EQ(statement.size(), 29u);
        EXPECT_NE(std::find(statement.begin(), statement.end(), std::pair<int, double>{2, 5000}), statement.end());
    }
}

// The project name lives in the document's header, not in a row: changed
// alone, however it was entered, it is still saved by the quit.
TEST_F(ChangeForms, AProjectNameChangedAloneIsSavedByTheQuit)
{
    struct Case {
        const char *name;
        bool change;
        bool pasted;
    } cases[] = {
        {"change BOQ, typed", true, false},
        {"BOQ, typed", false, false},
        {"BOQ, pasted", false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QString saved;
        ASSERT_NO_FATAL_FAILURE(openDocument(c.change, QStringLiteral("이름만"), &saved));
        TAlstFm *form = AlstFm;
        QLineEdit *field = c.change ? form->cGongSa : form->dGongSa;
        const QString expected = field->text() + QStringLiteral("2");
        field->setFocus();
        QTest::keyClick(field, Qt::Key_End);
        if (c.pasted) {
            QApplication::clipboard()->setText(QStringLiteral("2"));
            QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
        } else {
            QTest::keyClicks(field, QStringLiteral("2"));
        }
        ASSERT_EQ(field->text(), expected);

        QTest::mouseClick(form->QuitBtn, Qt::LeftButton);
        QApplication::processEvents();
        ASSERT_EQ(AlstFm, nullptr) << messages.join(u'|').toStdString();
        ASSERT_NO_FATAL_FAILURE(
            ReadSaved(c.change, saved, [&](const auto &doc) { EXPECT_EQ(doc.projectName(), expected); }));
    }
}

// A document's size and its header are checked before the file is read
// whole, under the wait window, which stands before the reading starts.
TEST_F(ChangeForms, OversizedOrCutDocumentsAreRefusedUnderTheWaitWindow)
{
    // A header announcing three rows before two rows, the second damaged:
    // the header gives the file away before any row is looked at.
    const auto cut = [](auto header, auto row, const QString &path) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(header.data(), header.kSize);
        f.write(row.data(), row.kSize);
        row.bytes[docrec::kOffNAME] = 200;   // a length past the field
        f.write(row.data(), row.kSize);
    };
    // A file past the bound, as sparse zeros.
    const auto huge = [](qint64 recordSize, const QString &path) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_TRUE(f.resize((boqfile::detail::kMaxDocumentRows + 2) * recordSize));
    };
    const QString cutJaxo = Path(QStringLiteral("잘림.Jaxo")), cutCms = Path(QStringLiteral("잘림.Cms"));
    const QString hugeJaxo = Path(QStringLiteral("큰.Jaxo")), hugeCms = Path(QStringLiteral("큰.Cms"));
    // Figures of four digits and more read with their thousands separated.
    const QString cutLongJaxo = Path(QStringLiteral("많이잘림.Jaxo"));
    cut(TBoqFileRec::header(QStringLiteral("X"), 3), TBoqFileRec{}, cutJaxo);
    cut(TBoqFileRec::header(QStringLiteral("X"), 1200), TBoqFileRec{}, cutLongJaxo);
    cut(TChangeFileRec::header(QStringLiteral("X"), 3), TChangeFileRec{}, cutCms);
    huge(TBoqFileRec::kSize, hugeJaxo);
    huge(TChangeFileRec::kSize, hugeCms);

    const struct {
        const char *name;
        bool change;
        const char *button;
        QString file;
        const char *message;
    } cases[] = {
        {"BOQ open, cut", false, "OpnBtn0", cutJaxo, "파일이 잘려 있어 열 수 없습니다. (자료 3개 중 2개만 남아 있음)"},
        {"BOQ open, cut, 1,200 rows announced", false, "OpnBtn0", cutLongJaxo,
         "파일이 잘려 있어 열 수 없습니다. (자료 1,200개 중 2개만 남아 있음)"},
        {"BOQ open, too large", false, "OpnBtn0", hugeJaxo, "파일이 너무 커서 열 수 없습니다."},
        {"change BOQ open, cut", true, "OpnBtn2", cutCms, "파일이 잘려 있어 열 수 없습니다. (자료 3개 중 2개만 남아 있음)"},
        {"change BOQ open, too large", true, "OpnBtn2", hugeCms, "문서 파일은 자료 500,000개"},
        {"change BOQ start, too large", true, "NewBtnc", hugeJaxo, "파일이 너무 커서 열 수 없습니다."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QTest::mouseClick(c.change ? window->mBtnB : window->mBtnA, Qt::LeftButton);
        ASSERT_NE(AlstFm, nullptr);
        messages.clear();
        openName = c.file;
        {
            WaitShown spy(messages);
            QTest::mouseClick(AlstFm->findChild<QToolButton *>(QString::fromLatin1(c.button)), Qt::LeftButton);
        }
        ASSERT_EQ(messages.size(), 2) << messages.join(u'|').toStdString();
        EXPECT_EQ(messages[0], QStringLiteral("<wait>")) << "the wait window stands before the file is read";
        EXPECT_TRUE(messages[1].contains(QString::fromUtf8(c.message))) << messages[1].toStdString();
        EXPECT_EQ(SprSfm, nullptr);
        EXPECT_EQ(WorkFileName(), c.change ? boq::UntitledChangeName() : QStringLiteral("이름없음.Jaxo"));
        BoqDocument().setModified(false);
        AlstFm->QuitBtnClick();
        QApplication::processEvents();
    }
}

// A text code page 949 cannot read shows U+FFFD; saved again without an
// edit, it keeps the bytes the file held, whatever else was edited.
TEST_F(ChangeForms, UnreadableTextKeepsItsBytesThroughASave)
{
    // "철근" of the seeded BOQ becomes 가, a byte no CP949 text holds, 가.
    boqfile::BoqDocumentFile seeded;
    ASSERT_TRUE(seeded.load(jaxo));
    const QString damaged = Path(QStringLiteral("깨진글자.Jaxo"));
    QByteArray field(1 + docrec::kWidthNAME, '\0');
    field[0] = 5;
    field.replace(1, 5, QByteArray("\xB0\xA1\xFF\xB0\xA1", 5));
    {
        QFile f(damaged);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        TBoqFileRec header = TBoqFileRec::header(QStringLiteral("APT"), int(seeded.rowCount()));
        f.write(header.data(), header.kSize);
        for (qsizetype i = 0; i < seeded.rowCount(); ++i) {
            TBoqFileRec rec = seeded.rowRecord(i);
            if (rec.toRow().NAME == QStringLiteral("철근"))
                std::memcpy(rec.bytes.data() + docrec::kOffNAME, field.constData(), size_t(field.size()));
            f.write(rec.data(), rec.kSize);
        }
    }

    QTest::mouseClick(window->mBtnA, Qt::LeftButton);
    ASSERT_NE(AlstFm, nullptr);
    TAlstFm *form = AlstFm;
    openName = damaged;
    QTest::mouseClick(form->OpnBtn0, Qt::LeftButton);
    ASSERT_EQ(WorkFileName(), damaged) << messages.join(u'|').toStdString();
    EXPECT_TRUE(messages.isEmpty()) << "kept bytes need no word";
    db::Query &q = RunSql(false, QStringLiteral("select NAME from NDTAIL where ODRF = 1 and ABFS = 'S' and ACODE = 1"));
    const QString shown = q.text(0).trimmed();
    q.close();
    EXPECT_EQ(shown, QStringLiteral("가\uFFFD가"));

    // Another edit: the project name, typed; then 저장.
    form->dGongSa->setFocus();
    QTest::keyClick(form->dGongSa, Qt::Key_End);
    QTest::keyClicks(form->dGongSa, QStringLiteral("2"));
    ASSERT_TRUE(BoqDocument().differsFromFile(form->dGongSa->text()));
    QTest::mouseClick(form->SavBtn0, Qt::LeftButton);
    EXPECT_FALSE(BoqDocument().differsFromFile(form->dGongSa->text())) << messages.join(u'|').toStdString();

    boqfile::BoqDocumentFile saved;
    ASSERT_TRUE(saved.load(damaged));
    EXPECT_EQ(saved.projectName(), QStringLiteral("APT2"));
    int kept = 0;
    for (qsizetype i = 0; i < saved.rowCount(); ++i) {
        const TBoqFileRec &rec = saved.rowRecord(i);
        if (QByteArray(rec.data() + docrec::kOffNAME, int(field.size())) == field) ++kept;
    }
    EXPECT_EQ(kept, 1) << "the unread bytes are written back as they were";

    // The same text read from other bytes in another row: neither can be
    // told apart on the save, and the user is told so on opening.
    {
        QFile f(damaged);
        ASSERT_TRUE(f.open(QIODevice::Append));
        TBoqFileRec other = saved.rowRecord(0);
        std::memcpy(other.bytes.data() + docrec::kOffNAME, field.constData(), size_t(field.size()));
        other.bytes[docrec::kOffNAME + 3] = char(0x80);
        f.write(other.data(), other.kSize);
    }
    messages.clear();
    BoqDocument().setModified(false);
    QTest::mouseClick(form->OpnBtn0, Qt::LeftButton);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains(QStringLiteral("원래 글자를 지킬 수 없습니다"))) << messages[0].toStdString();
    EXPECT_TRUE(messages[0].contains(QStringLiteral("\n가\uFFFD가"))) << messages[0].toStdString();
}

// The bytes behind an unreadable text belong to the document they were read
// from. Two documents whose 철근 shows the same 가\uFFFD\uFFFD\uFFFD from other
// bytes: the one opened last, alone or after the other, gets no notice and
// saves byte for byte what it held; so does the open one when a file that
// showed the text with other bytes failed to open in between. A new
// document keeps none of them.
TEST_F(ChangeForms, UnreadableTextsKeepTheBytesOfTheirOwnDocument)
{
    const QByteArray firstName("\xB0\xA1\xFF\xFE\xB3\xAA", 6);
    const QByteArray secondName("\xB0\xA1\xFF\xFF\xFF", 5);
    ASSERT_EQ(cp949::decode(firstName), cp949::decode(secondName)) << "both show the same text";
    boqfile::BoqDocumentFile seeded;
    ASSERT_TRUE(seeded.load(jaxo));
    const auto putName = [](unsigned char *field, const QByteArray &name) {
        std::fill_n(field, 1 + docrec::kWidthNAME, 0);
        field[0] = static_cast<unsigned char>(name.size());
        std::memcpy(field + 1, name.constData(), size_t(name.size()));
    };
    // The seeded rows with 철근 named `name`; `cutHeader`: the header comes
    // last, its project name `name` too, announcing rows the file lacks.
    const auto documentBytes = [&](const QByteArray &name, bool cutHeader) {
        QByteArray bytes;
        TBoqFileRec header = TBoqFileRec::header(QStringLiteral("APT"), int(seeded.rowCount()) + (cutHeader ? 5 : 0));
        if (cutHeader) putName(header.bytes.data() + docrec::kOffNAME, name);
        else bytes.append(header.data(), header.kSize);
        for (qsizetype i = 0; i < seeded.rowCount(); ++i) {
            TBoqFileRec rec = seeded.rowRecord(i);
            if (rec.toRow().NAME == QStringLiteral("철근")) putName(rec.bytes.data() + docrec::kOffNAME, name);
            bytes.append(rec.data(), rec.kSize);
        }
        if (cutHeader) bytes.append(header.data(), header.kSize);
        return bytes;
    };
    const QString first = Path(QStringLiteral("첫째.Jaxo"));
    const QString second = Path(QStringLiteral("둘째.Jaxo"));
    const QString cut = Path(QStringLiteral("잘림.Jaxo"));
    const QByteArray firstBytes = documentBytes(firstName, false);
    const QByteArray secondBytes = documentBytes(secondName, false);
    const auto write = [](const QString &path, const QByteArray &bytes) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(bytes), bytes.size());
    };

    QTest::mouseClick(window->mBtnA, Qt::LeftButton);
    ASSERT_NE(AlstFm, nullptr);
    TAlstFm *form = AlstFm;
    const struct {
        const char *name;
        QStringList opened;   // in turn; the file open at the end is saved
        QString saved;
        QByteArray bytes;
    } cases[] = {
        {"the second alone", {second}, second, secondBytes},
        {"the second after the first", {first, second}, second, secondBytes},
        {"the first after the second", {second, first}, first, firstBytes},
        {"the first, then a cut-off file", {first, cut}, first, firstBytes},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        write(first, firstBytes);
        write(second, secondBytes);
        write(cut, documentBytes(secondName, true));
        messages.clear();
        for (const QString &name : c.opened) {
            openName = name;
            BoqDocument().setModified(false);
            QTest::mouseClick(form->OpnBtn0, Qt::LeftButton);
        }
        ASSERT_EQ(WorkFileName(), c.saved) << messages.join(u'|').toStdString();
        const QStringList told = messages.filter(QStringLiteral("읽을 수 없는 글자"));
        EXPECT_TRUE(told.isEmpty()) << told.join(u'|').toStdString();
        QTest::mouseClick(form->SavBtn0, Qt::LeftButton);
        EXPECT_TRUE(FileBytes(c.saved) == c.bytes) << "the save writes back what the file held";
    }

    // 신규 begins a document of its own: the text, come into it again, has
    // none of the bytes of the document before.
    BoqDocument().setModified(false);
    QTest::mouseClick(form->NewBtn0, Qt::LeftButton);
    ASSERT_EQ(WorkFileName(), QStringLiteral("이름없음.Jaxo"));
    BoqRow row = seeded.row(0);
    row.NAME = cp949::decode(firstName);
    const QString again = Path(QStringLiteral("다시.Jaxo"));
    ASSERT_TRUE(boqfile::writeBoqDocument(again, QStringLiteral("APT"), {row}));
    boqfile::BoqDocumentFile written;
    ASSERT_TRUE(written.load(again));
    const TBoqFileRec &rec = written.rowRecord(0);
    EXPECT_EQ(QByteArray(rec.data() + docrec::kOffNAME + 1, rec.bytes[docrec::kOffNAME]),
              cp949::encode(row.NAME));
}

TEST_F(ChangeForms, WholeDocumentAdjustmentStoresTheAmountsTheSheetShows)
{
    // The sheet of 골조공사 with quantities and prices whose products carry
    // fractions (2.5 × 1,000.5, 1.5 × 333.33, ...), with ratio and sum rows,
    // stored as its sheet stores it; -7 % on the material of the whole
    // change BOQ through the top list's "증감" and its dialog, Enter in the
    // rate.
    startChangeFromBoq();
    SeedChangeSheet();
    inChangeSheet([](TSlstFm *) {});
    TAlstFm *form = AlstFm;
    ModalScript script;
    script.then<TInPutf>([](TInPutf *d) {
        auto *page = qobject_cast<TBulkPage *>(d->page(2));
        ASSERT_NE(page, nullptr);
        page->BulGrupItems->button(0)->setChecked(true);
        page->EdtBiul->selectAll();
        QTest::keyClicks(page->EdtBiul, QStringLiteral("-7"));
        QTest::keyClick(page->EdtBiul, Qt::Key_Return);
    });
    QTest::mouseClick(form->rAcstCost, Qt::LeftButton);
    ASSERT_TRUE(script.done());
    const QStringList adjusted = Rows();
    const std::string difference = form->page1->changeTotals->cLCSTBGo->text().toStdString();
    EXPECT_NE(difference, "0");
    EXPECT_EQ(Count(QStringLiteral("ABFS = 'S' AND PCTC11 < PCST11")), 2) << "the material prices were lowered";

    // Opening the sheet finds nothing to store: every amount already is what
    // it shows, and so are the levels above it.
    inChangeSheet([](TSlstFm *) {});
    EXPECT_EQ(Rows().join(u'\n').toStdString(), adjusted.join(u'\n').toStdString());
    EXPECT_EQ(form->page1->changeTotals->cLCSTBGo->text().toStdString(), difference);
}

namespace {

// BOQ work from the main window on the seeded file, whose work-type rows
// hold no sums yet while its items are priced.
class BoqInProgram : public ChangeForms {
protected:
    // The seeded file as it is saved: its items store no amounts.
    TAlstFm *openSaved()
    {
        QTest::mouseClick(window->mBtnA, Qt::LeftButton);
        if (!AlstFm) return nullptr;
        openName = jaxo;
        QTest::mouseClick(AlstFm->OpnBtn0, Qt::LeftButton);
        return WorkFileName() == jaxo ? AlstFm : nullptr;
    }
    // The same with the items' amounts posted.
    TAlstFm *openBoq()
    {
        if (!openSaved()) return nullptr;
        RunSql(true, QStringLiteral("update NDTAIL set PCST12 = PCST11 * INO, LCST12 = LCST11 * INO, "
                                    "SCST12 = SCST11 * INO, CSTTAL = (PCST11 + LCST11 + SCST11) * INO "
                                    "where ABFS = 'S'"));
        if (!CommitWork()) return nullptr;
        BoqDocument().setModified(false);
        return AlstFm;
    }
    static Money Sum(const QString &where)
    {
        db::Query &q = RunSql(false, QStringLiteral("select sum(CSTTAL) from NDTAIL where ") + where);
        const Money sum = Money::fromDouble(q.toDouble(0));
        q.close();
        return sum;
    }
    static void pressRecalc(TBlstFm *b) { QTest::mouseClick(b->page0->CalcBtn, Qt::LeftButton); }
    // Every stored row but the breakdown lines: codes, kind, quantity, prices
    // and amounts.
    static std::string Stored()
    {
        QStringList out;
        db::Query &q = RunSql(false, QStringLiteral("select ABFS, ACODE, BCODE, ODRF, TAG, INO, PCST11, LCST11, SCST11, "
                                                    "PCST12, LCST12, SCST12, CSTTAL from NDTAIL where ABFS <> 'X' "
                                                    "order by ABFS, ACODE, BCODE, ODRF"));
        for (; !q.eof(); q.next()) {
            QStringList row;
            for (int i = 0; i < 13; ++i) row << q.text(i).trimmed();
            out << row.join(u' ');
        }
        q.close();
        return out.join(u'\n').toStdString();
    }
};

} // namespace

TEST_F(BoqInProgram, TopTotalsFollowARecalculationInAMiddleList)
{
    TAlstFm *form = openBoq();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->LCSTTAL->text(), QStringLiteral("0"));
    // 정렬 in the middle list of 건축공사, then Esc back to the top list.
    inMiddleList(form, pressRecalc);
    const Money top = Sum(QStringLiteral("ABFS = 'A' AND TAG = 'A'"));
    EXPECT_EQ(top, Sum(QStringLiteral("ABFS = 'S' AND ACODE = 1")));
    EXPECT_FALSE(top.isZero());
    EXPECT_EQ(form->LCSTTAL->text().toStdString(), boqforms::WholeUnits(top).toStdString());
}

TEST_F(BoqInProgram, QuantityTypedInTheTreeReachesTheSavedWorkTypes)
{
    TAlstFm *form = openBoq();
    ASSERT_NE(form, nullptr);
    // 5 typed over the quantity of 철근 in the tree's item grid, Enter, and
    // the tree closed; then 저장.
    ModalScript script;
    script.then<TTreVewf>([&](TTreVewf *t) {
        auto *model = static_cast<QStandardItemModel *>(t->TrView->model());
        const QModelIndexList found = model->match(model->index(0, 0), Qt::UserRole + 1, QStringLiteral("0101] 골조공사"),
                                                   1, Qt::MatchExactly | Qt::MatchRecursive);
        ASSERT_FALSE(found.isEmpty());
        t->TrView->setCurrentIndex(found.first());
        Dataset &items = workModule->TSlst;
        ASSERT_TRUE(items.locate(u"NAME", QStringLiteral("철근")));
        t->GrdSlst->setFocus();
        t->GrdSlst->setCurrentIndex(t->GrdSlst->model()->index(items.recNo(), 4));
        QTest::keyClicks(t->GrdSlst, QStringLiteral("5"));
        QWidget *editor = QApplication::focusWidget();
        ASSERT_NE(editor, t->GrdSlst) << "typing opens the cell editor";
        QTest::keyClick(editor, Qt::Key_Return);
        QTest::qWait(20);
        QTest::mouseClick(t->mExit0, Qt::LeftButton);
    });
    QTest::mouseClick(form->TreVewDir, Qt::LeftButton);
    ASSERT_TRUE(script.done());
    ASSERT_TRUE(form->SavBtn0Click());

    // The saved file: each work type of 건축공사 holds the sum of its items.
    boqfile::BoqDocumentFile saved;
    ASSERT_TRUE(saved.load(jaxo));
    Money items, middle, top, typed;
    for (const BoqRow &r : saved.rows()) {
        const QString abfs = r.ABFS.trimmed(), tag = r.TAG.trimmed();
        if (r.ACODE != 1) continue;
        if (abfs == u"S" && tag != u"M" && tag != u"T") items += Money::fromDouble(r.CSTTAL);
        if (abfs == u"S" && r.NAME.trimmed() == u"철근") typed = Money::fromDouble(r.CSTTAL);
        if (abfs == u"B" && tag == u"B") middle = Money::fromDouble(r.CSTTAL);
        if (abfs == u"A" && tag == u"A") top = Money::fromDouble(r.CSTTAL);
    }
    EXPECT_EQ(typed.toPlainText().toStdString(), "7500");   // 5 × (1,000 + 500)
    EXPECT_EQ(middle.toPlainText().toStdString(), items.toPlainText().toStdString());
    EXPECT_EQ(top.toPlainText().toStdString(), items.toPlainText().toStdString());
    EXPECT_EQ(form->LCSTTAL->text(), boqforms::WholeUnits(Sum(QStringLiteral("ABFS = 'A' AND TAG = 'A'"))));
}

TEST_F(BoqInProgram, ARecalculationStoresBreakdownItemsAsTheirSheetShowsThem)
{
    TAlstFm *form = openBoq();
    ASSERT_NE(form, nullptr);
    // 콘크리트 is priced by its breakdown (one line of 301) at 2.5: 752.5 of
    // material, which its sheet shows and stores as 752.
    RunSql(true, QStringLiteral("update NDTAIL set ICD1 = 9, ICD2 = 9, ICD3 = 9, PCST11 = 301, PCST12 = 301, "
                                "CSTTAL = 301 where ABFS = 'X'"));
    RunSql(true, QStringLiteral("update NDTAIL set INO = 2.5 where ABFS = 'S' and TAG = 'D'"));
    ASSERT_TRUE(CommitWork());
    inMiddleList(form, pressRecalc);
    const std::string recalculated = Stored();
    // Opening and closing the item sheet of 골조공사 stores nothing else.
    inMiddleList(form, [](TBlstFm *b) {
        ModalScript sheet;
        sheet.then<TSlstFm>([](TSlstFm *s) { s->closeStored(); });
        b->page0->dataset().first();
        b->page0->syncGrid();
        QTest::keyClick(b->page0->grid(), Qt::Key_Return);
        EXPECT_TRUE(sheet.done());
    });
    EXPECT_EQ(Stored(), recalculated);
    db::Query &q = RunSql(false, QStringLiteral("select PCST11, PCST12, CSTTAL from NDTAIL where ABFS = 'S' and TAG = 'D'"));
    EXPECT_EQ(q.toDouble(0), 301.0);
    EXPECT_EQ(q.toDouble(1), 752.0);
    EXPECT_EQ(q.toDouble(2), 752.0);
    q.close();
}

TEST_F(BoqInProgram, QuittingSavesWhatARecalculationChanged)
{
    TAlstFm *form = openBoq();
    ASSERT_NE(form, nullptr);
    QFile file(jaxo);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray opened = file.readAll();
    file.close();
    // The work types of the seeded file hold no sums yet: 정렬 writes them,
    // and 종료 -> 예 saves them.
    inMiddleList(form, pressRecalc);
    messages.clear();
    QTest::mouseClick(form->QuitBtn, Qt::LeftButton);
    EXPECT_EQ(messages, QStringList{QStringLiteral(" 작업을 종료하겠습니까 ??")});
    ASSERT_EQ(AlstFm, nullptr);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_NE(file.readAll(), opened) << "the quit saved the recalculated document";
    file.close();

    // The saved document again: 정렬 finds every row as it stands, and the
    // document stays unchanged.
    form = openBoq();
    ASSERT_NE(form, nullptr);
    inMiddleList(form, pressRecalc);
    EXPECT_FALSE(WorkModified());
}

// A document whose items store amounts that do not follow their quantities
// and prices (the seeded file stores none): 정렬 in an item list rewrites
// them, and 종료 -> 예 saves what it wrote. Opened again, 정렬 finds every row
// as it stands, and neither window leaves the document changed.
TEST_F(BoqInProgram, QuittingSavesWhatAnItemListRecalculationChanged)
{
    // 토공사 has no sub-levels: Enter on it opens its item sheet, and it is a
    // node of the tree with its item list.
    auto inItemSheet = [](TAlstFm *form) {
        ModalScript script;
        script.then<TSlstFm>([](TSlstFm *s) {
            QTest::mouseClick(s->SlCalc, Qt::LeftButton);
            QTest::keyClick(s->GrdSlst, Qt::Key_Escape);
        });
        form->page0->dataset().last();
        form->page0->syncGrid();
        QTest::keyClick(form->page0->grid(), Qt::Key_Return);
        ASSERT_TRUE(script.done());
    };
    auto inTree = [](TAlstFm *form) {
        ModalScript script;
        script.then<TTreVewf>([](TTreVewf *t) {
            auto *model = static_cast<QStandardItemModel *>(t->TrView->model());
            const QModelIndexList found = model->match(model->index(0, 0), Qt::UserRole + 1, QStringLiteral("02] 토공사"),
                                                       1, Qt::MatchExactly | Qt::MatchRecursive);
            ASSERT_FALSE(found.isEmpty());
            t->TrView->setCurrentIndex(found.first());
            QTest::mouseClick(t->SlCalc, Qt::LeftButton);
            QTest::mouseClick(t->mExit0, Qt::LeftButton);
        });
        QTest::mouseClick(form->TreVewDir, Qt::LeftButton);
        ASSERT_TRUE(script.done());
    };
    const struct Case {
        const char *name;
        std::function<void(TAlstFm *)> recalc;
    } cases[] = {
        {"item sheet", inItemSheet},
        {"tree's item grid", inTree},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SeedBoqFile(jaxo);
        TAlstFm *form = openSaved();
        ASSERT_NE(form, nullptr);
        ASSERT_FALSE(WorkModified());
        c.recalc(form);
        EXPECT_TRUE(WorkModified());
        messages.clear();
        QTest::mouseClick(form->QuitBtn, Qt::LeftButton);
        QApplication::processEvents();
        EXPECT_EQ(messages, QStringList{QStringLiteral(" 작업을 종료하겠습니까 ??")});
        ASSERT_EQ(AlstFm, nullptr);

        // 터파기: 3 at an expense price of 100.
        boqfile::BoqDocumentFile saved;
        ASSERT_TRUE(saved.load(jaxo));
        bool found = false;
        for (const BoqRow &r : saved.rows()) {
            if (r.NAME.trimmed() != u"터파기") continue;
            found = true;
            EXPECT_EQ(r.SCST12, 300);
            EXPECT_EQ(r.CSTTAL, 300);
        }
        EXPECT_TRUE(found);

        form = openSaved();
        ASSERT_NE(form, nullptr);
        c.recalc(form);
        EXPECT_FALSE(WorkModified());
        QTest::mouseClick(form->QuitBtn, Qt::LeftButton);
        QApplication::processEvents();
        ASSERT_EQ(AlstFm, nullptr);
    }
}

namespace {

// What a saved document holds of the branch 건축공사 > 골조공사: the sum of
// its items, the amounts stored in its middle and top work types, the sum
// of every top work type, and the quantity of 철근 (the change side's for a
// change BOQ).
struct SavedBranch {
    Money items, middle, top, allTops;
    double quantity = 0;
};

template <class Doc, class Amount, class Quantity>
SavedBranch ReadBranch(const QString &path, Amount amount, Quantity quantity)
{
    Doc doc;
    SavedBranch b;
    if (!doc.load(path)) {
        ADD_FAILURE() << "cannot read " << path.toStdString();
        return b;
    }
    for (qsizetype i = 0; i < doc.rowCount(); ++i) {
        const auto r = doc.row(i);
        const QString abfs = r.ABFS.trimmed(), tag = r.TAG.trimmed();
        if (abfs == u"A" && tag == u"A") b.allTops += Money::fromDouble(amount(r));
        if (r.ACODE != 1) continue;
        if (abfs == u"S" && tag != u"M" && tag != u"T") b.items += Money::fromDouble(amount(r));
        if (abfs == u"S" && r.NAME.trimmed() == u"철근") b.quantity = quantity(r);
        if (abfs == u"B" && tag == u"B") b.middle = Money::fromDouble(amount(r));
        if (abfs == u"A" && tag == u"A") b.top = Money::fromDouble(amount(r));
    }
    return b;
}

SavedBranch SavedBoqBranch(const QString &path)
{
    return ReadBranch<boqfile::BoqDocumentFile>(
        path, [](const BoqRow &r) { return r.CSTTAL; }, [](const BoqRow &r) { return r.INO; });
}

SavedBranch SavedChangeBranch(const QString &path)
{
    return ReadBranch<boqfile::ChangeDocumentFile>(
        path, [](const ChangeRow &r) { return r.CTCTAL; }, [](const ChangeRow &r) { return r.CNO; });
}

std::string Text(const Money &m) { return m.toPlainText().toStdString(); }

void ExpectConsistent(const SavedBranch &b, const char *when)
{
    SCOPED_TRACE(when);
    EXPECT_EQ(b.quantity, 300);
    EXPECT_EQ(Text(b.middle), Text(b.items));
    EXPECT_EQ(Text(b.top), Text(b.items));
}

// Enter on the first top and then the first middle work type of the BOQ or
// the change pages opens an item sheet; `step` runs in it and closes it with
// its 닫기, then the middle list is closed with its own.
void ThroughFirstSheet(TAlstFm *form, bool change, const std::function<void(TSlstFm *)> &step)
{
    const auto enterFirstRow = [change](auto *list) {
        LevelListPage *page = change ? list->page1 : list->page0;
        page->dataset().first();
        page->syncGrid();
        QTest::keyClick(page->grid(), Qt::Key_Return);
    };
    ModalScript script;
    script.then<TBlstFm>([&](TBlstFm *b) {
        script.then<TSlstFm>(step);
        enterFirstRow(b);
        QTest::mouseClick(b->sClose, Qt::LeftButton);
    });
    enterFirstRow(form);
    ASSERT_TRUE(script.done());
}

// How the user leaves the quantity typed into the sheet before Alt+S.
struct TypedThenSaved {
    const char *name;
    bool returnFirst;   // Return, then Alt+S on the grid; else Alt+S on the open editor
};
const TypedThenSaved kTypedThenSaved[] = {
    {"300, Return, Alt+S", true},
    {"300, Alt+S with the editor open", false},
};

// Types 300 over the quantity of the row named 철근 in `grid` (column 4),
// leaves it as `how` says and presses Alt+S once; the cursor stays in the
// quantity column, where the user goes on typing.
void TypeQuantityAndSave(QTableView *grid, const Dataset &items, const TypedThenSaved &how)
{
    ASSERT_EQ(items.text(u"NAME").trimmed(), QStringLiteral("철근"));
    grid->setFocus();
    grid->setCurrentIndex(grid->model()->index(items.recNo(), 4));
    QTest::keyClicks(grid, QStringLiteral("3"));
    QWidget *editor = QApplication::focusWidget();
    ASSERT_NE(editor, grid) << "typing opens the cell editor";
    QTest::keyClicks(editor, QStringLiteral("00"));
    if (how.returnFirst) {
        QTest::keyClick(editor, Qt::Key_Return);
        QApplication::processEvents();
        editor = grid;
    }
    QTest::keyClick(editor, Qt::Key_S, Qt::AltModifier);
    QApplication::processEvents();
    EXPECT_EQ(grid->currentIndex().column(), 4) << "the cursor stays in the quantity column";
}

} // namespace

// A saved BOQ with consistent totals; 열기; Enter, Enter; 300 over the
// quantity of 철근; Alt+S; 닫기 -> 예; 닫기; 종료 -> 예. The Alt+S writes the
// sheet's totals up before the file, and the quit saves what closing the
// sheet and the list wrote, so the file holds at every step the totals the
// windows showed.
class BoqTypedThenSaved : public BoqInProgram, public ::testing::WithParamInterface<TypedThenSaved> {};
class ChangeTypedThenSaved : public ChangeForms, public ::testing::WithParamInterface<TypedThenSaved> {};
INSTANTIATE_TEST_SUITE_P(Keys, BoqTypedThenSaved, ::testing::ValuesIn(kTypedThenSaved));
INSTANTIATE_TEST_SUITE_P(Keys, ChangeTypedThenSaved, ::testing::ValuesIn(kTypedThenSaved));

TEST_P(BoqTypedThenSaved, TheItemSheetsTotalsReachTheFileAtAltSAndAtTheQuit)
{
    {
        const TypedThenSaved &c = GetParam();
        SCOPED_TRACE(c.name);
        SeedBoqFile(jaxo);
        TAlstFm *form = openBoq();
        ASSERT_NE(form, nullptr);
        inMiddleList(form, pressRecalc);
        ASSERT_TRUE(form->SavBtn0Click());
        const SavedBranch opened = SavedBoqBranch(jaxo);
        ASSERT_EQ(Text(opened.middle), Text(opened.items));
        ASSERT_FALSE(WorkModified());

        SavedBranch atAltS;
        ASSERT_NO_FATAL_FAILURE(ThroughFirstSheet(form, false, [&](TSlstFm *s) {
            Dataset &items = workModule->TSlst;
            ASSERT_TRUE(items.locate(u"NAME", QStringLiteral("철근")));
            TypeQuantityAndSave(s->GrdSlst, items, c);
            atAltS = SavedBoqBranch(jaxo);
            QTest::mouseClick(s->sClose, Qt::LeftButton);
        }));
        const QString shown = form->LCSTTAL->text();
        messages.clear();
        QTest::mouseClick(form->QuitBtn, Qt::LeftButton);
        EXPECT_EQ(messages, QStringList{QStringLiteral(" 작업을 종료하겠습니까 ??")});
        ASSERT_EQ(AlstFm, nullptr);

        ExpectConsistent(atAltS, "the file Alt+S wrote");
        const SavedBranch quit = SavedBoqBranch(jaxo);
        ExpectConsistent(quit, "the file the quit wrote");
        // 300 × 1,500; the breakdown line of 콘크리트 holds no amount.
        EXPECT_EQ(Text(quit.items), "450000");
        EXPECT_EQ(boqforms::WholeUnits(quit.allTops), shown);
    }
}

// The same on the change page: a change BOQ saved as ".Cms", 300 typed over
// the changed quantity of 철근; the file keeps at Alt+S and at the quit both
// sides' totals as the windows showed them.
TEST_P(ChangeTypedThenSaved, TheChangeSheetsTotalsReachTheFileAtAltSAndAtTheQuit)
{
    const QString cms = Path(QStringLiteral("변경.Cms"));
    {
        const TypedThenSaved &c = GetParam();
        SCOPED_TRACE(c.name);
        QFile::remove(cms);
        startChangeFromBoq();
        TAlstFm *form = AlstFm;
        saveAs = cms;
        QTest::mouseClick(form->SaveAsc, Qt::LeftButton);
        ASSERT_EQ(WorkFileName(), cms) << messages.join(u'|').toStdString();

        SavedBranch atAltS;
        QString shownChange, shownDifference;
        ASSERT_NO_FATAL_FAILURE(ThroughFirstSheet(form, true, [&](TSlstFm *s) {
            Dataset &items = workModule->TScst;
            items.first();
            TypeQuantityAndSave(s->changePage->GrdScst, items, c);
            atAltS = SavedChangeBranch(cms);
            QTest::mouseClick(s->sClose, Qt::LeftButton);
        }));
        shownChange = form->page1->changeTotals->cLCSTotB->text();
        shownDifference = form->page1->changeTotals->cLCSTBGo->text();
        QTest::mouseClick(form->QuitBtn, Qt::LeftButton);
        ASSERT_EQ(AlstFm, nullptr);

        ExpectConsistent(atAltS, "the file Alt+S wrote");
        const SavedBranch quit = SavedChangeBranch(cms);
        ExpectConsistent(quit, "the file the quit wrote");
        EXPECT_EQ(Text(quit.items), "450300");   // 300 × 1,500 + 300
        EXPECT_EQ(boqforms::WholeUnits(quit.allTops), shownChange);

        // Opened again, the change BOQ shows what it showed when it was left.
        QTest::mouseClick(window->mBtnB, Qt::LeftButton);
        ASSERT_NE(AlstFm, nullptr);
        openName = cms;
        QTest::mouseClick(AlstFm->OpnBtn2, Qt::LeftButton);
        EXPECT_EQ(AlstFm->page1->changeTotals->cLCSTotB->text(), shownChange);
        EXPECT_EQ(AlstFm->page1->changeTotals->cLCSTBGo->text(), shownDifference);
        QTest::mouseClick(AlstFm->QuitBtn, Qt::LeftButton);
        ASSERT_EQ(AlstFm, nullptr);
    }
}

// A saved change BOQ whose lists were already written up: opening a middle
// list or an item sheet and leaving it as it was changes no stored row, so
// the document stays unchanged and the quit has nothing to save.
TEST_F(ChangeForms, ListsLeftAsTheyWereLeaveTheChangeBoqUnchanged)
{
    const auto inItemSheet = [](TAlstFm *form) {
        inMiddleList(
            form,
            [](TBlstFm *b) {
                ModalScript sheet;
                sheet.then<TSlstFm>([](TSlstFm *s) { QTest::keyClick(s->changePage->GrdScst, Qt::Key_Escape); });
                b->page1->dataset().first();
                b->page1->syncGrid();
                QTest::keyClick(b->page1->grid(), Qt::Key_Return);
                EXPECT_TRUE(sheet.done());
            },
            true);
    };
    const struct Case {
        const char *name;
        std::function<void(TAlstFm *)> view;
    } cases[] = {
        {"middle list", [](TAlstFm *form) { inMiddleList(form, [](TBlstFm *) {}, true); }},
        {"item sheet", inItemSheet},
    };
    const QString cms = Path(QStringLiteral("변경.Cms"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(cms);
        startChangeFromBoq();
        TAlstFm *form = AlstFm;
        // The copied work types take their lists' totals the first time.
        inItemSheet(form);
        saveAs = cms;
        QTest::mouseClick(form->SaveAsc, Qt::LeftButton);
        ASSERT_EQ(WorkFileName(), cms) << messages.join(u'|').toStdString();
        ASSERT_FALSE(WorkModified());
        const quint64 changes = workModule->DocumentChanges();
        const QStringList stored = Rows();

        c.view(form);
        EXPECT_EQ(Rows(), stored);
        EXPECT_EQ(workModule->DocumentChanges(), changes);
        EXPECT_FALSE(WorkModified());
        QTest::mouseClick(form->QuitBtn, Qt::LeftButton);
        ASSERT_EQ(AlstFm, nullptr);
    }
}

// Alt+S in a middle list, as its tool tip offers, saves the document with
// the totals the list shows written into its top work type.
TEST_F(BoqInProgram, AltSInAMiddleListSavesTheDocument)
{
    TAlstFm *form = openBoq();
    ASSERT_NE(form, nullptr);
    inMiddleList(form, [](TBlstFm *b) {
        pressRecalc(b);
        QTest::keyClick(b->page0->grid(), Qt::Key_S, Qt::AltModifier);
    });
    EXPECT_FALSE(WorkModified());
    const SavedBranch saved = SavedBoqBranch(jaxo);
    EXPECT_FALSE(saved.items.isZero());
    EXPECT_EQ(Text(saved.middle), Text(saved.items));
    EXPECT_EQ(Text(saved.top), Text(saved.items));
}

// 합계 added in a work-type list changes the document: 종료 -> 예 saves it.
TEST_F(BoqInProgram, ASumRowAddedInAListIsSavedByTheQuit)
{
    const struct Case {
        const char *name;
        bool middle;
    } cases[] = {{"top list", false}, {"middle list", true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SeedBoqFile(jaxo);
        TAlstFm *form = openSaved();
        ASSERT_NE(form, nullptr);
        ASSERT_FALSE(WorkModified());
        auto addSum = [](QTableView *grid) {
            ModalScript menu;
            menu.then<TInPutf>([](TInPutf *d) { QTest::mouseClick(d->BtnbSum3, Qt::LeftButton); });
            QTest::keyClick(grid, Qt::Key_F10);
            EXPECT_TRUE(menu.done());
        };
        if (c.middle) inMiddleList(form, [&](TBlstFm *b) { addSum(b->page0->grid()); });
        else addSum(form->page0->grid());
        EXPECT_TRUE(WorkModified());
        messages.clear();
        QTest::mouseClick(form->QuitBtn, Qt::LeftButton);
        EXPECT_EQ(messages, QStringList{QStringLiteral(" 작업을 종료하겠습니까 ??")});
        ASSERT_EQ(AlstFm, nullptr);

        boqfile::BoqDocumentFile saved;
        ASSERT_TRUE(saved.load(jaxo));
        int sums = 0;
        for (qsizetype i = 0; i < saved.rowCount(); ++i) {
            const BoqRow r = saved.row(i);
            if (r.TAG.trimmed() == u"T" && r.ABFS.trimmed() == (c.middle ? u"B" : u"A")) ++sums;
        }
        EXPECT_EQ(sums, 1) << "the quit saved the sum row";
    }
}

// Every command that replaces the open change BOQ saves it first when it
// changed: 신규 and 열기 offer the save-as dialog of an untitled one; when
// it is cancelled they ask whether to go on unsaved, and on No the changed
// rows stay.
TEST_F(ChangeForms, CommandsReplacingAChangedChangeBoqSaveItFirst)
{
    const struct Case {
        const char *name;
        QToolButton *TAlstFm::*button;
        Replacing command;
    } cases[] = {{"신규", &TAlstFm::NewBtnc, Replacing::New}, {"열기", &TAlstFm::OpnBtn2, Replacing::Open}};
    const QString cms = Path(QStringLiteral("변경.Cms"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(cms);
        startChangeFromBoq();
        TAlstFm *form = AlstFm;
        ModalScript menu;
        menu.then<TInPutf>([](TInPutf *d) { QTest::mouseClick(d->BtnbSum3, Qt::LeftButton); });
        QTest::keyClick(form->page1->grid(), Qt::Key_F10);
        ASSERT_TRUE(menu.done());
        ASSERT_TRUE(WorkModified());
        const int rows = Count(QStringLiteral("1 = 1"));

        // The save-as dialog cancelled, and No to going on: nothing replaced.
        saveAs.clear();
        saveDialogs = 0;
        messages.clear();
        goOn = false;
        openName = c.button == &TAlstFm::NewBtnc ? jaxo : cms;
        QTest::mouseClick(form->*c.button, Qt::LeftButton);
        goOn = true;
        EXPECT_EQ(messages, QStringList{UnsavedGoOnQuestion(c.command)});
        EXPECT_EQ(saveDialogs, 1);
        EXPECT_EQ(Count(QStringLiteral("1 = 1")), rows);
        EXPECT_EQ(Count(QStringLiteral("ABFS = 'A' AND TAG = 'T'")), 1);
        EXPECT_TRUE(WorkModified());

        // Named: saved, then replaced.
        saveAs = cms;
        QTest::mouseClick(form->*c.button, Qt::LeftButton);
        boqfile::ChangeDocumentFile saved;
        ASSERT_TRUE(saved.load(cms)) << messages.join(u'|').toStdString();
        int sums = 0;
        for (qsizetype i = 0; i < saved.rowCount(); ++i)
            if (saved.row(i).TAG.trimmed() == u"T") ++sums;
        EXPECT_EQ(sums, 1);
        EXPECT_FALSE(WorkModified());
        QTest::mouseClick(form->QuitBtn, Qt::LeftButton);
        ASSERT_EQ(AlstFm, nullptr);
    }
}

// The running program's wiring: the main window started on a small real
// document, and every button and key of the BOQ windows checked for its
// enabling and for the window, page or dialog it opens. Print runs go to
// PDF files and exports to workbooks in the test's program folder, each
// checked for one figure of the document.

#include "top_list_form.h"
#include "base_module.h"
#include "base_picker_form.h"
#include "databases.h"
#include "effect_label.h"
#include "excel.h"
#include "forms_common.h"
#include "line_entry_dialog.h"
#include "install_settings.h"
#include "level_forms.h"
#include "level_list.h"
#include "main_window.h"
#include "message_box.h"
#include "modal_script.h"
#include "print_dialogs.h"
#include "print_output.h"
#include "program_values.h"
#include "cost_statement_page.h"
#include "price_comparison_page.h"
#include "sheet_pages.h"
#include "settings_dialog.h"
#include "sheet_form.h"
#include "stored_rows.h"
#include "test_support.h"
#include "tree_view_form.h"
#include "work_module.h"
#include "workbench_window.h"
#include "xlsx_reader.h"

#include <QDesktopServices>
#include <QDir>
#include <QLineEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <QTreeView>

#include <memory>
#include <optional>

namespace {

// What a trigger opened: the window's class and notebook page.
struct Opened {
    // Taken from the Qt meta-object, so it is the class name as Qt knows it; a window that is a
    // plain dialog with no class of its own reports "QDialog".
    QString window;
    // Stays -1 for a window that is none of the notebook classes Open knows, and the case tables
    // use the same -1 for such windows.
    int page = -1;
    QString title;
};

// Runs `trigger` and describes the modal dialog it brings up, or returns nullopt when OpensModal
// reports none. `look` gets the live dialog and may work in it, even opening further dialogs
// through nested Open calls; each call keeps its own record. A window that is not modal, such as
// the BOQ list, has to be checked by other means.
std::optional<Opened> Open(const std::function<void()> &trigger, const std::function<void(QDialog *)> &look = {})
{
    std::optional<Opened> seen;
    const bool opened = OpensModal<QDialog>(trigger, [&](QDialog *d) {
        Opened o;
        o.window = QString::fromLatin1(d->metaObject()->className());
        if (auto *w = qobject_cast<TSudetaif *>(d)) {
            o.page = w->nPage->currentIndex();
            o.title = w->TopLabel->text();
        } else if (auto *w = qobject_cast<TBfPrtf *>(d)) {
            o.page = w->nPage->currentIndex();
            o.title = w->TopTitle->text().trimmed();
        } else if (auto *w = qobject_cast<TTreVewf *>(d)) {
            o.page = w->nPage->currentIndex();
            o.title = w->TopLabel->text();
        } else if (auto *w = qobject_cast<TInPutf *>(d)) {
            // No title is recorded for this window, so a case that expects it must leave its title
            // null; a text check against the empty title would fail.
            o.page = w->nPage->currentIndex();
        } else if (auto *w = qobject_cast<TInBsDtf *>(d)) {
            o.page = w->nPage->currentIndex();
            o.title = w->TopTitle->text().trimmed();
        } else {
            // The tool libraries' windows are named after their library.
            o.title = d->objectName() + u' ' + d->windowTitle();
        }
        // Recorded before `look` runs, so page and title are those the window opened with,
        // whatever `look` then clicks or changes.
        seen = o;
        if (look) look(d);
    });
    return opened ? seen : std::nullopt;
}

void Click(QToolButton *b) { QTest::mouseClick(b, Qt::LeftButton); }

// The text layer of every PDF in `folder`.
QString PdfText(const QString &folder)
{
    // Relies on the pdftotext program; the final "-" sends the text to standard output and -layout
    // keeps the columns in place with blanks. If the tool cannot run, the result is empty, so a
    // check that some text is absent needs a check beside it that other text is present. All PDFs
    // of the folder are joined, which is why each print gets a folder of its own.
    QString text;
    for (const QFileInfo &f : QDir(folder).entryInfoList({QStringLiteral("*.pdf")}, QDir::Files)) {
        QProcess p;
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), f.absoluteFilePath(), QStringLiteral("-")});
        p.waitForFinished(20000);
        text += QString::fromUtf8(p.readAllStandardOutput());
    }
    return text;
}

// Every cell text of a workbook.
QStringList CellTexts(const QString &path)
{
    // The sheets are flattened into one list and cell positions are lost. Calling contains() on
    // the list asks for a whole cell equal to the text; joining the list first and then searching
    // accepts part of a cell.
    QStringList texts;
    const xlsx_test::Workbook book = xlsx_test::Read(path);
    for (const auto &sheet : book.sheets)
        for (const auto &cell : sheet.cells) texts << cell.text;
    return texts;
}

// Starts the program afresh for each test, with hooks in place of the user and the desktop, and
// leaves the BOQ list open on the seeded document. Tests reach the windows through `main` and the
// global AlstFm, and the data through the global dMf. TearDown also runs when SetUp stops at a
// failed assertion, so it has to cope with windows that were never made.
class Wiring : public ::testing::Test {
protected:
    // The order matters: folder and databases come before the main window that uses them, the
    // message, beep and workbook hooks before anything can call them, and the rows after the BOQ
    // list is open.
    void SetUp() override
    {
        testing_support::resetProgramFolder();
        testing_support::installDatabases();
        InstallMsgBoxes();
        // Every message text is kept for the tests to read. A question is answered with `confirm`
        // as it stands at that moment, so a test can switch between accepting and declining; other
        // kinds of message are answered with true.
        oldAnswerer = SetMsgBoxAnswerer([this](MsgKind kind, const QString &text, const QString &) {
            messages << text;
            return kind == MsgKind::Confirm ? confirm : true;
        });
        oldBeep = SetBeepHandler([](int, int) {});
        // Takes the place of opening an exported workbook on the desktop: the path is noted and
        // success reported. The tests count the entries to prove that one click made one export.
        oldOpener = excel::Application::SetDesktopOpener([this](const QString &path) {
            workbooks << path;
            return true;
        });
        InsertMode = false;
        main = std::make_unique<Tmainf>();
        main->startBarMs = 100;
        // The spy must exist before show() so that it is connected when the start-up begins.
        // wait() then runs the event loop until the signal comes, and gives up after 15 seconds.
        QSignalSpy finished(main.get(), &Tmainf::startUpFinished);
        main->show();
        ASSERT_TRUE(finished.wait(15000));
        Click(main->mBtnA);
        ASSERT_NE(AlstFm, nullptr);
        // Seed writes straight to the table behind the open window, so the list must reopen its
        // rows afterwards to see them, and the recalculation must come last to work on those rows.
        // The project name set between them is the one the tests look for in titles, prints and
        // workbooks.
        Seed();
        AlstFm->dGongSa->setText(QStringLiteral("시험공사"));
        AlstFm->page0->openRows();
        AlstFm->page0->RecalcClick();
    }
    void TearDown() override
    {
        // Null when SetUp failed early or a test closed the list itself. The document is marked
        // saved first because Seed leaves it modified, and the events are processed so that the
        // list has finished closing before the main window goes.
        if (AlstFm) {
            BoqDocument().markSaved(AlstFm->dGongSa->text());
            AlstFm->QuitBtnClick();
            QApplication::processEvents();
        }
        if (main) main->close();
        main.reset();
        // The hooks are put back last, since closing the windows may still use them. They must be
        // put back here, because two of them hold a pointer to this fixture, which is gone after
        // the test.
        excel::Application::SetDesktopOpener(oldOpener);
        SetMsgBoxAnswerer(oldAnswerer);
        SetBeepHandler(oldBeep);
    }

    // Top work type 1 holds the items: a plain one (473.959 × 1,000), a
    // breakdown item and a head count; top work type 2 has a middle work
    // type with a small one, each with an item.
    static void Seed()
    {
        // Every row carries its name both as a work type's and as an item's.
        auto named = [](BoqRow r, const QString &name) {
            r.NAME = r.NOADD = name;
            return r;
        };
        // `sub` is 1 for the rows that have a list of work types below them, here (2, 0, 0) and
        // (2, 1, 0), and 0 for those that hold items directly, here (1, 0, 0) and (2, 1, 1).
        auto workType = [&](const char *abfs, int a, int b, int s, int odrf, const QString &name, int sub = 0) {
            BoqRow r = named(stored_rows::WorkTypeRow<BoqRow>(abfs, a, b, s, odrf, name, nullptr, sub), name);
            r.UNIT.clear();   // typed without a unit
            return r;
        };
        // The amount follows from `ino` and `p`: the item 철근 with 3 and 700,000 gives 2,100,000,
        // the figure the middle list's print and workbook are searched for.
        auto item = [&](int a, int b, int s, const char *tag, int odrf, const QString &name, double ino, double p,
                        double l = 0) {
            BoqRow r = named(stored_rows::PostedItemRow<BoqRow>(a, b, s, tag, odrf, ino, p, l), name);
            r.UNIT = QStringLiteral("M3");
            return r;
        };
        // A line of breakdown (9, 9, 9), with the codes of the list it was typed in.
        auto line = [&](int b, int s, const char *tag, int odrf, const QString &name, double ino, double p,
                        double l = 0) {
            BoqRow r = named(stored_rows::PostedLineRow<BoqRow>(9, 9, 9, tag, odrf, ino, p, l), name);
            r.BCODE = b;
            r.SCODE = s;
            r.UNIT = QStringLiteral("M3");
            return r;
        };
        // The item is given no price of its own. Its three ICD codes, all 9, tie it to the lines
        // stored under (9, 9, 9); changing one side without the other would cut the item off from
        // its lines.
        BoqRow breakdown = item(1, 0, 0, "D", 2, QStringLiteral("거푸집"), 2, 0);
        breakdown.ICD1 = breakdown.ICD2 = breakdown.ICD3 = 9;
        BoqRow ratio = stored_rows::Rated(line(0, 0, "R", 3, QStringLiteral("공구손료"), 1, 0), 1, 0, 0, 0.03);
        ratio.NORT = 1;
        // Work types, items and breakdown lines share one table. The order number starts at 1
        // again in each list, so 1 occurs several times in the table but once among the top work
        // types, which is what OnTopRow relies on.
        stored_rows::InsertAll(boqforms::WorkDb(), QStringLiteral("NDTAIL"),
                               std::vector<BoqRow>{workType("A", 1, 0, 0, 1, QStringLiteral("토공사")),
                                                   workType("A", 2, 0, 0, 2, QStringLiteral("골조공사"), 1),
                                                   workType("B", 2, 1, 0, 1, QStringLiteral("철근공사"), 1),
                                                   workType("F", 2, 1, 1, 1, QStringLiteral("기초철근")),
                                                   item(1, 0, 0, "P", 1, QStringLiteral("레미콘"), 473.959, 1000),
                                                   breakdown,
                                                   item(1, 0, 1, "M", 3, QStringLiteral("보통인부"), 1.5, 0),
                                                   item(2, 1, 1, "P", 1, QStringLiteral("철근"), 3, 700000),
                                                   line(0, 0, "P", 1, QStringLiteral("합판"), 1, 5000),
                                                   line(1, 2, "L", 2, QStringLiteral("형틀목공"), 0.1, 0, 150000),
                                                   ratio});
        // The rows were inserted past the document object, so it has to be told of the change.
        // Whoever closes the list afterwards must first mark the document saved or unmodified.
        BoqDocument().setModified(true);
    }

    // Opens the child of top row `order` (its middle list or its item sheet).
    static void OnTopRow(int order)
    {
        // Moves the top list's record to the row whose ODRF equals `order` and brings the grid
        // into line with it. Nothing opens yet: the caller follows with GrdAlstDblClick, which
        // works on the current row. When no row matches, the record is left on the last one.
        Dataset &ds = AlstFm->page0->dataset();
        for (int i = 0; i < ds.rowCount(); ++i) {
            ds.setRecNo(i);
            if (ds.asInt(u"ODRF") == order) break;
        }
        AlstFm->page0->syncGrid();
    }

    // Runs a print case to PDF: the dialog's own OK on `page`.
    static void PrintToPdf(QDialog *d, const QString &folder)
    {
        // Meant to be passed as the `look` of an Open call, while the print dialog is up. The
        // three hooks must be set before the OK click, which starts the run: output goes to PDF
        // files in `folder`, the page range is answered without asking, and pauses take no time.
        // An assertion failing here leaves this helper alone, not the test.
        auto *dialog = qobject_cast<TBfPrtf *>(d);
        ASSERT_NE(dialog, nullptr);
        dialog->makeOutput = [folder](const QString &) { return std::make_unique<report::PdfOutput>(folder); };
        dialog->askPageRange = [](int) { return std::pair<int, int>(0, 0); };
        dialog->pause = [](int) {};
        // Each page of the print dialog has an OK button of its own, so the button is picked by
        // the current page; this lets one helper serve every print case.
        dialog->mOk[dialog->nPage->currentIndex()]->click();
    }

    QString pdfFolder(const char *name) const
    {
        // Each print uses a different name, so PdfText cannot find a figure in the output of
        // another print. mkpath also creates the missing parent folders and accepts a folder that
        // already exists.
        const QString folder = testing_support::programFolder() + QStringLiteral("/Print/") + QLatin1String(name);
        QDir().mkpath(folder);
        return folder;
    }

    // Empty until SetUp fills it, while the two modules below are built with the fixture. TearDown
    // resets it, so the modules exist before the main window and outlive it.
    std::unique_ptr<Tmainf> main;
    TdMf workModule;
    TdBMf baseModule;
    // Grows through the whole test; a test that checks what a single click said must clear it
    // first.
    QStringList messages;
    QStringList workbooks;
    bool confirm = true;
    MessageHandler oldAnswerer;
    BeepHandler oldBeep;
    excel::Application::Opener oldOpener;
};

// One row of a table for RunCases: what to press, whether it should be enabled, and what should
// open. Either `button` is given, or `keyTarget` and `key` are; with neither, the call to the
// empty keyTarget would throw.
struct Case {
    const char *name;
    // A function rather than a pointer, so the button is looked up when its case is reached, not
    // when the table is built.
    std::function<QToolButton *()> button;   // clicked; nullptr: `key` goes to `keyTarget`
    bool enabled;
    const char *window;                       // nullptr: nothing modal opens
    int page;
    const char *title = nullptr;              // part of the title, where the window has one
    std::function<QWidget *()> keyTarget = {};
    // A Qt key that may carry modifier bits. Qt::Key_F10 has none and is sent plain; Alt+P would
    // be Qt::Key_P combined with Qt::AltModifier, which RunCases takes apart again.
    int key = 0;
};

// Presses each case's button or key in turn and compares the window that opens with the expected
// one. The windows opened along the way are looked at but not worked in, so callers can go on with
// the same document afterwards.
void RunCases(const std::vector<Case> &cases)
{
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QToolButton *b = c.button ? c.button() : nullptr;
        if (b) {
            EXPECT_EQ(b->isEnabled(), c.enabled);
        }
        // A button expected to be disabled is checked for that and not clicked.
        if (!c.enabled) continue;
        const auto opened = Open([&] {
            if (b) Click(b);
            else QTest::keyClick(c.keyTarget(), Qt::Key(c.key & ~Qt::KeyboardModifierMask),
                                 Qt::KeyboardModifiers(c.key & Qt::KeyboardModifierMask));
        });
        if (!c.window) {
            EXPECT_FALSE(opened);
            continue;
        }
        // Ends the whole table, not just this case, because there is no window to compare. The
        // checks below are softer: they note a difference and let the next case run.
        ASSERT_TRUE(opened) << "nothing opened";
        EXPECT_EQ(opened->window, QLatin1String(c.window));
        EXPECT_EQ(opened->page, c.page);
        if (c.title) {
            EXPECT_TRUE(opened->title.contains(QString::fromUtf8(c.title))) << opened->title.toStdString();
        }
    }
}

// Receives the addresses the program hands to the desktop's browser.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    QStringList urls;
public Q_SLOTS:
    // QDesktopServices finds this slot by the name "open" given at registration and passes it one
    // QUrl. Renaming it or changing its parameter would break the connection at run time without a
    // compile error.
    void open(const QUrl &url) { urls << url.toString(); }
};

TEST_F(Wiring, MainWindowButtons)
{
    // While the BOQ list is open the main button bar is hidden; it comes
    // back when the list closes, with every main button enabled once the
    // work database is connected.
    EXPECT_FALSE(main->mColBar->isVisible());
    // Seed left the document modified, so it is marked saved before the list is closed. The global
    // AlstFm becomes null once the pending events have run, and the main buttons can be tried
    // after that.
    BoqDocument().markSaved(AlstFm->dGongSa->text());
    ASSERT_TRUE(AlstFm->QuitBtnClick());
    QApplication::processEvents();
    ASSERT_EQ(AlstFm, nullptr);
    ASSERT_TRUE(main->mColBar->isVisible());

    // The tool libraries load from the program folder; the help pages live
    // under the web server's address.
    for (const char *lib : {"InfoPane.so", "PageView.so"}) {
        const QString target = testing_support::programFolder() + QLatin1String(lib);
        // QFile::copy refuses to overwrite, so a copy already there has to go first.
        QFile::remove(target);
        ASSERT_TRUE(QFile::copy(testing_support::buildBinFolder() + QLatin1String(lib), target)) << lib;
    }
    {
        // The inner block closes the file, and so writes it out, before any button is clicked that
        // reads the address from it.
        QFile install(testing_support::programFolder() + InstallFileName);
        ASSERT_TRUE(install.open(QIODevice::WriteOnly));
        install.write("WebServer = http://help.test\n");
    }
    UrlCatcher browser;
    // The handler points to a local object, so it is removed again at the end of the test, before
    // `browser` is destroyed.
    QDesktopServices::setUrlHandler(QStringLiteral("http"), &browser, "open");
    // Names a file that does not exist, which makes the 기성내역서 button take its path for a missing
    // library and show the message its case expects.
    main->progressModuleFile = testing_support::programFolder() + QStringLiteral("missing.so");

    const struct {
        const char *name;
        QToolButton *Tmainf::*button;
        const char *opens;   // the class of the window it opens (nullptr: none)
        int page;            // its notebook page (-1: none)
        const char *title;   // part of its title
        const char *told;    // part of the message the user gets instead (nullptr: none)
    } cases[] = {
        {"내역서작업", &Tmainf::mBtnA, "TAlstFm", 0, "[내역서작업]", nullptr},
        {"변경내역서", &Tmainf::mBtnB, "TAlstFm", 1, "[변경내역서]", nullptr},
        {"기성내역서 without its library", &Tmainf::mBtnC, nullptr, -1, nullptr, "Dll 파일을 찾을 수 없습니다"},
        {"기초자료관리", &Tmainf::mBtnD, "TInBsDtf", 0, "기초자료를 관리합니다", nullptr},
        {"인건비관리", &Tmainf::mBtnE, "TInBsDtf", 1, "직종명을 관리합니다", nullptr},
        {"환경설정", &Tmainf::BtnCfg, "TCfgUntf", -1, nullptr, nullptr},
        {"정보", &Tmainf::Hinfo, "QDialog", -1, "InfoPane", nullptr},
        {"도움말", &Tmainf::HelpBtn, nullptr, -1, nullptr, nullptr},
        {"업데이트, declined", &Tmainf::ExeUpDate, nullptr, -1, nullptr, "최신 파일로 패치합니다"},
        {"종료, declined", &Tmainf::QuitBtn, nullptr, -1, nullptr, " 작업을 종료하겠습니까 ??"},
        {"종료 (title row), declined", &Tmainf::mExit0, nullptr, -1, nullptr, " 작업을 종료하겠습니까 ??"},
        {"홈페이지 without an address", &Tmainf::DgaBtn, nullptr, -1, nullptr, nullptr},
        {"다운로드 without a program", &Tmainf::dVARUZ, nullptr, -1, nullptr, nullptr},
    };
    // Every question is declined from here on. The update and the three ways of ending the program
    // ask first, and a yes would carry them out in the middle of the table.
    confirm = false;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QToolButton *b = main.get()->*c.button;
        ASSERT_NE(b, nullptr);
        EXPECT_TRUE(b->isEnabled());
        messages.clear();
        const auto opened = Open([b] { Click(b); });
        // This window is not modal, so Open sees nothing, and the global AlstFm is examined
        // instead. It must be closed again within the case, as the button bar stays hidden while
        // it is open and the next button could not be clicked.
        if (c.opens && QLatin1String(c.opens) == QLatin1String("TAlstFm")) {
            // The BOQ list is a window of its own beside the main window.
            EXPECT_FALSE(opened);
            ASSERT_NE(AlstFm, nullptr);
            EXPECT_TRUE(AlstFm->isVisible());
            EXPECT_EQ(AlstFm->nPage->currentIndex(), c.page);
            EXPECT_TRUE(AlstFm->mLabel->text().contains(QString::fromUtf8(c.title)));
            EXPECT_FALSE(main->mColBar->isVisible());
            BoqDocument().setModified(false);
            // Questions are accepted just for closing the list. Afterwards the answer goes back to
            // no and the messages are cleared, so that anything said while closing is not taken
            // for the button's own message in the check below.
            confirm = true;
            EXPECT_TRUE(AlstFm->QuitBtnClick());
            confirm = false;
            messages.clear();
            QApplication::processEvents();
            EXPECT_TRUE(main->mColBar->isVisible());
        } else if (c.opens) {
            ASSERT_TRUE(opened) << "nothing opened";
            EXPECT_EQ(opened->window, QLatin1String(c.opens));
            EXPECT_EQ(opened->page, c.page);
            if (c.title) {
                EXPECT_TRUE(opened->title.contains(QString::fromUtf8(c.title))) << opened->title.toStdString();
            }
        } else {
            EXPECT_FALSE(opened);
        }
        if (c.told) {
            ASSERT_FALSE(messages.isEmpty());
            // The messages are joined into one string so that the expected text may be part of any
            // of them.
            EXPECT_TRUE(messages.join(u'|').contains(QString::fromUtf8(c.told))) << messages.join(u'|').toStdString();
        } else {
            EXPECT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();
        }
        EXPECT_TRUE(main->isVisible());
        EXPECT_TRUE(main->TmpBtn->isChecked()) << "no main button stays down";
    }
    // Comparing the whole list proves two things: the help button sent one address, made of the
    // server from the install file and the help page's path, and no other button, the homepage one
    // included, sent any.
    EXPECT_EQ(browser.urls, QStringList{QStringLiteral("http://help.test/help/jaxownt/jaxownt.htm")});
    QDesktopServices::unsetUrlHandler(QStringLiteral("http"));

    // The minimise button minimises the program.
    Click(main->wsMinbtn);
    EXPECT_TRUE(main->isMinimized());
    main->BringToFront();
    EXPECT_FALSE(main->isMinimized());
}

TEST_F(Wiring, TopListCommands)
{
    TAlstFm *a = AlstFm;
    // The cases for TInPutf have no title because Open records none for it; the page number tells
    // its uses apart. F10 on the grid must reach the same page 3 as the 합계 button.
    RunCases({
        {"공종구조", [a] { return a->TreVewDir; }, true, "TTreVewf", 1, "시험공사"},
        {"대가목록", [a] { return a->DtailBtn; }, true, "TTreVewf", 0, "일위대가일람표"},
        {"단가대비", [a] { return a->ComBtn; }, true, "TSudetaif", 2, "자재단가대비표"},
        {"원가서", [a] { return a->WgaBtn; }, true, "TSudetaif", 4, "공사원가계산서"},
        {"증감", [a] { return a->AlstCost; }, true, "TInPutf", 2},
        {"합계", [a] { return a->page0->SumBtn0; }, true, "TInPutf", 3},
        {"인쇄", [a] { return a->page0->prtBtn0; }, true, "TBfPrtf", 1, "내   역   서   인   쇄   설   정"},
        {"F10", nullptr, true, "TInPutf", 3, nullptr, [a] { return a->page0->grid(); }, Qt::Key_F10},
    });

    // The bulk adjustment changes the whole document, then recalculates it.
    const QString before = a->LPCST11->text();
    // The work is done in the callback, while the dialog is still up. The label is compared as
    // soon as Open returns, so both the change and the recalculation must be finished by then. The
    // test asks that the total differs, not for an exact figure.
    ASSERT_TRUE(Open([a] { Click(a->AlstCost); }, [](QDialog *d) {
        auto *page = d->findChild<TBulkPage *>();
        ASSERT_NE(page, nullptr);
        page->EdtBiul->setText(QStringLiteral("10"));
        page->mOk2->click();
    }));
    EXPECT_NE(a->LPCST11->text(), before) << "the material prices were raised by 10 per cent";

    // The whole BOQ printed and exported show the item's amount.
    const QString folder = pdfFolder("boq");
    ASSERT_TRUE(Open([a] { Click(a->page0->prtBtn0); }, [&](QDialog *d) { PrintToPdf(d, folder); }));
    // The expected text is read from the label after the price rise, so the print must show the
    // current total, written in the same way as on the screen.
    EXPECT_TRUE(PdfText(folder).contains(a->LCSTTAL->text())) << a->LCSTTAL->text().toStdString();
    Click(a->page0->ExcelBtn);
    // A count of exactly one also shows that none of the earlier commands exported anything.
    ASSERT_EQ(workbooks.size(), 1);
    EXPECT_TRUE(CellTexts(workbooks.last()).join(u'|').contains(QStringLiteral("시험공사")));
}

TEST_F(Wiring, MiddleAndSmallLists)
{
    OnTopRow(2);
    // A failed assertion inside a callback leaves that callback and not the test, so the flags are
    // what prove that both inner windows were reached.
    bool middleSeen = false, smallSeen = false;
    const auto opened = Open([] { AlstFm->GrdAlstDblClick(); }, [&](QDialog *d) {
        auto *b = qobject_cast<TBlstFm *>(d);
        ASSERT_NE(b, nullptr);
        middleSeen = true;
        RunCases({
            {"인쇄", [b] { return b->page0->prtBtn0; }, true, "TBfPrtf", 0, "내 역 서 공 종 인 쇄"},
            {"합계", [b] { return b->page0->SumBtn0; }, true, "TInPutf", 3},
        });
        const QString folder = pdfFolder("middle");
        ASSERT_TRUE(Open([b] { Click(b->page0->prtBtn0); }, [&](QDialog *p) { PrintToPdf(p, folder); }));
        // 3 × 700,000 of the one item below this work type. The print has thousands separators,
        // while the workbook check wants a whole cell holding the bare 2100000.
        EXPECT_TRUE(PdfText(folder).contains(QStringLiteral("2,100,000")));
        Click(b->page0->ExcelBtn);
        ASSERT_FALSE(workbooks.isEmpty());
        EXPECT_TRUE(CellTexts(workbooks.last()).contains(QStringLiteral("2100000")));
        // The small list below it.
        Open([b] { b->page0->drillDown(); }, [&](QDialog *d2) {
            auto *f = qobject_cast<TFlstFm *>(d2);
            ASSERT_NE(f, nullptr);
            smallSeen = true;
            RunCases({{"인쇄", [f] { return f->page0->prtBtn0; }, true, "TBfPrtf", 0, "내 역 서 공 종 인 쇄"}});
            // The middle list has already exported, so the check is for one more workbook and not
            // for a fixed number.
            const int before = workbooks.size();
            Click(f->page0->ExcelBtn);
            EXPECT_EQ(workbooks.size(), before + 1);
        });
    });
    EXPECT_TRUE(opened && middleSeen && smallSeen);
}

TEST_F(Wiring, ItemSheetCommands)
{
    OnTopRow(1);
    bool seen = false;
    Open([] { AlstFm->GrdAlstDblClick(); }, [&](QDialog *d) {
        auto *s = qobject_cast<TSlstFm *>(d);
        ASSERT_NE(s, nullptr);
        seen = true;
        RunCases({
            {"품셈", [s] { return s->sPeple; }, true, "TSudetaif", 1, "인건비산출집계표"},
            {"인쇄", [s] { return s->prtBn0; }, true, "TBfPrtf", 0, "내 역 서 을 지 인 쇄"},
            {"증감", [s] { return s->rSCost; }, true, "TInPutf", 2},
            {"공량", [s] { return s->SmLabr; }, true, "TInPutf", 1},
            {"합계", [s] { return s->SmBtn0; }, true, "TInPutf", 3},
            {"자료", [s] { return s->sF5Btn; }, true, "TInBsDtf", 0},
            {"노무", [s] { return s->sF6Btn; }, true, "TInBsDtf", 1},
            {"비율", [s] { return s->sF8Btn; }, true, "TInBsDtf", 2},
        });
        // A double click on the breakdown row opens its lines.
        Dataset &items = dMf->TSlst;
        // Looks the row up by its tag instead of assuming a position; -1 means that no breakdown
        // was found and stops the callback. The tag is trimmed so that padding in the stored text
        // does not matter.
        int breakdownRow = -1;
        for (int i = 0; i < items.rowCount(); ++i)
            if (items.valueAt(i, items.fieldIndex(u"TAG")).toString().trimmed() == u"D") breakdownRow = i;
        ASSERT_GE(breakdownRow, 0);
        const auto workbench = Open([&] { s->GrdSlstDblClick(breakdownRow); });
        ASSERT_TRUE(workbench);
        EXPECT_EQ(workbench->window, QStringLiteral("TSudetaif"));
        EXPECT_EQ(workbench->page, 0);
        EXPECT_TRUE(workbench->title.contains(QStringLiteral("거푸집")));

        const QString folder = pdfFolder("sheet");
        ASSERT_TRUE(Open([s] { Click(s->prtBn0); }, [&](QDialog *p) { PrintToPdf(p, folder); }));
        const QString printed = PdfText(folder);
        // The quantity must keep its three decimals in the print, and in the workbook as a whole
        // cell. A figure rounded to 473.96 would fail both checks.
        EXPECT_TRUE(printed.contains(QStringLiteral("473.959"))) << printed.left(1500).toStdString();
        Click(s->slExcl);
        ASSERT_FALSE(workbooks.isEmpty());
        EXPECT_TRUE(CellTexts(workbooks.last()).contains(QStringLiteral("473.959")));
    });
    EXPECT_TRUE(seen);
}

TEST_F(Wiring, TreeWindowCommands)
{
    bool seen = false;
    Open([] { Click(AlstFm->TreVewDir); }, [&](QDialog *d) {
        auto *t = qobject_cast<TTreVewf *>(d);
        ASSERT_NE(t, nullptr);
        seen = true;
        // The first top work type holds the items.
        const QModelIndex root = t->TrView->model()->index(0, 0);
        t->TrView->setCurrentIndex(t->TrView->model()->index(0, 0, root));
        QApplication::processEvents();
        ASSERT_TRUE(dMf->TSlst.isOpen());
        RunCases({
            {"품셈", [t] { return t->sPeple; }, true, "TSudetaif", 1, "인건비산출집계표"},
            {"인쇄", [t] { return t->prtBn1; }, true, "TBfPrtf", 0, "내 역 서 을 지 인 쇄"},
            {"합계", [t] { return t->SmBtn1; }, true, "TInPutf", 3},
        });
        Dataset &items = dMf->TSlst;
        for (int i = 0; i < items.rowCount(); ++i) {
            if (items.valueAt(i, items.fieldIndex(u"TAG")).toString().trimmed() != u"D") continue;
            // The tree window's double click handler takes no row, unlike the item sheet's, so the
            // breakdown must be made current first. Both the dataset's record and the grid's
            // current cell are moved, to keep them on the same row.
            items.setRecNo(i);
            t->GrdSlst->setCurrentIndex(t->GrdSlst->model()->index(i, 1));
        }
        const auto workbench = Open([t] { t->GrdSlstDblClick(); });
        ASSERT_TRUE(workbench);
        EXPECT_EQ(workbench->page, 0);

        // 산출 and F9 put the grid into formula mode and move mode, and out
        // again; each mode leaves only its own way out enabled.
        ASSERT_TRUE(t->sNoBtn->isEnabled());
        EXPECT_FALSE(Open([t] { Click(t->sNoBtn); }));
        // mode() gives 77 in formula mode, 1 in move mode and 0 in neither. The two exclude each
        // other: F9 is ignored at 77, and the 산출 button is disabled at 1.
        EXPECT_EQ(t->mode(), 77);
        EXPECT_FALSE(t->AppDt1->isEnabled());
        QTest::keyClick(t->GrdSlst, Qt::Key_F9);
        EXPECT_EQ(t->mode(), 77) << "no move mode in formula mode";
        Click(t->sNoBtn);
        EXPECT_EQ(t->mode(), 0);
        QTest::keyClick(t->GrdSlst, Qt::Key_F9);
        EXPECT_EQ(t->mode(), 1);
        EXPECT_FALSE(t->sNoBtn->isEnabled());
        EXPECT_TRUE(t->CpyPst->isVisible());
        QTest::keyClick(t->GrdSlst, Qt::Key_F9);
        EXPECT_EQ(t->mode(), 0);
        EXPECT_TRUE(t->sNoBtn->isEnabled());
    });
    EXPECT_TRUE(seen);
}

TEST_F(Wiring, BreakdownListCommands)
{
    bool seen = false;
    Open([] { Click(AlstFm->DtailBtn); }, [&](QDialog *d) {
        auto *t = qobject_cast<TTreVewf *>(d);
        ASSERT_NE(t, nullptr);
        seen = true;
        QAbstractItemModel *m = t->GrdDeaA->model();
        ASSERT_NE(m, nullptr);
        // The headings are compared as a whole list, so their number, their order and the blanks
        // inside them all count.
        QStringList titles;
        for (int c = 0; c < m->columnCount(); ++c) titles << m->headerData(c, Qt::Horizontal).toString();
        EXPECT_EQ(titles, (QStringList{QStringLiteral("대        가        명"), QStringLiteral("규         격"),
                                       QStringLiteral("단위"), QStringLiteral("자  재  비"), QStringLiteral("노  무  비"),
                                       QStringLiteral("경      비"), QStringLiteral("계"), QStringLiteral("비    고")}));
        RunCases({
            {"대가내용", [t] { return t->dBtn; }, true, "TSudetaif", 3, "거푸집"},
            {"인쇄", [t] { return t->prtBn0; }, true, "TBfPrtf", 2, "일 위 대 가 표 인 쇄"},
        });
        // Sends the grid's own signal instead of a mouse event, to check that a double click is
        // connected to the same page 3 as the 대가내용 button. Row 0 is the one breakdown of the
        // document.
        const auto byClick = Open([t] { Q_EMIT t->GrdDeaA->doubleClicked(t->GrdDeaA->model()->index(0, 0)); });
        ASSERT_TRUE(byClick);
        EXPECT_EQ(byClick->page, 3);
        // The window's caption is not the project: the list prints and
        // exports under the open document's name.
        const QString folder = pdfFolder("breakdowns");
        ASSERT_TRUE(Open([t] { Click(t->prtBn0); }, [&](QDialog *p) { PrintToPdf(p, folder); }));
        const QString printed = PdfText(folder);
        // This check must stay with the next one: if no text could be read from the PDF, the test
        // for the absent caption would pass by itself.
        EXPECT_TRUE(printed.contains(QStringLiteral("공사명: 시험공사"))) << printed.left(300).toStdString();
        EXPECT_FALSE(printed.contains(QStringLiteral("공사명: 일위대가일람표")));
        const int before = workbooks.size();
        Click(t->slExl0);
        ASSERT_EQ(workbooks.size(), before + 1);
        // The workbook has a blank before the colon and the print has none, so the two expected
        // texts differ on purpose.
        EXPECT_TRUE(CellTexts(workbooks.last()).contains(QStringLiteral("공사명 : 시험공사")));
    });
    EXPECT_TRUE(seen);
}

TEST_F(Wiring, WorkbenchPages)
{
    // Page 2 and page 4 from the top list: print buttons, Excel buttons
    // beside them, Alt+P on page 2 saving the comparison first.
    Open([] { Click(AlstFm->ComBtn); }, [&](QDialog *d) {
        auto *w = qobject_cast<TSudetaif *>(d);
        ASSERT_NE(w, nullptr);
        // isVisibleTo asks whether the button would show whenever the window does, so the answer
        // does not depend on the window's own state.
        EXPECT_TRUE(w->prtBn2->isVisibleTo(w));
        EXPECT_TRUE(w->slExl2->isVisibleTo(w));
        const auto print = Open([w] { QTest::keyClick(w->pricePage()->grid(), Qt::Key_P, Qt::AltModifier); });
        ASSERT_TRUE(print);
        EXPECT_EQ(print->window, QStringLiteral("TBfPrtf"));
        EXPECT_EQ(print->page, 3);
        // The file must be there once the print dialog has come up through the key, which shows
        // that the comparison was written on the way to it.
        EXPECT_TRUE(QFile::exists(testing_support::programFolder() + QStringLiteral("/Temp/PcstLst.cds")));
        const int before = workbooks.size();
        Click(w->slExl2);
        EXPECT_EQ(workbooks.size(), before + 1);
    });
    Open([] { Click(AlstFm->WgaBtn); }, [&](QDialog *d) {
        auto *w = qobject_cast<TSudetaif *>(d);
        ASSERT_NE(w, nullptr);
        // The Excel button lies beside the page's own buttons, not over them.
        const QRect excel = w->slExl4->geometry();
        for (QPushButton *b : {w->costPage()->resetButton(), w->costPage()->recalcButton()})
            EXPECT_FALSE(excel.intersects(b->geometry()));
        // Taken from the top list's label, which the cost statement's print must repeat in the
        // same form; this ties the printed statement to the figures of the open document.
        const QString material = AlstFm->LPCST11->text();
        const QString folder = pdfFolder("cost");
        const auto print = Open([w] { Click(w->prtBn4); }, [&](QDialog *p) { PrintToPdf(p, folder); });
        ASSERT_TRUE(print);
        EXPECT_EQ(print->page, 3);
        EXPECT_TRUE(PdfText(folder).contains(material)) << "the direct material cost " << material.toStdString();
    });
    // Page 1 from the item sheet.
    OnTopRow(1);
    Open([] { AlstFm->GrdAlstDblClick(); }, [&](QDialog *d) {
        auto *s = qobject_cast<TSlstFm *>(d);
        ASSERT_NE(s, nullptr);
        Open([s] { Click(s->sPeple); }, [&](QDialog *d2) {
            auto *w = qobject_cast<TSudetaif *>(d2);
            ASSERT_NE(w, nullptr);
            const QString folder = pdfFolder("labour");
            const auto print = Open([w] { Click(w->prtBn1); }, [&](QDialog *p) { PrintToPdf(p, folder); });
            ASSERT_TRUE(print);
            EXPECT_EQ(print->page, 3);
            EXPECT_TRUE(print->title.contains(QStringLiteral("인 건 비 산 출 조 서")));
            // The sheet is headed as the item sheet's own print heads it,
            // its number and name apart.
            const auto blanksOne = [](QString t) {
                return t.replace(QRegularExpression(QStringLiteral("\\s+")), QStringLiteral(" "));
            };
            const QString printed = blanksOne(PdfText(folder));
            EXPECT_TRUE(printed.contains(blanksOne(s->LsNo->text() + u' ' + s->LjName->text())))
                << printed.left(300).toStdString();
            // The counterpart of the check above: the number must not be followed by a full stop,
            // as it would be if number and name were run together in one heading.
            EXPECT_FALSE(printed.contains(s->LsNo->text() + u'.'));
        });
    });
}

} // namespace

#include "wiring_test.moc"

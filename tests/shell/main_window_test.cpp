// The main window headless: its first show prepares the program folder and
// connects the work database, its buttons and status bar, the edit-mode
// toggle, the refusals and a clean close. It also leaves a picture of itself
// in the build folder for review.
#include "top_list_form.h"
#include "base_entry_pages.h"
#include "base_picker_form.h"
#include "form_helpers.h"
#include "line_entry_dialog.h"
#include "settings_dialog.h"
#include "status_link.h"
#include "level_list.h"
#include "tree_view_form.h"
#include "excel.h"
#include "print_dialogs.h"
#include "base_database.h"
#include "forms_common.h"
#include "base_module.h"
#include "config_file.h"
#include "databases.h"
#include "effect_label.h"
#include "main_window.h"
#include "message_box.h"
#include "status_bar.h"
#include "stored_rows.h"
#include "program_folder.h"
#include "program_openers.h"
#include "program_values.h"
#include "shell_databases.h"
#include "single_instance.h"
#include "start_up.h"
#include "test_support.h"
#include "work_database.h"
#include "work_module.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QSignalSpy>
#include <QStatusTipEvent>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

class MainWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        testing_support::resetProgramFolder();
        InstallMsgBoxes();
        oldAnswerer = SetMsgBoxAnswerer([this](MsgKind kind, const QString &text, const QString &) {
            messages << text;
            return kind == MsgKind::Confirm ? confirm : true;
        });
        oldBeep = SetBeepHandler([this](int, int) { ++beeps; });
        InsertMode = false;
    }
    void TearDown() override
    {
        SetMsgBoxAnswerer(oldAnswerer);
        SetBeepHandler(oldBeep);
    }

    // Shows the window and waits for its start-up timer step.
    bool startUp(Tmainf &w)
    {
        w.startBarMs = 100;
        QSignalSpy finished(&w, &Tmainf::startUpFinished);
        w.show();
        if (!finished.wait(15000)) return false;
        return finished.at(0).at(0).toBool();
    }

    // The data modules, as the program makes them after its main window.
    TdMf workModule;
    TdBMf baseModule;
    QStringList messages;
    int beeps = 0;
    bool confirm = true;
    MessageHandler oldAnswerer;
    BeepHandler oldBeep;
};

TEST_F(MainWindow, ButtonsStatusBarAndCommandsAsBuilt)
{
    Tmainf w;
    EXPECT_EQ(mainf, &w);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Kelmor견적시스템"));
    const QStringList captions = {QStringLiteral("내역서작업"), QStringLiteral("변경내역서"), QStringLiteral("기성내역서"),
                                  QStringLiteral("기초자료관리"), QStringLiteral("인건비관리")};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(w.mainButtons()[i]->text(), captions[i]);
        EXPECT_FALSE(w.mainButtons()[i]->isEnabled()) << i; // until the start-up step
    }
    EXPECT_EQ(w.mBtnA->statusTip(), QStringLiteral("내역서 작업 테이블을 준비 합니다."));
    EXPECT_EQ(w.mBtnA->toolTip(), QStringLiteral("내역작업"));
    EXPECT_TRUE(w.TmpBtn->isChecked());
    EXPECT_EQ(w.Msgbar->panelText(0), QStringLiteral("[추가]"));
    EXPECT_EQ(w.Msgbar->panelText(1), QStringLiteral("Kelmor소프트"));
    EXPECT_EQ(w.TilteLabe->text(), QStringLiteral("Kelmor견적관리 JaxoNet 21C"));
    EXPECT_EQ(w.QuitBtn->statusTip(), QStringLiteral("프로그램을 종료합니다."));

    const struct { QAction *action; const char *caption; QKeySequence key; } commands[] = {
        {w.mHelpPop, "도 움 말 보기", QKeySequence(Qt::Key_F1)},
        {w.mJaxoCal, "JAXO 계 산 기", QKeySequence(Qt::ALT | Qt::Key_C)},
        {w.mDbwse, "DB일괄열람", QKeySequence(Qt::ALT | Qt::Key_B)},
        {w.InStBtn, "자료추가삽입", QKeySequence(Qt::Key_Insert)},
        {w.LanCfg, "랜환경초기화", QKeySequence(Qt::ALT | Qt::Key_N)},
    };
    for (const auto &c : commands) {
        EXPECT_EQ(c.action->text(), QString::fromUtf8(c.caption));
        EXPECT_EQ(c.action->shortcut(), c.key) << c.caption;
    }

    // The long hint of a control goes to panel 2.
    QStatusTipEvent tip(w.HelpBtn->statusTip());
    QApplication::sendEvent(w.HelpBtn, &tip);
    EXPECT_EQ(w.Msgbar->panelText(2), QStringLiteral(" 도움말 내용을 보여줍니다."));
}

TEST_F(MainWindow, ClickingTheStatusBarTogglesTheEditMode)
{
    Tmainf w;
    w.resize(900, 600);
    QTest::mouseClick(w.Msgbar, Qt::LeftButton);
    EXPECT_EQ(w.Msgbar->panelText(0), QStringLiteral("[삽입]"));
    EXPECT_TRUE(InsertMode);
    QTest::mouseClick(w.Msgbar->panel(1), Qt::LeftButton); // anywhere on the bar
    EXPECT_EQ(w.Msgbar->panelText(0), QStringLiteral("[추가]"));
    EXPECT_FALSE(InsertMode);

    w.MsgbarClick();
    w.SetEditMode(QStringLiteral("추가")); // the editors return to append mode
    EXPECT_EQ(w.Msgbar->panelText(0), QStringLiteral("[추가]"));
    EXPECT_FALSE(InsertMode);
    w.SetEditMode(QStringLiteral("삽입"));
    EXPECT_TRUE(InsertMode);
}

TEST_F(MainWindow, FirstStartPreparesTheFolderAndConnectsTheWorkDatabase)
{
    // A fresh installation: the template and the base database, nothing else.
    testing_support::installDatabases();
    QFile::remove(WorkDbPath());
    ASSERT_FALSE(QFile::exists(ConfigFilePath()));

    Tmainf w;
    ASSERT_TRUE(startUp(w)) << messages.join(u'\n').toStdString();
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
    EXPECT_TRUE(QFile::exists(ConfigFilePath()));
    EXPECT_TRUE(QFile::exists(WorkDbPath()));
    EXPECT_TRUE(WorkDbConnected());
    EXPECT_TRUE(w.workDbReady());
    EXPECT_FALSE(LanMode);
    EXPECT_EQ(BaseDbPath, LocalBaseDbPath());
    for (QToolButton *b : w.mainButtons()) EXPECT_TRUE(b->isEnabled()) << b->text().toStdString();

    // The Ins key toggles the edit mode through the command menu.
    QApplication::setActiveWindow(&w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    QTest::keyClick(&w, Qt::Key_Insert);
    EXPECT_EQ(w.Msgbar->panelText(0), QStringLiteral("[삽입]"));
    EXPECT_TRUE(InsertMode);

    // For review: the window as a user sees it after the start.
    w.resize(1280, 760);
    QTest::qWait(50);
    // The title-row controls keep their distance from the right edge.
    const int width = w.centralWidget()->width();
    EXPECT_EQ(w.mExit0->x(), width - 20);
    EXPECT_EQ(w.TilteLabe->x(), width - 425);
    EXPECT_EQ(w.mColBar->width(), width - 2);
    const QString picture = QCoreApplication::applicationDirPath() + QStringLiteral("/main_window.png");
    EXPECT_TRUE(w.grab().save(picture));

    // Quitting asks first; "아니오" keeps the program running.
    confirm = false;
    w.QuitBtn->click();
    EXPECT_EQ(messages.last(), QuitConfirmMsg);
    EXPECT_TRUE(w.isVisible());
    confirm = true;
    w.mExit0->click();
    EXPECT_FALSE(w.isVisible());
    EXPECT_FALSE(WorkDbConnected());
}

TEST_F(MainWindow, WorkDatabaseFailureIsToldAndKeepsTheButtonsOff)
{
    // No template in the program folder: no work database can be made.
    Tmainf w;
    EXPECT_FALSE(startUp(w));
    EXPECT_EQ(messages, QStringList{WorkDbFailedMessage(false)});
    EXPECT_EQ(beeps, 1);
    for (QToolButton *b : w.mainButtons()) EXPECT_FALSE(b->isEnabled());
    w.close();
}

TEST_F(MainWindow, RemovableDriveRefusalTouchesNothing)
{
    Tmainf w;
    w.removableDrive = [](const QString &) { return true; };
    w.show();
    QTest::qWait(100);
    EXPECT_EQ(messages, QStringList{RemovableDriveMsg});
    EXPECT_FALSE(w.isVisible());
    EXPECT_FALSE(QFile::exists(ConfigFilePath()));
    EXPECT_FALSE(QFile::exists(DataPath(QStringLiteral("Temp"))));
    EXPECT_FALSE(w.SprTimer->isActive());
}

TEST_F(MainWindow, CommandsReachTheirToolsAndALaterStartRestoresTheWindow)
{
    testing_support::installDatabases();
    Tmainf w;
    ASSERT_TRUE(startUp(w));
    // The tools load from the program folder only; this one holds none.
    w.mJaxoCal->trigger();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].endsWith(QStringLiteral(" 파일에 문제가 있거나 Dll 파일을 찾을 수 없습니다")))
        << messages[0].toStdString();
    EXPECT_EQ(beeps, 1);

    w.wsMinbtn->click();
    EXPECT_TRUE(w.isMinimized());
    w.BringToFront();
    EXPECT_FALSE(w.isMinimized());
    EXPECT_TRUE(w.isVisible());
    w.close();
}

TEST_F(MainWindow, ASecondStartIsToldAndBringsTheFirstForward)
{
    SingleInstance first(testing_support::programFolder(), QStringLiteral("test"));
    ASSERT_FALSE(RefuseSecondStart(first));
    Tmainf w;
    QObject::connect(&first, &SingleInstance::activationRequested, &w, &Tmainf::BringToFront);
    w.showMinimized();

    QStringList captions;
    SetMsgBoxAnswerer([&](MsgKind, const QString &text, const QString &caption) {
        messages << text;
        captions << caption;
        return true;
    });
    SingleInstance second(testing_support::programFolder(), QStringLiteral("test"));
    QSignalSpy asked(&first, &SingleInstance::activationRequested);
    EXPECT_TRUE(RefuseSecondStart(second));
    EXPECT_EQ(messages, QStringList{QStringLiteral(" 프로그램이 이미 실행중입니다.")});
    EXPECT_EQ(captions, QStringList{QStringLiteral(" 확인!!")});
    ASSERT_TRUE(asked.wait(5000));
    EXPECT_FALSE(w.isMinimized());
    w.close();
}

// Another user's program has the data folder: its lock file names that
// user, and this start is refused until that program ends.
TEST_F(MainWindow, AStartOnAFolderAnotherUserHasIsRefusedWithTheirName)
{
    const QString folder = testing_support::programFolder();
    const int other = ::open(QFile::encodeName(folder + DataFolderLockName).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(other, 0);
    ASSERT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0);
    const QByteArray record = QByteArray::number(1) + ' ' + QByteArray::number(::getuid() + 1) + " 이웃\n";
    ASSERT_EQ(::write(other, record.constData(), size_t(record.size())), record.size());

    SingleInstance start(folder, QStringLiteral("test"));
    EXPECT_TRUE(RefuseSecondStart(start));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0], DataFolderInUseMsg(start.folder(), QStringLiteral("이웃")));
    EXPECT_TRUE(messages[0].contains(QStringLiteral("다른 사용자(이웃)의 프로그램이 사용하고 있습니다"))) << messages[0].toStdString();
    EXPECT_TRUE(messages[0].contains(start.folder())) << messages[0].toStdString();

    ::close(other);
    SingleInstance next(folder, QStringLiteral("test"));
    EXPECT_FALSE(RefuseSecondStart(next));
    EXPECT_EQ(messages.size(), 1);
}

// A data folder this user cannot make or write is told as such before
// anything else runs, not later as a database that does not work.
TEST_F(MainWindow, AFolderThisUserCannotWriteIsToldAsSuch)
{
    const QString root = testing_support::programFolder();
    QFile file(root + QStringLiteral("a file"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    QDir().mkpath(root + QStringLiteral("read-only config"));
    QFile ini(root + QStringLiteral("read-only config/JaxoNCfg.ini"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.close();
    ini.setPermissions(QFile::ReadOwner);
    QDir().mkpath(root + QStringLiteral("read-only folder"));
    QFile::setPermissions(root + QStringLiteral("read-only folder"), QFile::ReadOwner | QFile::ExeOwner);

    const struct { const char *folder; const char *told; bool anyUser; } cases[] = {
        // Below a file no one can make a folder, whoever runs the test.
        {"a file/jaxo", "a file/jaxo", true},
        // The rights of files and folders bind every user but the superuser.
        {"read-only config", "read-only config/JaxoNCfg.ini", false},
        {"read-only folder", "read-only folder", false},
    };
    for (const auto &c : cases) {
        if (!c.anyUser && ::geteuid() == 0) continue;
        SCOPED_TRACE(c.folder);
        messages.clear();
        SingleInstance start(root + QString::fromUtf8(c.folder), QStringLiteral("test"));
        EXPECT_TRUE(RefuseSecondStart(start));
        EXPECT_EQ(start.unwritable(), root + QString::fromUtf8(c.told));
        EXPECT_EQ(messages, QStringList{DataFolderNotWritableMsg(root + QString::fromUtf8(c.told))});
    }
    EXPECT_TRUE(DataFolderNotWritableMsg(QStringLiteral("/x")).startsWith(QStringLiteral("데이터 폴더에 쓸 수 없습니다.")));
    QFile::setPermissions(root + QStringLiteral("read-only folder"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

TEST_F(MainWindow, BoqWorkStartsEmptyAndGivesTheButtonBarBackWhenItCloses)
{
    testing_support::installDatabases();
    Tmainf w;
    ASSERT_TRUE(startUp(w));
    // A document left from before and a change BOQ in the work database.
    for (const char *table : {"NDTAIL", "NCHNUS"})
        ASSERT_TRUE(stored_rows::FillWork(table, {{.abfs = "A", .tag = "A", .a = 1, .odrf = 1}}));
    InsertMode = true;
    ASSERT_TRUE(w.mBtnA->isEnabled());
    QTest::mouseClick(w.mBtnA, Qt::LeftButton);
    ASSERT_NE(AlstFm, nullptr);
    EXPECT_TRUE(AlstFm->isVisible());
    EXPECT_FALSE(w.mColBar->isVisible());
    EXPECT_EQ(w.Msgbar->panelText(1), QStringLiteral("내역서작업"));
    EXPECT_EQ(w.Msgbar->panelText(0), QStringLiteral("[추가]"));
    EXPECT_FALSE(InsertMode);
    EXPECT_TRUE(w.TmpBtn->isChecked());
    EXPECT_EQ(WorkFileName(), QStringLiteral("이름없음.Jaxo"));
    auto count = [](const char *table) {
        db::Query &q = RunSql(false, QStringLiteral("select count(*) from %1").arg(QLatin1String(table)));
        const int n = q.toInt(0);
        q.close();
        return n;
    };
    EXPECT_EQ(count("NDTAIL"), 0);
    EXPECT_EQ(count("NCHNUS"), 1) << "the change BOQ is left alone";

    // A base-data picker opened from the BOQ work and closed again leaves
    // panel 1 naming the BOQ work.
    {
        TInBsDtf picker(AlstFm);
        picker.show();
        QApplication::processEvents();
        picker.close();
        QApplication::processEvents();
    }
    EXPECT_EQ(w.Msgbar->panelText(1), QStringLiteral("내역서작업"));

    // The editors' insert-mode toggle is the status bar's.
    boqforms::ToggleInsertMode();
    EXPECT_EQ(w.Msgbar->panelText(0), QStringLiteral("[삽입]"));
    EXPECT_TRUE(InsertMode);
    boqforms::SetEditMode(QStringLiteral("추가"));
    EXPECT_EQ(w.Msgbar->panelText(0), QStringLiteral("[추가]"));

    // Quitting the untouched document gives the button bar back.
    confirm = true;
    EXPECT_TRUE(AlstFm->QuitBtnClick());
    QApplication::processEvents();
    EXPECT_EQ(AlstFm, nullptr);
    EXPECT_FALSE(w.mColBar->isHidden());
    EXPECT_EQ(w.Msgbar->panelText(1), QStringLiteral("Kelmor소프트"));
    w.close();
}

TEST_F(MainWindow, LanResetOnlyWhileNoMainActionRuns)
{
    Tmainf w;
    LanMode = true;
    w.mBtnB->setChecked(true); // a main-button action under way
    w.LanCfg->trigger();
    EXPECT_EQ(beeps, 1);
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_TRUE(LanMode);

    w.TmpBtn->setChecked(true);
    w.LanCfg->trigger();
    EXPECT_EQ(messages, (QStringList{QStringLiteral("네트워크 환경을 초기화 합니다."), QStringLiteral("네트워크 환경을 초기화 했습니다.")}));
    EXPECT_FALSE(LanMode);
}

TEST_F(MainWindow, TitleAndMainButtonsOpenTheirWindows)
{
    testing_support::installDatabases();
    Tmainf w;
    ASSERT_TRUE(startUp(w));
    for (QToolButton *b : {w.BtnCfg, w.ExeUpDate, w.mBtnA, w.mBtnB, w.mBtnC, w.mBtnD, w.mBtnE}) EXPECT_TRUE(b->isEnabled());

    // The base-data buttons open the base-data window on their page, modal;
    // no button stays down afterwards.
    QStringList titles;
    QStringList jobs;   // panel 1 while each window is open
    const pricing_forms::DialogRunner oldRunner = pricing_forms::SetDialogRunner([&titles, &jobs, &w](QDialog &d) {
        if (auto *form = qobject_cast<TInBsDtf *>(&d)) titles << form->TopTitle->text().trimmed();
        jobs << w.Msgbar->panelText(1);
        return int(QDialog::Rejected);
    });
    QTest::mouseClick(w.mBtnD, Qt::LeftButton);
    QTest::mouseClick(w.mBtnE, Qt::LeftButton);
    EXPECT_EQ(titles, (QStringList{QStringLiteral("기초자료를 관리합니다"), QStringLiteral("직종명을 관리합니다")}));
    EXPECT_EQ(jobs, (QStringList{QStringLiteral("기초자료관리"), QStringLiteral("인건비관리")}));
    EXPECT_TRUE(w.TmpBtn->isChecked());
    // The pricing windows write the main status bar.
    SetMainStatus(1, QStringLiteral("직종명관리"));
    EXPECT_EQ(w.Msgbar->panelText(1), QStringLiteral("직종명관리"));

    // A base-data entry page is a page of the line-entry dialog, which
    // closes when the page asks.
    bool hosted = false;
    pricing_forms::SetDialogRunner([&hosted](QDialog &d) {
        auto *dialog = qobject_cast<TInPutf *>(&d);
        auto *page = dialog ? qobject_cast<TKindPage *>(dialog->page(6)) : nullptr;
        hosted = page && InPutf == dialog;
        if (page) Q_EMIT page->closeRequested();
        return d.result();
    });
    const EntryDialogHost oldHost = SetEntryDialogHost(&HostEntryPageInLineDialog);
    DlgTag = 0;
    ShowEntryPage(boq::DialogPageSetup{6, QStringLiteral("종류"), QSize(300, 120), QPoint(10, 10), 1}, new TKindPage);
    EXPECT_TRUE(hosted);
    EXPECT_EQ(DlgTag, 1);
    EXPECT_EQ(InPutf, nullptr);
    SetEntryDialogHost(oldHost);
    pricing_forms::SetDialogRunner(oldRunner);

    // The update command asks first; declined, nothing else happens.
    confirm = false;
    messages.clear();
    QTest::mouseClick(w.ExeUpDate, Qt::LeftButton);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(w.isVisible());

    // The settings dialog: closed as it was, the base database stays where it
    // is; when it changed the server path, the base database is located again.
    for (const int tag : {0, 99}) {
        QSignalSpy finished(&w, &Tmainf::startUpFinished);
        bool opened = false;
        QTimer::singleShot(0, [&opened, tag] {
            opened = !CfgUntf.isNull();
            DlgTag = tag;
            if (CfgUntf) CfgUntf->reject();
        });
        QTest::mouseClick(w.BtnCfg, Qt::LeftButton);
        EXPECT_TRUE(opened) << tag;
        EXPECT_EQ(finished.wait(tag == 99 ? 15000 : 1500), tag == 99) << tag;
    }

    // The progress-payment module: a missing library is told and the button
    // bar stays; the status link's texts go to panel 0.
    messages.clear();
    w.progressModuleFile = testing_support::programFolder() + QStringLiteral("/missing.so");
    QTest::mouseClick(w.mBtnC, Qt::LeftButton);
    EXPECT_EQ(messages.size(), 1);
    EXPECT_TRUE(w.mColBar->isVisible());
    Q_EMIT w.Server->statusText(QStringLiteral("[저장]"));
    EXPECT_EQ(w.Msgbar->panelText(0), QStringLiteral("[저장]"));
    w.close();
}

// While the progress-payment module runs, panel 1 names it and panel 2 shows
// its key help, also after the button bar went from under the mouse; the
// module is given the main window's height less 40.
TEST_F(MainWindow, ProgressModuleShowsItsKeyHelpAndGetsItsHeight)
{
    testing_support::installDatabases();
    const QString lib = testing_support::programFolder() + QStringLiteral("jaxofmst.so");
    QFile::remove(lib);
    ASSERT_TRUE(QFile::copy(testing_support::buildBinFolder() + QStringLiteral("jaxofmst.so"), lib));
    Tmainf w;
    ASSERT_TRUE(startUp(w));
    QString job, help;
    QRect given;
    w.progressEntryCaller = [&](void *, const QRect &rect) {
        QApplication::processEvents();
        job = w.Msgbar->panelText(1);
        help = w.Msgbar->panelText(2);
        given = rect;
    };
    // The mouse rests on the button, whose hint is in panel 2.
    QTest::mouseMove(w.mBtnC);
    QApplication::processEvents();
    QStatusTipEvent tip(w.mBtnC->statusTip());
    QApplication::sendEvent(w.mBtnC, &tip);
    QTest::mouseClick(w.mBtnC, Qt::LeftButton);
    EXPECT_EQ(job, QStringLiteral("기성내역서"));
    EXPECT_EQ(help, QStringLiteral(" 선택Enter /등록F2 /수정F3 /삭제Delete /이동F9 /집계F10 /저장 Alt+S /정렬 Alt+R /Help F1"));
    EXPECT_EQ(given.height(), w.frameGeometry().height() - 40);
    EXPECT_EQ(w.Msgbar->panelText(1), QStringLiteral("Kelmor소프트"));
    w.close();
}

TEST_F(MainWindow, BoqListOpensTheTreeWindowExcelAndPrint)
{
    testing_support::installDatabases();
    Tmainf w;
    ASSERT_TRUE(startUp(w));
    QTest::mouseClick(w.mBtnA, Qt::LeftButton);
    ASSERT_NE(AlstFm, nullptr);
    ASSERT_TRUE(AlstFm->TreVewDir->isEnabled());
    ASSERT_TRUE(AlstFm->DtailBtn->isEnabled());
    ASSERT_TRUE(stored_rows::FillWork("NDTAIL", {{.abfs = "A", .tag = "A", .a = 1, .odrf = 1},
                                                 {.abfs = "S", .tag = "D", .a = 1, .b = 1, .s = 1, .odrf = 1}}));
    AlstFm->page0->openRows();

    QList<int> pages;
    const auto oldRunner = BoqWindowRunner();
    BoqWindowRunner() = [&pages](QDialog &d) {
        auto *tree = qobject_cast<TTreVewf *>(&d);
        pages << (tree ? tree->nPage->currentIndex() : -1);
    };
    QTest::mouseClick(AlstFm->TreVewDir, Qt::LeftButton);
    QTest::mouseClick(AlstFm->DtailBtn, Qt::LeftButton);
    BoqWindowRunner() = oldRunner;
    EXPECT_EQ(pages, (QList<int>{1, 0}));
    EXPECT_EQ(TreVewf, nullptr) << "the window is freed after it closes";

    // The list's Excel button hands the whole document over as one workbook.
    QStringList opened;
    const auto oldOpener = excel::Application::SetDesktopOpener([&opened](const QString &path) {
        opened << path;
        return true;
    });
    ASSERT_TRUE(AlstFm->page0->ExcelBtn->isEnabled());
    QTest::mouseClick(AlstFm->page0->ExcelBtn, Qt::LeftButton);
    excel::Application::SetDesktopOpener(oldOpener);
    EXPECT_EQ(opened.size(), 1);

    // Its print button opens the print dialog with the project's name.
    QString printed;
    QTimer::singleShot(0, [&printed] {
        if (!BfPrtf) return;
        printed = BfPrtf->context.projectName;
        BfPrtf->reject();
    });
    AlstFm->dGongSa->setText(QStringLiteral("신축공사"));
    ASSERT_TRUE(AlstFm->page0->prtBtn0->isEnabled());
    QTest::mouseClick(AlstFm->page0->prtBtn0, Qt::LeftButton);
    EXPECT_EQ(printed, QStringLiteral("신축공사"));

    BoqDocument().markSaved(AlstFm->dGongSa->text());
    confirm = true;
    EXPECT_TRUE(AlstFm->QuitBtnClick());
    QApplication::processEvents();
    w.close();
}

} // namespace

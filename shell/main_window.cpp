/*
 * Runs the main window from its first show to the end of the program. The first show checks the
 * drive, prepares the data folder and looks for the base database; when that is located, a timer
 * step connects the work database and enables the main buttons. The buttons then open the work
 * windows, which report back through hooks the constructor sets and the destructor clears. Closing
 * the window and a termination signal take separate paths, and both close the databases.
 */
#include "main_window.h"

#include "top_list_form.h"
#include "program_openers.h"
#include "window_openers.h"
#include "work_module.h"
#include "base_entry_pages.h"
#include "base_picker_form.h"
#include "form_helpers.h"
#include "line_entry_dialog.h"
#include "progress_module.h"
#include "settings_dialog.h"
#include "status_link.h"
#include "update_window_steps.h"
#include "forms_common.h"

#include "window_drag.h"

#include "base_db_locator.h"
#include "db_server_setup.h"
#include "effect_label.h"
#include "firebird.h"
#include "install_settings.h"
#include "message_box.h"
#include "status_bar.h"
#include "program_folder.h"
#include "program_values.h"
#include "shell_databases.h"
#include "single_instance.h"
#include "start_up.h"
#include "system_info.h"
#include "system_queries.h"
#include "tool_launchers.h"
#include "wait_window.h"
#include "window_place.h"
#include "user_message.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QLabel>
#include <QLinearGradient>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QProcess>
#include <QScreen>
#include <QStatusTipEvent>
#include <QStyle>
#include <QThread>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>
#include <QWindow>

#include <chrono>
#include <cstdlib>
#include <thread>

// A QPointer becomes null by itself when the window is destroyed, so users of it can test it.
QPointer<Tmainf> mainf;

namespace {

// The brackets matter: SetEditMode builds the same form from the bare word, and MsgbarClick
// compares the panel with this text to learn the current mode.
const QString InsertText = QStringLiteral("[삽입]");
const QString AppendText = QStringLiteral("[추가]");
constexpr int TitleRowHeight = 24;
constexpr int ButtonBarHeight = 62;

QToolButton *smallButton(QWidget *parent, QStyle::StandardPixmap icon, const QString &shortHint,
                         const QString &longHint)
{
    auto *b = new QToolButton(parent);
    b->setIcon(parent->style()->standardIcon(icon));
    b->setAutoRaise(true);
    b->setFixedSize(24, 20);
    b->setToolTip(shortHint);
    b->setStatusTip(longHint);
    return b;
}

QPixmap programPicture()
{
    // The picture is painted here, so it needs no image file. The transparent fill leaves the
    // corners outside the rounded rectangle showing the window behind them.
    QPixmap pm(420, 220);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, pm.height());
    g.setColorAt(0, QColor(0, 107, 159));
    g.setColorAt(1, QColor(0, 52, 92));
    p.setBrush(g);
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(pm.rect().adjusted(2, 2, -2, -2), 18, 18);
    p.setPen(Qt::white);
    QFont f(QStringLiteral("NanumGothic"));
    f.setPixelSize(40);
    f.setBold(true);
    p.setFont(f);
    p.drawText(QRect(0, 40, pm.width(), 60), Qt::AlignCenter, QStringLiteral("JaxoNet 21C"));
    f.setPixelSize(22);
    f.setBold(false);
    p.setFont(f);
    p.drawText(QRect(0, 110, pm.width(), 40), Qt::AlignCenter, QStringLiteral("Kelmor 견적관리시스템"));
    f.setPixelSize(14);
    p.setFont(f);
    p.setPen(QColor(200, 225, 240));
    p.drawText(QRect(0, 160, pm.width(), 30), Qt::AlignCenter, QStringLiteral("내역서 · 일위대가 · 원가계산서"));
    return pm;
}

} // namespace

QString ProgramTitle() { return QStringLiteral("Kelmor견적시스템"); }

Tmainf::Tmainf(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("mainf"));
    mainf = this;
    // No system caption: the title row carries the window's own buttons and
    // moves the window.
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint);
    setWindowTitle(ProgramTitle());
    // The check is held as a function object, and FormShow skips it when it is empty.
    removableDrive = [](const QString &folder) { return OnRemovableDrive(folder); };

    // Hints of the whole program.
    QFont hintFont;
    // The families are tried in this order, so a PC without the first font falls back to the next.
    hintFont.setFamilies({QStringLiteral("굴림"), QStringLiteral("Gulim"), QStringLiteral("NanumGothic")});
    hintFont.setPointSize(9);
    QToolTip::setFont(hintFont);
    QPalette hintPalette = QToolTip::palette();
    hintPalette.setColor(QPalette::ToolTipBase, QColor(244, 255, 255));
    hintPalette.setColor(QPalette::ToolTipText, Qt::black);
    QToolTip::setPalette(hintPalette);

    m_client = new QWidget(this);
    m_client->setAutoFillBackground(true);
    QPalette pal = m_client->palette();
    pal.setColor(QPalette::Window, QColor(236, 240, 244));
    m_client->setPalette(pal);
    setCentralWidget(m_client);
    // The client area is watched instead of the window, and each resize of it leads to FormResize.
    m_client->installEventFilter(this);

    buildTitleRow(m_client);
    buildButtonBar(m_client);

    MainfImage = new QLabel(m_client);
    MainfImage->setPixmap(programPicture());
    MainfImage->resize(MainfImage->pixmap().size());

    Msgbar = new TMsgBar(this);
    KeepStripInSight(Msgbar);
    setStatusBar(Msgbar);
    connect(Msgbar, &TMsgBar::clicked, this, &Tmainf::MsgbarClick);

    // The short delay between finding the base database and SprTimerTimer. It is single-shot:
    // another start within the 700 ms begins the wait again instead of adding a second run.
    SprTimer = new QTimer(this);
    SprTimer->setSingleShot(true);
    SprTimer->setInterval(700);
    connect(SprTimer, &QTimer::timeout, this, &Tmainf::SprTimerTimer);

    m_locator = new BaseDbLocator(this);
    m_locator->disconnectBaseDb = &DisconnectBaseDb;
    // This connection joins the two halves of the start: LocateBaseDb leads to located, which
    // starts the timer that connects the work database. A later search from the settings takes the
    // same way.
    connect(m_locator, &BaseDbLocator::located, SprTimer, qOverload<>(&QTimer::start));

    buildCommands();
    connect(mBtnA, &QToolButton::clicked, this, &Tmainf::mBtnAClick);
    connect(mBtnB, &QToolButton::clicked, this, &Tmainf::mBtnAClick);
    InstallOpeners();
    connect(mBtnC, &QToolButton::clicked, this, &Tmainf::mBtnCClick);
    connect(mBtnD, &QToolButton::clicked, this, [this] { OpenBaseData(0); });
    connect(mBtnE, &QToolButton::clicked, this, [this] { OpenBaseData(1); });
    progressModuleFile = ProgressModuleLib;
    Server = new StatusLinkServer(this);
    connect(Server, &StatusLinkServer::statusText, this, [this](const QString &text) { Msgbar->setPanelText(0, text); });
    // The hook holds a pointer to this window, so the destructor has to clear it, like the other
    // functions handed out here.
    SetMainStatusHook([this](int panel, const QString &text) {
        // A base-data window closing gives panel 1 the company text back;
        // while the BOQ window is open the panel names the BOQ work.
        if (panel == 1 && AlstFm && text == QStringLiteral("Kelmor소프트")) {
            Msgbar->setPanelText(1, mBtnA->text());
            return;
        }
        Msgbar->setPanelText(panel, text);
    });
    // The editors keep the edit mode through the main window's status bar.
    openers().setEditMode = [this](const QString &mode) { SetEditMode(mode); };
    openers().toggleInsertMode = [this] { MsgbarClick(); };
    // The buttons stay off until SprTimerTimer has a connection to work with.
    setMainButtonsEnabled(false);
    // A function is handed over and not a rectangle, because the window moves and the frame has to
    // be read at the time of asking.
    SetMainWindowFrame([this] { return frameGeometry(); });
    resize(1024, 700);
}

Tmainf::~Tmainf()
{
    // A window made later has put itself into mainf and replaced the hooks. An older one must then
    // leave them alone, or it would cut off its successor.
    if (mainf == this) {
        mainf = nullptr;
        openers().setEditMode = {};
        openers().toggleInsertMode = {};
        SetMainStatusHook({});
        SetMainWindowFrame({});
    }
}

void Tmainf::buildTitleRow(QWidget *client)
{
    TopLineLabel = new QLabel(client);
    TopLineLabel->setAutoFillBackground(true);
    QPalette line = TopLineLabel->palette();
    line.setColor(QPalette::Window, QColor(0, 107, 159));
    TopLineLabel->setPalette(line);

    TopTitle = new QLabel(QStringLiteral("  견적관리시스템"), client);
    DragsWindow(TopTitle);
    TopTitle->setAutoFillBackground(true);
    QPalette title = TopTitle->palette();
    title.setColor(QPalette::Window, QColor(20, 60, 110));
    title.setColor(QPalette::WindowText, Qt::white);
    TopTitle->setPalette(title);
    QFont titleFont = TopTitle->font();
    titleFont.setBold(true);
    TopTitle->setFont(titleFont);

    TilteLabe = new TLabelE(client);
    TilteLabe->setText(QStringLiteral("Kelmor견적관리 JaxoNet 21C"));
    TilteLabe->setFontColor(QColor(255, 236, 140));
    TilteLabe->setColourShadow(QColor(0, 20, 40));
    TilteLabe->setDepthShadow(1);
    TilteLabe->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont effectFont = TopTitle->font();
    effectFont.setPixelSize(13);
    effectFont.setBold(true);
    effectFont.setItalic(true);
    TilteLabe->setFont(effectFont);
    TilteLabe->resize(206, TitleRowHeight - 3);

    // Each row points to a member that the loop below fills. The connections therefore have to
    // come after the loop, when the buttons exist.
    const struct {
        QToolButton **button;
        QStyle::StandardPixmap icon;
        const char *shortHint, *longHint;
    } buttons[] = {
        {&BtnCfg, QStyle::SP_FileDialogDetailedView, "환경설정", "프로그램 환경을 설정합니다."},
        {&HelpBtn, QStyle::SP_DialogHelpButton, "도움말", "도움말 내용을 보여줍니다."},
        {&ExeUpDate, QStyle::SP_BrowserReload, "업데이트", "프로그램을 최신 버전으로 업데이트합니다."},
        {&dVARUZ, QStyle::SP_ArrowDown, "다운로드", "다운로드 프로그램을 실행합니다."},
        {&DgaBtn, QStyle::SP_DirHomeIcon, "홈페이지", "홈페이지를 엽니다."},
        {&Hinfo, QStyle::SP_MessageBoxInformation, "정보", "프로그램 정보를 보여줍니다."},
        {&QuitBtn, QStyle::SP_DialogCloseButton, "종료", "프로그램을 종료합니다."},
        {&wsMinbtn, QStyle::SP_TitleBarMinButton, "최소화", "프로그램 창을 최소화합니다."},
        {&mExit0, QStyle::SP_TitleBarCloseButton, "종료", "프로그램을 종료합니다."},
    };
    for (const auto &b : buttons)
        *b.button = smallButton(client, b.icon, QString::fromUtf8(b.shortHint), QString::fromUtf8(b.longHint));

    connect(QuitBtn, &QToolButton::clicked, this, &Tmainf::QuitBtnClick);
    connect(mExit0, &QToolButton::clicked, this, &Tmainf::QuitBtnClick);
    connect(wsMinbtn, &QToolButton::clicked, this, &Tmainf::wsMinbtnClick);
    connect(DgaBtn, &QToolButton::clicked, this, &Tmainf::DgaBtnClick);
    connect(dVARUZ, &QToolButton::clicked, this, &Tmainf::dVARUZClick);
    connect(HelpBtn, &QToolButton::clicked, this, [this] { mHelpPopClick(1); });
    connect(Hinfo, &QToolButton::clicked, this, [] { ShowAboutBox(); });
    connect(BtnCfg, &QToolButton::clicked, this, &Tmainf::BtnCfgClick);
    connect(ExeUpDate, &QToolButton::clicked, this, &Tmainf::ExeUpDateClick);
    HelpBtn->setProperty("Tag", 1);
}

void Tmainf::buildButtonBar(QWidget *client)
{
    mColBar = new QWidget(client);
    mColBar->setObjectName(QStringLiteral("mColBar"));
    mColBar->setAutoFillBackground(true);
    QPalette bar = mColBar->palette();
    bar.setColor(QPalette::Window, QColor(214, 224, 234));
    mColBar->setPalette(bar);
    TopPanel = new QWidget(mColBar);

    m_group = new QButtonGroup(this);
    m_group->setExclusive(true);
    struct Def {
        QToolButton **button;
        const char *caption, *shortHint, *longHint;
        QStyle::StandardPixmap icon;
        int tag;
        bool grouped;
    };
    const Def defs[] = {
        {&mBtnA, "내역서작업", "내역작업", "내역서 작업 테이블을 준비 합니다.", QStyle::SP_FileIcon, 0, true},
        {&mBtnB, "변경내역서", "변경내역", "변경내역서 작업 테이블을 준비 합니다.", QStyle::SP_FileDialogContentsView, 1, true},
        {&mBtnC, "기성내역서", "기성내역", "기성내역서 작업 테이블을 준비 합니다.", QStyle::SP_FileDialogListView, 2, true},
        {&mBtnD, "기초자료관리", "기초자료", "내역서 작업에 필요한 기초자료를 관리합니다.", QStyle::SP_DriveHDIcon, 0, true},
        {&mBtnE, "인건비관리", "기초자료", "내역서 작업에 필요한 인건비를 관리합니다.", QStyle::SP_DirHomeIcon, 0, false},
    };
    // Each button is 92 wide and the step is 96, which leaves a gap of 4: the left edges are 4,
    // 100, 196, 292 and 388.
    int x = 4;
    for (const Def &d : defs) {
        auto *b = new QToolButton(TopPanel);
        b->setText(QString::fromUtf8(d.caption));
        b->setToolTip(QString::fromUtf8(d.shortHint));
        b->setStatusTip(QString::fromUtf8(d.longHint));
        b->setIcon(style()->standardIcon(d.icon));
        b->setIconSize(QSize(24, 24));
        b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        b->setAutoRaise(true);
        b->setProperty("Tag", d.tag);
        b->setGeometry(x, 3, 92, ButtonBarHeight - 8);
        x += 96;
        // A button outside the group is not checkable: pressing it neither stays visible nor
        // releases TmpBtn.
        if (d.grouped) {
            b->setCheckable(true);
            m_group->addButton(b);
        }
        *d.button = b;
    }
    // Out of sight and down: no visible group button stays down after an action.
    TmpBtn = new QToolButton(TopPanel);
    // The group is exclusive, so checking this button releases whichever visible one is down. The
    // click handlers use that to reset the bar, and LanCfgClick reads the checked state as "no
    // main button is down".
    TmpBtn->setCheckable(true);
    m_group->addButton(TmpBtn);
    TmpBtn->setChecked(true);
    TmpBtn->setGeometry(-100, -100, 10, 10);
    TmpBtn->hide();
}

void Tmainf::buildCommands()
{
    PupMu = new QMenu(this);
    struct Def {
        QAction **action;
        const char *caption;
        QKeySequence key;
        int tag;
    };
    // The last number selects the case in mHelpPopClick. 0 means that the command is not sent
    // there: LanCfg has a handler of its own, connected after the loop.
    const Def defs[] = {
        {&mHelpPop, "도 움 말 보기", QKeySequence(Qt::Key_F1), 1},
        {&mJaxoCal, "JAXO 계 산 기", QKeySequence(Qt::ALT | Qt::Key_C), 2},
        {&mDbwse, "DB일괄열람", QKeySequence(Qt::ALT | Qt::Key_B), 3},
        {&InStBtn, "자료추가삽입", QKeySequence(Qt::Key_Insert), 4},
        {&LanCfg, "랜환경초기화", QKeySequence(Qt::ALT | Qt::Key_N), 0},
    };
    for (const Def &d : defs) {
        QAction *a = PupMu->addAction(QString::fromUtf8(d.caption));
        a->setShortcut(d.key);
        a->setShortcutContext(Qt::WindowShortcut);
        a->setData(d.tag);
        // The menu is never shown; its keys act in the window.
        addAction(a);
        *d.action = a;
        // The tag is copied into the lambda, because the table is gone when the key is pressed.
        if (d.tag != 0) connect(a, &QAction::triggered, this, [this, tag = d.tag] { mHelpPopClick(tag); });
    }
    connect(LanCfg, &QAction::triggered, this, &Tmainf::LanCfgClick);
}

void Tmainf::setMainButtonsEnabled(bool enabled)
{
    for (QToolButton *b : mainButtons()) b->setEnabled(enabled);
}

bool Tmainf::event(QEvent *event)
{
    // The long hint of the control under the mouse goes to panel 2.
    if (event->type() == QEvent::StatusTip) {
        // Returning true keeps the event from QMainWindow, which would show the hint as a
        // temporary message over the whole status bar. When the mouse leaves a control the tip is
        // empty and the panel gets a single blank.
        Msgbar->setPanelText(2, u' ' + static_cast<QStatusTipEvent *>(event)->tip());
        return true;
    }
    return QMainWindow::event(event);
}

void Tmainf::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // Show events also come later, for example when a minimized window is restored; the start
    // steps must run once only.
    if (m_shown) return;
    m_shown = true;
    FormShow();
}

void Tmainf::FormShow()
{
    // The refusal comes before the data folder is touched, so a refused start creates no files and
    // starts no database search.
    if (removableDrive && removableDrive(ProgramFolder())) {
        m_refused = true;
        InfoMsg(RemovableDriveMsg);
        // The window is still inside its show event here, so the close is queued and runs from the
        // event loop.
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
        return;
    }

    if (QScreen *screen = this->screen()) {
        const QRect s = screen->geometry();
        // On a 1920 x 1080 screen at 0, 0 this gives x 1, y 0, width 1918 and height 1046: one
        // pixel stays free on each side and 34 at the bottom.
        setGeometry(s.x() + 1, s.y(), s.width() - 2, s.height() - 34);
    }

    const StartUpReport report = PrepareDataFolder(QDate::currentDate());
    // Problems are only told; the start goes on, and a missing database shows itself at the
    // connection.
    if (!report.problems.isEmpty()) InfoMsg(report.problems.join(u'\n'));

    setMainButtonsEnabled(false);
    // The start does not end here: the search reports through located, and the rest happens in
    // SprTimerTimer.
    LocateBaseDb(20);
}

void Tmainf::LocateBaseDb(int pauseMs)
{
    m_locator->locate(pauseMs, style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this));
}

void Tmainf::SprTimerTimer()
{
    SprTimer->stop();
    // Override cursors are stacked, so each set needs its restore. This pair is closed before the
    // connection is tried.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    ShowWaitBar(palette().color(QPalette::Base), PreparingText);
    WaitMs(startBarMs);
    HideWait();
    QApplication::restoreOverrideCursor();

    bool connected = false;
    try {
        // Both calls share one try block, so a database error in the server setup also counts as
        // not connected, even when the work database itself answered.
        ConnectWorkDb();
        SetupDbServer(ReadInstallSettings().firebirdServerPath, IsVistaFamily());
        connected = true;
    } catch (const db::Error &) {
    }
    m_workDbReady = connected;
    // Without the work database no main window can work: the buttons stay off.
    setMainButtonsEnabled(connected);
    if (!connected) {
        Beep();
        InfoMsg(WorkDbFailedMessage(LanMode));
    }
    // Sent for success and failure alike, after the buttons have their final state.
    Q_EMIT startUpFinished(connected);
}

void Tmainf::MsgbarClick()
{
    // Any text other than "[삽입]" changes to it. The panel also shows texts from the status link,
    // so a click on one of those starts insert mode, and the next click gives "[추가]".
    Msgbar->setPanelText(0, Msgbar->panelText(0) == InsertText ? AppendText : InsertText);
    InsertMode = Msgbar->panelText(0) == InsertText;
}

void Tmainf::SetEditMode(const QString &mode)
{
    // Only the exact word "삽입" turns insert mode on. Any other mode turns it off and is still
    // shown as given, in brackets.
    InsertMode = mode == QStringLiteral("삽입");
    Msgbar->setPanelText(0, u'[' + mode + u']');
}

void Tmainf::mBtnAClick()
{
    // "내역서작업" (Tag 0) and "변경내역서" (Tag 1) share the handler.
    auto *button = qobject_cast<QToolButton *>(sender());
    // Without a sending button, as in a direct call, the work is taken as the ordinary one with
    // Tag 0.
    const bool change = button && button->property("Tag").toInt() == 1;
    // The bar is hidden before the form is made, so each way out has to show it again: the failure
    // branch below, and the closed handler when the work ends.
    mColBar->hide();
    TAlstFm *form = change ? TAlstFm::StartChangeWork(this) : TAlstFm::StartBoqWork(this);
    if (!form) {
        // The work database could not be prepared (the user was told).
        mColBar->show();
        TmpBtn->setChecked(true);
        return;
    }
    Msgbar->setPanelText(1, (change ? mBtnB : mBtnA)->text());
    connect(form, &TAlstFm::closed, this, [this] {
        mColBar->show();
        Msgbar->setPanelText(1, QStringLiteral("Kelmor소프트"));
    });
    placeBoqList(form);
    // Work opens in append mode, whatever the mode was before.
    SetEditMode(QStringLiteral("추가"));
    TmpBtn->setChecked(true);
    form->show();
}

void Tmainf::placeBoqList(QWidget *form) const
{
    // The list stands in the client area below the title row and ends above
    // the status bar, whose edit mode and key help stay in sight.
    const QPoint clientTop = m_client->mapToGlobal(QPoint(0, TitleRowHeight));
    const int top = clientTop.y() + CaptionAdjust + 5;
    const int bottom = m_client->mapToGlobal(QPoint(0, m_client->height())).y() - 5;
    QRect r = form->geometry();
    // setTop moves only the upper edge and so changes the height; the height is therefore set
    // afterwards.
    r.setTop(top);
    // The smaller value wins: the window's height less 65, or the room between the two edges just
    // worked out. The list then does not reach below the bottom edge.
    r.setHeight(std::min(height() - 65, bottom - top));
    // On a screen up to 1024 wide the list is moved to 5 pixels from the left; on a wider one it
    // keeps its horizontal place.
    if (QScreen *screen = this->screen(); screen && screen->geometry().width() <= 1024) r.moveLeft(5);
    form->setGeometry(r);
}

void Tmainf::BtnCfgClick()
{
    // Accepted settings may name other databases, so the search runs again. When it reports
    // located, the timer repeats the wait bar, the connection and the enabling of the buttons, as
    // at the start.
    if (OpenSettingsDialog(this)) LocateBaseDb(120);
}

void Tmainf::ExeUpDateClick()
{
    RunProgramUpdate(DefaultProgramUpdateHost(this));
}

void Tmainf::mBtnCClick()
{
    // The module reaches this window only through these functions, which keep the panels, the
    // button bar and the edit mode in this class's hands.
    ProgressModuleHost host;
    host.setPanel = [this](int panel, const QString &text) { Msgbar->setPanelText(panel, text); };
    host.showButtonBar = [this](bool visible) { mColBar->setVisible(visible); };
    host.setEditMode = [this](const QString &mode) { SetEditMode(mode); };
    host.pressTmpBtn = [this] { TmpBtn->setChecked(true); };
    // The place is worked out when it is asked for, from the frame as it is then. Without a screen
    // the window's own width stands in.
    host.moduleRect = [this] {
        const QScreen *s = screen();
        return ProgressModuleRect(frameGeometry(), s ? s->geometry().width() : width(), IsVistaFamily());
    };
    // The host's own entry call stays in use unless another has been set.
    if (progressEntryCaller) host.callEntry = progressEntryCaller;
    RunProgressModule(host, *Server, progressModuleFile);
    // A module that could not start leaves no button down either.
    TmpBtn->setChecked(true);
}

void Tmainf::OpenBaseData(int page)
{
    // Panel 1 names the job; the window gives the company text back on close.
    Msgbar->setPanelText(1, (page == 0 ? mBtnD : mBtnE)->text());
    OpenBaseDataManager(this, page);
    TmpBtn->setChecked(true);
}

void HostEntryPageInLineDialog(const boq::DialogPageSetup &setup, TBaseEntryPage *page)
{
    TInPutf dialog(mainf);
    // InPutf names the dialog that is running now. The former value is kept and put back at the
    // end, so a dialog opened from within another gives the outer one its place again, and no
    // pointer to this local dialog remains.
    TInPutf *const previous = InPutf;
    InPutf = &dialog;
    page->setObjectName(QStringLiteral("Shet%1").arg(setup.page));
    dialog.installPage(setup.page, page);
    dialog.applySetup(setup);
    // The page cannot close the dialog itself; its request is turned into an accept, which ends
    // the run below.
    QObject::connect(page, &TBaseEntryPage::closeRequested, &dialog, &QDialog::accept);
    pricing_forms::RunDialog(dialog);
    InPutf = previous;
}

void Tmainf::mHelpPopClick(int tag)
{
    // The numbers are the tags given in buildCommands; the help button in the title row sends 1 as
    // well. An unknown tag does nothing.
    switch (tag) {
    case 1: ShowMainHelpPage(); break;
    case 2: CallCalculator(); break;
    case 3: CallDataBrowser(); break;
    case 4: MsgbarClick(); break;
    default: break;
    }
}

void Tmainf::LanCfgClick()
{
    // Not while a main-button action runs (its window holds the base database).
    const bool busy = !TmpBtn->isChecked();
    LanReset(busy, &DisconnectBaseDb);
}

void Tmainf::QuitBtnClick()
{
    // close() goes through closeEvent, so an open document can still stop the quit after this
    // confirmation.
    if (ConfirmMsg(QuitConfirmMsg)) close();
}

bool RefuseSecondStart(SingleInstance &instance)
{
    // A true result makes main return before it removes old exports or creates a window, so the
    // refused copy leaves the data folder to its holder.
    switch (instance.claim()) {
    case StartClaim::Ours:
        return false;
    case StartClaim::RunningForThisUser:
        ShowMsgBox(MsgKind::Info, AlreadyRunningMsg, AlreadyRunningCaption);
        // Tells the running copy to come forward; main connects its activationRequested signal to
        // BringToFront. This is done only for the same user's copy.
        instance.notifyFirst();
        return true;
    case StartClaim::InUseByAnother:
        ShowMsgBox(MsgKind::Info, DataFolderInUseMsg(instance.folder(), instance.holder()), AlreadyRunningCaption);
        return true;
    case StartClaim::NotWritable:
        ShowMsgBox(MsgKind::Info, DataFolderNotWritableMsg(instance.unwritable()), AlreadyRunningCaption);
        return true;
    }
    // Reached only by a value outside the cases above, which refuses the start as well.
    return true;
}

void Tmainf::BringToFront()
{
    // raise() alone does not bring back a minimized window, so it is restored first.
    if (isMinimized()) showNormal();
    raise();
    activateWindow();
}

void Tmainf::wsMinbtnClick()
{
    showMinimized();
}

void Tmainf::DgaBtnClick()
{
    const QString setting = ReadInstallSettings().homePageUrl;
    // An empty setting means that no home page is wanted and passes without a message. HomePageUrl
    // returns an empty URL for this case too, so it has to be told apart before the error text
    // below.
    if (setting.trimmed().isEmpty()) return;
    const QUrl url = HomePageUrl(setting);
    if (url.isEmpty()) {
        InfoMsg(QStringLiteral("홈페이지 주소 \"%1\"은(는) http 또는 https 주소가 아닙니다.").arg(setting));
        return;
    }
    if (!QDesktopServices::openUrl(url)) InfoMsg(QStringLiteral("웹 브라우저를 열 수 없습니다."));
}

void Tmainf::dVARUZClick()
{
    const DownloadProgram program = ResolveDownloadProgram(ReadInstallSettings().downloadProgram);
    // The error is tested first, because the path is empty in that case too and the next test
    // would end without a word.
    if (!program.error.isEmpty()) {
        InfoMsg(program.error);
        return;
    }
    if (program.path.isEmpty()) return;
    // The program runs on when this one ends. Its path is passed apart from the empty argument
    // list, so blanks in it do not split it.
    if (!QProcess::startDetached(program.path, {}, ProgramFolder()))
        InfoMsg(QStringLiteral("%1 프로그램을 시작할 수 없습니다.").arg(program.path));
}

bool Tmainf::eventFilter(QObject *watched, QEvent *event)
{
    // Positions follow the client area, which the frame's layout sizes after
    // the window itself.
    if (watched == m_client && event->type() == QEvent::Resize) FormResize();
    // The resize is only observed: the event goes on to the client area as usual.
    return QMainWindow::eventFilter(watched, event);
}

void Tmainf::FormResize()
{
    const int w = m_client->width();
    TopLineLabel->setGeometry(0, 0, w, 3);
    TopTitle->setGeometry(0, 3, w, TitleRowHeight - 3);
    // Each number is the distance from the right edge to the control's left edge. In a client area
    // 1024 wide mExit0 stands at 1004, BtnCfg at 811 and TilteLabe at 599; that label is 206 wide
    // and ends at 805, 6 pixels before BtnCfg.
    const struct { QWidget *control; int fromRight; } row[] = {
        {mExit0, 20}, {wsMinbtn, 37}, {QuitBtn, 56}, {Hinfo, 83}, {DgaBtn, 109}, {dVARUZ, 135},
        {ExeUpDate, 161}, {HelpBtn, 187}, {BtnCfg, 213}, {TilteLabe, 425},
    };
    for (const auto &r : row) {
        r.control->move(w - r.fromRight, 3);
        // TopTitle covers the whole row, so the controls are lifted above it to be seen and
        // clicked.
        r.control->raise();
    }
    mColBar->setGeometry(1, TitleRowHeight, w - 2, ButtonBarHeight);
    TopPanel->setGeometry(1, 0, w - 8, ButtonBarHeight);
    // The picture stands 30 pixels left of the middle: it is 420 wide, so a client width of 1000
    // puts it at 260.
    MainfImage->move((w - MainfImage->width()) / 2 - 30, (m_client->height() - MainfImage->height()) / 2);
}

void Tmainf::closeEvent(QCloseEvent *event)
{
    // An open document is saved (or the quit cancelled) by its own window.
    if (AlstFm && !AlstFm->close()) {
        event->ignore();
        return;
    }
    FormClose();
    QMainWindow::closeEvent(event);
}

void Tmainf::EndOnSignal()
{
    // New input is cut off first: no more status records, and no timer step that would connect the
    // database again while it is being closed.
    if (Server) Server->deactivate();
    SprTimer->stop();
    // A session that ends waits only so long. Documents are written whole or
    // not at all and the databases are safe on disk, so a detach the embedded
    // engine does not return from ends the process instead of holding it.
    std::thread([] {
        // The thread is detached, so an end within 3 seconds does not wait for it. _Exit runs no
        // destructors or exit handlers, which could block in their turn.
        std::this_thread::sleep_for(std::chrono::seconds(3));
        std::_Exit(0);
    }).detach();
    // No progress function is passed, as this path shows no gauge; FormClose passes one.
    CloseDatabases({});
    m_workDbReady = false;
    // Ends the loops that run now; the queued call also ends the main loop
    // when the signal came before it started.
    QCoreApplication::exit(0);
    QMetaObject::invokeMethod(qApp, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
}

void Tmainf::FormClose()
{
    // A timer step still waiting would connect the work database again during the shutdown.
    SprTimer->stop();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    ShowWaitGauge(30, QColor(0, 107, 159), Qt::white, ClosingText);
    // Closing ends the program as a termination request would: nothing in
    // it stops for one.
    const auto shown = [](int progress) {
        // The gauge window may not be there, so each report tests for it first.
        if (SprSfm) SprSfm->setGaugeProgress(progress);
    };
    CloseDatabases(shown);
    m_workDbReady = false;
    WaitMs(100);
    shown(100);
    QApplication::restoreOverrideCursor();
    // Holds the full gauge on the screen for a moment before it is hidden. The GUI thread sleeps
    // here, so no event is handled in between.
    QThread::msleep(70);
    HideWait();
}

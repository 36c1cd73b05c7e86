#pragma once
// The main window: the frame of the whole program. At its first show it
// prepares the data folder, finds the base database and, 700 ms later,
// connects the work database and enables the main buttons; it offers the
// main buttons, the small title-row buttons, the status bar shared by every
// window and the shortcut commands, and closes the databases at the end.

#include <QMainWindow>
#include <QPointer>

#include <functional>

class BaseDbLocator;
class StatusLinkServer;
class QAction;
class QButtonGroup;
class QLabel;
class QMenu;
class QTimer;
class TLabelE;
class QToolButton;
class TMsgBar;

// The program's name: the main window's title and the caption of a message
// box given none.
QString ProgramTitle();

class Tmainf : public QMainWindow {
    Q_OBJECT
public:
    explicit Tmainf(QWidget *parent = nullptr);
    ~Tmainf() override;

    // Status bar and edit mode.
    void MsgbarClick();
    // InsertMode := (mode = "삽입"); panel 0 := "[" + mode + "]".
    void SetEditMode(const QString &mode);

    // Decides local or LAN mode after `pauseMs` and starts the start-up timer.
    void LocateBaseDb(int pauseMs);
    // The LAN reset command (Alt+N).
    void LanCfgClick();
    // "내역서작업" (Tag 0): an empty BOQ in the top-level list window; the
    // button bar is hidden until that window closes.
    void mBtnAClick();
    // Command menu dispatch by tag: 1 help, 2 calculator, 3 data browser, 4 edit mode.
    void mHelpPopClick(int tag);
    void QuitBtnClick();
    // A later start of the program asked for this window: restored when
    // minimised, else brought to the top.
    void BringToFront();
    void wsMinbtnClick();
    void DgaBtnClick();
    void dVARUZClick();
    // "환경설정": the settings dialog; when it changed the server path the
    // base database is located again.
    void BtnCfgClick();
    // "업데이트": the program update command.
    void ExeUpDateClick();
    // "기성내역서": the progress-payment module with the status link active.
    void mBtnCClick();
    // "기초자료관리" (page 0) and "인건비관리" (page 1).
    void OpenBaseData(int page);
    // A logout or shutdown (TerminationSignals): no question is asked and
    // nothing is saved; the status link is closed, the databases are
    // detached and every event loop ends, a dialog's or the progress
    // module's included. Documents are written whole or not at all, so none
    // is left half-written.
    void EndOnSignal();

    // The first-show steps and the timer step (also run by the window itself).
    void FormShow();
    void SprTimerTimer();

    // Controls other windows read or place themselves by.
    TMsgBar *Msgbar = nullptr;
    QWidget *mColBar = nullptr;
    QWidget *TopPanel = nullptr;
    QToolButton *mBtnA = nullptr, *mBtnB = nullptr, *mBtnC = nullptr, *mBtnD = nullptr, *mBtnE = nullptr;
    QToolButton *TmpBtn = nullptr;
    TLabelE *TilteLabe = nullptr;
    QToolButton *BtnCfg = nullptr, *HelpBtn = nullptr, *ExeUpDate = nullptr, *dVARUZ = nullptr,
                *DgaBtn = nullptr, *Hinfo = nullptr, *QuitBtn = nullptr, *mExit0 = nullptr, *wsMinbtn = nullptr;
    QLabel *TopTitle = nullptr;
    QLabel *TopLineLabel = nullptr;
    QLabel *MainfImage = nullptr;
    QTimer *SprTimer = nullptr;
    // The status link the progress-payment module reports through.
    StatusLinkServer *Server = nullptr;
    QMenu *PupMu = nullptr;
    QAction *mHelpPop = nullptr, *mJaxoCal = nullptr, *mDbwse = nullptr, *InStBtn = nullptr, *LanCfg = nullptr;

    // The main buttons in their order.
    QList<QToolButton *> mainButtons() const { return {mBtnA, mBtnB, mBtnC, mBtnD, mBtnE}; }
    // True once the work database is connected.
    bool workDbReady() const { return m_workDbReady; }

    // What the first show asks of the system; tests replace it.
    std::function<bool(const QString &programFolder)> removableDrive;
    // Length of the start bar of the timer step, in ms.
    int startBarMs = 1500;
    // The progress-payment library and how its entry is called (tests
    // replace them).
    QString progressModuleFile;
    std::function<void(void *entry, const QRect &rect)> progressEntryCaller;

Q_SIGNALS:
    // The timer step ended (work database connected or not).
    void startUpFinished(bool workDbConnected);

protected:
    bool event(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void FormResize();
    // Places the BOQ list `form` in the client area, above the status bar.
    void placeBoqList(QWidget *form) const;
    void FormClose();
    void buildTitleRow(QWidget *client);
    void buildButtonBar(QWidget *client);
    void buildCommands();
    void setMainButtonsEnabled(bool enabled);

    QWidget *m_client = nullptr;
    QButtonGroup *m_group = nullptr;
    BaseDbLocator *m_locator = nullptr;
    bool m_shown = false;
    bool m_refused = false;
    bool m_workDbReady = false;
};

// The one main window of the program.
extern QPointer<Tmainf> mainf;

// The line-entry dialog hosting the base-data entry pages (5 to 7) as its
// own pages; the program installs it once at start.
class TBaseEntryPage;
namespace boq { struct DialogPageSetup; }
void HostEntryPageInLineDialog(const boq::DialogPageSetup &setup, TBaseEntryPage *page);


class SingleInstance;
// The single-instance rule of the program start: true when this start may
// not go on. The same user's program on this data folder: the user is told
// " 프로그램이 이미 실행중입니다." and that program comes to the front.
// Another user's program on it, or a folder this user cannot write: the
// user is told so.
bool RefuseSecondStart(SingleInstance &instance);

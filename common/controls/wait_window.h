#pragma once
// The wait window: a small stay-on-top window with a message and, in its
// gauge form, a moving progress bar, shown while long work runs on the GUI
// thread.
//
// The work that follows a show blocks the event loop, so every show and every
// progress change paints the window synchronously before it returns. A
// message box the work raises hides it first (kGivesWayToMessages): what the
// user is told is never drawn behind it.

#include <QColor>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QWidget>

class QLabel;
class QTimer;
class TLabelE;

// ---- Layout and gauge arithmetic (no widgets) --------------------------------

// Form of the window.
enum class WaitForm {
    Gauge,      // framed, form colour, moving gauge above the message
    Bar,        // borderless bar without background, message only
    EffectBar,  // borderless bar with an effect-label message (the updater's look)
};

struct WaitLayout {
    WaitForm form = WaitForm::Bar;
    int labelTop = 12;        // top of the message inside the window
    QPoint centreOffset;      // shift from the screen centre (x right, y down)
};

// The program's start bar: the message near the top of the bar.
inline WaitLayout StartBarLayout() { return {WaitForm::Bar, 5, {}}; }
// The backup library's bar: 60 pixels right of and 50 below the screen centre.
inline WaitLayout BackupBarLayout() { return {WaitForm::Bar, 12, {60, 50}}; }

// Outer sizes of the two forms.
constexpr int kWaitWidth = 377;
constexpr int kWaitGaugeHeight = 61;  // the 56-pixel client plus the dialog frame
constexpr int kWaitBarHeight = 25;

// The window's rectangle on a screen of `screen`: centred, then shifted.
QRect WaitWindowRect(const QRect &screen, const WaitLayout &layout);
// The gauge step after `counter`: 0, 1, ..., 99, then 0 again.
int NextGaugeStep(int counter);
// Keeps a progress value inside the gauge's 0..100.
int ClampGaugeProgress(int progress);
// The colour behind a bar's message where the screen behind it cannot be read:
// one that keeps the message readable.
QColor WaitBarFallbackBackground(const QColor &textColor);

// ---- The window ---------------------------------------------------------------

class TSprSfm : public QWidget
{
    Q_OBJECT
public:
    explicit TSprSfm(const WaitLayout &layout, QWidget *parent = nullptr);
    ~TSprSfm() override;

    WaitForm form() const { return m_layout.form; }
    QString message() const;
    // An invalid colour keeps the message's own colour.
    void setMessage(const QString &text, const QColor &textColor);
    QColor formColor() const { return m_formColor; }
    void setFormColor(const QColor &c);

    // Gauge progress, 0..100; painted before it returns.
    int gaugeProgress() const { return m_progress; }
    void setGaugeProgress(int progress);
    bool gaugeVisible() const { return m_layout.form == WaitForm::Gauge; }
    // Starts the moving gauge (interval in milliseconds; 0 or less stops it).
    void startGauge(int intervalMs);
    bool gaugeRunning() const;

    // Shows the window and paints it at once.
    void showNow();

    // The counter all wait windows share; the timer advances it.
    static int sharedCounter();
    static void setSharedCounter(int value);

    // The updater's variant: kind 1 shows the effect-label bar with `text`
    // (default "프로그램을 로딩중입니다...") under an hourglass cursor; kind 2
    // hides it and restores the cursor.
    static void MessageVisible(int kind, const QString &text = QString());

protected:
    void paintEvent(QPaintEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void GaugeTimerTimer();
    void paintNow();

    WaitLayout m_layout;
    QColor m_formColor{31, 124, 209};
    QColor m_textColor{Qt::black};
    int m_progress = 0;
    QLabel *m_message = nullptr;
    TLabelE *m_effectMessage = nullptr;
    QTimer *m_gaugeTimer = nullptr;
    QPixmap m_backdrop;
};

// The one wait window while it is shown; empty otherwise.
extern TSprSfm *SprSfm;

// Framed window in `formColor` with a moving gauge whose timer runs every
// `interval` ms, and `msg` in `textColor`.
void ShowWaitGauge(int interval, const QColor &formColor, const QColor &textColor, const QString &msg);
// Borderless bar without background, `msg` in `textColor`. `layout` moves the
// message and the window for the variants that need it (the start bar, the
// backup library's bar).
void ShowWaitBar(const QColor &textColor, const QString &msg);
void ShowWaitBar(const QColor &textColor, const QString &msg, const WaitLayout &layout);
// Hides and frees the wait window; nothing when none is shown.
void HideWait();

// The wait bar of one piece of work: shown while it lives, hidden however
// the work ends, a failure included.
class WaitBarShown {
public:
    WaitBarShown(const QColor &textColor, const QString &msg) { ShowWaitBar(textColor, msg); }
    ~WaitBarShown() { HideWait(); }
    WaitBarShown(const WaitBarShown &) = delete;
    WaitBarShown &operator=(const WaitBarShown &) = delete;
};
// Sets the gauge of the shown wait window; nothing when none is shown.
// Long work reports its progress here, so this is where it stops when the
// program is asked to end: throws WorkInterrupted while a termination
// request waits (termination_request.h).
void SetWaitProgress(int progress);

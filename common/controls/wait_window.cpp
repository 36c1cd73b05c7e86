/*
 * Shows a small frameless wait window with a message and, in one form, a gauge, for callers about
 * to block the event loop. ShowWaitGauge, ShowWaitBar and MessageVisible(1) each remove the
 * previous window, record a new TSprSfm in the global SprSfm, set it up and end with showNow,
 * which waits for exposure and paints synchronously. Later changes to message, colour or progress
 * repaint a visible window at once, so they appear without the event loop. HideWait, closing and
 * destruction all clear SprSfm.
 */
#include "wait_window.h"

#include "effect_label.h"
#include "termination_request.h"
#include "user_message.h"

#include <QApplication>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QThread>
#include <QTimer>
#include <QWindow>

TSprSfm *SprSfm = nullptr;

namespace {

// Shared by all wait windows and kept between them, so a new window's timer goes on counting from
// where the last one stopped.
int g_gaugeCounter = 0;
bool g_waitCursorSet = false;  // the updater's variant set the hourglass

constexpr int kFrame = 3;  // the dialog frame drawn around the gauge form
const QRect kGaugeRect(8, 11, 352, 11);
constexpr int kLabelLeft = 8;
constexpr int kLabelWidth = 352;
constexpr int kLabelHeight = 12;

QFont messageFont()
{
    QFont f;
    f.setFamilies({QStringLiteral("Gulim"), QStringLiteral("굴림"), QStringLiteral("NanumGothic"),
                   QStringLiteral("NanumBarunGothic")});
    f.setPixelSize(12);
    f.setBold(true);
    return f;
}

QRect availableScreen()
{
    QScreen *s = QGuiApplication::primaryScreen();
    // This is the full screen area, panels included. The fixed size keeps the placement computable
    // when there is no screen.
    return s ? s->geometry() : QRect(0, 0, 1024, 768);
}

// Lets the window system show a newly shown window before the caller blocks
// the event loop: waits (briefly) until the window is exposed, handling
// neither user input, nor sockets, nor timers meanwhile.
void waitExposed(QWidget *w)
{
    QWindow *window = w->windowHandle();
    if (!window) return;
    QElapsedTimer elapsed;
    elapsed.start();
    constexpr auto flags = QEventLoop::ExcludeUserInputEvents | QEventLoop::ExcludeSocketNotifiers |
                           QEventLoop::X11ExcludeTimers;
    // The 300 ms limit keeps a window that is never exposed from holding up the caller.
    while (!window->isExposed() && elapsed.elapsed() < 300) {
        QCoreApplication::processEvents(flags, 10);
        // processEvents may return at once with nothing to do; the sleep keeps the loop from
        // spinning.
        if (!window->isExposed()) QThread::msleep(5);
    }
    QCoreApplication::processEvents(flags);
}

} // namespace

QRect WaitWindowRect(const QRect &screen, const WaitLayout &layout)
{
    const int h = layout.form == WaitForm::Gauge ? kWaitGaugeHeight : kWaitBarHeight;
    // Adding the screen's own origin keeps the window on the primary screen when that does not
    // start at (0, 0). A centreOffset of (0, -50) raises the window by 50 pixels.
    const int left = screen.left() + (screen.width() - kWaitWidth) / 2 + layout.centreOffset.x();
    const int top = screen.top() + (screen.height() - h) / 2 + layout.centreOffset.y();
    return QRect(left, top, kWaitWidth, h);
}

int NextGaugeStep(int counter)
{
    // Counts 98, 99, 0, so the timer never shows a full gauge; a negative counter also restarts at
    // 0.
    return counter >= 99 || counter < 0 ? 0 : counter + 1;
}

int ClampGaugeProgress(int progress)
{
    return std::clamp(progress, 0, 100);
}

QColor WaitBarFallbackBackground(const QColor &textColor)
{
    // Lightness runs from 0 to 255: white text gets the blue background, black text the light grey
    // one.
    return textColor.lightness() > 127 ? QColor(31, 124, 209) : QColor(236, 236, 236);
}

TSprSfm::TSprSfm(const WaitLayout &layout, QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus)
    , m_layout(layout)
{
    // Closing deletes the object, so it has to be created with new.
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setProperty(kGivesWayToMessages, true);
    setWindowTitle(QStringLiteral("잠시만..."));
    setGeometry(WaitWindowRect(availableScreen(), layout));

    // Gauge-form positions count from inside the drawn frame, so the label moves by kFrame just as
    // paintEvent moves the gauge.
    const int inset = layout.form == WaitForm::Gauge ? kFrame : 0;
    const QRect labelRect(inset + kLabelLeft, inset + layout.labelTop, kLabelWidth, kLabelHeight + 2);
    // Exactly one of m_effectMessage and m_message is created; message() and setMessage() tell the
    // forms apart by which pointer is set.
    if (layout.form == WaitForm::EffectBar) {
        m_effectMessage = new TLabelE(this);
        QFont f = messageFont();
        f.setItalic(true);
        m_effectMessage->setFont(f);
        m_effectMessage->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        m_effectMessage->setGeometry(0, 2, kWaitWidth, kWaitBarHeight - 2);
    } else {
        m_message = new QLabel(this);
        m_message->setFont(messageFont());
        m_message->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
        m_message->setGeometry(labelRect);
        m_message->setText(QStringLiteral("자료를 준비중입니다. 잠시만..."));
    }

    if (layout.form != WaitForm::Gauge) {
        // The bar has no background of its own: it shows what lay behind it.
        setAttribute(Qt::WA_TranslucentBackground);
        // Grabbed after setGeometry, which fixes the area, and before the window is shown, or it
        // would capture itself.
        if (QScreen *s = QGuiApplication::primaryScreen())
            m_backdrop = s->grabWindow(0, x(), y(), width(), height());
    }

    m_gaugeTimer = new QTimer(this);
    connect(m_gaugeTimer, &QTimer::timeout, this, &TSprSfm::GaugeTimerTimer);
}

TSprSfm::~TSprSfm()
{
    // By now SprSfm may be null or point to a newer window, which must stay recorded.
    if (SprSfm == this) SprSfm = nullptr;
}

QString TSprSfm::message() const
{
    return m_effectMessage ? m_effectMessage->text() : m_message->text();
}

void TSprSfm::setMessage(const QString &text, const QColor &textColor)
{
    m_textColor = textColor;
    if (m_effectMessage) {
        m_effectMessage->setText(text);
        if (textColor.isValid()) m_effectMessage->setFontColor(textColor);
    } else {
        m_message->setText(text);
        QPalette p = m_message->palette();
        p.setColor(QPalette::WindowText, textColor);
        m_message->setPalette(p);
    }
    if (isVisible()) paintNow();
}

void TSprSfm::setFormColor(const QColor &c)
{
    m_formColor = c;
    if (isVisible()) paintNow();
}

void TSprSfm::setGaugeProgress(int progress)
{
    const int p = ClampGaugeProgress(progress);
    // An unchanged value costs no synchronous repaint, so progress can be reported often.
    if (p == m_progress) return;
    m_progress = p;
    if (isVisible()) paintNow();
}

void TSprSfm::startGauge(int intervalMs)
{
    if (intervalMs <= 0) {
        m_gaugeTimer->stop();
        return;
    }
    // The timer fires only while events are processed; a caller that blocks the loop has to move
    // the gauge through setGaugeProgress.
    m_gaugeTimer->start(intervalMs);
}

bool TSprSfm::gaugeRunning() const
{
    return m_gaugeTimer->isActive();
}

void TSprSfm::showNow()
{
    show();
    raise();
    // Painting before the window is exposed could be lost, hence show, wait, paint.
    waitExposed(this);
    paintNow();
}

int TSprSfm::sharedCounter()
{
    return g_gaugeCounter;
}

void TSprSfm::setSharedCounter(int value)
{
    g_gaugeCounter = value;
}

void TSprSfm::GaugeTimerTimer()
{
    g_gaugeCounter = NextGaugeStep(g_gaugeCounter);
    // Timer and callers write the same progress value, so while the timer runs its next tick
    // replaces whatever SetWaitProgress set.
    setGaugeProgress(g_gaugeCounter);
}

void TSprSfm::paintNow()
{
    // Synchronous: painted and handed to the window system before returning.
    repaint();
}

void TSprSfm::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QRect r = rect();
    if (m_layout.form == WaitForm::Gauge) {
        p.fillRect(r, m_formColor);
        // A raised dialog frame in place of the removed caption and border.
        p.setPen(m_formColor.lighter(160));
        p.drawLine(r.topLeft(), r.topRight());
        p.drawLine(r.topLeft(), r.bottomLeft());
        p.setPen(m_formColor.darker(200));
        p.drawLine(r.bottomLeft(), r.bottomRight());
        p.drawLine(r.topRight(), r.bottomRight());

        const QRect g = kGaugeRect.translated(kFrame, kFrame);
        p.fillRect(g, Qt::white);
        // The inside is 350 pixels wide. Progress 50 fills 175 and progress 1 fills 3; multiplying
        // before dividing keeps small values from becoming 0.
        const int filled = (g.width() - 2) * m_progress / 100;
        if (filled > 0) p.fillRect(QRect(g.left() + 1, g.top() + 1, filled, g.height() - 2), QColor(0, 0, 128));
        p.setPen(Qt::black);
        // A one-pixel outline is drawn one pixel beyond the rectangle's width and height, so the
        // rectangle is shrunk to stay within g.
        p.drawRect(g.adjusted(0, 0, -1, -1));
        return;
    }
    // The constructor makes both bar forms translucent, so without a grabbed backdrop the plain
    // fill is used only when there is no primary screen.
    if (!m_backdrop.isNull())
        p.drawPixmap(0, 0, m_backdrop);
    else if (!testAttribute(Qt::WA_TranslucentBackground) || !QGuiApplication::primaryScreen())
        p.fillRect(r, WaitBarFallbackBackground(m_textColor));
}

void TSprSfm::closeEvent(QCloseEvent *event)
{
    // The window frees itself once closed; from now on there is none.
    m_gaugeTimer->stop();
    // Deletion comes after the close, so the global is cleared now to keep callers from using a
    // closing window.
    if (SprSfm == this) SprSfm = nullptr;
    event->accept();
}

void TSprSfm::MessageVisible(int kind, const QString &text)
{
    if (kind == 1) {
        // Releases the previous window and hourglass first, so repeated calls with kind 1 do not
        // stack override cursors.
        MessageVisible(2);
        QApplication::setOverrideCursor(Qt::WaitCursor);
        g_waitCursorSet = true;
        WaitLayout layout;
        layout.form = WaitForm::EffectBar;
        SprSfm = new TSprSfm(layout);
        // The effect label's own raised look and colours.
        SprSfm->setMessage(text.isEmpty() ? QStringLiteral("프로그램을 로딩중입니다...") : text, QColor());
        SprSfm->showNow();
    } else if (kind == 2) {
        HideWait();
        // Override cursors nest, so only the one set here may be popped. HideWait by itself leaves
        // the hourglass on; kind 2 is what ends it.
        if (g_waitCursorSet) QApplication::restoreOverrideCursor();
        g_waitCursorSet = false;
    }
}

void ShowWaitGauge(int interval, const QColor &formColor, const QColor &textColor, const QString &msg)
{
    HideWait();  // one wait window at a time
    WaitLayout layout;
    layout.form = WaitForm::Gauge;
    // Puts the text below the gauge, which covers 11 to 22 in the same coordinates.
    layout.labelTop = 30;
    SprSfm = new TSprSfm(layout);
    SprSfm->setFormColor(formColor);
    SprSfm->setMessage(msg, textColor);
    // An interval of 0 or less leaves the timer stopped, and the gauge then moves only through
    // SetWaitProgress.
    SprSfm->startGauge(interval);
    SprSfm->showNow();
}

void ShowWaitBar(const QColor &textColor, const QString &msg)
{
    ShowWaitBar(textColor, msg, WaitLayout{});
}

void ShowWaitBar(const QColor &textColor, const QString &msg, const WaitLayout &layout)
{
    HideWait();
    WaitLayout l = layout;
    // A gauge needs the form colour and timer that ShowWaitGauge sets up, so that form becomes a
    // plain bar here; EffectBar is kept.
    if (l.form == WaitForm::Gauge) l.form = WaitForm::Bar;
    SprSfm = new TSprSfm(l);
    SprSfm->setMessage(msg, textColor);
    SprSfm->showNow();
}

void HideWait()
{
    TSprSfm *w = SprSfm;
    if (!w) return;
    // Cleared before hiding and deleting, so code run by either finds no wait window. Deleting
    // directly removes it without needing the event loop.
    SprSfm = nullptr;
    w->hide();
    delete w;
}

void SetWaitProgress(int progress)
{
    // Runs on each progress report, even when no wait window is up.
    StopIfTerminationPending();
    if (SprSfm) SprSfm->setGaugeProgress(progress);
}

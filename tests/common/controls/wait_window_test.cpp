// The wait window: its one-at-a-time life, the wrapping gauge, its placement
// and that it paints before returning to a caller that blocks.
#include "wait_window.h"

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

namespace {

int openWaitWindows()
{
    // Counts the real windows and does not ask SprSfm, so a window left open after its reference
    // was lost would still be found.
    int n = 0;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (qobject_cast<TSprSfm *>(w)) ++n;
    return n;
}

// Counts paint events that reach a widget.
class PaintCounter : public QObject
{
public:
    int paints = 0;
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Paint) ++paints;
        return false;
    }
};

} // namespace

TEST(WaitWindow, EachShowIsUndoneByOneHide)
{
    ShowWaitBar(QColor(0, 0, 128), QStringLiteral("자료를 재계산 중입니다. 잠시만..."));
    ASSERT_NE(SprSfm, nullptr);
    EXPECT_TRUE(SprSfm->isVisible());
    EXPECT_FALSE(SprSfm->gaugeVisible());
    EXPECT_EQ(SprSfm->message(), QStringLiteral("자료를 재계산 중입니다. 잠시만..."));
    EXPECT_EQ(SprSfm->height(), kWaitBarHeight);

    HideWait();
    EXPECT_EQ(SprSfm, nullptr);
    // No events are processed after HideWait, so the window must be gone when the call returns and
    // not at some later time.
    EXPECT_EQ(openWaitWindows(), 0);

    // The next show makes a new window; a second show without a hide never
    // leaves two windows behind.
    ShowWaitGauge(30, QColor(0, 107, 159), Qt::white, QStringLiteral("자료를 저장합니다. 잠시만..."));
    ASSERT_NE(SprSfm, nullptr);
    EXPECT_TRUE(SprSfm->gaugeVisible());
    // The gauge runs by itself when the first argument is 30; with 0, in a later test, it must
    // stand still until it is told its progress.
    EXPECT_TRUE(SprSfm->gaugeRunning());
    EXPECT_EQ(SprSfm->height(), kWaitGaugeHeight);
    ShowWaitBar(Qt::white, QStringLiteral("x"));
    EXPECT_EQ(openWaitWindows(), 1);
    HideWait();
    HideWait();  // a hide too many does no harm
    EXPECT_EQ(openWaitWindows(), 0);
}

TEST(WaitWindow, ClosingTheWindowClearsTheReference)
{
    ShowWaitBar(Qt::black, QStringLiteral("x"));
    ASSERT_NE(SprSfm, nullptr);
    SprSfm->close();  // frees itself
    // The global pointer has to be null as soon as the window is closed. Otherwise the HideWait
    // below would work on a window that no longer exists.
    EXPECT_EQ(SprSfm, nullptr);
    HideWait();
}

TEST(WaitWindow, GaugeStepsWrapFrom99To0)
{
    const struct {
        // The counter runs from 0 to 99. Values outside that range also go to 0, so a bad counter
        // starts over.
        int counter, next;
    } cases[] = {{0, 1}, {1, 2}, {98, 99}, {99, 0}, {-1, 0}, {150, 0}};
    for (const auto &c : cases) EXPECT_EQ(NextGaugeStep(c.counter), c.next) << c.counter;

    // A progress given by the caller may reach 100, while the stepping gauge turns back after 99.
    const struct {
        int in, out;
    } clamps[] = {{-5, 0}, {0, 0}, {60, 60}, {100, 100}, {130, 100}};
    for (const auto &c : clamps) EXPECT_EQ(ClampGaugeProgress(c.in), c.out) << c.in;
}

TEST(WaitWindow, TimerMovesTheSharedGaugeAcrossTheWrap)
{
    // Set before the window exists, so the counter must outlive the windows and not start at 0
    // with each one. From 97 the steps are 98, 99, 0.
    TSprSfm::setSharedCounter(97);
    ShowWaitGauge(5, QColor(0, 107, 159), Qt::white, QStringLiteral("자료를 준비중입니다. 잠시만..."));
    // Starting at 97, a value below 50 can only be reached through the wrap.
    ASSERT_TRUE(QTest::qWaitFor([] { return TSprSfm::sharedCounter() < 50; }, 3000));
    // The event loop is not running between the two reads, so no timer step can come between them.
    EXPECT_EQ(SprSfm->gaugeProgress(), TSprSfm::sharedCounter());
    HideWait();
}

TEST(WaitWindow, ProgressPaintsBeforeTheCallReturns)
{
    ShowWaitGauge(0, QColor(0, 107, 159), Qt::white, QStringLiteral("프로그램을 종료하고 있습니다. 잠시만..."));
    ASSERT_NE(SprSfm, nullptr);
    EXPECT_FALSE(SprSfm->gaugeRunning());
    PaintCounter counter;
    // Installed after the window is shown, so the paints of its first appearance are not counted.
    SprSfm->installEventFilter(&counter);
    const int before = counter.paints;
    SetWaitProgress(60);
    EXPECT_GT(counter.paints, before) << "the gauge must paint without the event loop";
    EXPECT_EQ(SprSfm->gaugeProgress(), 60);

    SetWaitProgress(100);
    const QImage img = SprSfm->grab().toImage();
    // Full gauge: navy across the bar, the form colour around it.
    EXPECT_EQ(img.pixelColor(3 + 8 + 300, 3 + 11 + 5), QColor(0, 0, 128));
    EXPECT_EQ(img.pixelColor(3 + 4, 3 + 40), QColor(0, 107, 159));
    HideWait();
    SetWaitProgress(10);  // no window: nothing happens
}

TEST(WaitWindow, PlacedAtTheScreenCentreOrShiftedFromIt)
{
    // A made-up screen keeps the expected numbers the same on any machine.
    const QRect screen(0, 0, 1024, 768);
    const struct {
        WaitLayout layout;
        QRect expected;
    } cases[] = {
        {{WaitForm::Gauge, 30, {}}, QRect(323, 353, kWaitWidth, kWaitGaugeHeight)},
        {{WaitForm::Bar, 12, {}}, QRect(323, 371, kWaitWidth, kWaitBarHeight)},
        {StartBarLayout(), QRect(323, 371, kWaitWidth, kWaitBarHeight)},
        {BackupBarLayout(), QRect(383, 421, kWaitWidth, kWaitBarHeight)},
    };
    // The window is centred, so the taller gauge starts 18 pixels higher than the bar (353 against
    // 371). The backup layout is the start layout moved 60 right and 50 down: 323 + 60 = 383 and
    // 371 + 50 = 421.
    for (const auto &c : cases) EXPECT_EQ(WaitWindowRect(screen, c.layout), c.expected);
}

TEST(WaitWindow, BarBackgroundKeepsTheMessageReadable)
{
    // Light text on the form's blue, dark text on a light panel.
    EXPECT_EQ(WaitBarFallbackBackground(Qt::white), QColor(31, 124, 209));
    EXPECT_GT(WaitBarFallbackBackground(QColor(0, 0, 128)).lightness(), 200);
}

TEST(WaitWindow, UpdaterVariantSetsAndRestoresTheHourglass)
{
    // Override cursors form a stack, so the checks below need it to be empty at the start.
    ASSERT_EQ(QApplication::overrideCursor(), nullptr);
    // 1 shows the window and sets the hourglass; 2 takes both away.
    TSprSfm::MessageVisible(1);
    ASSERT_NE(SprSfm, nullptr);
    EXPECT_EQ(SprSfm->form(), WaitForm::EffectBar);
    EXPECT_EQ(SprSfm->message(), QStringLiteral("프로그램을 로딩중입니다..."));
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);

    TSprSfm::MessageVisible(1, QStringLiteral("압축파일을 풉니다. 잠시만..."));  // replaces, one cursor
    EXPECT_EQ(SprSfm->message(), QStringLiteral("압축파일을 풉니다. 잠시만..."));
    // One hide follows two shows. Had the second show pushed another cursor, one would be left on
    // the stack here.
    TSprSfm::MessageVisible(2);
    EXPECT_EQ(SprSfm, nullptr);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // With no window shown, hiding again must leave the cursor as it is.
    TSprSfm::MessageVisible(2);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

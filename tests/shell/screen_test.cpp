// Every window and dialog a user reaches, opened on a screen of the size the
// test runs with (the offscreen platform's screen, or an X server's): its
// frame lies inside the screen's available area, no grid column elides the
// widest value of its display format, and nothing paints black. A picture of
// each window goes to the build folder ("screens/") for review.
#include "top_list_form.h"
#include "column_fit.h"
#include "forms_common.h"
#include "level_forms.h"
#include "level_list.h"
#include "main_window.h"
#include "message_box.h"
#include "status_bar.h"
#include "stored_rows.h"
#include "program_fonts.h"
#include "program_values.h"
#include "sheet_form.h"
#include "test_support.h"
#include "user_message.h"
#include "window_place.h"
#include "work_database.h"
#include "work_module.h"
#include "base_module.h"
#include "databases.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QPixmap>
#include <QScreen>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

#include <functional>

namespace {

// A number column and the widest value its format shows in the column's
// designed width.
struct ColumnCase {
    const char *grid;
    int column;
    const char *widest;
};

// The columns the forms give a display format, with the widest value each
// designed width held; the work-type lists hold a 100,000-item document's
// totals.
const QVector<ColumnCase> kTopList = {
    {"GrdAlst", 2, "999.999"},        {"GrdAlst", 4, "9,999,999,999,999"}, {"GrdAlst", 5, "9,999,999,999,999"},
    {"GrdAlst", 6, "9,999,999,999,999"}, {"GrdAlst", 7, "9,999,999,999,999"},
};
const QVector<ColumnCase> kMiddleList = {
    {"GrdBlst", 2, "999.999"},        {"GrdBlst", 4, "9,999,999,999,999"}, {"GrdBlst", 5, "9,999,999,999,999"},
    {"GrdBlst", 6, "9,999,999,999,999"}, {"GrdBlst", 7, "9,999,999,999,999"},
};
const QVector<ColumnCase> kItemSheet = {
    {"GrdSlst", 4, "999.999"},       {"GrdSlst", 5, "9,999,999.9"},  {"GrdSlst", 6, "9,999,999,999"},
    {"GrdSlst", 7, "999,999,999"},   {"GrdSlst", 8, "9,999,999,999"}, {"GrdSlst", 9, "999,999,999"},
    {"GrdSlst", 10, "9,999,999,999"}, {"GrdSlst", 11, "9,999,999,999"},
};
const QVector<ColumnCase> kTreeItems = {
    {"GrdSlst", 4, "999.999"},       {"GrdSlst", 5, "9,999,999.9"},  {"GrdSlst", 6, "9,999,999,999"},
    {"GrdSlst", 7, "999,999,999"},   {"GrdSlst", 8, "9,999,999,999"}, {"GrdSlst", 9, "999,999,999"},
    {"GrdSlst", 10, "9,999,999,999"}, {"GrdSlst", 11, "9,999,999,999"},
};

QString ScreenName()
{
    const QSize s = QGuiApplication::primaryScreen()->size();
    return QStringLiteral("%1x%2").arg(s.width()).arg(s.height());
}

// Share of pure black pixels in a picture.
double BlackShare(const QImage &image)
{
    if (image.isNull()) return 1.0;
    const QImage img = image.convertToFormat(QImage::Format_RGB32);
    qint64 black = 0;
    for (int y = 0; y < img.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(img.constScanLine(y));
        for (int x = 0; x < img.width(); ++x)
            if ((line[x] & 0xFFFFFF) == 0) ++black;
    }
    return double(black) / double(qint64(img.width()) * img.height());
}

class Screens : public ::testing::Test {
protected:
    void SetUp() override
    {
        UseProgramFonts();
        KeepWindowsOnScreen();
        testing_support::resetProgramFolder();
        testing_support::installDatabases();
        InstallMsgBoxes();
        oldAnswerer = SetMsgBoxAnswerer([this](MsgKind kind, const QString &text, const QString &) {
            messages << text;
            return true;
        });
        oldBeep = SetBeepHandler([](int, int) {});
        shots = QCoreApplication::applicationDirPath() + QStringLiteral("/screens/");
        QDir().mkpath(shots);
    }
    void TearDown() override
    {
        SetMsgBoxAnswerer(oldAnswerer);
        SetBeepHandler(oldBeep);
    }

    bool startUp(Tmainf &w)
    {
        w.startBarMs = 10;
        QSignalSpy finished(&w, &Tmainf::startUpFinished);
        w.show();
        if (!finished.wait(15000)) return false;
        return finished.at(0).at(0).toBool();
    }

    // Checks a shown window: inside the screen, its number columns whole,
    // not black; and leaves its picture.
    void check(const QString &name, QWidget *window, const QVector<ColumnCase> &columns = {})
    {
        SCOPED_TRACE(name.toStdString());
        ASSERT_NE(window, nullptr);
        QApplication::processEvents();
        seen << name;
        const QRect area = window->screen()->availableGeometry();
        const QRect frame = window->frameGeometry();
        EXPECT_TRUE(area.contains(frame)) << name.toStdString() << ": " << frame.x() << "," << frame.y() << " "
                                          << frame.width() << "x" << frame.height() << " on " << area.width() << "x"
                                          << area.height();
        for (const ColumnCase &c : columns) {
            auto *grid = window->findChild<QTableView *>(QLatin1String(c.grid));
            ASSERT_NE(grid, nullptr) << c.grid;
            EXPECT_LE(CellWidthFor(grid, QLatin1String(c.widest)), grid->columnWidth(c.column))
                << c.grid << " column " << c.column << " cuts " << c.widest;
        }
        const QImage picture = window->grab().toImage();
        EXPECT_LT(BlackShare(picture), 0.5) << "painted black";
        picture.save(shots + ScreenName() + u'-' + name + QStringLiteral(".png"));
        // On a real display, what the window system shows as well.
        if (QGuiApplication::platformName() == QLatin1String("xcb")) {
            QTest::qWait(300);
            const QImage shown = window->screen()->grabWindow(window->winId()).toImage();
            EXPECT_LT(BlackShare(shown), 0.5) << "shown black on the display";
            shown.save(shots + ScreenName() + u'-' + name + QStringLiteral("-display.png"));
        }
    }

    // Runs `open`, which shows a modal window; checks the window that comes
    // up, runs `inside` on it (for the windows opened from it) and closes it.
    void checkModal(const QString &name, const std::function<void()> &open, const QVector<ColumnCase> &columns = {},
                    const std::function<void(QWidget *)> &inside = {})
    {
        QWidget *const before = QApplication::activeModalWidget();
        bool found = false;
        QTimer poll;
        poll.setInterval(20);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            QWidget *w = QApplication::activeModalWidget();
            if (found || !w || w == before || !w->isVisible()) return;
            found = true;
            poll.stop();
            w->setProperty("scripted", true);   // a dialog this test answers
            QTest::qWait(50);
            check(name, w, columns);
            if (inside) inside(w);
            // Closed as the user closes it; a window that asks first is answered yes.
            if (auto *d = qobject_cast<QDialog *>(w)) {
                d->reject();
                if (d->isVisible()) d->done(QDialog::Rejected);
                if (d->isVisible()) d->hide();
            } else {
                w->close();
            }
        });
        poll.start();
        open();
        poll.stop();
        EXPECT_TRUE(found) << name.toStdString() << " did not open";
    }

    TdMf workModule;
    TdBMf baseModule;
    QStringList messages;
    QStringList seen;
    QString shots;
    MessageHandler oldAnswerer;
    BeepHandler oldBeep;
};

// A document with a top work type of items (one priced by a breakdown) and
// one with middle work types, its values the widest the columns show.
void InsertDocument()
{
    ASSERT_TRUE(stored_rows::FillWork(QStringLiteral("NDTAIL"), {
        {.abfs = "A", .tag = "A", .a = 1, .odrf = 1, .name = "가설공사", .ino = 473.959, .p12 = 35481900123.0,
         .l12 = 299723000.0, .s12 = 1234567.0, .total = 35782857690.0, .unit = "TON"},
        {.abfs = "A", .tag = "A", .a = 2, .odrf = 2, .name = "토목공사", .ino = 1.0, .p12 = 1000.0, .l12 = 2000.0,
         .s12 = 3000.0, .total = 6000.0, .sub = 1, .unit = "식"},
        {.abfs = "B", .tag = "B", .a = 2, .b = 1, .odrf = 1, .name = "토공", .ino = 1.0, .p12 = 1000.0, .l12 = 2000.0,
         .s12 = 3000.0, .total = 6000.0, .unit = "식"},
        {.abfs = "S", .tag = "N", .a = 1, .odrf = 1, .name = "레미콘", .ino = 473.959, .p11 = 74861.5,
         .p12 = 35481900.0, .l11 = 632381.0, .l12 = 299723000.0, .s11 = 2604.0, .s12 = 1234567.0,
         .total = 336439467.0, .unit = "M3", .stan = "25-24-15"},
        {.abfs = "S", .tag = "D", .a = 1, .odrf = 2, .name = "거푸집", .ino = 12.5, .p11 = 1000.0, .p12 = 12500.0,
         .l11 = 2000.0, .l12 = 25000.0, .total = 37500.0, .unit = "M2", .stan = "합판 6회", .icd1 = 5, .icd2 = 6,
         .icd3 = 7},
        {.abfs = "X", .tag = "N", .odrf = 1, .name = "합판", .ino = 0.5, .p11 = 2000.0, .p12 = 1000.0, .l11 = 4000.0,
         .l12 = 2000.0, .unit = "M2", .stan = "12mm", .icd1 = 5, .icd2 = 6, .icd3 = 7},
    }));
}

TEST_F(Screens, EveryWindowFitsTheScreenAndShowsItsNumbersWhole)
{
    Tmainf w;
    ASSERT_TRUE(startUp(w)) << messages.join(u'\n').toStdString();
    check(QStringLiteral("main"), &w);

    checkModal(QStringLiteral("settings"), [&] { QTest::mouseClick(w.BtnCfg, Qt::LeftButton); });
    checkModal(QStringLiteral("base-data"), [&] { QTest::mouseClick(w.mBtnD, Qt::LeftButton); });
    checkModal(QStringLiteral("labour"), [&] { QTest::mouseClick(w.mBtnE, Qt::LeftButton); });

    QTest::mouseClick(w.mBtnA, Qt::LeftButton);
    ASSERT_NE(AlstFm, nullptr);
    InsertDocument();
    AlstFm->page0->openRows();
    QTest::qWait(50);
    check(QStringLiteral("boq-list"), AlstFm, kTopList);
    // The list leaves the main window's status bar in sight.
    const QRect statusBar(w.Msgbar->mapToGlobal(QPoint(0, 0)), w.Msgbar->size());
    EXPECT_FALSE(AlstFm->frameGeometry().intersects(statusBar));

    TAlstFm *list = AlstFm;
    list->dGongSa->setText(QStringLiteral("신축공사"));
    checkModal(QStringLiteral("line-entry"), [&] { list->page0->AppBtn0Click(); });
    checkModal(QStringLiteral("sum-menu"), [&] { list->page0->SumBtn0Click(); });
    checkModal(QStringLiteral("tree"), [&] { list->TreVewDirClick(); }, kTreeItems);
    checkModal(QStringLiteral("breakdown-list"), [&] { list->DtailBtnClick(); });
    checkModal(QStringLiteral("print"), [&] { list->prtBtn0Click(); });
    // Unchanged, the document goes straight to the open dialog (a changed
    // one would offer its save-as first).
    BoqDocument().markSaved(list->dGongSa->text());
    checkModal(QStringLiteral("open-file"), [&] { list->OpnBtn0Click(); });

    // The first top work type holds items; the second, middle work types.
    list->page0->dataset().setRecNo(0);
    checkModal(QStringLiteral("item-sheet"), [&] { list->GrdAlstDblClick(); }, kItemSheet, [&](QWidget *window) {
        auto *sheet = qobject_cast<TSlstFm *>(window);
        ASSERT_NE(sheet, nullptr);
        checkModal(QStringLiteral("sheet-picker"), [&] { sheet->sF5BtnClick(); });
        checkModal(QStringLiteral("sheet-labour-picker"), [&] { sheet->sF6BtnClick(); });
        checkModal(QStringLiteral("sheet-ratio"), [&] { sheet->sF8BtnClick(); });
        checkModal(QStringLiteral("sheet-sum-menu"), [&] { sheet->SmBtn0Click(); });
        checkModal(QStringLiteral("sheet-bulk"), [&] { sheet->rSCostClick(); });
    });
    list->page0->dataset().setRecNo(1);
    checkModal(QStringLiteral("middle-list"), [&] { list->GrdAlstDblClick(); }, kMiddleList);

    // What the walk changed is dropped: the quit has nothing to save.
    BoqDocument().markSaved(list->dGongSa->text());
    EXPECT_TRUE(list->QuitBtnClick());
    QApplication::processEvents();
    w.close();
}

} // namespace

/*
 * Builds the fixed-size, frameless dialog that a subclass turns into a concrete task window. The
 * constructor places the child widgets from a TaskWindowLayout but connects no button; the
 * subclass wires them, captions the start button and supplies the path through setPathText. The
 * first show positions the window and then calls FormShow, while later shows do neither. As there
 * is no system frame, paintEvent draws the edges itself.
 */
#include "task_window.h"

#include "window_drag.h"

#include <QApplication>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStyle>

namespace {
constexpr int kTitleHeight = 22;

QPushButton *addButton(QWidget *parent, const char *name, const QString &text, const QRect &geometry)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setGeometry(geometry);
    return b;
}
} // namespace

TZipTaskWindow::TZipTaskWindow(const TaskWindowLayout &layout, const QString &title, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("mainf"));
    // The size must be set first, because the geometry below is worked out from width().
    setFixedSize(layout.size);
    // Presses on labels and the title strip reach the window, so the whole
    // window drags.
    DragsWindow(this);

    auto *strip = new QWidget(this);
    strip->setObjectName(QStringLiteral("TitleStrip"));
    strip->setAutoFillBackground(true);
    QPalette pal = strip->palette();
    pal.setColor(QPalette::Window, QColor(0, 0, 128));
    pal.setColor(QPalette::WindowText, Qt::white);
    strip->setPalette(pal);
    strip->setGeometry(0, 0, width(), kTitleHeight);
    auto *icon = new QLabel(strip);
    icon->setPixmap(QApplication::style()->standardIcon(QStyle::SP_DriveHDIcon).pixmap(16, 16));
    icon->setGeometry(4, (kTitleHeight - 16) / 2, 16, 16);
    TitleLabel = new QLabel(title, strip);
    TitleLabel->setObjectName(QStringLiteral("TitleLabel"));
    QFont bold = TitleLabel->font();
    bold.setBold(true);
    TitleLabel->setFont(bold);
    // The text starts right of the icon, which ends at 20. In a window 321 wide it ends at 293,
    // clear of an "x" button at 301.
    TitleLabel->setGeometry(24, 0, width() - 52, kTitleHeight);

    // Created after the strip it overlaps, so it is stacked above it and stays visible and
    // clickable.
    CloseBtn = addButton(this, "CloseBtn", QStringLiteral("x"), QRect(width() - layout.closeFromRight, 3, 16, 16));
    CloseBtn->setFocusPolicy(Qt::NoFocus);

    LZipFile = new QLabel(this);
    LZipFile->setObjectName(QStringLiteral("LZipFile"));
    QPalette blue = LZipFile->palette();
    blue.setColor(QPalette::WindowText, Qt::blue);
    LZipFile->setPalette(blue);
    LZipFile->move(layout.path);
    Bevel = new QFrame(this);
    Bevel->setFrameShape(QFrame::HLine);
    Bevel->setFrameShadow(QFrame::Sunken);

    StartBtn = addButton(this, "StartBtn", QString(), QRect(layout.startLeft, layout.buttonsTop, 80, 27));
    ExitBtn = addButton(this, "ExitBtn", QStringLiteral("취소"), QRect(layout.exitLeft, layout.buttonsTop, 80, 27));
}

void TZipTaskWindow::setPathText(const QString &text)
{
    LZipFile->setText(text);
    // The label must be resized before the bevel reads its geometry. A label at y 62 and 15 high
    // has its bottom at 76, so the bevel starts at 78.
    LZipFile->adjustSize();
    Bevel->setGeometry(LZipFile->x(), LZipFile->geometry().bottom() + 2, LZipFile->width(), 2);
}

void TZipTaskWindow::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_shown) return;
    // Set before FormShow runs, so wasShown() is already true inside it.
    m_shown = true;
    // Without a screen the position is left alone and FormShow still runs. On a screen 1080 high,
    // a window of 145 lands at 467 - 30 = 437.
    if (QScreen *s = QGuiApplication::primaryScreen()) {
        const QRect screen = s->geometry();
        move(screen.left() + (screen.width() - width()) / 2, screen.top() + (screen.height() - height()) / 2 - 30);
    }
    FormShow();
}

void TZipTaskWindow::paintEvent(QPaintEvent *event)
{
    QDialog::paintEvent(event);
    // The raised edge stands in for the dialog frame.
    QPainter p(this);
    const QRect r = rect().adjusted(0, 0, -1, -1);
    p.setPen(QColor(255, 255, 255));
    p.drawLine(r.topLeft(), r.topRight());
    p.drawLine(r.topLeft(), r.bottomLeft());
    // Drawn second, so the dark lines take the two corners they share with the white ones.
    p.setPen(QColor(64, 64, 64));
    p.drawLine(r.bottomLeft(), r.bottomRight());
    p.drawLine(r.topRight(), r.bottomRight());
}

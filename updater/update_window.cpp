#include "update_window.h"

#include "config_error.h"
#include "frameless_window.h"
#include "message_box.h"
#include "shadow_label.h"
#include "wait_window.h"

#include <QFileInfo>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

namespace upd {

namespace {
constexpr int kWidth = 350;
constexpr int kHeight = 155;
constexpr int kTitleHeight = 22;
} // namespace

Tmainf::Tmainf(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("mainf"));
    setAttribute(Qt::WA_DeleteOnClose, false);
    setWindowTitle(QStringLiteral(" Progarm files UpDate "));
    setFixedSize(kWidth, kHeight);

    TitleLabel = AddTitleStrip(this, kTitleHeight, QStringLiteral("     Progarm files UpDate "));

    CloseBtn = new QPushButton(QStringLiteral("x"), this);
    CloseBtn->setObjectName(QStringLiteral("CloseBtn"));
    CloseBtn->setToolTip(QStringLiteral("프로그램을 종료합니다."));
    CloseBtn->setGeometry(kWidth - 27, 3, 16, 16);
    CloseBtn->setFocusPolicy(Qt::NoFocus);
    connect(CloseBtn, &QPushButton::clicked, this, &QWidget::close);

    NoteLabel = new TSdLabel(QStringLiteral("기존 파일을 아래의 압축 파일로 패치 합니다 !!"), this);
    QFont bold = NoteLabel->font();
    bold.setBold(true);
    NoteLabel->setFont(bold);
    NoteLabel->setFontColor(QColor(0, 0, 128));
    NoteLabel->setShadowColor(Qt::white);
    NoteLabel->setShadowDepth(1);
    NoteLabel->setTransparent(true);
    NoteLabel->setGeometry(14, 34, kWidth - 28, 20);

    LZipFile = new QLabel(this);
    LZipFile->setObjectName(QStringLiteral("LZipFile"));
    QPalette blue = LZipFile->palette();
    blue.setColor(QPalette::WindowText, Qt::blue);
    LZipFile->setPalette(blue);
    LZipFile->move(14, 68);

    Bevel = new QFrame(this);
    Bevel->setFrameShape(QFrame::HLine);
    Bevel->setFrameShadow(QFrame::Sunken);

    StartBtn = new QPushButton(QStringLiteral("시작"), this);
    StartBtn->setObjectName(QStringLiteral("StartBtn"));
    StartBtn->setGeometry(170, 112, 80, 27);
    connect(StartBtn, &QPushButton::clicked, this, &Tmainf::StartBtnClick);

    ExitBtn = new QPushButton(QStringLiteral("취소"), this);
    ExitBtn->setObjectName(QStringLiteral("ExitBtn"));
    ExitBtn->setGeometry(256, 112, 80, 27);
    connect(ExitBtn, &QPushButton::clicked, this, &QWidget::close);

    auto *drag = new DragAnywhere(this);
    drag->watch(this);
}

void Tmainf::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

void Tmainf::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    DrawDialogFrame(this);
}

void Tmainf::FormShow()
{
    if (QScreen *s = QGuiApplication::primaryScreen()) {
        const QRect screen = s->geometry();
        move(screen.left() + (screen.width() - width()) / 2, screen.top() + (screen.height() - height()) / 2 - 30);
    }
    LoadUpdateSettings();
}

void Tmainf::LoadUpdateSettings()
{
    m_settings = upd::LoadUpdateSettings();
    // A program that cannot be stopped keeps running; the update goes on
    // (its own file may then not be replaced).
    StopRunningProgram(m_settings);
    LZipFile->setText(m_settings.packagePath() + u' ');
    LZipFile->adjustSize();
    Bevel->setGeometry(LZipFile->x(), LZipFile->geometry().bottom() + 2, LZipFile->width(), 2);
}

void Tmainf::StartBtnClick()
{
    if (!m_shown) LoadUpdateSettings();
    if (!QFileInfo(m_settings.packagePath()).isFile()) {
        Beep();
        InfoMsg(QStringLiteral("압축파일이 존재하지 않습니다."));
        close();
        return;
    }

    TSprSfm::MessageVisible(1, QStringLiteral("압축파일을 풉니다. 잠시만..."));
    const zip_layer::ZipOutcome unpacked = UnpackPackage(m_settings);
    QString recordError;
    if (unpacked.ok) {
        try {
            RecordUpdateDay(m_settings);
        } catch (const ConfigError &e) {
            recordError = e.message();
        }
    }
    TSprSfm::MessageVisible(2);
    Beep();
    if (unpacked.ok) {
        InfoMsg(QStringLiteral("프로그램 압축파일을 모두 풀었습니다."));
        if (!recordError.isEmpty()) InfoMsg(recordError);
    } else {
        // Nothing was replaced: the program starts again as it was.
        InfoMsg(QStringLiteral("압축파일을 풀지 못했습니다. 기존 파일은 그대로 남아 있습니다.\n") + unpacked.error);
    }

    close();
    const QString program = ProgramToStart(m_settings);
    if (!m_starter(program)) InfoMsg(program + QStringLiteral(" 프로그램을 시작할 수 없습니다."));
}

} // namespace upd

#include "backup_window.h"

#include "frameless_window.h"
#include "message_box.h"
#include "wait_window.h"

#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

namespace kzip {

namespace {
constexpr int kClientWidth = 321;
constexpr int kClientHeight = 145;
constexpr int kTitleHeight = 22;
const QColor kNavy(0, 0, 128);

void showFailure(const QString &lead, const QString &error)
{
    InfoMsg(lead + u'\n' + error);
}
} // namespace

QString RestoreQuestion()
{
    return QStringLiteral(" 현재의 작업자료가 복구자료에 의해 대체됩니다.\n\n 하시고자 하는 작업이 맞습니까??");
}

Tmainf::Tmainf(int mode, const QString &iniName, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
    , m_mode(mode)
    , m_iniName(iniName)
{
    setObjectName(QStringLiteral("mainf"));
    setModal(true);
    setFixedSize(kClientWidth, kClientHeight);

    TitleLabel = AddTitleStrip(this, kTitleHeight, QString());

    CloseBtn = new QPushButton(QStringLiteral("x"), this);
    CloseBtn->setObjectName(QStringLiteral("CloseBtn"));
    CloseBtn->setGeometry(kClientWidth - 20, 3, 16, 16);
    CloseBtn->setFocusPolicy(Qt::NoFocus);
    connect(CloseBtn, &QPushButton::clicked, this, &QDialog::reject);

    auto *note = new QLabel(QStringLiteral("작업내용을 확인하시기 바랍니다 !!"), this);
    QFont bold = note->font();
    bold.setBold(true);
    note->setFont(bold);
    note->setGeometry(14, 32, kClientWidth - 28, 18);

    LZipFile = new QLabel(this);
    LZipFile->setObjectName(QStringLiteral("LZipFile"));
    QPalette blue = LZipFile->palette();
    blue.setColor(QPalette::WindowText, Qt::blue);
    LZipFile->setPalette(blue);
    LZipFile->move(14, 62);

    Bevel = new QFrame(this);
    Bevel->setFrameShape(QFrame::HLine);
    Bevel->setFrameShadow(QFrame::Sunken);

    StartBtn = new QPushButton(this);
    StartBtn->setObjectName(QStringLiteral("StartBtn"));
    StartBtn->setGeometry(142, 106, 80, 27);
    connect(StartBtn, &QPushButton::clicked, this, &Tmainf::StartBtnClick);

    ExitBtn = new QPushButton(QStringLiteral("취소"), this);
    ExitBtn->setObjectName(QStringLiteral("ExitBtn"));
    ExitBtn->setGeometry(228, 106, 80, 27);
    connect(ExitBtn, &QPushButton::clicked, this, &QDialog::reject);

    auto *drag = new DragAnywhere(this);
    drag->watch(this);

    // Only the two modes the caller knows start any work.
    StartBtn->setEnabled(mode == ModeBackup || mode == ModeRestore);
    StartBtn->setText(mode == ModeRestore ? QStringLiteral("복구") : QStringLiteral("압축"));
}

void Tmainf::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

void Tmainf::paintEvent(QPaintEvent *event)
{
    QDialog::paintEvent(event);
    DrawDialogFrame(this);
}

void Tmainf::FormShow()
{
    if (QScreen *s = QGuiApplication::primaryScreen()) {
        const QRect screen = s->geometry();
        move(screen.left() + (screen.width() - width()) / 2, screen.top() + (screen.height() - height()) / 2 - 30);
    }
    LoadBackupSettings();
}

void Tmainf::LoadBackupSettings()
{
    m_settings = kzip::LoadBackupSettings(m_iniName);
    LZipFile->setText(m_settings.archivePath() + QStringLiteral("   "));
    LZipFile->adjustSize();
    Bevel->setGeometry(LZipFile->x(), LZipFile->geometry().bottom() + 2, LZipFile->width(), 2);
    TitleLabel->setText(m_mode == ModeRestore ? QStringLiteral(">> 백업내용을 복구합니다.")
                                              : QStringLiteral(">> 작업내용을 백업합니다."));
}

void Tmainf::StartBtnClick()
{
    if (!m_shown) LoadBackupSettings();
    if (m_mode == ModeBackup) backUp();
    else if (m_mode == ModeRestore) restore();
    accept();
}

void Tmainf::backUp()
{
    ShowWaitBar(kNavy, QStringLiteral("백업자료를 압축합니다. 잠시만..."), BackupBarLayout());
    const BackupResult r = RunBackup(m_settings);
    HideWait();
    if (!r.outcome.ok) {
        showFailure(QStringLiteral("백업자료를 압축하지 못했습니다."), r.outcome.error);
        return;
    }
    if (r.unusedSpecs > 0)
        InfoMsg(QStringLiteral("백업 대상은 %1개까지만 처리됩니다.\n나머지 %2개는 백업되지 않았습니다.")
                    .arg(kMaxZipSpecs)
                    .arg(r.unusedSpecs));
}

void Tmainf::restore()
{
    if (!ArchiveExists(m_settings) || !ConfirmMsg(RestoreQuestion())) return;
    ShowWaitBar(kNavy, QStringLiteral("압축된 백업자료를 풉니다. 잠시만..."), BackupBarLayout());
    const zip_layer::ZipOutcome r = RunRestore(m_settings);
    HideWait();
    if (!r.ok)
        showFailure(QStringLiteral("백업자료를 복구하지 못했습니다. 현재의 자료는 그대로 남아 있습니다."), r.error);
}

} // namespace kzip

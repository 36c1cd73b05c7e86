/*
 * Runs one backup or restore from a modal dialog and reports trouble in message boxes. The first
 * show loads the settings and fills in the path and heading; the start button then runs the job
 * the mode selects and closes the dialog whatever came of it. The job runs inside the click
 * handler with a wait bar up, which is taken down before a result message appears.
 */
#include "backup_window.h"

#include "message_box.h"
#include "termination_request.h"
#include "wait_window.h"

#include <QLabel>
#include <QPushButton>

namespace kzip {

namespace {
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

// The layout puts the 80-pixel start button at 142 to 222 and the cancel button at 228, a gap of
// 6. The title stays empty until LoadBackupSettings sets it.
Tmainf::Tmainf(int mode, const QString &iniName, QWidget *parent)
    : TZipTaskWindow({{321, 145}, 20, {14, 62}, 106, 142, 228}, QString(), parent)
    , m_mode(mode)
    , m_iniName(iniName)
{
    setModal(true);
    connect(CloseBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(ExitBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(StartBtn, &QPushButton::clicked, this, &Tmainf::StartBtnClick);

    auto *note = new QLabel(QStringLiteral("작업내용을 확인하시기 바랍니다 !!"), this);
    QFont bold = note->font();
    bold.setBold(true);
    note->setFont(bold);
    note->setGeometry(14, 32, width() - 28, 18);

    // Only the two modes the caller knows start any work.
    StartBtn->setEnabled(mode == ModeBackup || mode == ModeRestore);
    StartBtn->setText(mode == ModeRestore ? QStringLiteral("복구") : QStringLiteral("압축"));
}

void Tmainf::FormShow()
{
    LoadBackupSettings();
}

void Tmainf::LoadBackupSettings()
{
    // The qualifier is needed: the member of the same name hides the free function.
    m_settings = kzip::LoadBackupSettings(m_iniName);
    setPathText(m_settings.archivePath() + QStringLiteral("   "));
    TitleLabel->setText(m_mode == ModeRestore ? QStringLiteral(">> 백업내용을 복구합니다.")
                                              : QStringLiteral(">> 작업내용을 백업합니다."));
}

void Tmainf::StartBtnClick()
{
    // FormShow loads the settings on the first show; a click made from code before that would
    // otherwise run with empty ones.
    if (!wasShown()) LoadBackupSettings();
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
    // The archive was written, but only in part of what was asked. A run with no specs at all also
    // gets here and ends without a message.
    if (r.unusedSpecs > 0)
        InfoMsg(QStringLiteral("백업 대상은 %1개까지만 처리됩니다.\n나머지 %2개는 백업되지 않았습니다.")
                    .arg(kMaxZipSpecs)
                    .arg(r.unusedSpecs));
}

void Tmainf::restore()
{
    // The existence test comes first, so without an archive the question is not asked.
    if (!ArchiveExists(m_settings) || !ConfirmMsg(RestoreQuestion())) return;
    ShowWaitBar(kNavy, QStringLiteral("압축된 백업자료를 풉니다. 잠시만..."), BackupBarLayout());
    zip_layer::ZipOutcome r;
    // The interruption is thrown while entries are still being read into temporary files, before
    // any existing file is replaced.
    try {
        r = RunRestore(m_settings);
    } catch (const WorkInterrupted &) {
        // The program is ending: the folder keeps its files, and nobody is
        // asked anything.
        HideWait();
        return;
    }
    HideWait();
    if (r.ok) return;
    // Say what the folder holds now: a failure normally leaves every file
    // as it was, but one whose replaced files could not all be put back
    // must not claim so.
    showFailure(r.changed ? QStringLiteral("백업자료를 복구하지 못했습니다. 일부 자료가 이미 바뀌어 원래대로 되돌리지 "
                                           "못했습니다. 복구를 다시 실행해 주십시오.")
                          : QStringLiteral("백업자료를 복구하지 못했습니다. 현재의 자료는 그대로 남아 있습니다."),
                r.error);
}

} // namespace kzip

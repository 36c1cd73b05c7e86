#pragma once
// The backup library's window: shows what is about to happen and backs up
// (mode 0) or restores (mode 1) when the user presses the start button.

#include "backup_job.h"
#include "task_window.h"

namespace kzip {

enum BackupMode { ModeBackup = 0, ModeRestore = 1 };

// The confirmation a restore asks for.
QString RestoreQuestion();

class Tmainf : public TZipTaskWindow
{
    Q_OBJECT
public:
    Tmainf(int mode, const QString &iniName, QWidget *parent = nullptr);

    int mode() const { return m_mode; }
    const BackupSettings &settings() const { return m_settings; }

    void StartBtnClick();

protected:
    void FormShow() override;

private:
    void LoadBackupSettings();
    void backUp();
    void restore();

    int m_mode;
    QString m_iniName;
    BackupSettings m_settings;
};

} // namespace kzip

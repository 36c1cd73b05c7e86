#pragma once
// The updater's window: shows the package, unpacks it over the program
// folder when the user presses "시작" and starts the estimating program
// again.

#include "task_window.h"
#include "update_job.h"

#include <functional>

class TSdLabel;

namespace upd {

class Tmainf : public TZipTaskWindow
{
    Q_OBJECT
public:
    explicit Tmainf(QWidget *parent = nullptr);

    const UpdateSettings &settings() const { return m_settings; }

    // How the program is started after the update (tests record instead).
    using ProgramStarter = std::function<bool(const QString &path)>;
    void setProgramStarter(ProgramStarter starter) { m_starter = std::move(starter); }

    TSdLabel *NoteLabel = nullptr;

    void StartBtnClick();

protected:
    void FormShow() override;

private:
    void LoadUpdateSettings();

    UpdateSettings m_settings;
    ProgramStarter m_starter = &StartProgram;
};

} // namespace upd

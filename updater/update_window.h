#pragma once
// The updater's window: shows the package, unpacks it over the program
// folder when the user presses "시작" and starts the estimating program
// again.

#include "update_job.h"

#include <QWidget>

#include <functional>

class QFrame;
class QLabel;
class QPushButton;
class TSdLabel;

namespace upd {

class Tmainf : public QWidget
{
    Q_OBJECT
public:
    explicit Tmainf(QWidget *parent = nullptr);

    const UpdateSettings &settings() const { return m_settings; }

    // How the program is started after the update (tests record instead).
    using ProgramStarter = std::function<bool(const QString &path)>;
    void setProgramStarter(ProgramStarter starter) { m_starter = std::move(starter); }

    QLabel *TitleLabel = nullptr;
    TSdLabel *NoteLabel = nullptr;
    QLabel *LZipFile = nullptr;
    QFrame *Bevel = nullptr;
    QPushButton *StartBtn = nullptr;
    QPushButton *ExitBtn = nullptr;
    QPushButton *CloseBtn = nullptr;

    void StartBtnClick();

protected:
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void FormShow();
    void LoadUpdateSettings();

    UpdateSettings m_settings;
    ProgramStarter m_starter = &StartProgram;
    bool m_shown = false;
};

} // namespace upd

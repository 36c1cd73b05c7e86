/*
 * Leads the user through one update. Showing the window loads the settings, stops the running
 * program and displays the package path; the start button then unpacks, records the day, closes
 * the window and starts the program. The exit and close buttons just close it. m_settings is
 * filled once on show, and the later steps work from it.
 */
#include "update_window.h"

#include "command_edge.h"
#include "message_box.h"
#include "shadow_label.h"
#include "wait_window.h"

#include <QFileInfo>
#include <QLabel>
#include <QPushButton>

namespace upd {

Tmainf::Tmainf(QWidget *parent)
    : TZipTaskWindow({{350, 155}, 27, {14, 68}, 112, 170, 256}, QStringLiteral("     Progarm files UpDate "), parent)
{
    setWindowTitle(QStringLiteral(" Progarm files UpDate "));
    CloseBtn->setToolTip(QStringLiteral("프로그램을 종료합니다."));
    connect(CloseBtn, &QPushButton::clicked, this, &QWidget::close);
    connect(ExitBtn, &QPushButton::clicked, this, &QWidget::close);
    StartBtn->setText(QStringLiteral("시작"));
    connect(StartBtn, &QPushButton::clicked, this, &Tmainf::StartBtnClick);

    NoteLabel = new TSdLabel(QStringLiteral("기존 파일을 아래의 압축 파일로 패치 합니다 !!"), this);
    QFont bold = NoteLabel->font();
    bold.setBold(true);
    NoteLabel->setFont(bold);
    NoteLabel->setFontColor(QColor(0, 0, 128));
    NoteLabel->setShadowColor(Qt::white);
    NoteLabel->setShadowDepth(1);
    NoteLabel->setTransparent(true);
    NoteLabel->setGeometry(14, 34, width() - 28, 20);
}

void Tmainf::FormShow()
{
    LoadUpdateSettings();
}

void Tmainf::LoadUpdateSettings()
{
    // The upd:: is needed because the member function of the same name hides the free one.
    m_settings = upd::LoadUpdateSettings();
    // A program that cannot be stopped keeps running; the update goes on
    // (its own file may then not be replaced).
    StopRunningProgram(m_settings);
    setPathText(m_settings.packagePath() + u' ');
}

void Tmainf::StartBtnClick()
{
    // When this is called without the window having been shown, FormShow has not loaded the
    // settings yet.
    if (!wasShown()) LoadUpdateSettings();
    if (!QFileInfo(m_settings.packagePath()).isFile()) {
        Beep();
        InfoMsg(QStringLiteral("압축파일이 존재하지 않습니다."));
        close();
        return;
    }

    TSprSfm::MessageVisible(1, QStringLiteral("압축파일을 풉니다. 잠시만..."));
    const zip_layer::ZipOutcome unpacked = UnpackPackage(m_settings);
    // Kept as a lambda because it is used in two places: called directly below, or handed to
    // RunCommand, which runs it before telling that the day could not be recorded. Either way the
    // result is told once.
    const auto announce = [&unpacked] {
        TSprSfm::MessageVisible(2);
        Beep();
        if (unpacked.ok) {
            InfoMsg(QStringLiteral("프로그램 압축파일을 모두 풀었습니다."));
            return;
        }
        InfoMsg((unpacked.changed ? QStringLiteral("압축파일을 풀지 못했습니다. 일부 파일이 이미 바뀌어 원래대로 "
                                                   "되돌리지 못했습니다.\n")
                                  : QStringLiteral("압축파일을 풀지 못했습니다. 기존 파일은 그대로 남아 있습니다.\n"))
                + unpacked.error);
    };
    // The day is recorded before the user reads that the files are in place;
    // a day that cannot be recorded is told after that.
    if (!unpacked.ok || RunCommand([this] { RecordUpdateDay(m_settings); }, {}, announce)) announce();

    close();
    const QString program = ProgramToStart(m_settings);
    // Reached after a failed unpack too, so the user gets the program back in either case.
    if (!m_starter(program)) InfoMsg(program + QStringLiteral(" 프로그램을 시작할 수 없습니다."));
}

} // namespace upd

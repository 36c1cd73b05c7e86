#pragma once
// The main window's "기성내역서" command: loads the progress-payment library,
// places its window over the main window, runs it with the status link
// active and brings the main window back to its normal state afterwards.

#include <QRect>
#include <QString>

#include <functional>

class StatusLinkServer;

inline const QString ProgressModuleLib = QStringLiteral("jaxofmst.so");
inline constexpr char ProgressModuleEntry[] = "jaxomcst";

// Status-bar texts while the module runs.
inline const QString ProgressJobText = QStringLiteral("기성내역서");
inline const QString ProgressKeyHelp = QStringLiteral(
    " 선택Enter /등록F2 /수정F3 /삭제Delete /이동F9 /집계F10 /저장 Alt+S /정렬 Alt+R /Help F1");

// The module's rectangle for a main window at `main` on a screen
// `screenWidth` pixels wide: the 1115-pixel module centred on a screen wider
// than 1024, else the main window's width less 12 from left 7; the height is
// the main window's less 45 on the Vista family, else less 40.
QRect ProgressModuleRect(const QRect &main, int screenWidth, bool vistaFamily);

// What the command needs of the main window.
struct ProgressModuleHost {
    std::function<void(int panel, const QString &text)> setPanel;
    std::function<void(bool visible)> showButtonBar;   // mColBar
    std::function<void(const QString &mode)> setEditMode;  // Tmainf::SetEditMode
    std::function<void()> pressTmpBtn;
    std::function<QRect()> moduleRect;
    // Calls the entry; the default calls it with the rectangle.
    std::function<void(void *entry, const QRect &rect)> callEntry;
    // The port of the status link; 0 takes a free one.
    quint16 linkPort = 0;
};

// Told when the status link cannot listen; the module runs all the same.
inline const QString StatusLinkUnavailableMsg = QStringLiteral(
    "기성내역서의 입력 상태(삽입/추가)를 받을 연결을 열 수 없습니다.\n"
    "상태 표시줄에 입력 상태가 나타나지 않지만 작업은 그대로 할 수 있습니다.");

// The command. The server is active exactly while the module runs; its
// status text goes to panel 0 (connect StatusLinkServer::statusText once).
// A server that cannot listen is told (StatusLinkUnavailableMsg) and the
// module runs without its status shown.
// Returns true when the module was called.
bool RunProgressModule(const ProgressModuleHost &host, StatusLinkServer &server,
                       const QString &libraryFile = ProgressModuleLib);

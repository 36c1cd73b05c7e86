// The estimating program: one running copy per data folder, a
// start bar while the main window and the data connections are made, then
// the message loop.
#include "base_entry_pages.h"
#include "base_module.h"
#include "desktop_hooks.h"
#include "export_blocks.h"
#include "firebird.h"
#include "korean_ui.h"
#include "main_window.h"
#include "message_box.h"
#include "program_application.h"
#include "program_folder.h"
#include "program_fonts.h"
#include "single_instance.h"
#include "termination_signals.h"
#include "user_message.h"
#include "wait_window.h"
#include "window_place.h"
#include "work_module.h"
#include "zip_layer.h"

int main(int argc, char *argv[])
{
    ProgramApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("JaxoWnt"));
    SetProgramCaption(ProgramTitle());
    InstallKoreanTranslations(app);
    UseProgramFonts();
    KeepWindowsOnScreen();
    InstallMsgBoxes();
    SetBeepHandler([](int, int) { QApplication::beep(); });
    // A call to the LAN server shows that the program waits for it.
    db::SetNetworkWaitHook([](bool waiting) {
        if (waiting) QApplication::setOverrideCursor(Qt::WaitCursor);
        else QApplication::restoreOverrideCursor();
    });
    InstallExportHooks();
    SetEntryDialogHost(&HostEntryPageInLineDialog);

    SingleInstance instance(DataFolder());
    if (RefuseSecondStart(instance)) return 0;
    // Only this copy writes into the data folder from here on.
    RemoveOldExports();
    // A restore or an update ended half-way (a shutdown, a kill) left its
    // temporary files in the folder it unpacked into.
    zip_layer::RemoveLeftovers(ProgramFolder());
    zip_layer::RemoveLeftovers(DataPath(QStringLiteral("DbData")));
    TerminationSignals termination;

    ShowWaitBar(QColor(26, 27, 22), QStringLiteral("Kelmor소프트 견적관리시스템을 시작합니다. 잠시만..."),
                StartBarLayout());
    Tmainf window;
    TdMf workModule;
    TdBMf baseModule;
    QObject::connect(&instance, &SingleInstance::activationRequested, &window, &Tmainf::BringToFront);
    QObject::connect(&termination, &TerminationSignals::requested, &window, &Tmainf::EndOnSignal);
    HideWait();
    window.show();
    return app.exec();
}

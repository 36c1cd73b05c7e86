#include "export.h"

#include "breakdown_editor.h"
#include "command_edge.h"
#include "cp949.h"
#include "editor_window.h"
#include "message_box.h"

#include <QApplication>

#include <cstdint>
#include <memory>

namespace {

// Texts of the caller: zero-terminated CP949, null read as empty.
QString callerText(const char *text) { return text ? cp949::decode(QByteArray(text)) : QString(); }

} // namespace

// The base unit-price-breakdown editor: edits one base breakdown modally and
// returns when its window closes. "jaxook" on the clipboard afterwards tells
// the caller that the base database was changed.
JAXO_EXPORT void wksumbro(int32_t ATop, int32_t ALeft, int32_t AHeight, int32_t AMode,
                          int32_t APCode1, int32_t APCode2, int32_t APCode3,
                          const char *ABaseDbPath, const char *ASpec, const char *AUnit)
{
    std::unique_ptr<QApplication> ownApp;
    if (!qApp) {
        static int argc = 1;
        static char name[] = "sumbro";
        static char *argv[] = {name, nullptr};
        ownApp = std::make_unique<QApplication>(argc, argv);
    }
    InstallMsgBoxes();
    sumbro::EditorArgs args;
    args.mode = AMode == 2 ? sumbro::EditorMode::Edit : sumbro::EditorMode::New;
    args.pcode1 = APCode1;
    args.pcode2 = APCode2;
    args.pcode3 = APCode3;
    args.baseDbPath = callerText(ABaseDbPath);
    args.spec = callerText(ASpec);
    args.unit = callerText(AUnit);
    RunCommand(
        [&] {
            sumbro::TdBMf module;
            sumbro::BreakdownEditor editor(module, args);
            sumbro::TnmuUntf window(editor);
            window.PlaceEditor(QRect(ALeft, ATop, 958, qMax(200, int(AHeight))));
            if (!window.FormShow()) return;
            window.exec();
        },
        [](const db::Error &) { return QStringLiteral("처리실패!!"); });
}

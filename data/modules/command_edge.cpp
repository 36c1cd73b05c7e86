/*
 * Runs a window's command and reports what it throws as at most one warning. The handlers only
 * leave a text in failure; the message is shown after the try block, and an empty text means
 * nothing is shown.
 */
#include "command_edge.h"

#include "config_error.h"
#include "dataset_store.h"
#include "termination_request.h"
#include "user_message.h"

#include <QGuiApplication>

bool RunCommand(const std::function<void()> &command, const FailureText &describe)
{
    const auto textOf = [&describe](const db::Error &error) {
        qWarning("command failed: %s", qPrintable(error.message()));
        return describe ? describe(error) : db::UserTextOf(error);
    };
    QString failure;
    try {
        command();
        return true;
    } catch (const FailureAlreadyShown &) {
    } catch (const WorkInterrupted &) {
        // The program is ending; what the command began was rolled back.
    } catch (const db::Error &e) {
        failure = textOf(e);
    } catch (const ConfigError &e) {
        failure = e.message();
    } catch (const DatasetError &e) {
        // The dataset layer passes the engine's text on without its codes.
        failure = textOf(db::Error(e.message()));
    } catch (const std::exception &e) {
        failure = textOf(db::Error(QString::fromLocal8Bit(e.what())));
    }
    // A command that throws may leave override cursors stacked, so each one is popped before the
    // message appears. The cast skips this where no QGuiApplication exists.
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        while (QGuiApplication::overrideCursor()) QGuiApplication::restoreOverrideCursor();
    if (!failure.isEmpty()) UserMessage(MsgKind::Warning, failure);
    return false;
}

#include "failure_report.h"

#include "config_error.h"
#include "dataset_store.h"
#include "termination_request.h"
#include "user_facing_error.h"

bool RunReported(const std::function<void()> &body, const FailureText &describe,
                 const std::function<void()> &beforeTelling)
{
    QString failure;
    MsgKind kind = MsgKind::Warning;
    const auto textOf = [&describe, &kind](const db::Error &error) {
        qWarning("command failed: %s", qPrintable(error.message()));
        if (!describe) return db::UserTextOf(error);
        const FailureMessage told = describe(error);
        kind = told.kind;
        return told.text;
    };
    try {
        body();
        return true;
    } catch (const FailureAlreadyShown &) {
    } catch (const WorkInterrupted &) {
        // The program is ending; what the command began was rolled back.
    } catch (const UserFacingError &e) {
        failure = e.text();
        kind = e.kind();
    } catch (const ConfigError &e) {
        failure = e.message();
    } catch (const db::Error &e) {
        failure = textOf(e);
    } catch (const DatasetError &e) {
        // The dataset layer passes the engine's text on without its codes.
        failure = textOf(db::Error(e.message()));
    } catch (const std::exception &e) {
        failure = textOf(db::Error(QString::fromLocal8Bit(e.what())));
    } catch (...) {
        // Nothing passes the edge, not even what no library of ours throws.
        failure = textOf(db::Error(QStringLiteral("a failure of an unknown kind")));
    }
    if (beforeTelling) beforeTelling();
    if (!failure.isEmpty()) UserMessage(kind, failure);
    return false;
}

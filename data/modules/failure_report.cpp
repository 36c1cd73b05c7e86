#include "failure_report.h"

#include "config_error.h"
#include "dataset_store.h"
#include "termination_request.h"
#include "user_facing_error.h"

#include <optional>

namespace {

// What a failure of `body` tells the user: nothing when `body` ended
// normally; an empty text when the failure is not to be told.
std::optional<FailureMessage> FailureOf(const std::function<void()> &body, const FailureText &describe)
{
    MsgKind kind = MsgKind::Warning;
    QString caption;
    const auto textOf = [&describe, &kind, &caption](const db::Error &error) {
        qWarning("command failed: %s", qPrintable(error.message()));
        if (!describe) return db::UserTextOf(error);
        const FailureMessage told = describe(error);
        kind = told.kind;
        caption = told.caption;
        return told.text;
    };
    QString failure;
    try {
        body();
        return std::nullopt;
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
    } catch (const MoneyRangeError &e) {
        failure = e.message();
    } catch (const DatasetError &e) {
        // The dataset layer passes the engine's text on without its codes.
        failure = textOf(db::Error(e.message()));
    } catch (const std::exception &e) {
        failure = textOf(db::Error(QString::fromLocal8Bit(e.what())));
    } catch (...) {
        // Nothing passes the edge, not even what no library of ours throws.
        failure = textOf(db::Error(QStringLiteral("a failure of an unknown kind")));
    }
    return FailureMessage(failure, kind, caption);
}

void Tell(const FailureMessage &message)
{
    if (!message.text.isEmpty()) UserMessage(message.kind, message.text, message.caption);
}

} // namespace

bool RunReported(const std::function<void()> &body, const FailureText &describe,
                 const std::function<void()> &beforeTelling)
{
    const std::optional<FailureMessage> failure = FailureOf(body, describe);
    if (!failure) return true;
    if (beforeTelling) beforeTelling();
    Tell(*failure);
    return false;
}

bool RunReportedUnder(const QString &heading, const std::function<void()> &body)
{
    std::optional<FailureMessage> failure = FailureOf(body, {});
    if (!failure) return true;
    if (!failure->text.isEmpty()) failure->text = heading + u'\n' + failure->text;
    Tell(*failure);
    return false;
}

bool RunReportedAs(const FailureMessage &message, const std::function<void()> &body)
{
    const std::optional<FailureMessage> failure = FailureOf(body, {});
    if (!failure) return true;
    if (failure->text.isEmpty()) return false;
    qWarning("command failed: %s", qPrintable(failure->text));
    Tell(message);
    return false;
}

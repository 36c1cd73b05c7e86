#include "command_edge.h"

#include <QCursor>
#include <QGuiApplication>
#include <QList>

namespace {

// How many override cursors stand. Qt keeps them as a stack it does not
// count: they are taken off and put back in their order.
int OverrideCursors()
{
    QList<QCursor> held;
    while (const QCursor *c = QGuiApplication::overrideCursor()) {
        held.prepend(*c);
        QGuiApplication::restoreOverrideCursor();
    }
    for (const QCursor &c : held) QGuiApplication::setOverrideCursor(c);
    return held.size();
}

} // namespace

bool RunCommand(const std::function<void()> &command, const FailureText &describe,
                const std::function<void()> &beforeTelling)
{
    const bool gui = qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr;
    const int before = gui ? OverrideCursors() : 0;
    return RunReported(command, describe, [gui, before, &beforeTelling] {
        if (gui) {
            for (int left = OverrideCursors(); left > before; --left) QGuiApplication::restoreOverrideCursor();
        }
        if (beforeTelling) beforeTelling();
    });
}

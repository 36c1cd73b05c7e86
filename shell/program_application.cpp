#include "program_application.h"

#include "command_edge.h"

bool ProgramApplication::notify(QObject *receiver, QEvent *event)
{
    bool handled = false;
    // A failed event counts as handled: nobody else should act on it.
    if (!RunCommand([&] { handled = QApplication::notify(receiver, event); })) return true;
    return handled;
}

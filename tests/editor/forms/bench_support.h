#pragma once

// What the BOQ benchmarks share: the work databases of a fresh program
// folder, messages printed instead of answered by a user, and the event
// queue settled between measured steps.

#include "databases.h"
#include "message_box.h"
#include "test_support.h"

#include <QApplication>

#include <cstdio>

namespace benchsupport {

// Installs the databases and answers every message with Yes, printing it,
// so that a benchmark never waits on a dialog.
inline void PrepareDatabases()
{
    SetMsgBoxAnswerer([](MsgKind, const QString &text, const QString &) {
        std::fprintf(stderr, "message: %s\n", qPrintable(text));
        return true;
    });
    testing_support::installDatabases();
}

inline void Settle()
{
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
}

} // namespace benchsupport

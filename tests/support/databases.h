#pragma once
// The databases the build generates, installed into this test binary's own
// program folder, so each test works on private copies.

#include "test_support.h"

#include <QString>

namespace testing_support {

// Copies the work-database template (as "jaxotmp.dll" and as
// "Temp/JAXOTMP.GDB") and the base database's (as "Templates/JAXOWDATA.GDB"
// and as "DbData/JAXOWDATA.GDB") from the build's program folder, replacing
// earlier copies. Throws
// std::runtime_error when the build has not made them.
void installDatabases();

// Full paths of the installed copies.
QString workDbPath();
QString baseDbPath();

} // namespace testing_support

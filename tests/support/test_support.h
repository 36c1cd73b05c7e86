#pragma once
// Every test binary runs in a program folder of its own, made empty at start
// and named by JAXO_HOME, so tests never share configuration files or
// databases and can run in parallel.

#include <QString>

namespace testing_support {

// The temporary program folder of this test binary (with a trailing "/").
QString programFolder();
// Empties the program folder again (for tests that need a first start).
void resetProgramFolder();
// The build's own program folder (generated databases and libraries).
QString buildBinFolder();
// The source tree (for test fixtures kept beside the tests).
QString sourceFolder();

} // namespace testing_support

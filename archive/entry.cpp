#include "export.h"

#include <cstdint>

// Backup (mode 0) and restore (mode 1) of the base database as one zip
// archive, driven by the ZipList section of the named configuration file.
JAXO_EXPORT void kZipdll(int32_t AMode, const char *AIniName)
{
    (void)AMode; (void)AIniName;
}

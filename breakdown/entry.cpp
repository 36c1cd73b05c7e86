#include "export.h"

#include <cstdint>

// The base unit-price-breakdown editor: edits one base breakdown modally and
// returns when its window closes.
JAXO_EXPORT void wksumbro(int32_t ATop, int32_t ALeft, int32_t AHeight, int32_t AMode,
                          int32_t APCode1, int32_t APCode2, int32_t APCode3,
                          const char *ABaseDbPath, const char *ASpec, const char *AUnit)
{
    (void)ATop; (void)ALeft; (void)AHeight; (void)AMode;
    (void)APCode1; (void)APCode2; (void)APCode3;
    (void)ABaseDbPath; (void)ASpec; (void)AUnit;
}

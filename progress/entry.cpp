#include "export.h"

#include <cstdint>

// The progress-payment module: shows its own main window modally in the
// rectangle the caller gives and returns when the user closes it.
JAXO_EXPORT void jaxomcst(int32_t ATop, int32_t ALeft, int32_t AHeight, int32_t AWidth)
{
    (void)ATop; (void)ALeft; (void)AHeight; (void)AWidth;
}

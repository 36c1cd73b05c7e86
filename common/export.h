#pragma once
// Marks the C entries that the shared libraries export by name.
#define JAXO_EXPORT extern "C" __attribute__((visibility("default")))

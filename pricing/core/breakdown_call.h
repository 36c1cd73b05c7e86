#pragma once
// The base breakdowns of a name of category 1: the call of the breakdown
// editor library, which writes a new or edited breakdown itself and leaves
// "jaxook" on the clipboard when it saved, and the delete of a breakdown.

#include "base_edit.h"

#include <QString>

#include <cstdint>
#include <functional>

namespace pricing {

// The library, its entry and its answer.
inline constexpr char kBreakdownEditorLib[] = "sumbro.so";
inline constexpr char kBreakdownEditorEntry[] = "wksumbro";
inline constexpr char kBreakdownSavedToken[] = "jaxook";
// Texts cross as zero-terminated CP949 strings owned by the caller for the
// duration of the call; spec and unit are null for a new breakdown.
using BreakdownEditorFn = void (*)(int32_t top, int32_t left, int32_t height, int32_t mode, int32_t pcode1,
                                   int32_t pcode2, int32_t pcode3, const char *baseDbPath, const char *spec,
                                   const char *unit);

struct BreakdownEditorArgs {
    int top = 0, left = 0, height = 0;
    int mode = 1; // 1 new, 2 edit
    int pcode1 = 0, pcode2 = 0, pcode3 = 0;
    QString baseDbPath;
    QString spec, unit; // edit only
};

// What the call needs of the clipboard.
struct ClipboardAccess {
    std::function<QString()> text;
    std::function<void()> clear;
};

enum class BreakdownCallResult {
    Saved,     // the editor saved (or deleted an emptied breakdown)
    NotSaved,  // closed without saving
    NotCalled, // library or entry missing (told)
};

// The code a new breakdown of name (p1, p2) is offered: the highest code of
// all its specifications (hidden ones included) + 1. Throws db::Error.
int NextBreakdownCode(int p1, int p2);

// Loads the library, calls the editor once, takes a copy of the clipboard's
// text and frees the library again before the answer is acted on. `beforeCall` runs just before the call (the
// key help of the editor goes to the status bar). On Saved the caller's
// transactions are committed (the work transaction too when `commitWork`)
// so that its lists see what the library wrote, and the clipboard is
// cleared.
BreakdownCallResult CallBreakdownEditor(const BreakdownEditorArgs &args, const ClipboardAccess &clipboard,
                                        bool commitWork, const std::function<void()> &beforeCall = {});

// Deletes breakdown (p1, p2, p3) of the base database (its standard labour
// quantities, its specification, its lines, its prices) and, once that is
// committed, its lines in the work copy.
BaseEditResult DeleteBaseBreakdown(int p1, int p2, int p3);

} // namespace pricing

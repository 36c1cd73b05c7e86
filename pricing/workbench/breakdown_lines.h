#pragma once
// The unit-price breakdown of an item as the workbench edits it: the lines
// of one breakdown (NDTAIL rows ABFS 'X' with one ICD1..ICD3), their totals,
// the re-pricing of their ratio lines and the write-back of the totals into
// every breakdown-priced item ('S' rows, TAG 'D') that uses them.
//
// Every command that changes lines is one transaction on the program's work
// connection: it reads the lines, changes them in memory, writes back what
// changed and commits; a failure rolls everything back and is shown to the
// user. Money follows the rules of the breakdown lines (row_rules.h) and the
// ratio rule of the roll-up (rollup_rules.h), so the workbench, the item
// sheet and the document recalculation agree to the unit.

#include "boq_row.h"
#include "breakdown_rules.h"
#include "line_transfer.h"
#include "money.h"

#include <QString>

#include <optional>
#include <span>
#include <vector>

namespace workbench {

// The four figures of the bottom panel: material, labour, expense and the
// total, whole units. The amounts, totals and ratio lines of breakdown lines
// follow the roll-up's breakdown rules (breakdown_rules.h).
using LineTotals = rollup::BreakdownTotals;

// ---- rules (pure) -----------------------------------------------------------

// The quantity, rates and target of the ratio dialog opened on a ratio line
// for editing: rate (per cent) = the sum of its twelve factors × 100, the
// target the first group with a factor: 0 material, 1 labour, 2 expense.
struct RatioEditPreset {
    Money rate;
    int target = 0;
};
RatioEditPreset RatioEditPresetOf(const BoqRow &ratioLine);

// ---- on the program's work connection ----------------------------------------

// The lines of the breakdown in order; none when the database failed (the
// reason shown).
std::optional<std::vector<BoqRow>> ReadBreakdownLines(const BreakdownKey &key);
// The number of ratio lines of the breakdown (-1 when it cannot be read).
int CountRatioLines(const BreakdownKey &key);

// Recalculation: re-prices and stores the ratio lines and returns the totals.
std::optional<LineTotals> RecalcBreakdown(const BreakdownKey &key);
// Totals only: page 3 shows re-priced ratio lines without storing them.
std::optional<LineTotals> PreviewBreakdown(const BreakdownKey &key);

// Write-back: re-prices the ratio lines and writes the totals as unit prices
// into every 'D' item with the key (amounts quantity × price, CSTTAL their
// sum), all in one transaction. The totals written.
std::optional<LineTotals> WriteBackBreakdown(const BreakdownKey &key);

// Supplied-material toggle (F3) on the line with order `order`: a typed or
// material line moves its material price between PCST11 and RECV. False when
// no such line or the line is of another kind (nothing changed).
bool ToggleSuppliedMaterial(const BreakdownKey &key, int order);

// A typed line (TAG 'N', everything else empty or 0) with `name`, `spec`
// and `unit`. Insert mode: at `currentOrder`, the lines from there on
// moved down by one; append mode (or an empty breakdown): after the last
// line. The new line's order, or none (nothing changed).
std::optional<int> AddTypedLine(const BreakdownKey &key, bool insertMode, int currentOrder,
                                const QString &name = {}, const QString &spec = {}, const QString &unit = {});
// Alt+Z: the line with order `order` once more as a typed line with its
// name, specification and unit; none for a ratio line or no line.
std::optional<int> DuplicateAsTypedLine(const BreakdownKey &key, bool insertMode, int currentOrder, int order);

// Deletes the line with order `order` and closes the gap. False when no
// such line (nothing changed) or the database failed.
bool DeleteLine(const BreakdownKey &key, int order);

// Duplicate repair: of the lines equal in ACODE, BCODE, SCODE, NAME, STAN,
// UNIT, TAG and ODRF only the first stays. The number of lines removed.
std::optional<int> RemoveDuplicateLines(const BreakdownKey &key);

// Stores the twelve factors of a ratio edit's covered lines: MVE 'T' on
// the lines (no ratio lines) whose factor of `slot` in `target`'s group is
// not 0, as the ratio dialog expects them marked for an edit.
bool MarkRatioBaseLines(const BreakdownKey &key, int slot, int target);

} // namespace workbench

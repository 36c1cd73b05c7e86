#pragma once
// The work-type lists of a document: the top list (every 'A' row), the
// middle list of one top work type ('B' rows) and the small list of one
// middle work type ('F' rows). Order numbers, new codes, adding, editing and
// deleting lines with their cascades, renumbering, moving, the totals and the
// recalculation from the levels below.
//
// Every command runs in one transaction: an order shift and the insert it
// makes room for, a cascade and the delete, commit together or not at all.
// Database failures arrive as db::Error; a roll-up routine that failed has
// shown its message and raises ShownFailure.

#include "line_entry.h"
#include "rollup_rules.h"
#include "work_rows.h"

#include <optional>
#include <vector>

namespace boq {

struct WorkTypeList {
    DocTable table = DocTable::Boq;
    int level = 0;          // 0 top, 1 middle, 2 small
    int acode = 0;          // the owning top work type (levels 1 and 2)
    int bcode = 0;          // the owning middle work type (level 2)

    static WorkTypeList top(DocTable t = DocTable::Boq) { return {t, 0, 0, 0}; }
    static WorkTypeList middle(int a, DocTable t = DocTable::Boq) { return {t, 1, a, 0}; }
    static WorkTypeList small(int a, int b, DocTable t = DocTable::Boq) { return {t, 2, a, b}; }

    QString letter() const { return QString(LevelLetter(level)); }
    // The column that holds a row's own code in this list.
    QString codeColumn() const;
    // "ABFS = ? AND ..." selecting the rows of this list, and its parameters.
    QString where() const;
    QVariantList params() const;
    // The codes of the list's row with `code`.
    rollup::ItemScope codesOf(int code) const;
    // The list one level down under the row with `code` (levels 0 and 1).
    WorkTypeList childOf(int code) const;
    bool operator==(const WorkTypeList &) const = default;
};

// The own code of a row of `level`.
int CodeOf(const BoqRow &row, int level);
// Whether a row of this kind opens a lower level (work types do; ratio,
// non-summed and sum rows do not).
bool OpensLowerLevel(const BoqRow &row);

// Rows of the list in order.
std::vector<BoqRow> ListRows(db::Database &work, const WorkTypeList &list);
// The row with `code`; nullopt when there is none.
std::optional<BoqRow> ListRow(db::Database &work, const WorkTypeList &list, int code);
// The next free code of the list's level: largest + 1, 1 for the first.
int NextListCode(db::Database &work, db::Transaction &tr, const WorkTypeList &list);

// Opens a gap at `order`: every row of the list numbered `order` or more
// moves down by one (sum rows with them).
void ShiftLevelOrder(db::Database &work, db::Transaction &tr, const WorkTypeList &list, int order);
// Where a new row goes: before the row numbered `*before` (insert mode, with
// the rows from there shifted down), or after the last row (append).
int PlaceNewRow(db::Database &work, db::Transaction &tr, const WorkTypeList &list, std::optional<int> before);

// Gives a new row of the list its own code and its order number (see
// PlaceNewRow).
void PlaceNewLine(db::Database &work, db::Transaction &tr, const WorkTypeList &list, BoqRow &row,
                  std::optional<int> before);

// Adds a line; returns the row written.
BoqRow AddLine(db::Database &work, const WorkTypeList &list, const LineEntry &entry, std::optional<int> before);
// Rewrites the line with `code` from the entry.
void EditLine(db::Database &work, const WorkTypeList &list, int code, const LineEntry &entry);
// Rows of the document below the work type with `code` (its branch).
int CountRowsBelow(db::Database &work, const WorkTypeList &list, int code);

// Deletes the row with `code`. A work type takes its branch along (every
// row below it, and the breakdown lines only the branch used); ratio,
// non-summed and sum rows go alone. The list is numbered 1..n afterwards.
void DeleteLine(db::Database &work, const WorkTypeList &list, int code);

// Numbers the rows 1..n in their order and clears every move mark.
void RenumberRows(db::Database &work, const WorkTypeList &list);
// Marks the row with `code` for moving.
void MarkForMove(db::Database &work, const WorkTypeList &list, int code);
// Clears the move marks of this list's rows (and of no other list).
void ClearMoveMarks(db::Database &work, const WorkTypeList &list);
// Puts the marked rows in front of the row with `targetCode`, upward or
// downward: they take the target's number (and the following ones, when
// several are marked), the rows from the target on move down, and every mark
// is cleared. Returns the number the first moved row now has; 0 when no row
// was marked.
int MoveMarkedRows(db::Database &work, const WorkTypeList &list, int targetCode);

// The list's totals (whole units); rewrites the list's sum rows.
rollup::LevelTotals ListTotals(db::Database &work, const WorkTypeList &list);
// The recalculation command of a list: the breakdowns first, then every
// work type of the list from the levels below it, recursively; returns the
// list's totals. `changed` (when given) tells whether any stored row changed.
rollup::LevelTotals RecalcList(db::Database &work, const WorkTypeList &list, bool *changed = nullptr);

// The list's condition narrowed to the row with one code, and its parameters.
QString CodeCondition(const WorkTypeList &list);
QVariantList CodeParams(const WorkTypeList &list, int code);
// Raises ShownFailure when a roll-up routine reported a failure.
void Check(bool ok);

// Writes a lower level's totals into the row with `code`: unit prices = the
// totals, amounts = the totals × the row's own quantity.
void WriteTotalsToRow(db::Database &work, const WorkTypeList &list, int code, const rollup::LevelTotals &totals);
// Carries the totals of a BOQ `list` up to the top list, as closing each
// list's window does: the work type above the list takes the list's totals,
// then the list holding that work type is carried up the same way; the top
// list's sum rows are rewritten last. One transaction.
void RollUpToTop(db::Database &work, const WorkTypeList &list);
// The same inside the caller's transaction (a command that changes a list
// and its sums commits them together).
void RollUpToTop(db::Database &work, db::Transaction &tr, const WorkTypeList &list);
// WriteTotalsToRow, then RollUpToTop(list), in one transaction: an item
// list's totals reach every level above it at once. `changed` (when given)
// tells whether any stored row changed.
void WriteTotalsUp(db::Database &work, const WorkTypeList &list, int code, const rollup::LevelTotals &totals,
                   bool *changed = nullptr);

} // namespace boq

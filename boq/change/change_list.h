#pragma once
// The work-type lists of the change BOQ (NCHNUS): the change line added or
// edited, both sides' totals and their difference, the recalculation from
// the levels below and the totals a closing child writes into its parent.
//
// The list itself is a WorkTypeList on DocTable::Change: order numbers,
// renumbering, moving, and deleting with the whole branch come from there
// unchanged (the change BOQ has no breakdown lines, so nothing is purged).
// Every command runs in one transaction; a roll-up routine that failed has
// shown its message and raises ShownFailure.

#include "change_line.h"
#include "work_type_list.h"

#include <optional>
#include <vector>

namespace boq {

// Every column of NCHNUS, in the order of a whole-row insert.
const std::vector<rollup::detail::ColumnRef> &ChangeColumnRefs();

// Rows of a change list in order, and one row by its code.
std::vector<ChangeRow> ChangeListRows(db::Database &work, const WorkTypeList &list);
std::optional<ChangeRow> ChangeListRow(db::Database &work, const WorkTypeList &list, int code);

// Adds a change line before the row numbered `*before` (insert mode) or
// after the last row; returns the row written.
ChangeRow AddChangeLine(db::Database &work, const WorkTypeList &list, const ChangeLineEntry &entry,
                        std::optional<int> before);
// Rewrites both sides of the line with `code` from the entry.
void EditChangeLine(db::Database &work, const WorkTypeList &list, int code, const ChangeLineEntry &entry);
// Whether the edit may change the kind and the sub-level box: a top or middle
// work type with rows below it may not.
bool ChangeLineKindEditable(db::Database &work, const WorkTypeList &list, const ChangeRow &row);

// The list's totals before and after the change (whole units); rewrites the
// list's sum rows.
rollup::ChangeLevelTotals ChangeListTotals(db::Database &work, const WorkTypeList &list);
// The difference the totals bar shows: total after − total before.
Money ChangeDifference(const rollup::ChangeLevelTotals &totals);

// The recalculation command: every work type of the list from the levels
// below it, recursively, both sides multiplied by the row's own INO (not by
// CNO); returns the list's totals.
rollup::ChangeLevelTotals RecalcChangeList(db::Database &work, const WorkTypeList &list, bool *changed = nullptr);

// What a closing child writes into its parent row `code` of `list`: unit
// prices = the child's totals, amounts = those × the parent's INO, for both
// sides.
void WriteChangeTotalsToRow(db::Database &work, const WorkTypeList &list, int code,
                            const rollup::ChangeLevelTotals &totals);

} // namespace boq

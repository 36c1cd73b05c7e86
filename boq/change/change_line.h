#pragma once
// The change-BOQ line of a work-type list: one line with its unit prices
// before the change and after it, the quantity shared by both sides. The
// dialog's rules that need no window live here.

#include "line_entry.h"

namespace boq {

// What the user enters for one change line. `before` is the ordinary line
// (kind, sub-levels, name, quantity, before-change prices and total, remark);
// the after-change side adds its own three prices and its total.
struct ChangeLineEntry {
    LineEntry before;
    double material = 0, labour = 0, expense = 0;
    // Total after the change; typed only while the three prices above are 0.
    double total = 0;
};

// unit × quantity, exact at four decimals (ties to even): the amounts of a
// work-type row.
double LineAmount(Money unit, double quantity);

// The after-change total unit price the dialog shows, and whether it is typed.
double AfterUnitPriceTotal(const ChangeLineEntry &entry);
bool AfterTotalTypedDirectly(const ChangeLineEntry &entry);
// The two total unit prices the line stores: before and after.
double BeforeUnitTotal(const ChangeLineEntry &entry);
double AfterUnitTotal(const ChangeLineEntry &entry);
// The difference field: after total − before total, exact. Shown, never stored.
Money ChangeLineDifference(const ChangeLineEntry &entry);

// Writes the entry into a change work-type row of `level`: both sides' unit
// prices and amounts (× the one quantity, exact), CNO = the quantity, remark,
// TAG, and SUB at every level (the callers load it from the row, so a small
// work type keeps the SUB it had). Ratio and non-summed lines never have
// sub-levels.
void ApplyChangeLineEntry(ChangeRow &row, const ChangeLineEntry &entry, int level);
// A new change row of `level` holding the entry; codes and order are the caller's.
ChangeRow NewChangeLineRow(const ChangeLineEntry &entry, int level);
// The entry that edits `row`. A side whose three prices are 0 keeps its value
// only as its total amount: its total unit price is that amount per unit of
// quantity, so confirming the edit unchanged keeps both amounts.
ChangeLineEntry ChangeLineEntryOfRow(const ChangeRow &row);
// The entry an add starts from: a work type, quantity 1, every price 0.
ChangeLineEntry NewChangeLineEntry();

// Field tags of the change line (1 name, 2 quantity, 3..5 before prices,
// 6 before total, 7..9 after prices, 10 after total, 11 remark/difference).
inline constexpr int kChangeRemarkTag = 11;
// The Tag of the field Enter moves to from `tag`; 0 means Enter confirms the
// line (it does so in the remark and the difference field).
int NextChangeFieldTag(int tag, bool beforeTotalEnabled, bool afterTotalEnabled);

} // namespace boq

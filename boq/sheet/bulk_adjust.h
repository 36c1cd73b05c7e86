#pragma once
// The bulk percentage adjustment page of the line-entry dialog: one
// percentage applied to the material, labour or expense unit prices or the
// quantities of many rows at once.
//
// Every scope runs in one transaction: a failure leaves every row as it was.
// A labour adjustment raises the day rates of the head-count rows by the same
// percentage, so a later labour-row rebuild prices the trades at the new
// rates. Every amount is stored as the grid shows it.

#include "money.h"
#include "sheet_rows.h"

#include <QString>

#include <functional>
#include <optional>
#include <set>

namespace sheet {

// The choice of the page's radio group `BulGrup`.
enum class AdjustColumn { Material = 0, Labour = 1, Expense = 2, Quantity = 3 };

// Where the page was opened from (with `DlgTag`).
enum class AdjustScope {
    Breakdown,        // DlgTag 1 with the breakdown workbench open: its lines
    ItemList,         // DlgTag 1 otherwise (item sheet or tree item grid)
    ChangeItemList,   // DlgTag 5
    Document,         // DlgTag 2: every item and breakdown line of the BOQ
    ChangeDocument,   // DlgTag 7: every item of the change BOQ
};

// The scope the page serves for a DlgTag and the open windows; nullopt for a
// DlgTag the page does not know (nothing is adjusted).
std::optional<AdjustScope> AdjustScopeFor(int dlgTag, bool breakdownOpen);

struct BulkRequest {
    AdjustScope scope = AdjustScope::ItemList;
    boq::SheetScope list;           // ItemList, ChangeItemList
    BreakdownKey breakdown;   // Breakdown
    AdjustColumn column = AdjustColumn::Material;
    Money rate;               // P in per cent (the edit's value, four decimals)
    // Order numbers of the rows marked in the grid; fewer than two count as
    // none (the whole list is adjusted).
    std::set<int> marked;
    // Gauge of the whole-document runs, 0..100.
    std::function<void(int percent)> progress;
    // Re-prices the breakdowns and their items after a BOQ run; the default
    // runs nothing (set by the caller to the shared roll-up routine).
    std::function<bool()> recalcBreakdowns;
};

enum class BulkOutcome {
    NothingToDo,   // rate 0: nothing changed
    Done,          // the rows were adjusted
    Failed,        // rolled back, the user was told
    Interrupted,   // rolled back for a termination request, nothing told
};

// v + Int(v × P / 100): the change is cut to whole units towards zero, v
// keeps its decimals.
Money AdjustValue(Money value, Money rate);
// A head-count row's day rate raised by P per cent: the whole change, to
// the four decimals of money (105,005 at 3 % gives 108,155.15).
Money RaiseDayRate(Money dayRate, Money rate);

// Runs the adjustment on the shared work connection.
BulkOutcome BulkAdjust(const BulkRequest &request);

} // namespace sheet

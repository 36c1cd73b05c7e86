#pragma once
// Where picked rows go: the list a dialog writes into, its scope, the code
// test against duplicates and the position of a new row.
//
// The caller's item dataset knows the list: its owner codes (or, for the
// lines of a breakdown, the item's key) and the order number of its current
// row. It hands them over as a ListPlace; everything else is read from the
// work database, so the rules hold whichever window asks.

#include "boq_row.h"

#include <QString>
#include <QVariantList>

#include <functional>
#include <optional>

namespace db {
class Error;
class Query;
} // namespace db

namespace pricing {

// DlgTag of the pickers: 0 the breakdown of the current item, 1 a BOQ item
// list, 2 a change-BOQ item list.
enum class Target { Breakdown = 0, BoqSheet = 1, ChangeSheet = 2 };
std::optional<Target> TargetFromTag(int dlgTag);

struct ListPlace {
    Target target = Target::BoqSheet;
    // Owner codes of an item list (0 for the levels below its own) and how
    // many of them name it: 1 a top, 2 a middle, 3 a small work type's list.
    int acode = 0, bcode = 0, scode = 0;
    int depth = 3;
    // Key (ICD1-3) of the item whose breakdown lines are the list.
    int icd1 = 0, icd2 = 0, icd3 = 0;
    // ODRF of the current row of the item dataset; none for an empty list.
    std::optional<int> currentOrder;
    // Where a new row goes: before the current one (InsertMode), or last.
    bool insertMode = false;
};

// NDTAIL, or NCHNUS for the change BOQ.
QString TableOf(Target target);
QString TableOf(const ListPlace &place);

// The rows of the list: a condition (without WHERE) and its parameters.
struct ScopeSql {
    QString where;
    QVariantList params;
};
ScopeSql ScopeOf(const ListPlace &place);

// True when the list already holds a row (other than a ratio row) of the
// base key c1, c2, c3: ACODE-SCODE of breakdown lines, ICD1-3 of item rows.
bool RowCodeExists(const ListPlace &place, int c1, int c2, int c3);

// The order number of a new row. Insert mode: the current row's number
// (0 on an empty list), after the rows from it on moved one place down
// (head-count rows of item lists stay); append mode: the last number + 1.
// Runs in the work transaction and commits nothing, so the caller's insert
// and the shift are one change.
int OpenInsertPosition(const ListPlace &place);

// Inserts `row` into the place's table with every column as a parameter
// (the change columns only for NCHNUS). Commits nothing.
void InsertRow(Target target, const ChangeRow &row);

// What became of a pick.
enum class PickResult {
    Inserted,    // written and committed
    Duplicate,   // the list holds it already; nothing written
    Nothing,     // nothing to insert (empty list, refused question)
    Failed,      // rolled back whole, the user was told
};

// Runs `steps` as one change of the document: committed together, or (a
// statement failed, or the commit) rolled back together with the user told.
PickResult RunAsOneChange(const std::function<void()> &steps);

// The message of a change that could not be written.
QString FailedChangeText();
// Runs `steps` on the document; false when they failed: what they had not
// yet committed is rolled back and the user is told, with a beep, that the
// change failed.
bool RunChangeSteps(const std::function<void()> &steps);

// The scratch query of the shared base-data connection; throws db::Error
// when the base database is not connected.
db::Query &BaseQuery();

} // namespace pricing

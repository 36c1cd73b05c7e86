#pragma once
// How the workbench pages change the open document: every change is one unit
// on the program's work connection, its statements run through the scratch
// query and it ends with CommitWork. A statement that fails rolls the whole
// unit back and is shown to the user, so a page never leaves half a change.

#include "boq_row.h"

#include <QString>
#include <QVariantList>

#include <functional>

namespace workbench {

// Runs `body` as one change and commits it. False (everything rolled back,
// the reason shown) when a statement or the commit failed, or when no work
// connection is open.
bool RunWorkChange(const std::function<void()> &body);

// Runs `body`, which only reads; false (the reason shown) when it failed.
bool RunWorkRead(const std::function<void()> &body);

// True when the count that `countSql` selects is above 0; false also when
// the database cannot be read (the reason shown).
bool CountsAny(const QString &countSql, const QVariantList &params = {});

// Full-row inserts through the scratch query: NDTAIL takes every BOQ column,
// NCHNUS every change column.
void InsertBoqRow(const BoqRow &row);
void InsertChangeRow(const ChangeRow &row);

} // namespace workbench

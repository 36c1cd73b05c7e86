#pragma once
// Shared pieces of the editor's database work: the two document tables,
// whole-row inserts, one-transaction runs and the failure that the user has
// already been shown.

#include "boq_row.h"
#include "failure_report.h"
#include "firebird.h"

#include "row_columns.h"

#include <QString>

#include <functional>
#include <vector>
#include <stdexcept>

namespace boq {

// The table a list lives in: the BOQ (NDTAIL) or the change BOQ (NCHNUS).
enum class DocTable { Boq, Change };
QString TableName(DocTable table);

// A routine failed and has already told the user why; the command stops.
using ShownFailure = FailureAlreadyShown;

// Runs `work` in one transaction and commits it; when anything throws, the
// transaction is rolled back and the exception passes on, so the document
// stays as it was.
void InTransaction(db::Database &database, const std::function<void(db::Transaction &)> &work);
// The same, answering whether `work` wrote, inserted or deleted any row. The
// engine counts them, so every writer counts, whichever routine it is in.
bool InTransactionChanging(db::Database &database, const std::function<void(db::Transaction &)> &work);
// InTransaction, or InTransactionChanging with its answer in `*changed` when
// the caller asks: the engine is queried only for a caller that wants to know.
void InTransaction(db::Database &database, const std::function<void(db::Transaction &)> &work, bool *changed);

// Every column of NDTAIL, in the order of a whole-row insert.
const std::vector<rollup::detail::ColumnRef> &BoqColumnRefs();

// Inserts one whole row (every column, values bound). Into the change table
// the after-change columns are 0, or a change row's own.
void InsertRow(db::Database &database, db::Transaction &tr, DocTable table, const BoqRow &row);
void InsertRow(db::Database &database, db::Transaction &tr, DocTable table, const ChangeRow &row);

// Numbers the rows selected by `where` 1..n in their order and clears their
// move marks; rows already right are not written.
void RenumberRowsWhere(db::Database &database, db::Transaction &tr, DocTable table, const QString &where,
                       const QVariantList &params);

// The first value of the first row of a query; 0 for no row or NULL.
qint64 ScalarInt(db::Database &database, db::Transaction &tr, const QString &sql, const QVariantList &params = {});

} // namespace boq

#pragma once
// Document rows written and read back the way the tables hold them: every
// column of the table, in the caller's transaction. The test fixtures lay
// out their work databases with these and read what the code left behind.

#include "boq_row.h"
#include "firebird.h"

#include <QString>
#include <QVariantList>

#include <vector>

namespace stored_rows {

// NDTAIL takes the BOQ columns, NCHNUS the change columns; a change row
// written to NDTAIL gives its BOQ columns.
void Insert(db::Database &work, db::Transaction &tr, const QString &table, const BoqRow &row);
void Insert(db::Database &work, db::Transaction &tr, const QString &table, const ChangeRow &row);

// Whole rows of `table` matching `where`, in `order`.
std::vector<BoqRow> ReadBoq(db::Database &work, db::Transaction &tr, const QString &table, const QString &where,
                            const QVariantList &params, const QString &order);
std::vector<ChangeRow> ReadChange(db::Database &work, db::Transaction &tr, const QString &where,
                                  const QVariantList &params, const QString &order);

} // namespace stored_rows

#pragma once
// Rows of one item list or breakdown as the sheet commands work on them.
//
// The document tables have no key of their own, so a row read here keeps the
// engine's row key (RDB$DB_KEY) beside its columns: an update or delete then
// hits exactly that row, even when a damaged list holds two equal rows.

#include "boq_row.h"
#include "item_sheet.h"
#include "work_rows.h"

#include <QByteArray>
#include <QString>
#include <QVariantList>

#include <vector>

namespace db {
class Database;
class Transaction;
} // namespace db

namespace sheet {

// The page of the item sheet: the BOQ (NDTAIL) or the change BOQ (NCHNUS),
// the editor's two document tables.
using Page = boq::DocTable;

// A unit-price breakdown: the 'X' lines with one ICD1..ICD3 key.
struct BreakdownKey {
    int icd1 = 0, icd2 = 0, icd3 = 0;
};

struct StoredRow {
    QByteArray key;   // the engine's row key, valid inside the reading transaction
    ChangeRow row;    // on the BOQ page the after-change columns stay 0
};

// Reads the rows of `page`'s table that match `where` (with `params`),
// ordered by `orderBy`.
std::vector<StoredRow> readRows(db::Database &work, db::Transaction &tr, Page page,
                                const QString &where, const QVariantList &params,
                                const QString &orderBy = QStringLiteral("ODRF"));

} // namespace sheet

#pragma once
// The routines of the progress-payment module over table NMINUS: the sums of
// an item list, the roll-up of a work-type list into its sum rows, the
// roll-up of the whole document, the roll-forward of a finished payment,
// the final payment of an item list, and moving whole documents between
// NMINUS and the files.
//
// Each routine works in one transaction of its own on the database given:
// it reads its rows, applies the rules of progress_rules.h in memory and
// writes back only rows whose values changed. When anything fails the
// transaction is rolled back, so the document stays as it was; the failure
// is shown through UserMessage and the routine returns false. The long ones
// (the document's roll-up and roll-forward, a document's rows written in)
// stop between their rows when the program is asked to end: rolled back,
// they pass WorkInterrupted (termination_request.h) on, untold.
#include "work_database.h"
#include "progress_file.h"
#include "progress_rules.h"

#include <QString>

#include <functional>
#include <vector>

namespace db {
class Database;
class Transaction;
}

namespace progress {

using progress_rules::NineSums;
using progress_rules::Twelve;

// The item list of one work type: level 0 the top work type's items
// (BCODE = SCODE = 0), level 1 a middle one's, level 2 a small one's.
struct ItemScope {
    int acode = 0, bcode = 0, scode = 0;
    bool operator==(const ItemScope &) const = default;
};

// Rows of NMINUS with their identity (RDB$DB_KEY) in the reading transaction.
struct KeyedRow {
    QByteArray key;
    ProgressRow row;
};
std::vector<KeyedRow> ReadRows(db::Database &work, db::Transaction &tr, const QString &where,
                               const QVariantList &params, const QString &order = QStringLiteral("ODRF"));
// Plain rows of a condition, in a transaction of their own.
std::vector<ProgressRow> ReadRows(db::Database &work, const QString &where = {}, const QVariantList &params = {},
                                  const QString &order = QStringLiteral("ODRF"));
void UpdateRow(db::Database &work, db::Transaction &tr, const KeyedRow &row);
void InsertRows(db::Database &work, db::Transaction &tr, const std::vector<ProgressRow> &rows);

// The nine truncated sums of the counted items of one item list.
bool SumProgressItems(db::Database &work, NineSums &sums, const ItemScope &scope);
// bcode 0: the middle list of acode; otherwise the small list of (acode,
// bcode). Refills its sum rows and returns its twelve totals.
bool RollUpProgressSubLevel(db::Database &work, Twelve &totals, int acode, int bcode);
// acode 0: the whole top list; otherwise the small list of (acode, bcode).
bool RollUpProgressTopLevel(db::Database &work, Twelve &totals, int acode, int bcode);
// Every work-type row of the document from the rows below it (top rows from
// their middle lists or items, middle rows from their small lists or items,
// small rows from their items), every sum row of the work-type lists
// refilled; `totals` gets the document's totals.
bool RollUpProgressDocument(db::Database &work, Twelve &totals);
// Recomputes the owner rows of one work-type list from the level below
// (the "금액정렬" of a middle or small list): bcode 0 the middle list of
// acode, else the small list of (acode, bcode). Other kinds stay.
bool RecalcProgressList(db::Database &work, int acode, int bcode);
// The item sheet's walk: refills the sum rows of an item list and returns
// its twelve totals.
bool RecalcItemList(db::Database &work, Twelve &totals, const ItemScope &scope);
// "금회기성->전회기성" over the whole document (items and other-content rows).
bool RollForwardDocument(db::Database &work);
// "완료": this payment of every item of the list is what remains of its
// contract; each changed item stores its amounts as a post does.
bool FinalPayment(db::Database &work, const ItemScope &scope);
// Writes an owner row (the current row of a list) from the totals of the
// list below it: unit prices = the totals, amounts = its quantity × them.
bool WriteOwnerTotals(db::Database &work, const QByteArray &key, const Twelve &totals);

// Replaces NMINUS by `rows` (one transaction).
bool ReplaceDocument(db::Database &work, const std::vector<ProgressRow> &rows);
// Every row of NMINUS, in the order the table delivers them.
bool ReadDocument(db::Database &work, std::vector<ProgressRow> &rows);

// One list of the document: the top list (level 0), the middle list of a top
// work type (1), the small list of a middle one (2), or an item list (3).
struct ListScope {
    int level = 0;
    int acode = 0, bcode = 0, scode = 0;
};
QString ListWhere(const ListScope &scope);
QVariantList ListParams(const ListScope &scope);
// Adds a row to a list: a new work-type code (greatest of the level + 1) on
// a work-type list, the owner codes, and its order: before the row numbered
// `currentOrder` (the rows from it on move down one) in insert mode, after
// the last row otherwise. Returns the order given, 0 on failure.
int AddListRow(db::Database &work, const ListScope &scope, ProgressRow row, bool insertMode, int currentOrder);
// The other-content row of a list ("R", "식", quantity 1, typed amounts).
ProgressRow OtherContentRow(const ListScope &scope, const QString &name, const Twelve &amounts);
// A sum row (소계 1, 계 2, 합계 3) titled for its list.
ProgressRow SumRowOf(const ListScope &scope, int kind, const QString &title);
// Deletes a work-type row with everything under it, or a row alone.
bool DeleteListRow(db::Database &work, const ListScope &scope, const QByteArray &key, const ProgressRow &row);
// Clears every move mark of a list.
bool ClearMarks(db::Database &work, const ListScope &scope);

// The condition and parameters of one item list.
QString ItemListWhere();
QVariantList ItemListParams(const ItemScope &scope);

} // namespace progress

#pragma once
// The progress-payment module's own work data module: its connection to the
// work database, one dataset over NMINUS per list level, the scratch and
// print datasets, and the calculated columns and posting rule of its rows.
// It is a class of the module, apart from the estimating program's work
// data module.
#include "dataset.h"
#include "dataset_model.h"
#include "firebird_store.h"
#include "progress_row.h"
#include "work_database.h"
#include "work_document.h"

#include <QObject>

namespace progress {

class TdMf : public QObject {
    Q_OBJECT
public:
    explicit TdMf(QObject *parent = nullptr);
    ~TdMf() override;

    WorkConnection SQLConect{ProgressDocument()};
    // Attaches SQLConect (to WorkDbPath() when `path` is empty). Throws db::Error.
    void Connect(const QString &path = {});
    // Closes every dataset and detaches; never throws.
    void Disconnect();
    bool Connected() const { return SQLConect.connected(); }
    // The document (ProgressDocument) differs from its file: a committed
    // change (WorkModified), a value typed into a list that could not be
    // stored yet, or a project name other than the one it was read or
    // written with.
    bool DocumentChanged(const QString &projectName) const;
    db::Database &database() { return SQLConect.database(); }
    // The rows of the work database, for datasets of the print runs and exports.
    DatasetStore &store() { return store_; }

    Dataset TAmst, TBmst, TFmst;   // work-type rows of the top, middle and small list
    Dataset TSmst;                 // items of one item list
    Dataset TABFm, TmFmt, mvmInus; // scratch walks
    Dataset TpBfsm, TpSmst;        // print sets: work-type rows, items
    DatasetModel dAmst, dBmst, dFmst, dSmst;

    // The rule an item follows when it is posted (amounts from quantities
    // and unit prices).
    void TSmstBeforePost(Dataset &ds);

private:
    FirebirdStore store_;
};


// The module's one data module while the module runs.
extern TdMf *dMf;

// The row the current record of a dataset holds, and writing a row back into
// it (only the fields that differ are set).
ProgressRow RowOf(const Dataset &ds);
void SetRow(Dataset &ds, const ProgressRow &row);

// The current item of `ds` (in edit) was paid `quantity` up to the previous
// payment, at its previous unit prices: the quantity typed into the
// previous strip, which states anew what was paid before.
void SetPreviousQuantity(Dataset &ds, double quantity);

// Calculated columns (shared with the report forms).
void AddWorkTypeFields(Dataset &ds, bool withMark);
void AddItemFields(Dataset &ds, bool withMark);

// List moves on an open list dataset (ordered by ODRF). Each applies its
// changes and reads the list again in order.
// The rows numbered 1..n in their present order, every mark cleared; the
// dataset then stands on the row numbered `stayOn` (when there is one).
void RenumberList(Dataset &ds, int stayOn);
// The marked rows take order `at`, every other row from `at` on moves one
// down; rows before `at` keep their numbers. Marks are cleared.
void PlaceMarkedRows(Dataset &ds, int at);
// Marks or unmarks the current row for moving.
void ToggleMark(Dataset &ds);

// 0 while only the top list is open, 1 with the middle list, 2 with the small
// list too.
int ProgressLevel();

} // namespace progress

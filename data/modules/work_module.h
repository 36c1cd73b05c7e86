#pragma once
// The work data module: the connection to the work database, one dataset
// per list level and page of the editors, the cursors of the roll-ups, the
// print sets, the bulk-load sets of the document files and the scratch
// query. Its dataset events hold the row rules every editor relies on.

#include "dataset.h"
#include "dataset_model.h"
#include "firebird.h"
#include "firebird_store.h"
#include "work_database.h"
#include "work_document.h"

#include <QObject>

#include <array>
#include <memory>

class TdMf : public QObject {
    Q_OBJECT
public:
    // Creates every dataset closed, with its statement and rules; nothing is
    // attached until Connect.
    explicit TdMf(QObject *parent = nullptr);
    ~TdMf() override;

    // ---- connection ------------------------------------------------------
    // The connection to the work database, its transaction and the scratch
    // query of RunSql and CommitWork.
    WorkConnection SQLConect;
    // Attaches SQLConect (to WorkDbPath() when `path` is empty). Throws db::Error.
    void Connect(const QString &path = {});
    // Closes every dataset and detaches; never throws.
    void Disconnect();
    // Closes every dataset and rolls back what is not committed; the
    // connection stays (it is the program's, not a window's).
    void CloseDatasets();
    bool Connected() const { return SQLConect.connected(); }

    // ---- the open document (BoqDocument) ------------------------------------
    // The module's connection counts its changes: every committed write that
    // changes a value of the document's tables marks it changed. Committed
    // changing writes so far: a step tells whether it changed the document by
    // comparing the count before and after.
    quint64 DocumentChanges() const { return BoqDocument().changeCount(); }
    db::Database &database() { return SQLConect.database(); }
    db::Query &sQTmp() { return SQLConect.sQTmp(); }
    FirebirdStore &store() { return store_; }
    // While on, every dataset of the module reads and writes inside the work
    // transaction (the one CommitWork commits), so a routine that changes
    // rows through datasets and statements alike is one transaction. After a
    // failed commit, reopen the datasets: they hold what was not stored.
    void UseWorkTransaction(bool on);

    // ---- datasets (closed until a user opens them) --------------------------
    Dataset TAlst, TBlst, TFlst;            // work-type rows of the BOQ lists
    Dataset TSlst;                           // item rows of one item list
    Dataset Tdtail;                          // lines of one breakdown
    Dataset mvDtail;                         // cursor of roll-ups, copies, moves
    Dataset qDList;                          // the breakdown items
    Dataset qDgdel;                          // queued breakdown keys (read-only)
    Dataset qLSlst;                          // head-count rows
    Dataset TNmu;                            // person-days per trade
    Dataset TABFs, TmFst;                    // recalculation walks
    Dataset TpSlst, TpBfst;                  // print sets of the BOQ
    Dataset TAcst, TBcst, TFcst;             // work-type rows of the change lists
    Dataset TScst;                           // change-BOQ item rows
    Dataset TmFct, TABFc, mvcHnus;           // change-BOQ walks and cursor
    Dataset TpBfsc, TpScst;                  // print sets of the change BOQ
    Dataset TnDtail, TcHnus;                 // whole tables for load and save

    // Grid sources.
    DatasetModel dAlst, dBlst, dFlst, dSlst, dDtail, dAcst, dBcst, dFcst, dScst;
    // The breakdown list's source: no dataset until the tree window sets it
    // (SetDListSource(&qDList)); nullptr clears it again.
    DatasetModel *dDList() const { return dDList_.get(); }
    DatasetModel *SetDListSource(Dataset *dataset);

    // The ODRF the next new row of TSlst or Tdtail receives.
    int NewRowOrder = 0;

    // ---- order shifts (each committed at once; throw DatasetError) -------------
    // Opens a gap at `order` in the current item list.
    void ShiftItemOrder(int order);
    // Opens a gap at `order` among the lines of the current item's breakdown.
    void ShiftBreakdownOrder(int order);

    // The owner codes of the current item list: from the tree path while the
    // tree window is open, else from the open level lists.
    struct Scope {
        int acode = 0, bcode = 0, scode = 0;
        int depth = 0;   // 1: ACODE only, 2: and BCODE, 3: and SCODE
    };
    Scope CurrentItemScope() const;

    // ---- row events (also used by the tests and the print forms) ----------
    void TSlstBeforeInsert(Dataset &ds);
    void TSlstNewRecord(Dataset &ds);
    void TSlstBeforePost(Dataset &ds);
    // Refuses a row whose new amounts would carry a total of the whole
    // document (the item rows of every list of `table`) beyond the money range;
    // `side` goes before the total's name ("변경후 " for the after columns).
    void checkDocumentTotals(const Dataset &ds, const QString &table, const std::array<const char *, 4> &columns,
                             const QString &side = QString());
    void TSlstBeforeDelete(Dataset &ds);
    void TdtailBeforeInsert(Dataset &ds);
    void TdtailNewRecord(Dataset &ds);
    void TdtailBeforePost(Dataset &ds);
    void TScstBeforePost(Dataset &ds);

private:
    void placeNewRow(Dataset &ds, void (TdMf::*shift)(int));
    void executeCommitted(const QString &sql, const QVariantList &params);
    void shiftBufferedOrder(Dataset &ds, int order, const std::function<bool(const RowRef &)> &inScope);

    FirebirdStore store_;
    std::unique_ptr<DatasetModel> dDList_;
};

// The one work data module of the program (set while it exists).
extern TdMf *dMf;

// Calculated columns, shared with the report forms that compute the same
// columns for their own datasets.
namespace work_calc {
// rTg of work-type rows: ODRF, or "☞" when marked for moving (2 characters).
void addLevelFields(Dataset &ds);
// The change columns of work-type rows: mPST12, mLST12, mSST12, mCTTAL.
void addChangeDifferenceFields(Dataset &ds);
// Item rows: PCST22, LCST22, SCST22, TCST31, TCST32 (and rTg, NoCal when asked).
void addItemFields(Dataset &ds, bool withMarks);
// Change-BOQ item rows: the item fields of both sides, mNo and the differences.
void addChangeItemFields(Dataset &ds, bool withMark);
// Breakdown lines: rOdr, PCST22, LCST22, SCST22, TCST31, TCST32.
void addLineFields(Dataset &ds);
// The money columns shown "##,###,###,###".
void setMoneyDisplays(Dataset &ds);
} // namespace work_calc

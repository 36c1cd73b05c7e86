#pragma once
// The one dataset of the program: rows read by a SELECT with bound
// parameters into memory, fields by name, calculated fields, row events,
// navigation, filters and edits kept pending until they are applied in one
// transaction.
//
// The work tables have no key of their own, so an editable dataset reads
// each row's RDB$DB_KEY along with it and writes its pending edits back by
// that identity: rows other code shifted or rewrote in the meantime are not
// disturbed, and only the columns that were edited are written. The engine
// may give the place of a row deleted meanwhile to a new row, so a write
// also requires the columns it changes (a delete: every column) to hold
// what was read; otherwise the whole apply fails and the edits stay pending.

#include "dataset_store.h"
#include "field.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QVector>

#include <algorithm>
#include <array>
#include <functional>
#include <vector>

class Dataset : public QObject {
    Q_OBJECT
public:
    enum class State { Inactive, Browse, Edit, Insert };
    enum class RowStatus { Unchanged, Modified, Inserted };
    using Bookmark = quint64;           // 0: no row
    using Event = std::function<void(Dataset &)>;
    using Filter = std::function<bool(const RowRef &)>;

    explicit Dataset(const QString &name = {}, QObject *parent = nullptr);
    ~Dataset() override;

    const QString &name() const { return name_; }
    void setStore(DatasetStore *store) { store_ = store; }
    DatasetStore *store() const { return store_; }

    // ---- statement -------------------------------------------------------
    // A read-only statement: any SELECT, every value a `?` parameter.
    void setSelect(const QString &sql, const QVariantList &params = {});
    // An editable statement over one table: the rows of `table` that satisfy
    // `where` (program text with `?` parameters; empty for all rows), in
    // `orderBy`. `columns` "*" reads every column.
    void setTableSelect(const QString &table, const QString &where = {},
                        const QVariantList &params = {}, const QString &orderBy = {},
                        const QString &columns = QStringLiteral("*"));
    void setParams(const QVariantList &params) { params_ = params; }
    const QVariantList &params() const { return params_; }
    // The statement as sent to the database (with the row-identity column).
    const QString &sql() const { return sql_; }
    const QString &updateTable() const { return table_; }
    bool isEditable() const { return !table_.isEmpty(); }

    // ---- life ------------------------------------------------------------
    // Reads every row (one statement, one transaction). An open dataset is
    // closed first; pending edits of a closed dataset are gone.
    void open();
    void close();
    bool isOpen() const { return state_ != State::Inactive; }
    State state() const { return state_; }
    // Reads the rows again and stays on the same row (by identity, else by
    // position). Refused while edits are pending.
    void refresh();

    // ---- fields ----------------------------------------------------------
    // Calculated fields are declared before open and survive close/open.
    void addCalcField(const QString &name, FieldType type, int width, CalcFn calc,
                      DisplayFn display = {});
    // A display format for a field (stored or calculated).
    void setDisplay(const QString &field, DisplayFn display);
    int fieldCount() const { return int(fields_.size()); }
    int storedFieldCount() const { return storedCount_; }
    const FieldDef &field(int index) const { return fields_[index]; }
    // -1 when there is no such field (names are case-insensitive).
    int fieldIndex(QStringView name) const;
    bool hasField(QStringView name) const { return fieldIndex(name) >= 0; }
    // Like fieldIndex but throws DatasetError for an unknown name.
    int requireField(QStringView name) const;

    // ---- navigation ------------------------------------------------------
    int rowCount() const { return int(view_.size()); }
    bool isEmpty() const { return view_.empty(); }
    int recNo() const { return cur_; }          // 0-based, -1 when empty
    bool setRecNo(int row);
    void first();
    void last();
    void next();
    void prior();
    bool eof() const { return eof_; }
    bool bof() const { return bof_; }
    Bookmark bookmark() const;
    bool gotoBookmark(Bookmark mark);
    // Moves to the first row whose field equals `value` (texts compare as
    // texts, numbers as numbers); stays put and answers false otherwise.
    bool locate(QStringView field, const QVariant &value);
    bool locate(const std::function<bool(const RowRef &)> &match);

    // ---- values ----------------------------------------------------------
    // Of the current row (with its unposted edits while editing).
    QVariant value(QStringView field) const;
    QVariant value(int field) const { return valueAt(cur_, field); }
    QString text(QStringView field) const;
    int asInt(QStringView field) const;
    double asDouble(QStringView field) const;
    Money asMoney(QStringView field) const;
    bool isNull(QStringView field) const { return !value(field).isValid(); }
    // Of any shown row.
    QVariant valueAt(int row, int field) const;
    QString textAt(int row, int field) const;
    // The display text of a field (its display format, else its text).
    QString displayText(int row, int field) const;
    RowStatus rowStatus(int row) const;
    // The row identity (RDB$DB_KEY); empty for rows not yet applied.
    QByteArray rowKey(int row) const;

    // Sets a field of the current row; enters edit mode when browsing.
    // Texts longer than the field's width are cut at a character boundary.
    void setValue(QStringView field, const QVariant &value);
    void setValue(int field, const QVariant &value);

    // Records that the database already holds `value` in a field of a shown
    // row (another statement wrote it): the row shows it, and it is not a
    // pending edit.
    void patchStored(int row, int field, const QVariant &value);

    // ---- editing ---------------------------------------------------------
    void edit();
    // A new row before the current row (insert) or after the last (append).
    void insert();
    void append();
    void post();
    void cancel();
    // Deletes the current row (kept as a pending delete).
    void remove();

    // ---- pending edits ---------------------------------------------------
    bool hasPendingChanges() const;
    int pendingCount() const;
    // Writes every pending insert, update and delete in one transaction.
    // On failure nothing is written and every edit stays pending.
    void applyUpdates();
    // Forgets every pending edit and shows the rows as they were read.
    void cancelUpdates();
    // Whether applying new rows fetches their identity (the default), so
    // they can be edited and applied again. A bulk load that closes the
    // dataset afterwards turns it off and inserts at the engine's pace; its
    // new rows must then be read again before they are edited.
    void setFetchNewKeys(bool on) { fetchNewKeys_ = on; }

    // ---- filter ----------------------------------------------------------
    void setFilter(Filter filter);
    void setFiltered(bool on);
    bool isFiltered() const { return filtered_; }

    // ---- row range -------------------------------------------------------
    // Shows only the rows held at positions [first, last) of the order read
    // (the positions an unfiltered view without a range shows), a filter
    // then choosing among them: one large read walked as many short lists.
    // Setting and cancelling cost the rows of the range, not of the read.
    // A row inserted in the range belongs to it; a removed one leaves it.
    // Reading the rows again (open, refresh) or closing ends the range.
    void setRowRange(int first, int last);
    void cancelRowRange();
    bool hasRowRange() const { return ranged_; }
    // Every row held, whatever a filter or a range shows.
    int heldRowCount() const { return int(rows_.size()); }

    // ---- events ----------------------------------------------------------
    // Each may throw to stop the operation (the row is left as it was).
    Event beforeInsert;   // before a new row is made
    Event onNewRecord;    // defaults of the new row (in insert state)
    Event beforePost;     // may still set fields
    Event beforeDelete;
    Event afterScroll;    // the current row changed

Q_SIGNALS:
    void aboutToReset();
    void resetDone();
    void rowAboutToBeInserted(int row);
    void rowInserted(int row);
    void rowAboutToBeRemoved(int row);
    void rowRemoved(int row);
    void rowChanged(int row);
    void currentRowChanged(int row);

private:
    // One stored value in 16 bytes: numbers in place, texts as an index into
    // the dataset's pool of distinct texts, anything else into a pool of
    // values. Equal texts are one pool entry, so equal cells compare equal.
    struct Cell {
        enum Kind : quint8 { Null, Int, Double, Text, Other };
        Kind kind = Null;
        quint32 ref = 0;
        union {
            qint64 i;
            double d;
        };
        Cell() : i(0) {}
        bool operator==(const Cell &o) const;
    };
    using Cells = std::vector<Cell>;
    struct Row {
        Bookmark id = 0;
        QByteArray key;
        Cells values;                 // stored fields
        Cells original;               // as read, while Modified
        RowStatus status = RowStatus::Unchanged;
    };
    struct Deleted {
        QByteArray key;
        Cells values;                 // as read
    };

    Cell cellOf(const QVariant &value);
    QVariant variantOf(const Cell &cell) const;
    Cells cellsOf(const QVector<QVariant> &values);
    QVector<QVariant> variantsOf(const Cells &cells) const;

    void requireOpen() const;
    void requireBrowse(const char *what);
    void checkBrowse();               // posts an edit in progress
    void rebuildView();
    // The view rebuilt after the filter or the range changed, staying on the
    // same row when it is still shown.
    void reshow();
    // The held rows the view chooses from.
    size_t viewFrom() const { return ranged_ ? std::min(rangeFirst_, rows_.size()) : 0; }
    size_t viewTo() const { return ranged_ ? std::min(rangeLast_, rows_.size()) : rows_.size(); }
    // A held row at `at` was added or taken away.
    void heldRowAdded(size_t at);
    void heldRowGone(size_t at);
    void setCurrent(int row, bool forceEvent = false);
    void startNewRow(bool append);
    void setFields(const QVector<FieldDef> &stored);
    QVariant coerce(int field, const QVariant &value) const;
    Row &rowOf(int viewRow) { return rows_[size_t(view_[size_t(viewRow)])]; }
    const Row &rowOf(int viewRow) const { return rows_[size_t(view_[size_t(viewRow)])]; }

    QString name_;
    DatasetStore *store_ = nullptr;
    QString sql_;
    QString table_;
    QVariantList params_;
    bool keyed_ = false;
    bool fetchNewKeys_ = true;

    QVector<FieldDef> fields_;        // stored fields, then calculated
    QVector<FieldDef> calcFields_;
    QHash<QString, DisplayFn> displays_;
    QHash<QString, int> index_;
    // Names are mostly the same few literals, asked for again and again:
    // the answer for a name at the same address is kept (and checked).
    struct Asked {
        const QChar *at = nullptr;
        qsizetype size = 0;
        int field = -1;
    };
    mutable std::array<Asked, 64> asked_{};
    int storedCount_ = 0;

    std::vector<Row> rows_;
    std::vector<int> view_;           // rows shown, as indices into rows_
    std::vector<Deleted> deleted_;
    Bookmark nextId_ = 1;

    State state_ = State::Inactive;
    int cur_ = -1;
    bool eof_ = true, bof_ = true;
    QVector<QVariant> edit_;          // the row being edited or inserted
    std::vector<QString> texts_;      // pool of distinct texts
    QHash<QString, quint32> textIndex_;
    std::vector<QVariant> others_;    // pool of other values (blobs, Money)

    Filter filter_;
    bool filtered_ = false;
    bool ranged_ = false;
    size_t rangeFirst_ = 0, rangeLast_ = 0;   // into rows_, while ranged_
};

// Texts of a value as the program's fields show them: CHAR without padding,
// numbers in their shortest plain form.
QString fieldValueText(const QVariant &value);

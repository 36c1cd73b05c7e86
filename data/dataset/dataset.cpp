/*
 * Holds the rows of one SELECT in memory, lets the program walk and edit them one at a time, and
 * writes the pending edits back in one batch. Each row is a list of small cells, with long-lived
 * text and rare values kept in shared pools. The view is a list of indexes into the held rows;
 * range and filter change the view, not the rows, and the cursor counts in view positions. Changes
 * go into an edit buffer first, post() moves them into the row and marks its status, and
 * applyUpdates() turns the statuses into SQL. Moving the cursor posts an open edit, so a failing
 * post also stops the move.
 */
#include "dataset.h"

#include "row_headings.h"

#include "cp949.h"
#include "money_text.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

namespace {

QString upper(QStringView s) { return s.toString().toUpper(); }

} // namespace

// Gives the plain text used for comparing and showing a value; null gives an empty string, so null
// and empty text look the same here.
QString fieldValueText(const QVariant &value)
{
    if (!value.isValid() || value.isNull()) return {};
    switch (value.typeId()) {
    case QMetaType::Double: {
        const double d = value.toDouble();
        // Whole numbers below 1e15 go through qint64 so they never take exponent form: 1500000.0
        // gives "1500000". Others get 15 significant digits, which hides binary noise: 0.1 + 0.2
        // gives "0.3".
        if (d == std::trunc(d) && std::fabs(d) < 1e15) return QString::number(qint64(d));
        return QString::number(d, 'g', 15);
    }
    case QMetaType::QString:
        return value.toString();
    default:
        if (value.metaType() == QMetaType::fromType<Money>()) return value.value<Money>().toPlainText();
        return value.toString();
    }
}

// ---- RowRef -------------------------------------------------------------

QVariant RowRef::value(QStringView field) const
{
    return ds_.valueAt(row_, ds_.requireField(field));
}
// A null is held as an invalid QVariant, so a row outside the view reads as null as well; an
// unknown field name throws instead.
bool RowRef::isNull(QStringView field) const { return !value(field).isValid(); }
QString RowRef::text(QStringView field) const { return fieldValueText(value(field)); }
int RowRef::asInt(QStringView field) const { return value(field).toInt(); }
double RowRef::asDouble(QStringView field) const { return value(field).toDouble(); }
Money RowRef::asMoney(QStringView field) const
{
    const QVariant v = value(field);
    if (v.metaType() == QMetaType::fromType<Money>()) return v.value<Money>();
    if (v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int) return Money::fromUnits(v.toLongLong());
    return Money::fromDouble(v.toDouble());
}

// ---- Dataset ------------------------------------------------------------

Dataset::Dataset(const QString &name, QObject *parent) : QObject(parent), name_(name) {}
Dataset::~Dataset() = default;

// Text cells compare by pool index alone. That is valid because cellOf() gives equal texts the
// same index; a text added to the pool by another path would break it. Two Other cells are equal
// only when they point at the same pool entry.
bool Dataset::Cell::operator==(const Cell &o) const
{
    if (kind != o.kind) return false;
    switch (kind) {
    case Null: return true;
    case Int: return i == o.i;
    case Double: return d == o.d;
    case Text:
    case Other: return ref == o.ref;
    }
    return false;
}

// Packs a value into a cell, adding to the pools when needed. All listed integer types become Int,
// so an int written here comes back from variantOf() as a 64-bit integer. Cells are meaningful
// only with the pools they were made with, which open() empties.
Dataset::Cell Dataset::cellOf(const QVariant &value)
{
    Cell c;
    if (!value.isValid() || value.isNull()) return c;
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
        c.kind = Cell::Int;
        c.i = value.toLongLong();
        return c;
    case QMetaType::Double:
        c.kind = Cell::Double;
        c.d = value.toDouble();
        return c;
    case QMetaType::QString: {
        const QString text = value.toString();
        auto it = textIndex_.constFind(text);
        if (it == textIndex_.constEnd()) {
            it = textIndex_.insert(text, quint32(texts_.size()));
            texts_.push_back(text);
        }
        c.kind = Cell::Text;
        c.ref = *it;
        return c;
    }
    default:
        // Rare values (blobs, exact sums) are kept whole; equal ones need not share.
        c.kind = Cell::Other;
        c.ref = quint32(others_.size());
        others_.push_back(value);
        return c;
    }
}

QVariant Dataset::variantOf(const Cell &c) const
{
    switch (c.kind) {
    case Cell::Null: return {};
    case Cell::Int: return QVariant(c.i);
    case Cell::Double: return QVariant(c.d);
    case Cell::Text: return QVariant(texts_[c.ref]);
    case Cell::Other: return others_[c.ref];
    }
    return {};
}

Dataset::Cells Dataset::cellsOf(const QVector<QVariant> &values)
{
    Cells out;
    out.reserve(size_t(values.size()));
    for (const QVariant &v : values) out.push_back(cellOf(v));
    return out;
}

QVector<QVariant> Dataset::variantsOf(const Cells &cells) const
{
    QVector<QVariant> out;
    out.reserve(qsizetype(cells.size()));
    for (const Cell &c : cells) out.push_back(variantOf(c));
    return out;
}

// Closes first, so rows of the old statement cannot be read with the new one; an open edit and
// pending changes are dropped. Clearing keyed_ tells setFields() and open() that the first column
// is ordinary data.
void Dataset::setSelect(const QString &sql, const QVariantList &params)
{
    close();
    sql_ = sql;
    params_ = params;
    table_.clear();
    keyed_ = false;
}

// Builds a statement whose first column is the Firebird row key, which applyUpdates() needs to
// find the row again. Columns "A, B" of table X with where "A = ?" give "SELECT T.RDB$DB_KEY, T.A,
// T.B FROM X T WHERE A = ?". The key must stay in front, because keyed_ makes open() take column 0
// as the key.
void Dataset::setTableSelect(const QString &table, const QString &where, const QVariantList &params,
                             const QString &orderBy, const QString &columns)
{
    close();
    // The statement is made of program constants only; every value the user
    // or a row supplies travels in `params`.
    QString cols;
    if (columns.trimmed() == QLatin1String("*")) {
        cols = QStringLiteral("T.*");
    } else {
        QStringList list;
        for (const QString &c : columns.split(u',', Qt::SkipEmptyParts)) list << QStringLiteral("T.") + c.trimmed();
        cols = list.join(QStringLiteral(", "));
    }
    sql_ = QStringLiteral("SELECT T.RDB$DB_KEY, %1 FROM %2 T").arg(cols, table);
    if (!where.trimmed().isEmpty()) sql_ += QStringLiteral(" WHERE ") + where;
    if (!orderBy.trimmed().isEmpty()) sql_ += QStringLiteral(" ORDER BY ") + orderBy;
    params_ = params;
    table_ = table.toUpper();
    keyed_ = true;
}

// Lays out stored fields first and calculated ones after them. This makes a field number below
// storedCount_ also the cell's index in a row, and any number from storedCount_ on a calculated
// field. The lookup cache is emptied because field numbers may have moved.
void Dataset::setFields(const QVector<FieldDef> &stored)
{
    fields_.clear();
    index_.clear();
    asked_.fill(Asked{});
    for (int i = keyed_ ? 1 : 0; i < stored.size(); ++i) fields_.push_back(stored[i]);
    storedCount_ = int(fields_.size());
    for (const FieldDef &c : calcFields_) fields_.push_back(c);
    for (int i = 0; i < fields_.size(); ++i) {
        FieldDef &f = fields_[i];
        f.name = f.name.toUpper();
        if (auto it = displays_.constFind(f.name); it != displays_.constEnd()) f.display = *it;
        // The first of two equal names wins, as a lookup by name expects.
        if (!index_.contains(f.name)) index_.insert(f.name, i);
    }
}

// Reads all rows into a local list and shows them only once the select has finished, so if it
// throws, the dataset stays closed. The filter setting survives a reopen, while a row range does
// not, because close() ends it.
void Dataset::open()
{
    close();
    if (!store_) throw DatasetError(QStringLiteral("%1: 데이타베이스가 연결되지 않았습니다.").arg(name_));
    if (sql_.isEmpty()) throw DatasetError(QStringLiteral("%1: 조회문이 없습니다.").arg(name_));
    std::vector<Row> rows;
    bool described = false;
    // The pools can be emptied here because close() has already dropped each row whose cells point
    // into them.
    texts_.clear();
    textIndex_.clear();
    others_.clear();
    store_->select(
        sql_, params_,
        [&](const QVector<FieldDef> &cols) {
            setFields(cols);
            described = true;
        },
        [&](QVector<QVariant> &&values) {
            Row r;
            // Ids go on counting across reopens, so a bookmark taken before open() does not match
            // some unrelated row afterwards.
            r.id = nextId_++;
            qsizetype first = 0;
            if (keyed_) {
                r.key = values.front().toByteArray();
                first = 1;
            }
            r.values.reserve(size_t(values.size() - first));
            for (qsizetype i = first; i < values.size(); ++i) r.values.push_back(cellOf(values[i]));
            rows.push_back(std::move(r));
        });
    // When the store reported no columns, the fields of an earlier statement must not remain; the
    // calculated ones are still added.
    if (!described) setFields({});
    Q_EMIT aboutToReset();
    rows_ = std::move(rows);
    deleted_.clear();
    state_ = State::Browse;
    rebuildView();
    cur_ = view_.empty() ? -1 : 0;
    bof_ = true;
    eof_ = view_.empty();
    Q_EMIT resetDone();
    Q_EMIT currentRowChanged(cur_);
    if (afterScroll) afterScroll(*this);
}

// Drops the rows, pending changes and any open edit without posting. The field list stays, so
// names can still be looked up while closed.
void Dataset::close()
{
    if (state_ == State::Inactive) return;
    Q_EMIT aboutToReset();
    state_ = State::Inactive;
    ranged_ = false;
    rows_.clear();
    view_.clear();
    deleted_.clear();
    edit_.clear();
    cur_ = -1;
    bof_ = eof_ = true;
    Q_EMIT resetDone();
}

// Reads the rows again and returns to the same record. The open edit is posted first, so it counts
// as a pending change and makes the call throw rather than get lost.
void Dataset::refresh()
{
    requireOpen();
    checkBrowse();
    if (hasPendingChanges())
        throw DatasetError(QStringLiteral("%1: 저장하지 않은 변경이 있어 다시 읽을 수 없습니다.").arg(name_));
    // Taken before open() replaces the rows. The record is found again by key; without a key, or
    // when it is gone, the old position is used, clamped: row 9 of 10 becomes row 6 when 7 rows
    // are left.
    const QByteArray key = rowKey(cur_);
    const int oldRow = cur_;
    open();
    if (isEmpty()) return;
    if (!key.isEmpty()) {
        for (int i = 0; i < rowCount(); ++i) {
            if (rowOf(i).key == key) {
                setCurrent(i);
                return;
            }
        }
    }
    setCurrent(std::clamp(oldRow, 0, rowCount() - 1));
}

// ---- fields ---------------------------------------------------------------

void Dataset::addCalcField(const QString &name, FieldType type, int width, CalcFn calc, DisplayFn display)
{
    FieldDef f;
    f.name = name.toUpper();
    f.type = type;
    f.width = width;
    f.calculated = true;
    f.calc = std::move(calc);
    f.display = std::move(display);
    calcFields_.push_back(f);
    if (isOpen()) {
        fields_.push_back(f);
        if (!index_.contains(f.name)) index_.insert(f.name, int(fields_.size()) - 1);
    }
}

void Dataset::setDisplay(const QString &field, DisplayFn display)
{
    const QString n = field.toUpper();
    // Kept by name so that setFields() can give the display function to the field again each time
    // the columns are read anew.
    displays_.insert(n, display);
    for (FieldDef &f : calcFields_)
        if (f.name == n) f.display = display;
    if (const int i = fieldIndex(n); i >= 0) fields_[i].display = display;
}

// Finds a field number by name, ignoring case, or gives -1. Looking up the same string literal
// again and again is the common case, so the last answers are kept by the address and length of
// the name.
int Dataset::fieldIndex(QStringView name) const
{
    Asked &kept = asked_[(quintptr(name.data()) / sizeof(QChar) + quintptr(name.size())) % asked_.size()];
    // The address alone proves nothing, since a buffer can be reused for another name. The kept
    // answer therefore counts only if the field's name still equals the text now at that address.
    if (kept.at == name.data() && kept.size == name.size() && kept.field < fieldCount()
        && fields_[kept.field].name.compare(name, Qt::CaseInsensitive) == 0)
        return kept.field;
    auto it = index_.constFind(upper(name));
    if (it != index_.constEnd()) {
        kept = Asked{name.data(), name.size(), *it};
        return *it;
    }
    // A calculated field added while closed is not yet in the index, so its number is worked out
    // from its place behind the stored fields.
    if (!isOpen()) {
        for (int i = 0; i < calcFields_.size(); ++i)
            if (calcFields_[i].name.compare(name, Qt::CaseInsensitive) == 0) return storedCount_ + i;
    }
    return -1;
}

int Dataset::requireField(QStringView name) const
{
    const int i = fieldIndex(name);
    if (i < 0) throw DatasetError(QStringLiteral("%1: '%2' 필드가 없습니다.").arg(name_, name.toString()));
    return i;
}

// ---- navigation -------------------------------------------------------------

void Dataset::requireOpen() const
{
    if (state_ == State::Inactive) throw DatasetError(QStringLiteral("%1: 열려 있지 않습니다.").arg(name_));
}

// Posts an open edit and does nothing in the other states. Whatever moves the cursor or rebuilds
// the view calls this first, because the edit buffer belongs to the current row; if post() throws,
// the cursor stays.
void Dataset::checkBrowse()
{
    if (state_ == State::Edit || state_ == State::Insert) post();
}

// Moves the cursor without posting and without touching bof_ and eof_, which are the caller's
// task. The row is clamped into the view, and an empty view gives -1. Listeners hear of it only
// when the row changed or forceEvent is set.
void Dataset::setCurrent(int row, bool forceEvent)
{
    if (view_.empty()) row = -1;
    else row = std::clamp(row, 0, int(view_.size()) - 1);
    const bool moved = row != cur_;
    cur_ = row;
    if (moved || forceEvent) {
        Q_EMIT currentRowChanged(cur_);
        if (afterScroll) afterScroll(*this);
    }
}

bool Dataset::setRecNo(int row)
{
    requireOpen();
    if (row < 0 || row >= rowCount()) return false;
    checkBrowse();
    bof_ = eof_ = false;
    setCurrent(row);
    return true;
}

void Dataset::first()
{
    requireOpen();
    checkBrowse();
    setCurrent(0);
    bof_ = true;
    eof_ = view_.empty();
}

void Dataset::last()
{
    requireOpen();
    checkBrowse();
    setCurrent(rowCount() - 1);
    eof_ = true;
    bof_ = view_.empty();
}

// On the last row the cursor stays and only eof_ is set. A loop from first() until eof_ thus sees
// each row once: with 3 rows the first two calls move to rows 1 and 2, and the third sets eof_.
void Dataset::next()
{
    requireOpen();
    checkBrowse();
    if (cur_ + 1 >= rowCount()) {
        eof_ = true;
        return;
    }
    bof_ = false;
    eof_ = false;
    setCurrent(cur_ + 1);
}

void Dataset::prior()
{
    requireOpen();
    checkBrowse();
    if (cur_ <= 0) {
        bof_ = true;
        return;
    }
    bof_ = false;
    eof_ = false;
    setCurrent(cur_ - 1);
}

// Marks the row by its id rather than its position, so the mark stays good when rows are inserted
// or the view is rebuilt; 0 stands for no row.
Dataset::Bookmark Dataset::bookmark() const
{
    if (!isOpen() || cur_ < 0) return 0;
    return rowOf(cur_).id;
}

// The search comes before checkBrowse(), so a mark that is not in the view, for instance filtered
// out, returns false and leaves an open edit open.
bool Dataset::gotoBookmark(Bookmark mark)
{
    requireOpen();
    if (mark == 0) return false;
    for (int i = 0; i < rowCount(); ++i) {
        if (rowOf(i).id == mark) {
            checkBrowse();
            bof_ = eof_ = false;
            setCurrent(i);
            return true;
        }
    }
    return false;
}

// Goes to the first matching row in view order. The test runs before any post, so for the row
// being edited it sees the unsaved values; without a match, neither the cursor nor the edit
// changes.
bool Dataset::locate(const std::function<bool(const RowRef &)> &match)
{
    requireOpen();
    for (int i = 0; i < rowCount(); ++i) {
        if (match(RowRef(*this, i))) {
            checkBrowse();
            bof_ = eof_ = false;
            setCurrent(i);
            return true;
        }
    }
    return false;
}

// A string is compared with the field's plain text, exactly and with case, so an empty string also
// finds a null. Any other value is compared as a double, and there a null field never matches, not
// even when 0 is wanted.
bool Dataset::locate(QStringView field, const QVariant &value)
{
    requireOpen();
    const int f = requireField(field);
    if (value.typeId() == QMetaType::QString) {
        const QString want = value.toString();
        return locate([&](const RowRef &r) { return textAt(r.row(), f) == want; });
    }
    const double want = value.toDouble();
    return locate([&](const RowRef &r) {
        const QVariant v = valueAt(r.row(), f);
        return v.isValid() && v.toDouble() == want;
    });
}

// ---- values -----------------------------------------------------------------

QVariant Dataset::valueAt(int row, int field) const
{
    if (row < 0 || row >= rowCount() || field < 0 || field >= fieldCount()) return {};
    if (field >= storedCount_) return fields_[field].calc ? fields_[field].calc(RowRef(*this, row)) : QVariant();
    if (row == cur_ && (state_ == State::Edit || state_ == State::Insert)) return edit_[field];
    return variantOf(rowOf(row).values[size_t(field)]);
}

QString Dataset::textAt(int row, int field) const { return fieldValueText(valueAt(row, field)); }

QString Dataset::displayText(int row, int field) const
{
    const QVariant v = valueAt(row, field);
    if (field >= 0 && field < fieldCount() && fields_[field].display) return fields_[field].display(v, RowRef(*this, row));
    return fieldValueText(v);
}

QVariant Dataset::value(QStringView field) const
{
    requireOpen();
    return valueAt(cur_, requireField(field));
}

QString Dataset::text(QStringView field) const { return fieldValueText(value(field)); }
int Dataset::asInt(QStringView field) const { return value(field).toInt(); }
double Dataset::asDouble(QStringView field) const { return value(field).toDouble(); }
Money Dataset::asMoney(QStringView field) const
{
    requireOpen();
    return RowRef(*this, cur_).asMoney(field);
}

Dataset::RowStatus Dataset::rowStatus(int row) const
{
    if (row < 0 || row >= rowCount()) return RowStatus::Unchanged;
    return rowOf(row).status;
}

QByteArray Dataset::rowKey(int row) const
{
    if (row < 0 || row >= rowCount()) return {};
    return rowOf(row).key;
}

// Turns a value into the form its field stores, or throws before anything is changed. Null passes
// for every type; whether it is allowed is checked in post().
QVariant Dataset::coerce(int field, const QVariant &value) const
{
    if (!value.isValid() || value.isNull()) return {};
    const FieldDef &f = fields_[field];
    // A number typed as text: blank is 0, anything else that is not a number
    // is refused rather than stored as 0.
    const bool typed = value.typeId() == QMetaType::QString;
    const QString typedText = typed ? value.toString().trimmed() : QString();
    auto notANumber = [&] {
        return DatasetError(QStringLiteral("%1: '%2' 항목에는 숫자를 넣어야 합니다 (%3).")
                                .arg(name_, f.name, value.toString()));
    };
    switch (f.type) {
    case FieldType::Integer: {
        if (value.metaType() == QMetaType::fromType<Money>()) return QVariant(qint64(value.value<Money>().units()));
        if (typed && typedText.isEmpty()) return QVariant(qint64(0));
        bool ok = true;
        // Typed text must be a whole integer: " 12 " gives 12, while "12.5" and "abc" are refused.
        const qint64 n = typed ? typedText.toLongLong(&ok) : value.toLongLong();
        if (!ok) throw notANumber();
        return QVariant(n);
    }
    case FieldType::Double: {
        // Every number column is summed or multiplied in money: a value
        // beyond its range, or a result that left it, is never stored.
        if (value.metaType() == QMetaType::fromType<Money>()) {
            const Money m = value.value<Money>();
            // A sum that ran into the limit of Money is no longer the true result, so it is
            // refused under the column's heading. The user did not type it, so there is no input
            // to quote.
            if (m.atLimit()) throw MoneyRangeError(ResultRangeMessage(RowColumnHeading(f.name)));
            return QVariant(m.toDouble());
        }
        if (typed && typedText.isEmpty()) return QVariant(0.0);
        bool ok = true;
        const double d = typed ? typedText.toDouble(&ok) : value.toDouble();
        if (!ok || !std::isfinite(d)) throw notANumber();
        if (!Money::fits(d))
            throw MoneyRangeError(typed ? MoneyRangeMessage(typedText) : ResultRangeMessage(RowColumnHeading(f.name)));
        return QVariant(d);
    }
    case FieldType::Text:
    case FieldType::FixedText: {
        QString s = value.metaType() == QMetaType::fromType<Money>() ? value.value<Money>().toPlainText() : value.toString();
        // CHAR padding is never part of a value; VARCHAR keeps what it is given.
        if (f.type == FieldType::FixedText) {
            int n = int(s.size());
            while (n > 0 && s[n - 1] == u' ') --n;
            s.truncate(n);
        }
        // Text too wide for the column is cut without an error, with the width measured in code
        // page 949 and not in QString characters.
        if (f.width > 0 && cp949::width(s) > f.width) s = cp949::cutToWidth(s, f.width);
        return QVariant(s);
    }
    case FieldType::Money:
    case FieldType::Blob:
        return value;
    }
    return value;
}

void Dataset::setValue(QStringView field, const QVariant &value) { setValue(requireField(field), value); }

// Writes into the edit buffer, opening an edit by itself when browsing. edit() has to run before
// the assignment because it fills the buffer from the row. If coerce() throws, the edit stays open
// with the field's earlier value.
void Dataset::setValue(int field, const QVariant &value)
{
    requireOpen();
    if (field < 0 || field >= fieldCount()) throw DatasetError(QStringLiteral("%1: 필드 번호 %2가 없습니다.").arg(name_).arg(field));
    if (field >= storedCount_)
        throw DatasetError(QStringLiteral("%1: 계산 필드 '%2'는 바꿀 수 없습니다.").arg(name_, fields_[field].name));
    if (state_ == State::Browse) edit();
    edit_[field] = coerce(field, value);
    Q_EMIT rowChanged(cur_);
}

// Replaces a held value without marking the row as changed, so applyUpdates() sends no update for
// it. The store must already hold the same value, since a later delete compares all non-blob
// fields with what is held here.
void Dataset::patchStored(int row, int field, const QVariant &value)
{
    if (row < 0 || row >= rowCount() || field < 0 || field >= storedCount_) return;
    Row &r = rowOf(row);
    const QVariant v = coerce(field, value);
    const Cell c = cellOf(v);
    r.values[size_t(field)] = c;
    // Changing the original as well keeps this field equal on both sides, so it stays out of the
    // UPDATE of a row that has other changes.
    if (r.status == RowStatus::Modified) r.original[size_t(field)] = c;
    // The open edit has its own copy of the row; without this, post() would put the old value
    // back.
    if (row == cur_ && (state_ == State::Edit || state_ == State::Insert)) edit_[field] = v;
    Q_EMIT rowChanged(row);
}

// ---- editing ----------------------------------------------------------------

void Dataset::edit()
{
    requireOpen();
    if (state_ == State::Edit || state_ == State::Insert) return;
    if (cur_ < 0) throw DatasetError(QStringLiteral("%1: 고칠 행이 없습니다.").arg(name_));
    if (!isEditable()) throw DatasetError(QStringLiteral("%1: 읽기 전용입니다.").arg(name_));
    // The whole row is copied and its cells are left alone, so cancel() only has to drop the
    // buffer.
    edit_ = variantsOf(rowOf(cur_).values);
    state_ = State::Edit;
}

void Dataset::insert() { startNewRow(false); }
void Dataset::append() { startNewRow(true); }

// Puts an empty row before the current one, or at the end of the view, and leaves it open in
// Insert state. The row is shown whatever the filter says, until the view is next rebuilt.
void Dataset::startNewRow(bool appendRow)
{
    requireOpen();
    if (!isEditable()) throw DatasetError(QStringLiteral("%1: 읽기 전용입니다.").arg(name_));
    checkBrowse();
    if (beforeInsert) beforeInsert(*this);   // may move the cursor; a throw stops here
    int at = appendRow || cur_ < 0 ? rowCount() : cur_;
    // The place in rows_ differs from the place in the view. With view {2, 5, 7} and at 1, the row
    // goes to rows_[5]; the later entries shift to {2, 6, 8}, and inserting 5 gives {2, 5, 6, 8}.
    const size_t rowsAt = at < rowCount() ? size_t(view_[size_t(at)]) : viewTo();
    Row r;
    r.id = nextId_++;
    r.status = RowStatus::Inserted;
    r.values = Cells(size_t(storedCount_));
    Q_EMIT rowAboutToBeInserted(at);
    const bool atEnd = rowsAt == rows_.size();
    rows_.insert(rows_.begin() + std::ptrdiff_t(rowsAt), std::move(r));
    heldRowAdded(rowsAt);
    if (!atEnd)
        for (int &v : view_)
            if (size_t(v) >= rowsAt) ++v;
    view_.insert(view_.begin() + at, int(rowsAt));
    edit_ = QVector<QVariant>(storedCount_);
    state_ = State::Insert;
    cur_ = at;
    bof_ = eof_ = false;
    Q_EMIT rowInserted(at);
    Q_EMIT currentRowChanged(cur_);
    if (onNewRecord) {
        // Defaults are set through the open edit. If the handler throws, cancel() takes the
        // half-made row out again before the error goes on.
        try {
            onNewRecord(*this);
        } catch (...) {
            cancel();
            throw;
        }
    }
}

// Moves the edit buffer into the row; nothing is sent to the store until applyUpdates(). The
// checks come before any change, so a missing value leaves the edit open for correction. Only null
// counts as missing; an empty text passes.
void Dataset::post()
{
    requireOpen();
    if (state_ != State::Edit && state_ != State::Insert) return;
    if (beforePost) beforePost(*this);   // a throw keeps the edit open
    for (int i = 0; i < storedCount_; ++i) {
        if (!fields_[i].nullable && !edit_[i].isValid())
            throw DatasetError(QStringLiteral("'%1' 항목에 값이 있어야 합니다.").arg(fields_[i].name));
    }
    Row &r = rowOf(cur_);
    Cells edited = cellsOf(edit_);
    if (state_ == State::Edit) {
        if (edited != r.values) {
            // The original is saved only at the first change, so it stays what was read through
            // any number of edits. Changing 5 to 7 makes the row Modified, and changing it back to
            // 5 makes it Unchanged again. An Inserted row keeps its status.
            if (r.status == RowStatus::Unchanged) {
                r.original = r.values;
                r.status = RowStatus::Modified;
            }
            r.values = std::move(edited);
            if (r.status == RowStatus::Modified && r.values == r.original) {
                r.original.clear();
                r.status = RowStatus::Unchanged;
            }
        }
    } else {
        r.values = std::move(edited);
    }
    edit_.clear();
    state_ = State::Browse;
    Q_EMIT rowChanged(cur_);
}

// Drops the buffer. For an edited row that is enough, while a new row is taken out of the rows,
// the range and the view, and the larger view indexes move down by one.
void Dataset::cancel()
{
    requireOpen();
    if (state_ == State::Edit) {
        edit_.clear();
        state_ = State::Browse;
        Q_EMIT rowChanged(cur_);
    } else if (state_ == State::Insert) {
        edit_.clear();
        state_ = State::Browse;
        const int at = cur_;
        const int rowsAt = view_[size_t(at)];
        Q_EMIT rowAboutToBeRemoved(at);
        rows_.erase(rows_.begin() + rowsAt);
        heldRowGone(size_t(rowsAt));
        view_.erase(view_.begin() + at);
        for (int &v : view_)
            if (v > rowsAt) --v;
        // No real position equals -2, not even the -1 of an empty view, so setCurrent() sees a
        // move and tells listeners even though the row number may be the same as before.
        cur_ = -2;   // force the event
        Q_EMIT rowRemoved(at);
        setCurrent(at);
    }
}

// Removes the current row at once and remembers it for applyUpdates(). A row still being inserted
// is just cancelled, and an open edit is dropped rather than posted.
void Dataset::remove()
{
    requireOpen();
    if (state_ == State::Insert) {
        cancel();
        return;
    }
    if (state_ == State::Edit) cancel();
    if (cur_ < 0) return;
    if (!isEditable()) throw DatasetError(QStringLiteral("%1: 읽기 전용입니다.").arg(name_));
    if (beforeDelete) beforeDelete(*this);
    const int at = cur_;
    const int rowsAt = view_[size_t(at)];
    {
        const Row &gone = rows_[size_t(rowsAt)];
        // A row that never reached the store needs no DELETE. For a Modified row the original is
        // kept, because the DELETE has to match what the store holds and not the unsaved values.
        if (gone.status != RowStatus::Inserted)
            deleted_.push_back({gone.key, gone.status == RowStatus::Modified ? gone.original : gone.values});
    }
    Q_EMIT rowAboutToBeRemoved(at);
    rows_.erase(rows_.begin() + rowsAt);
    heldRowGone(size_t(rowsAt));
    view_.erase(view_.begin() + at);
    for (int &v : view_)
        if (v > rowsAt) --v;
    cur_ = -2;
    Q_EMIT rowRemoved(at);
    setCurrent(at);
    eof_ = view_.empty();
}

// ---- pending edits ------------------------------------------------------------

bool Dataset::hasPendingChanges() const { return pendingCount() > 0 || state_ == State::Edit || state_ == State::Insert; }

// Counts over all held rows, so changes in rows hidden by the filter or range are included. An
// edit not yet posted is not counted.
int Dataset::pendingCount() const
{
    int n = int(deleted_.size());
    for (const Row &r : rows_)
        if (r.status != RowStatus::Unchanged) ++n;
    return n;
}

// Builds deletes, then updates, then inserts, and hands them to the store in a single call. Row
// statuses are reset only after that call returns, so after an error all changes are still pending
// and can be tried again.
void Dataset::applyUpdates()
{
    requireOpen();
    checkBrowse();
    if (pendingCount() == 0) return;
    if (!store_) throw DatasetError(QStringLiteral("%1: 데이타베이스가 연결되지 않았습니다.").arg(name_));
    QVector<StoreWrite> batch;
    const QString keyWhere = QStringLiteral(" WHERE RDB$DB_KEY = ?");
    // The row must still hold what was read in `fields`.
    auto unchanged = [&](const Cells &read, const std::vector<int> &fields, QString &sql, QVariantList &params) {
        for (int f : fields) {
            if (fields_[f].type == FieldType::Blob) continue;
            const Cell &c = read[size_t(f)];
            if (c.kind == Cell::Null) {
                sql += QStringLiteral(" AND %1 IS NULL").arg(fields_[f].name);
            } else {
                sql += QStringLiteral(" AND %1 = ?").arg(fields_[f].name);
                params << variantOf(c);
            }
        }
    };
    std::vector<int> allFields(static_cast<size_t>(storedCount_), 0);
    for (int f = 0; f < storedCount_; ++f) allFields[size_t(f)] = f;
    // Without a key the row cannot be found in the table. This is the case for rows inserted while
    // fetchNewKeys_ was off, until they are read again.
    auto requireKey = [&](const QByteArray &key) {
        if (key.isEmpty())
            throw DatasetError(QStringLiteral("%1: 저장된 뒤 다시 읽지 않은 행은 고치거나 지울 수 없습니다.").arg(name_));
    };
    for (const Deleted &d : deleted_) requireKey(d.key);
    for (const Row &r : rows_)
        if (r.status == RowStatus::Modified) requireKey(r.key);
    for (const Deleted &d : deleted_) {
        QString sql = QStringLiteral("DELETE FROM %1").arg(table_) + keyWhere;
        QVariantList params{QVariant(d.key)};
        unchanged(d.values, allFields, sql, params);
        batch.push_back({sql, params, false, 1});
    }
    std::vector<size_t> inserted;
    for (size_t i = 0; i < rows_.size(); ++i) {
        const Row &r = rows_[i];
        if (r.status == RowStatus::Modified) {
            QStringList sets;
            QVariantList params;
            std::vector<int> changed;
            // Only changed fields are set and compared, so changes to different columns of one row
            // do not collide. A from 5 to 7 and B from null to 3 give "SET A = ?, B = ? WHERE
            // RDB$DB_KEY = ? AND A = ? AND B IS NULL" with 7, 3, the key and 5.
            for (int f = 0; f < storedCount_; ++f) {
                if (r.values[size_t(f)] == r.original[size_t(f)]) continue;
                sets << fields_[f].name + QStringLiteral(" = ?");
                params << variantOf(r.values[size_t(f)]);
                changed.push_back(f);
            }
            // Happens when patchStored() has since made the only differing field equal on both
            // sides; the row then has nothing to write.
            if (sets.isEmpty()) continue;
            params << QVariant(r.key);
            QString sql = QStringLiteral("UPDATE %1 SET %2").arg(table_, sets.join(QStringLiteral(", "))) + keyWhere;
            unchanged(r.original, changed, sql, params);
            batch.push_back({sql, params, false, 1});
        } else if (r.status == RowStatus::Inserted) {
            inserted.push_back(i);
        }
    }
    if (!inserted.empty()) {
        // One statement text for every new row, so it is prepared once.
        QStringList names, marks;
        for (int f = 0; f < storedCount_; ++f) {
            names << fields_[f].name;
            marks << QStringLiteral("?");
        }
        QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                          .arg(table_, names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
        if (fetchNewKeys_) sql += QStringLiteral(" RETURNING RDB$DB_KEY");
        for (size_t i : inserted) {
            QVariantList params;
            params.reserve(storedCount_);
            for (const Cell &c : rows_[i].values) params << variantOf(c);
            batch.push_back({sql, params, fetchNewKeys_, fetchNewKeys_ ? 1 : -1});
        }
    }
    const QVector<QByteArray> keys = batch.isEmpty() ? QVector<QByteArray>() : store_->write(batch);   // throws: nothing changes here
    size_t k = 0;
    // The keys are matched to the new rows by order, so both loops must go through `inserted` the
    // same way. A row left without a key can be read but not updated or deleted later.
    if (fetchNewKeys_)
        for (size_t i : inserted) rows_[i].key = k < size_t(keys.size()) ? keys[qsizetype(k++)] : QByteArray();
    for (Row &r : rows_) {
        r.status = RowStatus::Unchanged;
        r.original.clear();
    }
    deleted_.clear();
}

// Puts Modified rows back to their originals and drops Inserted ones. The values of deleted rows
// are not put back from memory; if there were any, refresh() reads everything again, which also
// ends a row range.
void Dataset::cancelUpdates()
{
    requireOpen();
    if (state_ == State::Edit || state_ == State::Insert) cancel();
    Q_EMIT aboutToReset();
    // Runs from the end so that each index still fits the range while it shrinks; going forward,
    // earlier removals would already have shifted the bounds.
    for (size_t i = rows_.size(); i-- > 0;)
        if (rows_[i].status == RowStatus::Inserted) heldRowGone(i);
    std::vector<Row> kept;
    kept.reserve(rows_.size());
    for (Row &r : rows_) {
        if (r.status == RowStatus::Inserted) continue;
        if (r.status == RowStatus::Modified) {
            r.values = r.original;
            r.original.clear();
            r.status = RowStatus::Unchanged;
        }
        kept.push_back(std::move(r));
    }
    // Deleted rows come back only by reading them again.
    const bool hadDeletes = !deleted_.empty();
    rows_ = std::move(kept);
    deleted_.clear();
    rebuildView();
    Q_EMIT resetDone();
    setCurrent(cur_, true);
    if (hadDeletes) refresh();
}

// ---- filter ---------------------------------------------------------------------

void Dataset::setFilter(Filter filter)
{
    filter_ = std::move(filter);
    if (filtered_ && isOpen()) setFiltered(true);
}

void Dataset::setFiltered(bool on)
{
    filtered_ = on;
    reshow();
}

// Limits the view to a stretch of the held rows, counted in rows_ and not in the current view.
// Negative bounds become 0, and a last below first gives an empty range.
void Dataset::setRowRange(int first, int last)
{
    requireOpen();
    ranged_ = true;
    rangeFirst_ = size_t(std::max(first, 0));
    rangeLast_ = std::max(rangeFirst_, size_t(std::max(last, 0)));
    reshow();
}

void Dataset::cancelRowRange()
{
    if (!ranged_) return;
    ranged_ = false;
    reshow();
}

// Keeps the range around the same rows after an insertion. A row added at either bound falls
// inside: with bounds 3 and 7, adding at 3 or at 7 gives 3 and 8, while adding at 1 gives 4 and 8.
void Dataset::heldRowAdded(size_t at)
{
    if (!ranged_) return;
    if (at < rangeFirst_) ++rangeFirst_;
    if (at <= rangeLast_) ++rangeLast_;
}

// The counterpart for a removed row, with the upper bound being one past the last row. With bounds
// 3 and 7, removing row 2 gives 2 and 6, removing row 5 gives 3 and 6, and removing row 7 changes
// nothing.
void Dataset::heldRowGone(size_t at)
{
    if (!ranged_) return;
    if (at < rangeFirst_) --rangeFirst_;
    if (at < rangeLast_) --rangeLast_;
}

// Rebuilds the view and tries to stay on the same row. The edit is posted and the bookmark taken
// while the old view is still valid. If the row is no longer shown, the cursor goes to the first
// row and the event is forced.
void Dataset::reshow()
{
    if (!isOpen()) return;
    checkBrowse();
    const Bookmark mark = bookmark();
    Q_EMIT aboutToReset();
    rebuildView();
    cur_ = view_.empty() ? -1 : 0;
    Q_EMIT resetDone();
    if (!gotoBookmark(mark)) setCurrent(cur_, true);
    bof_ = cur_ <= 0;
    eof_ = view_.empty();
}

// Fills the view from the range and filter but leaves the cursor alone, so callers must set cur_
// afterwards.
void Dataset::rebuildView()
{
    const size_t from = viewFrom(), to = viewTo();
    view_.clear();
    view_.reserve(to - from);
    if (!filtered_ || !filter_) {
        for (size_t i = from; i < to; ++i) view_.push_back(int(i));
        return;
    }
    // The filter sees every row of the range through a view that holds them all.
    std::vector<int> all(to - from);
    for (size_t i = from; i < to; ++i) all[i - from] = int(i);
    // A RowRef counts in view positions, so the full list has to be in place before the filter
    // runs. With a range of rows 3 to 6 the view is {3, 4, 5, 6}; if the filter takes positions 1
    // and 3, the result is {4, 6}.
    view_.swap(all);
    std::vector<int> shown;
    for (size_t i = 0; i < view_.size(); ++i)
        if (filter_(RowRef(*this, int(i)))) shown.push_back(view_[i]);
    view_.swap(shown);
}

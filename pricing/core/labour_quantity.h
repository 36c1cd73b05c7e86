#pragma once
// Standard labour quantities of one specification (PNOMU): the person-days
// of each trade for one unit. Changes are held here, not in the database:
// the save of the specification list writes them in its own transaction
// (so a server lost and back between the entry and the save loses none of
// them), and they go when the list is dropped.
//
// The buffer file "TmPeopl.Tmp" of the data folder carries the rows of
// one specification to another: 16-byte records, no header; LCODE (32-bit),
// four spare bytes, INO x 10000 (64-bit), all little-endian.

#include "money.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QVector>

#include <optional>

namespace db {
class Query;
}

namespace pricing {

struct LabourQtyRow {
    int lcode = 0;
    double ino = 0;
    QString trade;  // the trade's current name and day rate
    Money dayRate;
    // INO x the day rate, to four decimals.
    Money amount() const;
};

struct SpecKey {
    int p1 = 0, p2 = 0, p3 = 0;
};

// The rows of the specification, pending changes applied, in the order of
// their trade codes. Throws db::Error.
QVector<LabourQtyRow> LoadLabourQuantities(const SpecKey &spec);
// Appends a row of trade `lcode` with quantity `ino` (TAG "T"); no test for
// a trade the specification has already.
void AddLabourQuantity(const SpecKey &spec, int lcode, double ino = 0);
// Row `row` (as LoadLabourQuantities gave it) of the specification.
void SetLabourQuantity(const SpecKey &spec, const LabourQtyRow &row, double ino);
void DeleteLabourQuantity(const SpecKey &spec, const LabourQtyRow &row);
// Writes the pending changes with `q` (inside the caller's transaction);
// a row changed meanwhile by someone else is left as they wrote it.
void WritePendingLabourQuantities(db::Query &q);
// Forgets the pending changes: after they were written and committed, or
// when the list is dropped.
void DropPendingLabourQuantities();
// Forgets those of one specification (its uses were deleted).
void DropPendingLabourQuantities(const SpecKey &spec);
// Whether the specification has changes waiting for the save.
bool HasPendingLabourQuantities(const SpecKey &spec);
// The pending changes of the new specifications of name (p1, p2) follow
// them to the codes their save gave them (`codes`: the code each had before
// to the one it has now, all at once).
void RenumberPendingLabourQuantities(int p1, int p2, const QHash<int, int> &codes);

// The buffer file in the data folder.
QString LabourBufferPath();
// One record per row: INO x 10000 rounded to the nearest integer, ties to even.
QByteArray EncodeLabourBuffer(const QVector<LabourQtyRow> &rows);
struct LabourBufferRec {
    int lcode = 0;
    qint64 ino10000 = 0;
};
// The records of the file's bytes (a trailing part record is ignored).
QVector<LabourBufferRec> DecodeLabourBuffer(const QByteArray &bytes);
// Writes the rows into the buffer file (emptied first); false after telling
// the user when the file cannot be written.
bool CopyLabourBuffer(const QVector<LabourQtyRow> &rows, const QString &path = LabourBufferPath());
// Appends the buffer's rows to the specification; the rows added, 0 when
// there is no file, nullopt when the file cannot be read (told).
std::optional<int> PasteLabourBuffer(const SpecKey &spec, const QString &path = LabourBufferPath());

} // namespace pricing

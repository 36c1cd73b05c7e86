#pragma once
// Standard labour quantities of one specification (PNOMU): the person-days
// of each trade for one unit. Rows are written in the base-data transaction
// without a commit: they become permanent with the save of the
// specification list and go with it when the list is dropped.
//
// The buffer file "TmPeopl.Tmp" of the program folder carries the rows of
// one specification to another: 16-byte records, no header; LCODE (32-bit),
// four spare bytes, INO x 10000 (64-bit), all little-endian.

#include "money.h"

#include <QByteArray>
#include <QString>
#include <QVector>

#include <optional>

namespace pricing {

struct LabourQtyRow {
    QByteArray key; // the row's identity in the base-data transaction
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

// The rows of the specification, pending ones included, in the order of
// their trade codes. Throws db::Error.
QVector<LabourQtyRow> LoadLabourQuantities(const SpecKey &spec);
// Appends a row of trade `lcode` with quantity `ino` (TAG "T"); no test for
// a trade the specification has already. Each returns false after telling
// the user that the write failed.
bool AddLabourQuantity(const SpecKey &spec, int lcode, double ino = 0);
bool SetLabourQuantity(const QByteArray &key, double ino);
bool DeleteLabourQuantity(const QByteArray &key);
// Drops what was written since the last commit of the base-data transaction.
void DropPendingLabourQuantities();

// The buffer file in the program folder.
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
// there is no file, nullopt after a read or write error (told).
std::optional<int> PasteLabourBuffer(const SpecKey &spec, const QString &path = LabourBufferPath());

} // namespace pricing

#pragma once
// The progress-payment document on disk (".Mcs"): a header record followed
// by one 440-byte record per NMINUS row. The same record carries item rows
// through the transfer file TmPeople.Tmp when the item sheet moves rows.
//
// A record is kept as its raw bytes, exactly as on disk: integers are
// little-endian, money a signed 64-bit count of ten-thousandths, texts short
// strings (a length byte, then CP949 bytes, zero-filled to the field's
// width, never ending in half a double-byte character); every byte no field
// fills is 0.
//
// Writing never puts the previous file at risk: the records go to a
// temporary file beside it, which replaces it only when all went well.
// Reading takes in and checks the whole file first, so a damaged file is
// refused with a message and the open document stays as it was.
#include "document_file.h"
#include "progress_row.h"

#include <QString>

#include <array>
#include <cstdint>
#include <vector>

class TProgressFileRec : public docrec::RecordBytes<440> {
public:
    using Row = ProgressRow;
    // Field offsets (a file format: never move one).
    static constexpr int kOffACODE = 0, kOffBCODE = 4, kOffSCODE = 8;
    static constexpr int kOffNAME = 12, kOffSTAN = 43, kOffUNIT = 64, kOffETC = 69, kOffNOADD = 85;
    static constexpr int kOffINO = 192;            // the 24 money values INO .. CSTBLA
    static constexpr int kOffICD1 = 384, kOffICD2 = 388, kOffICD3 = 392;
    static constexpr int kOffTAG = 396, kOffABFS = 398, kOffMVE = 400, kOffSUB = 402;
    static constexpr int kOffRECV = 408, kOffLRTE = 416, kOffODRF = 424;

    // The first record of a document: project name (cut to 30 bytes),
    // "V1.7", "G"/"G" and the number of row records that follow.
    static TProgressFileRec header(const QString &projectName, int rowCount);
    // The record of a row, its MVE as the row has it (a progress record has
    // no slot of other use); false (with `error`) when a money value cannot
    // be held by the record.
    bool assign(const ProgressRow &row, const QString &mveSlot = QString(), docrec::EncodeError *error = nullptr);
    // The row of a record as stored; `keepMark` false gives MVE "F".
    ProgressRow toRow(bool keepMark = false) const;

    bool isHeader() const { return headerMarks(kOffTAG, kOffABFS); }
    QString headerName() const { return text(kOffNAME, 30); }
    int headerRowCount() const { return int32At(kOffODRF); }
    QString mveSlot() const { return text(kOffMVE, 1); }
    // Every length byte lies within its field.
    bool textsFit() const;
};
static_assert(sizeof(TProgressFileRec) == 440);

namespace progressfile {

using boqfile::FileResult;
using boqfile::ProgressFn;

// The writers and the transfer reader below write and read the texts of the
// open progress document (::ProgressDocument()); a document is read with the
// texts of the one it is to become (docrec::DocumentTextsRead).

// A progress document read whole and checked.
struct ProgressDocument {
    QString projectName;
    int announcedRows = 0;
    std::vector<ProgressRow> rows;   // MVE "F"
};
// Every row record is kept as stored, of whatever level. Refused: a file
// that cannot be read, one without a header record, a record whose texts
// overrun their fields, and one with fewer rows than its header announces.
FileResult ReadProgressDocument(const QString &path, ProgressDocument &doc, ProgressFn progress = {});
// Writes the header and the rows (texts cut to their fields, amounts to four
// decimals, MVE as stored) through a temporary file.
FileResult WriteProgressDocument(const QString &path, const QString &projectName,
                                 const std::vector<ProgressRow> &rows, ProgressFn progress = {});

// The row a BOQ row becomes in a new progress document: its contract, the
// contract unit prices as previous and this payment's prices, nothing paid.
ProgressRow RowFromBoq(const BoqRow &row);
// Breakdown lines and head-count rows stay out of a progress document.
bool ImportsBoqRow(const BoqRow &row);
// A BOQ document as a new progress document.
FileResult ReadBoqAsProgress(const QString &path, ProgressDocument &doc);

// The transfer file: rows only.
FileResult WriteProgressTransfer(const QString &path, const std::vector<ProgressRow> &rows);
FileResult ReadProgressTransfer(const QString &path, std::vector<ProgressRow> &rows);

} // namespace progressfile

/*
 * Turns progress rows into fixed-size records and back, and moves whole documents between disk and
 * memory. assign() and toRow() are counterparts and must agree on the offset and width of every
 * field. BOQ files enter by a second path that filters and converts each row. Both document
 * readers fill a local result and hand it over last, so a failed read leaves the caller's document
 * unchanged.
 */
#include "progress_file.h"

#include "document_file_impl.h"
#include "money.h"

#include <QDir>

// ---------------------------------------------------------------- record

TProgressFileRec TProgressFileRec::header(const QString &projectName, int rowCount)
{
    TProgressFileRec rec;
    rec.putText(kOffNAME, 30, projectName);
    rec.putText(kOffUNIT, 4, QStringLiteral("V1.7"));
    rec.putText(kOffTAG, 1, QStringLiteral("G"));
    rec.putText(kOffABFS, 1, QStringLiteral("G"));
    // The header has no order of its own, so the ODRF slot carries the row count; headerRowCount()
    // reads it from there.
    rec.putInt32(kOffODRF, rowCount);
    return rec;
}

bool TProgressFileRec::textsFit() const
{
    static constexpr int fields[][2] = {{kOffNAME, 30}, {kOffSTAN, 20}, {kOffUNIT, 4}, {kOffETC, 15},
                                        {kOffNOADD, 100}, {kOffTAG, 1}, {kOffABFS, 1}, {kOffMVE, 1}};
    // The byte at a text's offset is its length: NAME may hold 0 to 30, so 31 at offset 12 fails
    // the whole record.
    for (const auto &f : fields)
        if (bytes[size_t(f[0])] > f[1]) return false;
    return true;
}

bool TProgressFileRec::assign(const ProgressRow &row, const QString &, docrec::EncodeError *error)
{
    // Clears what an earlier row left, since a shorter text or an unused gap must not keep old
    // bytes.
    bytes.fill(0);
    putInt32(kOffACODE, row.ACODE);
    putInt32(kOffBCODE, row.BCODE);
    putInt32(kOffSCODE, row.SCODE);
    putText(kOffNAME, 30, row.NAME);
    putText(kOffSTAN, 20, row.STAN);
    putText(kOffUNIT, 4, row.UNIT);
    putText(kOffETC, 15, row.ETC);
    putText(kOffNOADD, 100, row.NOADD);
    const auto &amounts = progress_row::Amounts();
    // Slot i lies at 192 + 8i, and its column name sits behind eight leading ones. The 24th value
    // starts at 376 and ends at 384, just where ICD1 begins. A value that does not fit stops the
    // encoding with the later fields still zero, so the record must not be used after false.
    for (size_t i = 0; i < amounts.size(); ++i)
        if (!putMoney(kOffINO + int(i) * 8, row.*amounts[i], progress_row::Columns().at(8 + qsizetype(i)), error))
            return false;
    putInt32(kOffICD1, row.ICD1);
    putInt32(kOffICD2, row.ICD2);
    putInt32(kOffICD3, row.ICD3);
    putText(kOffTAG, 1, row.TAG);
    putText(kOffABFS, 1, row.ABFS);
    putText(kOffMVE, 1, row.MVE);
    bytes[kOffSUB] = row.SUB == 1 ? 1 : 0;
    if (!putMoney(kOffRECV, row.RECV, QStringLiteral("RECV"), error)) return false;
    if (!putMoney(kOffLRTE, row.LRTE, QStringLiteral("LRTE"), error)) return false;
    putInt32(kOffODRF, row.ODRF);
    return true;
}

ProgressRow TProgressFileRec::toRow(bool keepMark) const
{
    ProgressRow row;
    row.ACODE = int32At(kOffACODE);
    row.BCODE = int32At(kOffBCODE);
    row.SCODE = int32At(kOffSCODE);
    row.NAME = text(kOffNAME, 30);
    row.STAN = text(kOffSTAN, 20);
    row.UNIT = text(kOffUNIT, 4);
    row.ETC = text(kOffETC, 15);
    row.NOADD = text(kOffNOADD, 100);
    const auto &amounts = progress_row::Amounts();
    // Must walk Amounts() in the order assign() did. A raw 12345 comes back as 1.2345.
    for (size_t i = 0; i < amounts.size(); ++i)
        row.*amounts[i] = Money::fromRaw(moneyRawAt(kOffINO + int(i) * 8)).toDouble();
    row.ICD1 = int32At(kOffICD1);
    row.ICD2 = int32At(kOffICD2);
    row.ICD3 = int32At(kOffICD3);
    row.TAG = text(kOffTAG, 1);
    row.ABFS = text(kOffABFS, 1);
    row.MVE = keepMark ? text(kOffMVE, 1) : QStringLiteral("F");
    row.SUB = bytes[kOffSUB] == 1 ? 1 : 0;
    row.RECV = Money::fromRaw(moneyRawAt(kOffRECV)).toDouble();
    row.LRTE = Money::fromRaw(moneyRawAt(kOffLRTE)).toDouble();
    row.ODRF = int32At(kOffODRF);
    return row;
}

// ---------------------------------------------------------------- files

template class boqfile::DocumentFile<TProgressFileRec>;
template class boqfile::RecordFileWriter<TProgressFileRec>;

namespace progressfile {

FileResult ReadProgressDocument(const QString &path, ProgressDocument &doc, ProgressFn progress)
{
    boqfile::DocumentFile<TProgressFileRec> file;
    if (FileResult r = file.load(path); !r) return r;
    // Every save writes a header first: a file without one (zeros, a file of
    // another kind) is no progress document, whatever its records hold.
    const QString foreign = QStringLiteral("%1\n기성내역서 파일이 아니거나 손상된 파일입니다. 열 수 없습니다.")
                                .arg(QDir::toNativeSeparators(path));
    if (!file.hasHeader()) return FileResult::failure(foreign);
    ProgressDocument out;
    out.projectName = file.projectName();
    out.announcedRows = file.announcedRows();
    out.rows.reserve(size_t(file.rowCount()));
    // Every row comes back, whatever its level: rows the module has no use
    // for (the cost statement a BOQ brought along) are the document's too
    // and go out again with the next save.
    for (qsizetype i = 0; i < file.rowCount(); ++i) out.rows.push_back(file.row(i));
    boqfile::Gauge gauge(progress, file.gaugeTotal());
    gauge.step(qint64(out.rows.size()));
    doc = std::move(out);
    return FileResult::success();
}

FileResult WriteProgressDocument(const QString &path, const QString &projectName,
                                 const std::vector<ProgressRow> &rows, ProgressFn progress)
{
    // The leading :: picks the global function; inside this namespace the plain name is the
    // struct. The object needs a name so that it lives until the write has returned.
    const docrec::DocumentTexts texts(::ProgressDocument());
    return boqfile::detail::writeDocument<TProgressFileRec>(path, projectName, rows, std::move(progress));
}

bool ImportsBoqRow(const BoqRow &row)
{
    // Either mark alone keeps a row out; surrounding blanks do not count.
    return row.ABFS.trimmed() != QLatin1String("X") && row.TAG.trimmed() != QLatin1String("M");
}

ProgressRow RowFromBoq(const BoqRow &b)
{
    ProgressRow r;
    r.ACODE = b.ACODE;
    r.BCODE = b.BCODE;
    r.SCODE = b.SCODE;
    r.NAME = b.NAME;
    r.STAN = b.STAN;
    r.UNIT = b.UNIT;
    r.ETC = b.TAG.trimmed() == QLatin1String("D") ? QString() : b.ETC;
    r.NOADD = b.NOADD;
    r.INO = b.INO;
    r.PCST11 = b.PCST11;
    r.PCST12 = b.PCST12;
    r.LCST11 = b.LCST11;
    r.LCST12 = b.LCST12;
    r.SCST11 = b.SCST11;
    r.SCST12 = b.SCST12;
    r.CSTTAL = b.CSTTAL;
    // A contract price of 1200 in PCST11 seeds both PSTA11 and PSTB11 with 1200. The quantities
    // and amounts that go with them are not set here and keep the defaults of ProgressRow.
    r.PSTA11 = r.PSTB11 = b.PCST11;
    r.LSTA11 = r.LSTB11 = b.LCST11;
    r.SSTA11 = r.SSTB11 = b.SCST11;
    r.ICD1 = b.ICD1;
    r.ICD2 = b.ICD2;
    r.ICD3 = b.ICD3;
    r.TAG = b.TAG;
    r.ABFS = b.ABFS;
    r.MVE = QStringLiteral("F");
    r.SUB = b.SUB == 1 ? 1 : 0;
    r.RECV = b.RECV;
    r.LRTE = b.LRTE;
    r.ODRF = b.ODRF;
    return r;
}

FileResult ReadBoqAsProgress(const QString &path, ProgressDocument &doc)
{
    boqfile::BoqDocumentFile file;
    if (FileResult r = file.load(path); !r) return r;
    ProgressDocument out;
    out.projectName = file.projectName();
    out.announcedRows = file.announcedRows();
    for (qsizetype i = 0; i < file.rowCount(); ++i) {
        const BoqRow row = file.row(i);
        // Kept rows retain their ODRF, so dropping the second of 1, 2, 3 leaves 1 and 3.
        // announcedRows still follows the file, not the size of out.rows.
        if (ImportsBoqRow(row)) out.rows.push_back(RowFromBoq(row));
    }
    doc = std::move(out);
    return FileResult::success();
}

FileResult WriteProgressTransfer(const QString &path, const std::vector<ProgressRow> &rows)
{
    const docrec::DocumentTexts texts(::ProgressDocument());
    return boqfile::detail::writeTransfer<TProgressFileRec>(path, rows, QString());
}

FileResult ReadProgressTransfer(const QString &path, std::vector<ProgressRow> &rows)
{
    // Uses the same texts as WriteProgressTransfer(), so that rows are read back the way they were
    // written.
    const docrec::DocumentTexts texts(::ProgressDocument());
    return boqfile::detail::readTransfer<TProgressFileRec>(path, rows, nullptr);
}

} // namespace progressfile

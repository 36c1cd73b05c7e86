#include "progress_file.h"

#include "cp949.h"
#include "money.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QtEndian>

#include <cmath>
#include <cstring>

// ---------------------------------------------------------------- record

int32_t TProgressFileRec::int32At(int offset) const { return qFromLittleEndian<qint32>(bytes.data() + offset); }

int64_t TProgressFileRec::moneyRawAt(int offset) const { return qFromLittleEndian<qint64>(bytes.data() + offset); }

QString TProgressFileRec::text(int offset, int width) const
{
    const int n = std::min<int>(bytes[size_t(offset)], width);
    return cp949::decode(QByteArray(data() + offset + 1, n));
}

void TProgressFileRec::putInt32(int offset, int32_t value) { qToLittleEndian<qint32>(value, bytes.data() + offset); }

void TProgressFileRec::putText(int offset, int width, const QString &text)
{
    // Cut before a double-byte character that would not fit whole.
    QByteArray b = cp949::encode(cp949::cutToWidth(text, width));
    if (b.size() > width) b.truncate(width);
    bytes[size_t(offset)] = static_cast<unsigned char>(b.size());
    std::memcpy(bytes.data() + offset + 1, b.constData(), size_t(b.size()));
    std::memset(bytes.data() + offset + 1 + b.size(), 0, size_t(width - b.size()));
}

TProgressFileRec TProgressFileRec::header(const QString &projectName, int rowCount)
{
    TProgressFileRec rec;
    rec.putText(kOffNAME, 30, projectName);
    rec.putText(kOffUNIT, 4, QStringLiteral("V1.7"));
    rec.putText(kOffTAG, 1, QStringLiteral("G"));
    rec.putText(kOffABFS, 1, QStringLiteral("G"));
    rec.putInt32(kOffODRF, rowCount);
    return rec;
}

bool TProgressFileRec::isHeader() const
{
    const auto isG = [this](int offset) { return bytes[size_t(offset)] == 1 && bytes[size_t(offset) + 1] == 'G'; };
    return isG(kOffTAG) && isG(kOffABFS);
}

bool TProgressFileRec::textsFit() const
{
    static constexpr int fields[][2] = {{kOffNAME, 30}, {kOffSTAN, 20}, {kOffUNIT, 4}, {kOffETC, 15},
                                        {kOffNOADD, 100}, {kOffTAG, 1}, {kOffABFS, 1}, {kOffMVE, 1}};
    for (const auto &f : fields)
        if (bytes[size_t(f[0])] > f[1]) return false;
    return true;
}

bool TProgressFileRec::assign(const ProgressRow &row, docrec::EncodeError *error)
{
    bytes.fill(0);
    putInt32(kOffACODE, row.ACODE);
    putInt32(kOffBCODE, row.BCODE);
    putInt32(kOffSCODE, row.SCODE);
    putText(kOffNAME, 30, row.NAME);
    putText(kOffSTAN, 20, row.STAN);
    putText(kOffUNIT, 4, row.UNIT);
    putText(kOffETC, 15, row.ETC);
    putText(kOffNOADD, 100, row.NOADD);
    // 2^63 is exact in a double; anything at or beyond it has no int64 form.
    constexpr double kLimit = 9223372036854775808.0;
    const auto putMoney = [&](int offset, double value, const QString &column) {
        const double scaled = value * double(Money::kScale);
        if (!std::isfinite(scaled) || scaled >= kLimit || scaled < -kLimit) {
            if (error) *error = docrec::EncodeError{column, value};
            return false;
        }
        qToLittleEndian<qint64>(Money::fromDouble(value).raw(), bytes.data() + offset);
        return true;
    };
    const auto &amounts = progress_row::Amounts();
    for (size_t i = 0; i < amounts.size(); ++i)
        if (!putMoney(kOffINO + int(i) * 8, row.*amounts[i], progress_row::Columns().at(8 + qsizetype(i))))
            return false;
    putInt32(kOffICD1, row.ICD1);
    putInt32(kOffICD2, row.ICD2);
    putInt32(kOffICD3, row.ICD3);
    putText(kOffTAG, 1, row.TAG);
    putText(kOffABFS, 1, row.ABFS);
    putText(kOffMVE, 1, row.MVE);
    bytes[kOffSUB] = row.SUB == 1 ? 1 : 0;
    if (!putMoney(kOffRECV, row.RECV, QStringLiteral("RECV"))) return false;
    if (!putMoney(kOffLRTE, row.LRTE, QStringLiteral("LRTE"))) return false;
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

namespace progressfile {
namespace {

QString shown(const QString &path) { return QDir::toNativeSeparators(path); }

QString notSaved(const QString &path)
{
    return QStringLiteral("%1\n파일을 저장하지 못했습니다. 기존 파일은 그대로 남아 있습니다.").arg(shown(path));
}

// Reads every whole record of `path`; a trailing partial record is left out.
FileResult ReadRecords(const QString &path, std::vector<TProgressFileRec> &records)
{
    records.clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return FileResult::failure(QStringLiteral("%1\n파일을 열 수 없습니다.").arg(shown(path)));
    const qint64 whole = file.size() / TProgressFileRec::kSize;
    records.resize(size_t(whole));
    for (qint64 i = 0; i < whole; ++i) {
        TProgressFileRec &rec = records[size_t(i)];
        if (file.read(rec.data(), TProgressFileRec::kSize) != TProgressFileRec::kSize) {
            records.clear();
            return FileResult::failure(QStringLiteral("%1\n파일을 읽는 중 오류가 발생했습니다.").arg(shown(path)));
        }
        if (!rec.textsFit()) {
            records.clear();
            return FileResult::failure(
                QStringLiteral("%1\n파일이 손상되었거나 이 프로그램의 파일이 아닙니다. (%2번째 기록)")
                    .arg(shown(path)).arg(i + 1));
        }
    }
    return FileResult::success();
}

FileResult WriteRecords(const QString &path, const TProgressFileRec *header,
                        const std::vector<ProgressRow> &rows, bool keepMark, const ProgressFn &progress)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return FileResult::failure(QStringLiteral("%1\n파일을 만들 수 없습니다.").arg(shown(path)));
    if (header && file.write(header->data(), TProgressFileRec::kSize) != TProgressFileRec::kSize) {
        file.cancelWriting();
        return FileResult::failure(notSaved(path));
    }
    boqfile::Gauge gauge(progress, qint64(rows.size()));
    for (size_t i = 0; i < rows.size(); ++i) {
        TProgressFileRec rec;
        docrec::EncodeError error;
        ProgressRow row = rows[i];
        if (!keepMark && row.MVE.isEmpty()) row.MVE = QStringLiteral("F");
        if (!rec.assign(row, &error)) {
            file.cancelWriting();
            return FileResult::failure(
                QStringLiteral("%1\n%2번째 자료의 %3 값(%4)이 너무 커서 파일에 담을 수 없습니다.\n"
                               "파일을 저장하지 못했습니다. 기존 파일은 그대로 남아 있습니다.")
                    .arg(shown(path)).arg(i + 1).arg(error.column).arg(error.value, 0, 'g', 17));
        }
        if (file.write(rec.data(), TProgressFileRec::kSize) != TProgressFileRec::kSize) {
            file.cancelWriting();
            return FileResult::failure(notSaved(path));
        }
        gauge.step(qint64(i) + 1);
    }
    if (!file.commit()) return FileResult::failure(notSaved(path));
    return FileResult::success();
}

} // namespace

FileResult ReadProgressDocument(const QString &path, ProgressDocument &doc, ProgressFn progress)
{
    std::vector<TProgressFileRec> records;
    if (FileResult r = ReadRecords(path, records); !r) return r;
    if (records.empty())
        return FileResult::failure(
            QStringLiteral("%1\n파일이 비어 있거나 잘려 있어 열 수 없습니다.").arg(shown(path)));
    ProgressDocument out;
    bool hasHeader = false;
    for (const TProgressFileRec &rec : records) {
        if (rec.isHeader()) {
            hasHeader = true;
            out.projectName = rec.headerName();
            out.announcedRows = std::max(0, rec.headerRowCount());
        } else {
            out.rows.push_back(rec.toRow());
        }
    }
    if (hasHeader && qsizetype(out.rows.size()) < out.announcedRows)
        return FileResult::failure(
            QStringLiteral("%1\n파일이 잘려 있어 열 수 없습니다. (자료 %2개 중 %3개만 남아 있음)")
                .arg(shown(path)).arg(out.announcedRows).arg(out.rows.size()));
    boqfile::Gauge gauge(progress, out.announcedRows > 0 ? out.announcedRows : 100);
    gauge.step(qint64(out.rows.size()));
    doc = std::move(out);
    return FileResult::success();
}

FileResult WriteProgressDocument(const QString &path, const QString &projectName,
                                 const std::vector<ProgressRow> &rows, ProgressFn progress)
{
    const TProgressFileRec header = TProgressFileRec::header(projectName, int(rows.size()));
    return WriteRecords(path, &header, rows, true, progress);
}

bool ImportsBoqRow(const BoqRow &row)
{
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
        if (ImportsBoqRow(row)) out.rows.push_back(RowFromBoq(row));
    }
    doc = std::move(out);
    return FileResult::success();
}

FileResult WriteProgressTransfer(const QString &path, const std::vector<ProgressRow> &rows)
{
    return WriteRecords(path, nullptr, rows, true, {});
}

FileResult ReadProgressTransfer(const QString &path, std::vector<ProgressRow> &rows)
{
    std::vector<TProgressFileRec> records;
    rows.clear();
    if (QFile::exists(path) && QFileInfo(path).size() == 0) return FileResult::success();
    if (FileResult r = ReadRecords(path, records); !r) return r;
    for (const TProgressFileRec &rec : records) rows.push_back(rec.toRow());
    return FileResult::success();
}

} // namespace progressfile

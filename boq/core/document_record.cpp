/*
 * Turns rows of the work table into fixed-size byte records and back, field by field at fixed
 * offsets. Free functions encode and decode single integers, money values and short texts;
 * FileRecord lays them out for both record sizes, shifting the tail by a template parameter, and
 * the two record classes at the end add what differs. Texts that cannot be decoded travel by a
 * side path: a thread-local pointer, set by a standing DocumentTexts, names the store where
 * ReadText leaves the raw bytes and WriteText finds them again. Field order is repeated in writer,
 * reader and column lists, so they must change together.
 */
#include "document_record.h"

#include "cp949.h"
#include "money.h"

#include <QStringList>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace docrec {
namespace {

// True for an empty text too. For ASCII the character count equals the CP949 byte count, which is
// what lets WriteText skip the encoder.
bool isAscii(const QString &text)
{
    for (const QChar c : text)
        if (c.unicode() >= 0x80) return false;
    return true;
}

bool isAscii(const unsigned char *bytes, int n)
{
    for (int i = 0; i < n; ++i)
        if (bytes[i] >= 0x80) return false;
    return true;
}

// The twelve ratio factors in file order: slot by slot, material, labour,
// expense.
template <typename Row, typename Fn>
void forEachRatio(Row &row, Fn fn)
{
    // Row is deduced const when writing and mutable when reading, so one walk serves both
    // directions. The index handed to fn is also the field's place in the file: slot 2 of LRT
    // gives 2 * 3 + 1 = 7, name "LRT3", 56 bytes past the first ratio.
    static const char *const names[12] = {"PRT1", "LRT1", "SRT1", "PRT2", "LRT2", "SRT2",
                                          "PRT3", "LRT3", "SRT3", "PRT4", "LRT4", "SRT4"};
    for (int slot = 0; slot < 4; ++slot) {
        fn(row.PRT[slot], names[slot * 3 + 0], slot * 3 + 0);
        fn(row.LRT[slot], names[slot * 3 + 1], slot * 3 + 1);
        fn(row.SRT[slot], names[slot * 3 + 2], slot * 3 + 2);
    }
}

// The unreadable texts of the document whose records are read or written
// now (the innermost DocumentTexts of this thread); none outside them.
thread_local UnreadableTexts *documentTexts = nullptr;

// The replacement character is the only trace a failed decode leaves in a text, so it decides
// whether the byte store is consulted at all.
bool unreadable(const QString &text) { return text.contains(QChar::ReplacementCharacter); }

} // namespace

QStringList TakeUnkeptTexts() { return documentTexts ? documentTexts->takeUnkept() : QStringList(); }

// Remembers the store that was current and takes its place. As the pointer is per thread, scopes
// must end on the thread that opened them and in reverse order, or the destructor puts back the
// wrong store.
DocumentTexts::DocumentTexts(UnreadableTexts &texts) : previous_(std::exchange(documentTexts, &texts)) {}

DocumentTexts::~DocumentTexts() { documentTexts = previous_; }

// Redirects the current scope without touching previous_, so the destructor still returns to the
// outer store.
void DocumentTexts::use(UnreadableTexts &texts) { documentTexts = &texts; }

void DocumentTextsRead::adopt()
{
    // The move leaves read_ without its contents, so the scope has to be pointed at the document's
    // own store straight after; otherwise later reads would still be kept in read_, which ends
    // with this object.
    document_.setUnreadableTexts(std::move(read_));
    scope_.use(document_.unreadableTexts());
}

// Works byte by byte in effect: the pointer needs no alignment and the result is the same on a
// big-endian host.
int32_t ReadInt32(const unsigned char *at) { return qFromLittleEndian<qint32>(at); }

int64_t ReadMoneyRaw(const unsigned char *at) { return qFromLittleEndian<qint64>(at); }

QString ReadText(const unsigned char *field, int width)
{
    // Readers that care refuse an overlong length through textsFit().
    const int n = std::min<int>(field[0], width);
    const unsigned char *p = field + 1;
    if (isAscii(p, n)) return QString::fromLatin1(reinterpret_cast<const char *>(p), n);
    const QByteArray bytes(reinterpret_cast<const char *>(p), n);
    QString text = cp949::decode(bytes);
    // The store is keyed by the decoded text, so the raw bytes can be found later only while the
    // text is unchanged. With no scope standing they are dropped.
    if (documentTexts && unreadable(text)) documentTexts->keep(text, bytes);
    return text;
}

void WriteInt32(unsigned char *at, int32_t value) { qToLittleEndian<qint32>(value, at); }

// Encodes a value as a count of ten-thousandths, so 12.5 is stored as 125000. On failure the eight
// bytes at the target are left as they were, and error may be null.
bool WriteMoney(unsigned char *at, double value, QAnyStringView column, EncodeError *error)
{
    // 2^63 is exact in a double; anything at or beyond it has no int64 form.
    constexpr double kLimit = 9223372036854775808.0;
    const double scaled = value * double(Money::kScale);
    // The test comes before the conversion because an out-of-range double has no defined integer
    // value. The limits are uneven on purpose: -2^63 fits in an int64, 2^63 does not. NaN and
    // infinities fail isfinite.
    if (!std::isfinite(scaled) || scaled >= kLimit || scaled < -kLimit) {
        if (error) *error = EncodeError{column.toString(), value};
        return false;
    }
    qToLittleEndian<qint64>(Money::fromDouble(value).raw(), at);
    return true;
}

// Fills width + 1 bytes in all: the length byte, the text, then zeros. The width must fit in the
// length byte, so it may not exceed 255.
void WriteText(unsigned char *field, int width, const QString &text)
{
    // Cut before a double-byte character that would not fit whole: half a
    // Hangul syllable would spoil the text for every reader.
    if (isAscii(text)) {
        // Most fields are plain ASCII: written in place, a byte a character.
        const int n = int(std::min<qsizetype>(text.size(), width));
        field[0] = static_cast<unsigned char>(n);
        for (int i = 0; i < n; ++i) field[1 + i] = static_cast<unsigned char>(text[i].unicode());
        std::memset(field + 1 + n, 0, size_t(width - n));
        return;
    }
    QByteArray b;
    if (documentTexts && unreadable(text)) b = documentTexts->bytesOf(text);
    // The encoder takes over when nothing was kept for the text, or when the kept bytes are too
    // long for this field, as when 28 bytes read from a NAME go to a STAN of width 20.
    if (b.isEmpty() || b.size() > width) b = cp949::encode(cp949::cutToWidth(text, width));
    // Guards the copy and the zero fill below: a size above width would overrun the field and turn
    // the fill length into a huge size_t.
    if (b.size() > width) b.truncate(width);
    field[0] = static_cast<unsigned char>(b.size());
    std::memcpy(field + 1, b.constData(), size_t(b.size()));
    std::memset(field + 1 + b.size(), 0, size_t(width - b.size()));
}

void TextFieldWriter::write(size_t field, unsigned char *at, int width, std::string_view utf8)
{
    // The ASCII path leaves the remembered text alone, so a plain value between two equal Korean
    // ones does not cost a second conversion.
    if (isAscii(reinterpret_cast<const unsigned char *>(utf8.data()), int(utf8.size()))) {
        // WriteText's own path for a text of one byte a character.
        const int n = int(std::min<size_t>(utf8.size(), size_t(width)));
        at[0] = static_cast<unsigned char>(n);
        std::memcpy(at + 1, utf8.data(), size_t(n));
        std::memset(at + 1 + n, 0, size_t(width - n));
        return;
    }
    if (field >= last_.size()) last_.resize(field + 1);
    Last &last = last_[field];
    // A new entry has no bytes, so its size never equals width + 1 and the first use always
    // converts. The size test also catches a field index reused with another width. Bytes taken
    // from a DocumentTexts are remembered as they were at conversion and not looked up again.
    if (last.bytes.size() != size_t(width) + 1 || last.utf8 != utf8) {
        last.bytes.assign(size_t(width) + 1, 0);
        WriteText(last.bytes.data(), width, QString::fromUtf8(utf8.data(), qsizetype(utf8.size())));
        last.utf8.assign(utf8);
    }
    std::memcpy(at, last.bytes.data(), last.bytes.size());
}

namespace {

// The columns both records hold, in the order putBoqFields writes them,
// the MVE slot left to the caller.
std::vector<ColumnField> boqColumnFields(int shift, bool withMve)
{
    using F = ColumnField;
    // A column's position in this list is the index assignFields passes to its source, so a
    // fetched row must deliver its columns in this very order. These first fields lie before the
    // point where the change record grows, hence no shift.
    std::vector<F> f = {
        {"ACODE", F::Int32, kOffACODE}, {"BCODE", F::Int32, kOffBCODE}, {"SCODE", F::Int32, kOffSCODE},
        {"NAME", F::Text, kOffNAME, kWidthNAME}, {"STAN", F::Text, kOffSTAN, kWidthSTAN},
        {"UNIT", F::Text, kOffUNIT, kWidthUNIT}, {"ETC", F::Text, kOffETC, kWidthETC},
        {"NOADD", F::Text, kOffNOADD, kWidthNOADD},
    };
    static const char *const before[8] = {"INO", "PCST11", "PCST12", "LCST11", "LCST12", "SCST11", "SCST12", "CSTTAL"};
    for (int i = 0; i < 8; ++i) f.push_back({before[i], F::Money, kOffINO + 8 * i});
    // Only the names and indexes of the walk are wanted; this row's values are ignored.
    BoqRow none;
    // For LRT3, index 7, the offset is 256 + 56 = 312 in the BOQ record and 376 in the change
    // record.
    forEachRatio(none, [&](double, const char *name, int i) { f.push_back({name, F::Money, kOffRatios + shift + 8 * i}); });
    f.insert(f.end(), {
        {"NORT", F::Int32, kOffNORT + shift}, {"ICD1", F::Int32, kOffICD1 + shift},
        {"ICD2", F::Int32, kOffICD2 + shift}, {"ICD3", F::Int32, kOffICD3 + shift},
        {"PCSTA", F::Money, kOffPCSTA + shift}, {"PCSTB", F::Money, kOffPCSTB + shift},
        {"PCSTC", F::Money, kOffPCSTC + shift},
        {"PAGEA", F::Text, kOffPAGEA + shift, kWidthPage}, {"PAGEB", F::Text, kOffPAGEB + shift, kWidthPage},
        {"TAG", F::Text, kOffTAG + shift, 1}, {"ABFS", F::Text, kOffABFS + shift, 1},
    });
    // Leaving MVE out moves the later columns up by one: SUB has index 39 without it and 40 with
    // it. The slot itself then stays zero from the fill in assignFields.
    if (withMve) f.push_back({"MVE", F::Text, kOffMVE + shift, 1});
    f.insert(f.end(), {
        {"SUB", F::Flag, kOffSUB + shift}, {"RECV", F::Money, kOffRECV + shift},
        {"LRTE", F::Money, kOffLRTE + shift}, {"ODRF", F::Int32, kOffODRF + shift},
    });
    return f;
}

} // namespace

template <int Size, int Shift>
bool FileRecord<Size, Shift>::isHeader() const
{
    // The base class depends on Size and headerMarks has no using declaration, so the call needs
    // this-> to be found.
    return this->headerMarks(kOffTAG + Shift, kOffABFS + Shift);
}

template <int Size, int Shift>
bool FileRecord<Size, Shift>::textsFit() const
{
    struct Field { int offset, width; };
    const Field fields[] = {
        {kOffNAME, kWidthNAME}, {kOffSTAN, kWidthSTAN}, {kOffUNIT, kWidthUNIT},
        {kOffETC, kWidthETC}, {kOffNOADD, kWidthNOADD},
        {kOffPAGEA + Shift, kWidthPage}, {kOffPAGEB + Shift, kWidthPage}, {kOffSpare + Shift, kWidthPage},
        {kOffTAG + Shift, 1}, {kOffABFS + Shift, 1}, {kOffMVE + Shift, 1},
    };
    // Looks at length bytes only, not at the characters. It must be asked before the texts are
    // read, since ReadText silently shortens an overlong field. The spare string counts too,
    // although no row field is read from it.
    for (const Field &f : fields)
        if (bytes[f.offset] > f.width) return false;
    return true;
}

template <int Size, int Shift>
void FileRecord<Size, Shift>::putHeader(const QString &projectName, int rowCount)
{
    // Clearing first means that a reused record keeps nothing of its former row, and that gaps and
    // unused fields are zero on disk.
    bytes.fill(0);
    putText(kOffNAME, kWidthNAME, projectName);
    putText(kOffUNIT, kWidthUNIT, QString::fromLatin1(kHeaderVersion));
    putText(kOffTAG + Shift, 1, QStringLiteral("G"));
    putText(kOffABFS + Shift, 1, QStringLiteral("G"));
    // In a header the ODRF slot carries the row count, which headerRowCount() reads back from the
    // same place.
    putInt32(kOffODRF + Shift, rowCount);
}

template <int Size, int Shift>
bool FileRecord<Size, Shift>::putBoqFields(const BoqRow &row, const QString &mveSlot, EncodeError *error)
{
    bytes.fill(0);
    putInt32(kOffACODE, row.ACODE);
    putInt32(kOffBCODE, row.BCODE);
    putInt32(kOffSCODE, row.SCODE);
    putText(kOffNAME, kWidthNAME, row.NAME);
    putText(kOffSTAN, kWidthSTAN, row.STAN);
    putText(kOffUNIT, kWidthUNIT, row.UNIT);
    putText(kOffETC, kWidthETC, row.ETC);
    putText(kOffNOADD, kWidthNOADD, row.NOADD);

    const std::pair<double, const char *> before[8] = {
        {row.INO, "INO"}, {row.PCST11, "PCST11"}, {row.PCST12, "PCST12"}, {row.LCST11, "LCST11"},
        {row.LCST12, "LCST12"}, {row.SCST11, "SCST11"}, {row.SCST12, "SCST12"}, {row.CSTTAL, "CSTTAL"},
    };
    // After the first money value that fails, no further one is tried, so error names the first
    // failing column in writing order. Integers and texts are still written, but the record must
    // not be used when the result is false.
    bool ok = true;
    for (int i = 0; i < 8 && ok; ++i)
        ok = putMoney(kOffINO + 8 * i, before[i].first, before[i].second, error);
    forEachRatio(row, [&](double v, const char *name, int i) {
        // The walk cannot be stopped from inside, so the remaining ratios are passed over here.
        if (ok) ok = putMoney(kOffRatios + Shift + 8 * i, v, name, error);
    });
    putInt32(kOffNORT + Shift, row.NORT);
    putInt32(kOffICD1 + Shift, row.ICD1);
    putInt32(kOffICD2 + Shift, row.ICD2);
    putInt32(kOffICD3 + Shift, row.ICD3);
    ok = ok && putMoney(kOffPCSTA + Shift, row.PCSTA, "PCSTA", error)
         && putMoney(kOffPCSTB + Shift, row.PCSTB, "PCSTB", error)
         && putMoney(kOffPCSTC + Shift, row.PCSTC, "PCSTC", error);
    putText(kOffPAGEA + Shift, kWidthPage, row.PAGEA);
    putText(kOffPAGEB + Shift, kWidthPage, row.PAGEB);
    // The spare string stays empty: all zero.
    putText(kOffTAG + Shift, 1, row.TAG);
    putText(kOffABFS + Shift, 1, row.ABFS);
    putText(kOffMVE + Shift, 1, mveSlot);
    // Only exactly 1 sets the flag; 2 or -1 is stored as 0. The Flag case of assignFields follows
    // the same rule and has to stay in step.
    bytes[kOffSUB + Shift] = row.SUB == 1 ? 1 : 0;
    ok = ok && putMoney(kOffRECV + Shift, row.RECV, "RECV", error)
         && putMoney(kOffLRTE + Shift, row.LRTE, "LRTE", error);
    putInt32(kOffODRF + Shift, row.ODRF);
    // The two reserved integers and the gaps stay 0.
    return ok;
}

template <int Size, int Shift>
void FileRecord<Size, Shift>::getBoqFields(BoqRow &row) const
{
    // The inverse of WriteMoney: a raw 125000 comes back as 12.5.
    const auto money = [this](int offset) { return Money::fromRaw(moneyRawAt(offset)).toDouble(); };
    row.ACODE = int32At(kOffACODE);
    row.BCODE = int32At(kOffBCODE);
    row.SCODE = int32At(kOffSCODE);
    row.NAME = text(kOffNAME, kWidthNAME);
    row.STAN = text(kOffSTAN, kWidthSTAN);
    row.UNIT = text(kOffUNIT, kWidthUNIT);
    row.ETC = text(kOffETC, kWidthETC);
    row.NOADD = text(kOffNOADD, kWidthNOADD);
    // The order must match the array of the same name in putBoqFields, since position alone ties a
    // member to its offset.
    double *before[8] = {&row.INO, &row.PCST11, &row.PCST12, &row.LCST11,
                         &row.LCST12, &row.SCST11, &row.SCST12, &row.CSTTAL};
    for (int i = 0; i < 8; ++i) *before[i] = money(kOffINO + 8 * i);
    forEachRatio(row, [&](double &v, const char *, int i) { v = money(kOffRatios + Shift + 8 * i); });
    row.NORT = int32At(kOffNORT + Shift);
    row.ICD1 = int32At(kOffICD1 + Shift);
    row.ICD2 = int32At(kOffICD2 + Shift);
    row.ICD3 = int32At(kOffICD3 + Shift);
    row.PCSTA = money(kOffPCSTA + Shift);
    row.PCSTB = money(kOffPCSTB + Shift);
    row.PCSTC = money(kOffPCSTC + Shift);
    row.PAGEA = text(kOffPAGEA + Shift, kWidthPage);
    row.PAGEB = text(kOffPAGEB + Shift, kWidthPage);
    row.TAG = text(kOffTAG + Shift, 1);
    row.ABFS = text(kOffABFS + Shift, 1);
    // A mark never outlives the file: whatever the slot holds, rows come in
    // unmarked.
    row.MVE = QStringLiteral("F");
    // Reading is more lenient than writing: any nonzero byte counts as 1.
    row.SUB = bytes[kOffSUB + Shift] != 0 ? 1 : 0;
    row.RECV = money(kOffRECV + Shift);
    row.LRTE = money(kOffLRTE + Shift);
    row.ODRF = int32At(kOffODRF + Shift);
}

// The member templates are defined only in this source, so each size and shift in use has to be
// instantiated here, after the definitions.
template class FileRecord<448, 0>;
template class FileRecord<512, kChangeShift>;

} // namespace docrec

TBoqFileRec TBoqFileRec::header(const QString &projectName, int rowCount)
{
    TBoqFileRec rec;
    rec.putHeader(projectName, rowCount);
    return rec;
}

bool TBoqFileRec::assign(const BoqRow &row, const QString &mveSlot, docrec::EncodeError *error)
{
    return putBoqFields(row, mveSlot, error);
}

BoqRow TBoqFileRec::toRow() const
{
    BoqRow row;
    getBoqFields(row);
    return row;
}

const std::vector<docrec::ColumnField> &TBoqFileRec::columnFields()
{
    // Built on the first call and kept until the program ends, so callers may hold on to the
    // reference.
    static const std::vector<docrec::ColumnField> fields = docrec::boqColumnFields(0, false);
    return fields;
}

TChangeFileRec TChangeFileRec::header(const QString &projectName, int rowCount)
{
    TChangeFileRec rec;
    rec.putHeader(projectName, rowCount);
    return rec;
}

bool TChangeFileRec::assign(const ChangeRow &row, docrec::EncodeError *error)
{
    // A failure in the shared part returns before the after-change values are touched, which keeps
    // the column named in error.
    if (!putBoqFields(row, row.MVE, error)) return false;
    const std::pair<double, const char *> after[8] = {
        {row.CNO, "CNO"}, {row.PCTC11, "PCTC11"}, {row.PCTC12, "PCTC12"}, {row.LCTC11, "LCTC11"},
        {row.LCTC12, "LCTC12"}, {row.SCTC11, "SCTC11"}, {row.SCTC12, "SCTC12"}, {row.CTCTAL, "CTCTAL"},
    };
    // The eight values take bytes 256 to 319, exactly the room opened by the 64-byte shift; the
    // shifted ratios start at 320.
    for (int i = 0; i < 8; ++i)
        if (!putMoney(docrec::kOffCNO + 8 * i, after[i].first, after[i].second, error)) return false;
    return true;
}

ChangeRow TChangeFileRec::toRow() const
{
    ChangeRow row;
    // Fills the inherited part, with MVE set to "F" whatever the slot holds; the eight
    // after-change values are then read separately.
    getBoqFields(row);
    const auto money = [this](int offset) { return Money::fromRaw(moneyRawAt(offset)).toDouble(); };
    double *after[8] = {&row.CNO, &row.PCTC11, &row.PCTC12, &row.LCTC11,
                        &row.LCTC12, &row.SCTC11, &row.SCTC12, &row.CTCTAL};
    for (int i = 0; i < 8; ++i) *after[i] = money(docrec::kOffCNO + 8 * i);
    return row;
}

const std::vector<docrec::ColumnField> &TChangeFileRec::columnFields()
{
    static const std::vector<docrec::ColumnField> fields = [] {
        // The after-change columns come last in the list, from index 44, although their bytes lie
        // in the middle of the record. List order follows assign(), not the offsets.
        std::vector<docrec::ColumnField> f = docrec::boqColumnFields(docrec::kChangeShift, true);
        static const char *const after[8] = {"CNO", "PCTC11", "PCTC12", "LCTC11", "LCTC12", "SCTC11", "SCTC12", "CTCTAL"};
        for (int i = 0; i < 8; ++i) f.push_back({after[i], docrec::ColumnField::Money, docrec::kOffCNO + 8 * i});
        return f;
    }();
    return fields;
}

#pragma once
// The fixed-size records of the document files (".Jaxo", ".Cms") and of the
// transfer file TmPeople.Tmp.
//
// A record is kept as its raw bytes, exactly as it lies on disk, so a file is
// read and written without any re-layout and a record can be inspected field
// by field. Integers are little-endian; money is a signed 64-bit count of
// ten-thousandths; texts are short strings (a length byte, then the CP949
// bytes, zero-filled to the field's width); every byte no field fills is 0.
//
// The progress-payment module and the tree's branch copy read the same
// records, so the offsets below are a file format: never move a field.

#include "boq_row.h"
#include "work_document.h"

#include <QAnyStringView>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace docrec {

// Offsets shared by both records. The change record inserts its eight
// after-change values at 256, which moves every later field by 64 bytes.
inline constexpr int kOffACODE = 0, kOffBCODE = 4, kOffSCODE = 8;
inline constexpr int kOffNAME = 12, kOffSTAN = 43, kOffUNIT = 64, kOffETC = 69, kOffNOADD = 85;
inline constexpr int kWidthNAME = 30, kWidthSTAN = 20, kWidthUNIT = 4, kWidthETC = 15, kWidthNOADD = 100;
inline constexpr int kOffINO = 192;        // INO, PCST11 ... CSTTAL: 8 money values
inline constexpr int kChangeShift = 64;    // tail of the change record
inline constexpr int kOffCNO = 256;        // change record: CNO, PCTC11 ... CTCTAL
// Tail fields, at their place in the BOQ record.
inline constexpr int kOffRatios = 256;     // PRT1, LRT1, SRT1 ... PRT4, LRT4, SRT4
inline constexpr int kOffNORT = 352, kOffICD1 = 356, kOffICD2 = 360, kOffICD3 = 364;
inline constexpr int kOffPCSTA = 368, kOffPCSTB = 376, kOffPCSTC = 384;
inline constexpr int kOffPAGEA = 392, kOffPAGEB = 397, kOffSpare = 402;
inline constexpr int kWidthPage = 4;
inline constexpr int kOffTAG = 407, kOffABFS = 409, kOffMVE = 411, kOffSUB = 413;
inline constexpr int kOffRECV = 416, kOffLRTE = 424, kOffODRF = 432;

// The version text a header record carries.
inline constexpr char kHeaderVersion[] = "V1.7";

// What stops a row from being written: a money value that does not fit in
// the record's 64-bit ten-thousandths (or is not a number).
struct EncodeError {
    QString column;
    double value = 0;
};

// The field codec of every record file (the BOQ, change-BOQ and progress
// records): little-endian integers, money as ten-thousandths, short strings.
int32_t ReadInt32(const unsigned char *at);
int64_t ReadMoneyRaw(const unsigned char *at);
// A short string whose length byte is at `field`; a length past `width`
// (a damaged file) reads no further than the field. Bytes code page 949
// cannot read show as U+FFFD, and the text is kept with its bytes in the
// unreadable texts of the document being read (DocumentTexts).
QString ReadText(const unsigned char *field, int width);
void WriteInt32(unsigned char *at, int32_t value);
// False, with `error` filled, when the value has no 64-bit ten-thousandths form.
// The column's name becomes a string only then: a save writes millions.
bool WriteMoney(unsigned char *at, double value, QAnyStringView column, EncodeError *error);
// The text cut to `width` bytes (never inside a double-byte character),
// zero-filled to the width. A text ReadText could not read, still as it was
// read, gets back the bytes the document being written kept for it.
void WriteText(unsigned char *field, int width, const QString &text);
// The unreadable texts read into the document being read since the last
// call whose bytes cannot be kept, because the same text was also read from
// other bytes: a save writes them as the encoder gives them, "?" for what it
// cannot read.
QStringList TakeUnkeptTexts();

// How a record holds one column of the work table, for a writer that
// encodes a fetched row straight into a record (see FileRecord::assignFields).
struct ColumnField {
    enum Kind : unsigned char { Int32, Money, Text, Flag };
    const char *name;   // the column
    Kind kind;
    int offset;
    int width = 0;      // texts
};

// Writes texts given as UTF-8 bytes into record fields exactly as WriteText
// writes the same text as a QString. Each field remembers its last text
// beyond ASCII with the bytes it became: a document's units and standards
// repeat row after row, and one conversion serves them all.
class TextFieldWriter {
public:
    void write(size_t field, unsigned char *at, int width, std::string_view utf8);

private:
    struct Last {
        std::string utf8;
        std::vector<unsigned char> bytes;   // the field as written, length byte first
    };
    std::vector<Last> last_;
};

// The document whose records are read and written while one stands: the
// texts ReadText cannot read are kept in its unreadable texts, and WriteText
// gives them their bytes back. The innermost one counts; outside all of them
// an unreadable text is kept nowhere and written as the encoder gives it.
// Each document has its own, so a file of one never takes, nor spoils, the
// bytes of another's.
class DocumentTexts {
public:
    explicit DocumentTexts(WorkDocument &document) : DocumentTexts(document.unreadableTexts()) {}
    ~DocumentTexts();
    DocumentTexts(const DocumentTexts &) = delete;
    DocumentTexts &operator=(const DocumentTexts &) = delete;

private:
    friend class DocumentTextsRead;
    explicit DocumentTexts(UnreadableTexts &texts);
    void use(UnreadableTexts &texts);

    UnreadableTexts *previous_;
};

// A file read to become `document`: while one stands, texts read go to a
// memory of their own. adopt(), once the file read is the open document,
// makes it the document's, in place of the one of the document it
// replaces; without adopt() (the read failed, the open document stays) the
// document keeps what it had.
class DocumentTextsRead {
public:
    explicit DocumentTextsRead(WorkDocument &document) : document_(document), scope_(read_) {}
    DocumentTextsRead(const DocumentTextsRead &) = delete;
    DocumentTextsRead &operator=(const DocumentTextsRead &) = delete;
    void adopt();

private:
    WorkDocument &document_;
    UnreadableTexts read_;
    DocumentTexts scope_;
};

// A record as its raw bytes, with the codec at field offsets.
template <int Size>
class RecordBytes {
public:
    static constexpr int kSize = Size;

    std::array<unsigned char, Size> bytes{};

    const char *data() const { return reinterpret_cast<const char *>(bytes.data()); }
    char *data() { return reinterpret_cast<char *>(bytes.data()); }

    int32_t int32At(int offset) const { return ReadInt32(bytes.data() + offset); }
    int64_t moneyRawAt(int offset) const { return ReadMoneyRaw(bytes.data() + offset); }
    QString text(int offset, int width) const { return ReadText(bytes.data() + offset, width); }
    // Both one-character fields hold exactly "G" (the mark of a header).
    bool headerMarks(int tagOffset, int abfsOffset) const
    {
        const auto isG = [this](int at) { return bytes[size_t(at)] == 1 && bytes[size_t(at) + 1] == 'G'; };
        return isG(tagOffset) && isG(abfsOffset);
    }

protected:
    void putInt32(int offset, int32_t value) { WriteInt32(bytes.data() + offset, value); }
    bool putMoney(int offset, double value, QAnyStringView column, EncodeError *error)
    {
        return WriteMoney(bytes.data() + offset, value, column, error);
    }
    void putText(int offset, int width, const QString &text) { WriteText(bytes.data() + offset, width, text); }
};

// Common code of the two BOQ records; `Size` bytes, `Shift` the tail offset.
template <int Size, int Shift>
class FileRecord : public RecordBytes<Size> {
public:
    using Base = RecordBytes<Size>;
    using Base::bytes;
    using Base::int32At;
    using Base::moneyRawAt;
    using Base::text;

    // A header: TAG and ABFS are exactly "G". Position and version text are
    // never looked at.
    bool isHeader() const;
    // In a header: the project name and the number of row records.
    QString headerName() const { return text(kOffNAME, kWidthNAME); }
    int headerRowCount() const { return int32At(kOffODRF + Shift); }
    // The MVE slot as written: empty in documents, the copy kind of a branch
    // copy in the transfer file, the row's mark in change-BOQ records.
    QString mveSlot() const { return text(kOffMVE + Shift, 1); }
    // True when every length byte is within its field: a record of a
    // damaged or foreign file fails this.
    bool textsFit() const;

    // Fills every field from values given field by field in the order of
    // `fields` (the record's columnFields()): `src.int32(i)`, `src.money(i)`
    // (a double) and `src.text(i)` (UTF-8 bytes). The record then holds what
    // assign() writes for a row of the same values. False, with `error`
    // filled, when a money value cannot be stored.
    template <class Source>
    bool assignFields(const std::vector<ColumnField> &fields, const Source &src, TextFieldWriter &texts,
                      EncodeError *error)
    {
        bytes.fill(0);
        for (size_t i = 0; i < fields.size(); ++i) {
            const ColumnField &f = fields[i];
            unsigned char *at = bytes.data() + f.offset;
            switch (f.kind) {
            case ColumnField::Int32: WriteInt32(at, src.int32(i)); break;
            case ColumnField::Flag: *at = src.int32(i) == 1 ? 1 : 0; break;
            case ColumnField::Text: texts.write(i, at, f.width, src.text(i)); break;
            case ColumnField::Money:
                if (!WriteMoney(at, src.money(i), f.name, error)) return false;
                break;
            }
        }
        return true;
    }

protected:
    using Base::putInt32;
    using Base::putMoney;
    using Base::putText;
    void putHeader(const QString &projectName, int rowCount);
    bool putBoqFields(const BoqRow &row, const QString &mveSlot, EncodeError *error);
    void getBoqFields(BoqRow &row) const;
};

} // namespace docrec

// One BOQ row (NDTAIL) in a ".Jaxo" file or the transfer file: 448 bytes.
class TBoqFileRec : public docrec::FileRecord<448, 0> {
public:
    using Row = BoqRow;

    static TBoqFileRec header(const QString &projectName, int rowCount);
    // Fills every field from `row`; the MVE slot gets `mveSlot` (empty in a
    // document). False, with `error` filled, when a money value cannot be
    // stored; the record is then incomplete.
    bool assign(const BoqRow &row, const QString &mveSlot = QString(),
                docrec::EncodeError *error = nullptr);
    // The row the record holds, MVE "F" (a mark never survives a file).
    BoqRow toRow() const;
    // The columns a document's record holds, in the order assign() writes
    // them (the MVE slot stays empty in a document).
    static const std::vector<docrec::ColumnField> &columnFields();
};

// One change-BOQ row (NCHNUS) in a ".Cms" file or the transfer file: 512 bytes.
class TChangeFileRec : public docrec::FileRecord<512, docrec::kChangeShift> {
public:
    using Row = ChangeRow;

    static TChangeFileRec header(const QString &projectName, int rowCount);
    // Fills every field from `row`, the MVE slot with the row's MVE.
    bool assign(const ChangeRow &row, docrec::EncodeError *error = nullptr);
    // The record files' common form: a change record's slot is its row's MVE.
    bool assign(const ChangeRow &row, const QString &, docrec::EncodeError *error) { return assign(row, error); }
    ChangeRow toRow() const;
    // The columns the record holds, in the order assign() writes them.
    static const std::vector<docrec::ColumnField> &columnFields();
};

static_assert(sizeof(TBoqFileRec) == 448);
static_assert(sizeof(TChangeFileRec) == 512);

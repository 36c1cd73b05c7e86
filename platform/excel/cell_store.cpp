/*
 * Keeps each distinct cell format once under a number, and moves blocks of rows between memory and
 * one temporary file. Format changes work on those numbers and remember recent results, so a run
 * of equal cells costs one edit and then only lookups. Parking flattens a block into a byte buffer
 * and appends it to the file; reading fetches those bytes and rebuilds the rows. The records carry
 * no field names, so the writing and the reading code must list the same fields in the same order
 * and widths.
 */
#include "cell_store.h"

#include <QHash>

#include <cstring>
#include <functional>

namespace excel::detail {

namespace {

// The shifted copies of h make the result depend on the order of the calls, so one border on the
// left and the same border on top normally hash differently.
void mix(size_t &h, size_t v) { h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2); }

template <class T>
size_t hashOf(const std::optional<T> &v)
{
    // A set value gives an odd number and an unset one 0, so "not set" stays apart from a set
    // false or 0.
    return v ? std::hash<T>{}(*v) * 2 + 1 : 0;
}

// Plain values in and out of a byte buffer.
template <class T>
void put(char *&out, const T &v)
{
    std::memcpy(out, &v, sizeof v);
    out += sizeof v;
}

struct Reader {
    const char *p;
    const char *end;
    template <class T>
    T get()
    {
        T v{};
        // Checked before copying, so a record cut short throws instead of reading past the buffer.
        if (end - p < qsizetype(sizeof v)) throw ExcelError(QStringLiteral("임시 파일을 읽을 수 없습니다."));
        std::memcpy(&v, p, sizeof v);
        p += sizeof v;
        return v;
    }
};

} // namespace

size_t FormatHash::operator()(const CellFormat &f) const
{
    size_t h = f.fontName ? size_t(qHash(*f.fontName)) * 2 + 1 : 0;
    mix(h, hashOf(f.fontSize));
    mix(h, hashOf(f.bold));
    mix(h, hashOf(f.italic));
    mix(h, hashOf(f.fontColor));
    mix(h, hashOf(f.horizontalAlignment));
    mix(h, hashOf(f.verticalAlignment));
    mix(h, hashOf(f.interiorColor));
    for (const Border &b : f.borders) {
        mix(h, size_t(b.lineStyle));
        mix(h, size_t(b.weight));
        mix(h, size_t(b.color));
    }
    return h;
}

FormatTable::FormatTable() { id(CellFormat{}); }

unsigned FormatTable::id(const CellFormat &f)
{
    // The next number is only offered: for a known format emplace() leaves the map alone and the
    // old number is returned. The list grows exactly when the map does, which keeps list_[id] the
    // format of that number.
    const auto [it, made] = ids_.emplace(f, unsigned(list_.size()));
    if (made) list_.push_back(f);
    return it->second;
}

// The results are looked up in a short list: a change meets a handful of
// formats; one that meets many starts the list again now and then.
constexpr size_t kRemembered = 64;

unsigned FormatChange::operator()(unsigned id)
{
    for (const auto &[from, to] : made_)
        if (from == id) return to;
    // A copy, because id() may grow the list and move the formats in it.
    CellFormat f = table_.format(id);
    fn_(f);
    const unsigned to = table_.id(f);
    // Forgetting costs time only: the same format worked out again gets the same number.
    if (made_.size() == kRemembered) made_.clear();
    made_.emplace_back(id, to);
    return to;
}

unsigned BorderCopy::operator()(unsigned id, Edge edge, const Border &line)
{
    for (const Made &m : made_)
        if (m.from == id && m.edge == edge && m.line == line) return m.to;
    CellFormat f = table_.format(id);
    f.borders[edge] = line;
    const unsigned to = table_.id(f);
    if (made_.size() == kRemembered) made_.clear();
    made_.push_back({id, edge, line, to});
    return to;
}

CellStore::~CellStore()
{
    if (file_) std::fclose(file_);
}

void CellStore::park(CellBlock &b)
{
    if (b.parked) return;
    if (!file_) {
        file_ = std::tmpfile();
        if (!file_) throw ExcelError(QStringLiteral("임시 파일을 만들 수 없습니다."));
    }
    // Sized first and filled in place: a block holds thousands of cells.
    constexpr size_t kRowHead = 2 * sizeof(qint32);
    // Column, format, decimals and text length, then two bytes and the number: 26 bytes. A row
    // holding one cell with three characters takes 8 + 26 + 6 = 40. The sum must match the put()
    // calls below, which do not check for room.
    constexpr size_t kCellHead = 4 * sizeof(qint32) + 2 * sizeof(quint8) + sizeof(double);
    size_t bytes = 0;
    for (const RowCells &row : b.rows) {
        if (row.empty()) continue;
        bytes += kRowHead;
        for (const auto &cell : row) bytes += kCellHead + size_t(cell.second.value.text.size()) * 2;
    }
    buffer_.resize(qsizetype(bytes));
    char *out = buffer_.data();
    for (size_t i = 0; i < b.rows.size(); ++i) {
        const RowCells &row = b.rows[i];
        if (row.empty()) continue;
        put(out, qint32(i));
        put(out, qint32(row.size()));
        for (const auto &[column, c] : row) {
            put(out, qint32(column));
            put(out, quint32(c.format));
            put(out, quint8(c.value.kind));
            put(out, quint8(c.value.thousands));
            put(out, qint32(c.value.decimals));
            put(out, c.value.number);
            put(out, qint32(c.value.text.size()));
            const size_t text = size_t(c.value.text.size()) * 2;
            if (text > 0) std::memcpy(out, c.value.text.utf16(), text);
            out += text;
        }
    }
    // A read may have moved the position, and C asks for a seek between reading and writing one
    // stream.
    if (std::fseek(file_, 0, SEEK_END) != 0
        || std::fwrite(buffer_.constData(), 1, size_t(buffer_.size()), file_) != size_t(buffer_.size()))
        throw ExcelError(QStringLiteral("임시 파일에 쓸 수 없습니다."));
    // Changed only after the write succeeded, so a failure leaves the block's rows in memory.
    b.offset = end_;
    b.size = buffer_.size();
    end_ += buffer_.size();
    resident_ -= b.cells;
    // Swapping with an empty vector gives the memory back; clear() would keep the capacity.
    std::vector<RowCells>().swap(b.rows);
    b.parked = true;
}

QByteArray CellStore::load(const CellBlock &b)
{
    QByteArray data(qsizetype(b.size), Qt::Uninitialized);
    if (b.size > 0
        && (std::fflush(file_) != 0 || std::fseek(file_, long(b.offset), SEEK_SET) != 0
            || std::fread(data.data(), 1, size_t(b.size), file_) != size_t(b.size)))
        throw ExcelError(QStringLiteral("임시 파일을 읽을 수 없습니다."));
    return data;
}

std::vector<RowCells> CellStore::read(const CellBlock &b)
{
    const QByteArray data = load(b);
    std::vector<RowCells> rows(size_t(CellBlock::kRows));
    Reader in{data.constData(), data.constData() + data.size()};
    while (in.p < in.end) {
        const qint32 index = in.get<qint32>();
        const qint32 count = in.get<qint32>();
        // The row index is checked before it is used to reach into rows.
        if (index < 0 || index >= CellBlock::kRows || count < 0)
            throw ExcelError(QStringLiteral("임시 파일을 읽을 수 없습니다."));
        RowCells &row = rows[size_t(index)];
        row.reserve(size_t(count));
        for (qint32 k = 0; k < count; ++k) {
            const int column = in.get<qint32>();
            SheetCell c;
            c.format = in.get<quint32>();
            c.value.kind = CellValue::Kind(in.get<quint8>());
            c.value.thousands = in.get<quint8>() != 0;
            c.value.decimals = in.get<qint32>();
            c.value.number = in.get<double>();
            const qint32 length = in.get<qint32>();
            if (length < 0 || in.end - in.p < qsizetype(length) * 2)
                throw ExcelError(QStringLiteral("임시 파일을 읽을 수 없습니다."));
            c.value.text = QString(length, Qt::Uninitialized);
            std::memcpy(c.value.text.data(), in.p, size_t(length) * 2);
            in.p += qsizetype(length) * 2;
            // Cells were written in column order and are appended in that order, so the row stays
            // sorted for binary search.
            row.emplace_back(column, std::move(c));
        }
    }
    return rows;
}

void CellStore::unpark(CellBlock &b)
{
    if (!b.parked) return;
    // Read first: if it throws, the block still counts as parked.
    b.rows = read(b);
    b.parked = false;
    resident_ += b.cells;
}

} // namespace excel::detail

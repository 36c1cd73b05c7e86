#pragma once
// Where a workbook's cells wait while an export fills it: the blocks of rows
// not used lately are written to one temporary file and read back when the
// export comes back to them or when the workbook is written. Formats are
// kept once per workbook and cells refer to them by number.

#include "excel.h"

#include <cstdio>
#include <functional>
#include <unordered_map>
#include <vector>

namespace excel::detail {

struct FormatHash {
    size_t operator()(const CellFormat &f) const;
};

// Every distinct format of a workbook, numbered from 0 (the default format).
class FormatTable {
public:
    FormatTable();
    unsigned id(const CellFormat &f);
    const CellFormat &format(unsigned id) const { return list_[id]; }

private:
    std::vector<CellFormat> list_;
    std::unordered_map<CellFormat, unsigned, FormatHash> ids_;
};

// One change of formats (a font, a colour, a side of a border) over many
// cells: a change meets few distinct formats, so each one's result is
// worked out once.
class FormatChange {
public:
    FormatChange(FormatTable &table, std::function<void(CellFormat &)> fn) : table_(table), fn_(std::move(fn)) {}
    unsigned operator()(unsigned id);

private:
    FormatTable &table_;
    std::function<void(CellFormat &)> fn_;
    std::vector<std::pair<unsigned, unsigned>> made_;   // from, to
};

// Gives a format one side's line, for the facing sides of neighbours.
class BorderCopy {
public:
    explicit BorderCopy(FormatTable &table) : table_(table) {}
    unsigned operator()(unsigned id, Edge edge, const Border &line);

private:
    struct Made {
        unsigned from;
        Edge edge;
        Border line;
        unsigned to;
    };
    FormatTable &table_;
    std::vector<Made> made_;
};

class CellStore {
public:
    // Cells kept in memory before blocks are parked; a quarter more is freed
    // each time, so parking happens in batches.
    static constexpr size_t kBudget = size_t(1) << 17;

    CellStore() = default;
    ~CellStore();
    CellStore(const CellStore &) = delete;
    CellStore &operator=(const CellStore &) = delete;

    unsigned long long tick() { return ++clock_; }
    bool overBudget() const { return resident_ > kBudget; }
    size_t resident() const { return resident_; }
    void added(size_t cells) { resident_ += cells; }

    // Writes the block to the file and frees its rows; throws ExcelError.
    void park(CellBlock &b);
    // Brings a parked block back into memory; throws ExcelError.
    void unpark(CellBlock &b);
    // The rows of a parked block, read without bringing it back.
    std::vector<RowCells> read(const CellBlock &b);

    FormatTable &formats() { return formats_; }

private:
    QByteArray load(const CellBlock &b);
    FILE *file_ = nullptr;
    long long end_ = 0;
    size_t resident_ = 0;
    unsigned long long clock_ = 0;
    FormatTable formats_;
    QByteArray buffer_;
};

} // namespace excel::detail

// Writing a workbook of the model as an .xlsx file, row after row: the
// library runs in its constant-memory mode, where each row is written out as
// soon as the next one starts, so writing costs the same memory for any size
// of workbook.

#include "excel.h"

#include "cell_store.h"

#include <QFile>

#include <xlsxwriter.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

namespace excel {

namespace {

lxw_color_t lxwColor(int color)
{
    const uint32_t r = uint32_t(color) & 0xFF, g = (uint32_t(color) >> 8) & 0xFF,
                   b = (uint32_t(color) >> 16) & 0xFF;
    const uint32_t rgb = (r << 16) | (g << 8) | b;
    // Zero is "automatic" to the library; black has its own value.
    return rgb == 0 ? lxw_color_t(LXW_COLOR_BLACK) : lxw_color_t(rgb);
}

uint8_t lxwBorder(const Border &b)
{
    const bool medium = b.weight == xlMedium, thick = b.weight == xlThick;
    switch (b.lineStyle) {
    case xlLineStyleNone: return LXW_BORDER_NONE;
    case xlDash: return medium || thick ? LXW_BORDER_MEDIUM_DASHED : LXW_BORDER_DASHED;
    case xlDot: return LXW_BORDER_DOTTED;
    case xlDouble: return LXW_BORDER_DOUBLE;
    case xlDashDot: return medium || thick ? LXW_BORDER_MEDIUM_DASH_DOT : LXW_BORDER_DASH_DOT;
    case xlDashDotDot: return medium || thick ? LXW_BORDER_MEDIUM_DASH_DOT_DOT : LXW_BORDER_DASH_DOT_DOT;
    case xlSlantDashDot: return LXW_BORDER_SLANT_DASH_DOT;
    default:
        if (b.weight == xlHairline) return LXW_BORDER_HAIR;
        if (medium) return LXW_BORDER_MEDIUM;
        if (thick) return LXW_BORDER_THICK;
        return LXW_BORDER_THIN;
    }
}

uint8_t lxwHorizontal(int a)
{
    switch (a) {
    case xlCenter: return LXW_ALIGN_CENTER;
    case xlLeft: return LXW_ALIGN_LEFT;
    case xlRight: return LXW_ALIGN_RIGHT;
    default: return LXW_ALIGN_NONE;
    }
}

uint8_t lxwVertical(int a)
{
    switch (a) {
    case xlCenter: return LXW_ALIGN_VERTICAL_CENTER;
    case xlTop: return LXW_ALIGN_VERTICAL_TOP;
    case xlBottom: return LXW_ALIGN_VERTICAL_BOTTOM;
    default: return LXW_ALIGN_NONE;
    }
}

// One library format per distinct look, made on first use; looks are
// known by their number in the workbook's format table.
class Formats {
public:
    Formats(lxw_workbook *wb, detail::FormatTable &table) : wb_(wb), table_(table) {}

    lxw_format *get(const CellFormat &f) { return get(table_.id(f)); }

    lxw_format *get(unsigned id, const CellValue &v = {})
    {
        // A number entered with separators shows them, with its decimals.
        const unsigned shown = v.kind == CellValue::Kind::Number && v.thousands ? unsigned(v.decimals) + 1 : 0;
        const unsigned long long key = (static_cast<unsigned long long>(id) << 32) | shown;
        if (auto it = made_.find(key); it != made_.end()) return it->second;
        lxw_format *x = make(table_.format(id), shown);
        made_.emplace(key, x);
        return x;
    }

private:
    lxw_format *make(const CellFormat &f, unsigned shown)
    {
        if (f == CellFormat{} && shown == 0) return nullptr;
        lxw_format *x = workbook_add_format(wb_);
        if (f.fontName) format_set_font_name(x, f.fontName->toUtf8().constData());
        if (f.fontSize) format_set_font_size(x, *f.fontSize);
        if (f.bold.value_or(false)) format_set_bold(x);
        if (f.italic.value_or(false)) format_set_italic(x);
        if (f.fontColor) format_set_font_color(x, lxwColor(*f.fontColor));
        if (f.horizontalAlignment) format_set_align(x, lxwHorizontal(*f.horizontalAlignment));
        if (f.verticalAlignment) format_set_align(x, lxwVertical(*f.verticalAlignment));
        if (f.interiorColor) {
            format_set_pattern(x, LXW_PATTERN_SOLID);
            format_set_bg_color(x, lxwColor(*f.interiorColor));
        }
        const Border &l = f.borders[EdgeLeft], &t = f.borders[EdgeTop], &r = f.borders[EdgeRight],
                     &b = f.borders[EdgeBottom];
        if (l.visible()) { format_set_left(x, lxwBorder(l)); format_set_left_color(x, lxwColor(l.color)); }
        if (t.visible()) { format_set_top(x, lxwBorder(t)); format_set_top_color(x, lxwColor(t.color)); }
        if (r.visible()) { format_set_right(x, lxwBorder(r)); format_set_right_color(x, lxwColor(r.color)); }
        if (b.visible()) { format_set_bottom(x, lxwBorder(b)); format_set_bottom_color(x, lxwColor(b.color)); }
        if (shown > 0) {
            const int decimals = int(shown) - 1;
            const QString code = decimals > 0 ? QStringLiteral("#,##0.") + QString(decimals, u'0') : QStringLiteral("#,##0");
            format_set_num_format(x, code.toUtf8().constData());
        }
        return x;
    }

    lxw_workbook *wb_;
    detail::FormatTable &table_;
    std::unordered_map<unsigned long long, lxw_format *> made_;
};

// In its constant-memory mode the library keeps each sheet's rows in a
// temporary file of its own, open until the workbook is closed: a workbook
// of thousands of sheets would need more open files than a process may
// have. The rows of every sheet go into one shared file instead, each sheet
// into its own stretch of it; the sheets are written one after the other.
class SheetData {
public:
    SheetData() = default;
    ~SheetData()
    {
        for (const auto &p : parts_)
            if (!p->closed) std::fclose(p->stream);   // sheets without rows: the library leaves them open
        for (const auto &p : ready_) std::fclose(p->stream);
        if (shared_) std::fclose(shared_);
    }
    SheetData(const SheetData &) = delete;
    SheetData &operator=(const SheetData &) = delete;

    // Before the first sheet: the streams of `sheets` sheets made at once,
    // the last sheet's first. The C library keeps every open stream in one
    // list, newest first, and closing one walks the list to it; the sheets'
    // streams are closed first to last, so each is then found at the front.
    void prepare(int sheets)
    {
#if defined(__GLIBC__)
        for (int i = 0; i < sheets; ++i) {
            std::unique_ptr<Part> part = open();
            if (!part) break;
            ready_.push_back(std::move(part));
        }
#else
        (void)sheets;
#endif
    }

    // Right after the sheet was added, before anything is written to it.
    void adopt(lxw_worksheet *ws)
    {
#if defined(__GLIBC__)
        if (!ws->optimize_tmpfile || failed_) return;
        std::unique_ptr<Part> part;
        if (!ready_.empty()) {
            part = std::move(ready_.back());
            ready_.pop_back();
        } else {
            part = open();
        }
        if (!part) return;   // the library's own files then
        part->start = part->end = end_;
        std::fclose(ws->optimize_tmpfile);
        ws->optimize_tmpfile = part->stream;
        ws->file = part->stream;
        current_ = part.get();
        parts_.push_back(std::move(part));
#else
        (void)ws;
#endif
    }

    // After the sheet's last row: the row still held is written out, so the
    // next sheet's rows start where this sheet's end.
    void finish(lxw_worksheet *ws)
    {
        lxw_worksheet_write_single_row(ws);
        if (ws->optimize_tmpfile && std::fflush(ws->optimize_tmpfile) != 0) failed_ = true;
    }

    // After the sheet's columns, when nothing more is written to it.
    static void release(lxw_worksheet *ws)
    {
        // What the library needs only while cells are written: the row's
        // cells by column and every column's format (a column range to the
        // sheet's end makes it 16,384 entries). Kept for every sheet until the
        // workbook is closed, they would cost hundreds of kilobytes a sheet.
        std::free(ws->array);
        ws->array = nullptr;
        std::free(ws->col_formats);
        ws->col_formats = nullptr;
        ws->col_formats_max = 0;
    }

    bool ok() const { return !failed_; }

private:
    struct Part;

#if defined(__GLIBC__)
    // A stream over a stretch of the shared file, not yet given a sheet.
    std::unique_ptr<Part> open()
    {
        if (failed_ || (!shared_ && !(shared_ = std::tmpfile()))) return nullptr;
        auto part = std::make_unique<Part>();
        part->owner = this;
        cookie_io_functions_t io{&Part::read, &Part::write, &Part::seek, &Part::close};
        FILE *stream = fopencookie(part.get(), "w+", io);
        if (!stream) return nullptr;
        // One buffer serves every sheet's stream: a stream is used only
        // while its sheet is written (and flushed when it is done) or read
        // back when the workbook is closed, one sheet after the other.
        std::setvbuf(stream, buffer_.data(), _IOFBF, buffer_.size());
        part->stream = stream;
        return part;
    }
#endif

    struct Part {
        SheetData *owner = nullptr;
        FILE *stream = nullptr;
        long long start = 0, end = 0, pos = 0;
        bool closed = false;

        static ssize_t write(void *cookie, const char *data, size_t size)
        {
            Part *p = static_cast<Part *>(cookie);
            SheetData &d = *p->owner;
            // Only the sheet being written may grow: its stretch is the file's end.
            if (d.current_ != p || p->end != d.end_
                || fseeko(d.shared_, off_t(p->end), SEEK_SET) != 0
                || std::fwrite(data, 1, size, d.shared_) != size) {
                d.failed_ = true;
                return 0;
            }
            p->end += qint64(size);
            d.end_ = p->end;
            return ssize_t(size);
        }

        static ssize_t read(void *cookie, char *data, size_t size)
        {
            Part *p = static_cast<Part *>(cookie);
            SheetData &d = *p->owner;
            const long long left = p->end - (p->start + p->pos);
            const size_t n = size_t(std::max(0LL, std::min(left, static_cast<long long>(size))));
            if (n == 0) return 0;
            if (fseeko(d.shared_, off_t(p->start + p->pos), SEEK_SET) != 0) {
                d.failed_ = true;
                return -1;
            }
            const size_t got = std::fread(data, 1, n, d.shared_);
            if (got != n) d.failed_ = true;
            p->pos += qint64(got);
            return ssize_t(got);
        }

        static int seek(void *cookie, off64_t *offset, int whence)
        {
            Part *p = static_cast<Part *>(cookie);
            const long long length = p->end - p->start;
            long long to = *offset;
            if (whence == SEEK_CUR) to += p->pos;
            else if (whence == SEEK_END) to += length;
            if (to < 0) return -1;
            p->pos = to;
            *offset = off64_t(to);
            return 0;
        }

        static int close(void *cookie)
        {
            static_cast<Part *>(cookie)->closed = true;
            return 0;
        }
    };

    FILE *shared_ = nullptr;
    std::vector<char> buffer_ = std::vector<char>(size_t(64) * 1024);
    long long end_ = 0;
    bool failed_ = false;
    std::vector<std::unique_ptr<Part>> parts_;   // given to sheets, in their order
    std::vector<std::unique_ptr<Part>> ready_;   // made ahead, the next sheet's last
    Part *current_ = nullptr;                    // the sheet being written
};

void check(lxw_error e, const QString &what)
{
    if (e != LXW_NO_ERROR)
        throw ExcelError(QStringLiteral("%1: %2").arg(what, QString::fromUtf8(lxw_strerror(e))));
}

double inches(std::optional<double> points) { return points ? *points / 72.0 : -1; }

void writeSheet(lxw_workbook *wb, Formats &formats, SheetData &sheetData, const Worksheet &s, bool active)
{
    lxw_worksheet *ws = workbook_add_worksheet(wb, s.name().toUtf8().constData());
    if (!ws) throw ExcelError(QStringLiteral("시트를 만들 수 없습니다: %1").arg(s.name()));
    sheetData.adopt(ws);

    const PageSetup &p = s.pageSetup();
    if (p.orientation == xlLandscape) worksheet_set_landscape(ws);
    if (p.orientation == xlPortrait) worksheet_set_portrait(ws);
    if (p.paperSize) worksheet_set_paper(ws, uint8_t(*p.paperSize));
    if (p.topMargin || p.bottomMargin || p.leftMargin || p.rightMargin)
        worksheet_set_margins(ws, inches(p.leftMargin), inches(p.rightMargin), inches(p.topMargin),
                              inches(p.bottomMargin));

    if (s.defaultRowHeight()) worksheet_set_default_row(ws, *s.defaultRowHeight(), LXW_FALSE);

    // Columns in runs of the same width and format; past the last column
    // with a format or width of its own, one run to the sheet's end.
    auto widthOf = [&](int c) { return s.columnWidth(c).value_or(LXW_DEF_COL_WIDTH); };
    auto formatOf = [&](int c) -> const CellFormat & {
        const auto it = s.columnFormats().find(c);
        return it != s.columnFormats().end() ? it->second : s.allColumnsFormat();
    };
    auto setColumns = [&](int first, int last, double w, const CellFormat &f) {
        if (w != LXW_DEF_COL_WIDTH || !(f == CellFormat{}))
            check(worksheet_set_column(ws, lxw_col_t(first - 1), lxw_col_t(last - 1), w, formats.get(f)), s.name());
    };
    int last = 0;
    if (!s.columnFormats().empty()) last = std::max(last, s.columnFormats().rbegin()->first);
    if (!s.columnWidths().empty()) last = std::max(last, s.columnWidths().rbegin()->first);
    for (int c = 1; c <= last;) {
        const double w = widthOf(c);
        const CellFormat &f = formatOf(c);
        int e = c;
        while (e < last && widthOf(e + 1) == w && formatOf(e + 1) == f) ++e;
        setColumns(c, e, w, f);
        c = e + 1;
    }
    // The run to the sheet's end is set after the rows: set before, it
    // would make the library look through every column of the sheet for
    // each row it writes. Until then a cell there without a look of its
    // own is given the run's look, as the library would.
    lxw_format *tailFormat = last < kMaxColumns ? formats.get(s.allColumnsFormat()) : nullptr;

    // Merges are registered before any row: without a format the library
    // writes none of their cells. Their cells follow with the rows, each in
    // the look of the merge's first cell unless the cell has a value or a
    // look of its own, as when the whole sheet was kept in memory.
    std::vector<Area> merges = s.merges();
    std::sort(merges.begin(), merges.end(), [](const Area &a, const Area &b) { return a.row1 < b.row1; });
    for (const Area &m : merges)
        check(worksheet_merge_range(ws, lxw_row_t(m.row1 - 1), lxw_col_t(m.col1 - 1), lxw_row_t(m.row2 - 1),
                                    lxw_col_t(m.col2 - 1), "", nullptr),
              s.name());
    std::vector<lxw_format *> mergeFormats(merges.size(), nullptr);

    // Rows without cells that still show something: a height of their own
    // or a part of a merge.
    std::vector<int> extraRows;
    for (const auto &[row, h] : s.rowHeights()) extraRows.push_back(row);
    for (const Area &m : merges)
        for (int r = m.row1; r <= m.row2; ++r) extraRows.push_back(r);
    std::sort(extraRows.begin(), extraRows.end());
    extraRows.erase(std::unique(extraRows.begin(), extraRows.end()), extraRows.end());

    size_t nextMerge = 0;
    std::vector<size_t> openMerges;
    const RowCells none;
    auto writeRow = [&](int row, const RowCells &cells) {
        const lxw_row_t r = lxw_row_t(row - 1);
        if (const auto h = s.rowHeights().find(row); h != s.rowHeights().end())
            check(worksheet_set_row(ws, r, h->second, nullptr), s.name());
        // A merge opens at its first row, where its first cell's look is known.
        for (; nextMerge < merges.size() && merges[nextMerge].row1 <= row; ++nextMerge) {
            const int first = merges[nextMerge].col1;
            const auto it = std::lower_bound(cells.begin(), cells.end(), first,
                                             [](const std::pair<int, SheetCell> &c, int col) { return c.first < col; });
            const auto column = s.columnFormats().find(first);
            mergeFormats[nextMerge] = it != cells.end() && it->first == first ? formats.get(it->second.format)
                                      : formats.get(column != s.columnFormats().end() ? column->second
                                                                                      : s.allColumnsFormat());
            openMerges.push_back(nextMerge);
        }
        std::erase_if(openMerges, [&](size_t i) { return merges[i].row2 < row; });
        for (size_t i : openMerges) {
            if (!mergeFormats[i]) continue;
            for (int c = merges[i].col1; c <= merges[i].col2; ++c)
                check(worksheet_write_blank(ws, r, lxw_col_t(c - 1), mergeFormats[i]), s.name());
        }
        for (const auto &[column, cell] : cells) {
            const lxw_col_t c = lxw_col_t(column - 1);
            lxw_format *f = formats.get(cell.format, cell.value);
            if (!f && column > last && cell.value.kind != CellValue::Kind::Empty) f = tailFormat;
            switch (cell.value.kind) {
            case CellValue::Kind::Text:
                check(worksheet_write_string(ws, r, c, cell.value.text.toUtf8().constData(), f), s.name());
                break;
            case CellValue::Kind::Number:
                check(worksheet_write_number(ws, r, c, cell.value.number, f), s.name());
                break;
            case CellValue::Kind::Empty:
                if (f) check(worksheet_write_blank(ws, r, c, f), s.name());
                break;
            }
        }
    };
    size_t nextExtra = 0;
    s.forEachRow([&](int row, const RowCells &cells) {
        for (; nextExtra < extraRows.size() && extraRows[nextExtra] <= row; ++nextExtra)
            if (extraRows[nextExtra] < row) writeRow(extraRows[nextExtra], none);
        writeRow(row, cells);
    });
    for (; nextExtra < extraRows.size(); ++nextExtra) writeRow(extraRows[nextExtra], none);
    sheetData.finish(ws);
    if (last < kMaxColumns) setColumns(last + 1, kMaxColumns, LXW_DEF_COL_WIDTH, s.allColumnsFormat());
    sheetData.release(ws);

    if (active) {
        worksheet_activate(ws);
        const Area sel = s.selection();
        if (sel.row1 != 1 || sel.col1 != 1 || sel.row2 != 1 || sel.col2 != 1)
            worksheet_set_selection(ws, lxw_row_t(sel.row1 - 1), lxw_col_t(sel.col1 - 1),
                                    lxw_row_t(std::min(sel.row2, kMaxRows) - 1),
                                    lxw_col_t(std::min(sel.col2, kMaxColumns) - 1));
    }
}

} // namespace

void Workbook::saveAs(const QString &path) const
{
    const QByteArray name = QFile::encodeName(path);
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    lxw_workbook *wb = workbook_new_opt(name.constData(), &options);
    if (!wb) throw ExcelError(QStringLiteral("통합 문서 파일을 만들 수 없습니다: %1").arg(path));
    SheetData sheetData;
    try {
        Formats formats(wb, store().formats());
        sheetData.prepare(count());
        for (int i = 1; i <= count(); ++i) writeSheet(wb, formats, sheetData, sheet(i), i == activeIndex());
    } catch (...) {
        workbook_close(wb);
        QFile::remove(path);
        throw;
    }
    const lxw_error closed = workbook_close(wb);
    if (closed != LXW_NO_ERROR || !sheetData.ok()) QFile::remove(path);
    check(closed, QStringLiteral("통합 문서 파일을 저장할 수 없습니다"));
    if (!sheetData.ok()) throw ExcelError(QStringLiteral("통합 문서 파일을 저장할 수 없습니다: 임시 파일"));
}

} // namespace excel

#pragma once
// Our own small spreadsheet application with the object model the exporters
// drive: an application with workbooks, worksheets, cells and ranges by
// address or by row and column, values, fonts, fills, alignment, merges,
// borders, column widths, row heights and the page set-up.
//
// While an export fills a workbook, the rows it worked on last stay in
// memory and the others wait in a temporary file, so a workbook of any size
// costs a bounded amount of memory; an export may still go back to any cell.
// Release() writes the workbook as an .xlsx file with a unique name into the
// output folder, row after row, and hands it to the desktop, which opens it
// for the user; that is how a finished export leaves its workbook open.
//
// Numeric arguments use the published values of the spreadsheet object model
// (alignment -4108 centred, border item -4107 bottom, weight 1 hairline, ...),
// so exporters read like the automation calls they stand for. Colours are
// that model's integers: red + green * 256 + blue * 65536.

#include "user_facing_error.h"

#include <QHash>
#include <QString>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

namespace excel {

// ---- Published constants ------------------------------------------------------

constexpr int xlCenter = -4108;
constexpr int xlLeft = -4131;
constexpr int xlRight = -4152;
constexpr int xlTop = -4160;
constexpr int xlBottom = -4107;
constexpr int xlGeneral = 1;

constexpr int xlContinuous = 1;
constexpr int xlDash = -4115;
constexpr int xlDot = -4118;
constexpr int xlDouble = -4119;
constexpr int xlDashDot = 4;
constexpr int xlDashDotDot = 5;
constexpr int xlSlantDashDot = 13;
constexpr int xlLineStyleNone = -4142;

constexpr int xlHairline = 1;
constexpr int xlThin = 2;
constexpr int xlMedium = -4138;
constexpr int xlThick = 4;

// Border items: the legacy items xlLeft, xlTop, xlRight and xlBottom act on
// that side of every cell of a range; the edge items only on the range's
// outline, the inside items only between its cells.
constexpr int xlEdgeLeft = 7;
constexpr int xlEdgeTop = 8;
constexpr int xlEdgeBottom = 9;
constexpr int xlEdgeRight = 10;
constexpr int xlInsideVertical = 11;
constexpr int xlInsideHorizontal = 12;

constexpr int xlPortrait = 1;
constexpr int xlLandscape = 2;
constexpr int xlPaperA4 = 9;

constexpr int kMaxRows = 1048576;
constexpr int kMaxColumns = 16384;

constexpr int RGB(int r, int g, int b) { return r + g * 256 + b * 65536; }

// A call the application refuses (a bad address, a sheet name it does not
// accept, a sheet that does not exist, an output file it cannot make). Its
// text is the one the user reads.
class ExcelError : public UserFacingError {
public:
    explicit ExcelError(const QString &message);
    QString message() const { return text(); }
};

// ---- Cell formats -------------------------------------------------------------

enum Edge { EdgeLeft = 0, EdgeTop = 1, EdgeRight = 2, EdgeBottom = 3 };

struct Border {
    int lineStyle = xlLineStyleNone;
    int weight = xlThin;
    int color = 0;
    bool visible() const { return lineStyle != xlLineStyleNone; }
    bool operator==(const Border &) const = default;
};

// Unset members keep the workbook's defaults.
struct CellFormat {
    std::optional<QString> fontName;
    std::optional<double> fontSize;
    std::optional<bool> bold;
    std::optional<bool> italic;
    std::optional<int> fontColor;
    std::optional<int> horizontalAlignment;
    std::optional<int> verticalAlignment;
    std::optional<int> interiorColor;
    std::array<Border, 4> borders{};   // by Edge
    bool operator==(const CellFormat &) const = default;
};

// A cell's content as the application keeps it after converting what was
// entered: a leading apostrophe keeps the rest as text; a plain number, also
// with blanks around it and thousands separators, becomes a number.
struct CellValue {
    enum class Kind { Empty, Text, Number };
    Kind kind = Kind::Empty;
    QString text;          // the text, or the number as it was entered
    double number = 0;
    bool thousands = false; // entered with separators: shown the same way
    int decimals = 0;       // decimals entered, for the shown format
    bool operator==(const CellValue &) const = default;
};
CellValue ConvertEntry(const QString &entered);

// A rectangle of cells, 1-based and inclusive.
struct Area {
    int row1 = 1, col1 = 1, row2 = 1, col2 = 1;
    bool wholeColumns() const { return row1 == 1 && row2 == kMaxRows; }
    bool allColumns() const { return wholeColumns() && col1 == 1 && col2 == kMaxColumns; }
    bool operator==(const Area &) const = default;
};
// "B2", "$B$2", "B1:I1", "A:C" (whole columns); throws ExcelError.
Area ParseAddress(const QString &address);
// Column letters: 1 "A", 27 "AA"; 0 for text that is not a column.
QString ColumnLetters(int column);
int ColumnNumber(const QString &letters);

struct PageSetup {
    std::optional<int> orientation;   // xlPortrait / xlLandscape
    std::optional<int> paperSize;     // xlPaperA4, ...
    // Margins in points.
    std::optional<double> topMargin, bottomMargin, leftMargin, rightMargin;
    bool operator==(const PageSetup &) const = default;
};

class Workbook;
class Worksheet;
class Range;

// ---- Cell storage -----------------------------------------------------------------

// A cell that was made: its value and the number of the format it shows
// in its workbook's table of formats (Workbook::format).
struct SheetCell {
    CellValue value;
    unsigned format = 0;
};
// The cells made in one row, by column.
using RowCells = std::vector<std::pair<int, SheetCell>>;

namespace detail {
class CellStore;
class FormatChange;
class BorderCopy;
// The rows of a sheet, kRows at a time. The workbook keeps the blocks used
// last in memory and parks the others in its temporary file.
struct CellBlock {
    static constexpr int kRows = 256;
    std::vector<RowCells> rows;   // kRows while in memory, none while parked
    size_t cells = 0;
    bool parked = false;
    long long offset = 0, size = 0;   // where the parked block lies in the file
    unsigned long long lastUse = 0;
};
} // namespace detail

// ---- Range and its parts --------------------------------------------------------

class Font {
public:
    Font(Worksheet *sheet, Area area) : sheet_(sheet), area_(area) {}
    void setName(const QString &name);
    void setSize(double points);
    void setBold(bool on);
    void setItalic(bool on);
    void setColor(int color);
    // Style names as the Korean and English applications know them:
    // "보통"/"Regular", "굵게"/"Bold", "기울임꼴"/"Italic",
    // "굵은 기울임꼴"/"Bold Italic"; others are refused.
    void setFontStyle(const QString &style);

private:
    Worksheet *sheet_;
    Area area_;
};

class Interior {
public:
    Interior(Worksheet *sheet, Area area) : sheet_(sheet), area_(area) {}
    void setColor(int color);

private:
    Worksheet *sheet_;
    Area area_;
};

// All borders of a range (item 0) or one border item.
class Borders {
public:
    Borders(Worksheet *sheet, Area area, int item = 0) : sheet_(sheet), area_(area), item_(item) {}
    Borders Item(int index) const;
    void setLineStyle(int style);
    void setWeight(int weight);
    void setColor(int color);
    // The sides changed once as setLineStyle, setWeight and setColor one
    // after the other would change them (those given), for a large grid.
    void setLine(std::optional<int> style, std::optional<int> weight, std::optional<int> color);

private:
    void change(const std::function<void(Border &)> &fn) const;
    Worksheet *sheet_;
    Area area_;
    int item_;
};

class Range {
public:
    Range(Worksheet *sheet, Area area) : sheet_(sheet), area_(area) {}
    const Area &area() const { return area_; }
    Worksheet &worksheet() const { return *sheet_; }

    // The same range (Range.Cells of the object model).
    excel::Range Cells() const { return *this; }
    // Every cell of the range receives the value; see ConvertEntry.
    void setValue(const QString &entered);
    void setValue(double number);
    // The value of the range's first cell, as entered.
    QString value() const;
    void Merge();
    Font font() const { return Font(sheet_, area_); }
    Interior interior() const { return Interior(sheet_, area_); }
    Borders borders() const { return Borders(sheet_, area_); }
    void setHorizontalAlignment(int alignment);
    void setVerticalAlignment(int alignment);
    // Widths in characters of the standard font, for every column of the range.
    void setColumnWidth(double width);
    // Heights in points, for every row of the range.
    void setRowHeight(double points);
    void Select();

private:
    Worksheet *sheet_;
    Area area_;
};

// ---- Worksheet --------------------------------------------------------------------

class Worksheet {
public:
    Worksheet(Workbook *book, const QString &name) : book_(book), name_(name) {}

    const QString &name() const { return name_; }
    // Refuses an empty name, one of more than 31 characters, one with
    // : \ / ? * [ ] or an apostrophe at either end, and a name another sheet
    // of the workbook has (case ignored).
    void setName(const QString &name);
    // Makes this the active sheet of its workbook.
    void Select();
    PageSetup &pageSetup() { return pageSetup_; }
    const PageSetup &pageSetup() const { return pageSetup_; }

    excel::Range Cells(int row, int column);
    excel::Range Columns();
    excel::Range Columns(int column);
    excel::Range Range(const QString &address);
    excel::Range Range(const QString &from, const QString &to);

    // ---- Reading back (what the file will hold) -----------------------------
    CellValue cellValue(int row, int column) const;
    // The format the cell shows: its own, else its column's, else the sheet's.
    CellFormat cellFormat(int row, int column) const;
    const CellFormat &allColumnsFormat() const { return allColumns_; }
    const std::map<int, CellFormat> &columnFormats() const { return columnFormats_; }
    std::optional<double> columnWidth(int column) const;
    const std::map<int, double> &columnWidths() const { return columnWidths_; }
    std::optional<double> defaultRowHeight() const { return defaultRowHeight_; }
    const std::map<int, double> &rowHeights() const { return rowHeights_; }
    using Cell = SheetCell;
    bool hasCell(int row, int column) const { return findCell(row, column) != nullptr; }
    // Every row with cells, in order: its number and its cells by column.
    // Parked rows are read without bringing them back into memory.
    void forEachRow(const std::function<void(int row, const RowCells &cells)> &fn) const;
    const std::vector<Area> &merges() const { return merges_; }
    Area selection() const { return selection_; }

private:
    friend class excel::Range;
    friend class Workbook;
    friend class Font;
    friend class Interior;
    friend class Borders;

    void checkArea(const Area &a) const;
    // The block of `row` in memory (read back when parked).
    detail::CellBlock &block(int row) const;
    Cell *findCell(int row, int column) const;
    Cell &cell(int row, int column);
    // Every cell of columns col1..col2 of `row` made; the row's cells.
    RowCells &madeCells(int row, int col1, int col2);
    // The format of a cell not made yet: its column's, else the sheet's.
    const CellFormat &columnOrSheetFormat(int column) const;
    unsigned columnFormatId(int column) const;
    // Called between rows: lets the workbook park blocks when it holds too
    // many cells, never those of `row` and its neighbours, which the
    // operation under way may hold.
    void relieve(int row) const;
    // `fn` on every cell made in columns col1..col2 (every block, one at a time).
    void changeMadeCells(int col1, int col2, detail::FormatChange &change);
    CellFormat &columnFormat(int column);
    // Changes the format of every cell of `a` (whole columns: their column
    // formats and every cell already made in them).
    void changeFormat(const Area &a, const std::function<void(CellFormat &)> &fn);
    // Changes one side of one cell (`side` changes that side) and the facing
    // side of its neighbour, so the line between two cells reads the same
    // from both.
    void changeEdge(int row, int column, Edge edge, detail::FormatChange &side, detail::BorderCopy &facing);
    void changeColumnEdge(int column, Edge edge, const std::function<void(Border &)> &fn);
    void changeBorders(const Area &a, int item, const std::function<void(Border &)> &fn);
    // Every side of every cell of `a` (not whole columns), with the same
    // result as changing each cell's four sides in turn, each passed on to
    // the facing side of its neighbour; worked out a row at a time.
    void changeAllSides(const Area &a, const std::function<void(Border &)> &fn);
    void setValue(const Area &a, const CellValue &v);
    void merge(const Area &a);
    void setColumnWidth(const Area &a, double width);
    void setRowHeight(const Area &a, double points);

    Workbook *book_;
    QString name_;
    PageSetup pageSetup_;
    CellFormat allColumns_;
    std::map<int, CellFormat> columnFormats_;
    std::map<int, double> columnWidths_;
    std::optional<double> defaultRowHeight_;
    std::map<int, double> rowHeights_;
    mutable std::map<int, detail::CellBlock> blocks_;   // by block number
    mutable std::map<int, unsigned> columnFormatIds_;   // numbers of columnOrSheetFormat, as asked
    mutable int lastBlockNo_ = -1;
    mutable detail::CellBlock *lastBlock_ = nullptr;
    std::vector<Area> merges_;
    Area selection_;
};

// ---- Workbook ---------------------------------------------------------------------

class Workbook {
public:
    // A new workbook with `sheets` empty sheets named "Sheet1", "Sheet2", ...
    Workbook(const QString &fileName, int sheets);
    ~Workbook();
    Workbook(const Workbook &) = delete;
    Workbook &operator=(const Workbook &) = delete;

    const QString &fileName() const { return fileName_; }
    int count() const { return int(sheets_.size()); }
    // 1-based; throws ExcelError when there is no such sheet.
    Worksheet &Worksheets(int index);
    Worksheet &Worksheets(const QString &name);
    // The sheet of that name (case ignored), or nullptr.
    Worksheet *sheetNamed(const QString &name) const;
    const Worksheet &sheet(int index) const { return *sheets_[size_t(index - 1)]; }
    Worksheet &ActiveSheet() { return *active_; }
    const Worksheet &activeSheet() const { return *active_; }
    int activeIndex() const;
    // Sheets.Add: a new sheet after `after` (before the active sheet when
    // none is given); it becomes the active sheet.
    Worksheet &AddSheet(Worksheet *after = nullptr);

    // Writes the workbook as .xlsx to `path`; throws ExcelError.
    void saveAs(const QString &path) const;

    detail::CellStore &store() const { return *store_; }
    // A format of the workbook's table by its number (SheetCell::format).
    const CellFormat &format(unsigned id) const;

private:
    friend class Worksheet;
    // Parks the blocks used least lately until the cells in memory are
    // within budget again; never blocks keepFrom..keepTo of `keep`.
    void relieve(const Worksheet *keep, int keepFrom, int keepTo);
    std::unique_ptr<detail::CellStore> store_;
    QString fileName_;
    static QString nameKey(const QString &name);
    std::vector<std::unique_ptr<Worksheet>> sheets_;
    QHash<QString, Worksheet *> byName_;   // by nameKey
    Worksheet *active_ = nullptr;
    int nextSheetNumber_ = 1;
};

// ---- Application ----------------------------------------------------------------

class Application {
public:
    // New workbooks are made in `outputFolder` (created when missing).
    explicit Application(const QString &outputFolder);
    ~Application();
    Application(const Application &) = delete;
    Application &operator=(const Application &) = delete;

    // Workbooks.Add: reserves a new file with a unique name in the output
    // folder; throws ExcelError when the folder or the file cannot be made.
    Workbook &AddWorkbook();
    int workbookCount() const { return int(books_.size()); }
    // 1-based; throws ExcelError.
    Workbook &Workbooks(int index);

    bool visible() const { return visible_; }
    void setVisible(bool on) { visible_ = on; }

    // The shortcuts on the active sheet of the active (last added) workbook.
    Worksheet &ActiveSheet();
    excel::Range Cells(int row, int column) { return ActiveSheet().Cells(row, column); }
    excel::Range Columns() { return ActiveSheet().Columns(); }
    excel::Range Columns(int column) { return ActiveSheet().Columns(column); }
    excel::Range Range(const QString &address) { return ActiveSheet().Range(address); }
    excel::Range Range(const QString &from, const QString &to) { return ActiveSheet().Range(from, to); }

    // Writes every workbook to its file and hands each file to the desktop.
    // Returns the files written; throws ExcelError when one cannot be written
    // or opened. Workbooks are released once.
    QStringList Release();

    // Removes the workbooks earlier runs left in `outputFolder`; files of
    // other names stay.
    static void RemoveOldWorkbooks(const QString &outputFolder);

    // How a written workbook is opened for the user (default: the desktop's
    // application for .xlsx files; false when none took it). Tests replace
    // it. Returns the old one.
    using Opener = std::function<bool(const QString &path)>;
    static Opener SetDesktopOpener(Opener opener);

private:
    QString folder_;
    std::vector<std::unique_ptr<Workbook>> books_;
    bool visible_ = false;
    bool released_ = false;
};

} // namespace excel

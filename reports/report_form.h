#pragma once
// The band and page layer every printed document stands on: an A4 page with
// one of the four page set-ups, bands (page header, title, column header,
// detail, group header and sub-detail) holding labels and ruled cells, a feed
// that hands the engine the next band to print, page breaking, the page
// number and page ranges. Geometry is in millimetres from the top-left corner
// of the printed area; a canvas turns it into paint on a printer, a PDF file
// or a recording for tests.

#include <QFont>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class QPagedPaintDevice;
class QPainter;
class QPrinter;

namespace report {

// One pixel of the 96-dpi design, in millimetres: the overlap of
// neighbouring ruled cells.
constexpr double kDesignPixel = 25.4 / 96.0;
// The height of a standard row.
constexpr double kRowHeight = 6.35;

// ---- Page set-up -------------------------------------------------------------

enum class PageOrientation { Portrait, Landscape };

struct PageMargins {
    double top = 0, bottom = 0, left = 0, right = 0;   // millimetres
    bool operator==(const PageMargins &) const = default;
};

enum class PageSetupKind {
    Landscape,       // the landscape forms
    LandscapeCover,  // the landscape cover
    CostStatement,   // the two cost statements
    Portrait,        // the portrait forms
};

struct PageSetup {
    PageOrientation orientation = PageOrientation::Landscape;
    PageMargins margins;
    // The printed area's size on A4 (millimetres).
    double width() const;
    double height() const;
    bool operator==(const PageSetup &) const = default;
};

PageSetup StandardPageSetup(PageSetupKind kind);
// Moves the printed area by the user's offsets (tenths of a millimetre):
// added to the top and left margins and taken from the bottom and right
// ones, so the area keeps its size.
PageSetup WithUserOffsets(PageSetup setup, int topOffset, int leftOffset);

// ---- Fonts -------------------------------------------------------------------------

// The report font derived from Nanum Gothic at build time (fonts/ beside the
// executable); without it the family the forms name ("굴림") when it is
// installed, else the first installed Korean family of a fixed list, else the
// default family.
QString ReportFontFamily();

struct FontSpec {
    double points = 9;
    bool bold = false;
    bool italic = false;
    bool operator==(const FontSpec &) const = default;
};
QFont ReportFont(const FontSpec &spec);

// ---- Bands ---------------------------------------------------------------------------

enum class Align { Left, Center, Right };

struct Label {
    QString name;
    QRectF rect;                 // within the band
    QString text;                // as set by the form; the print handler may change it
    FontSpec font;
    Align align = Align::Left;
    bool wordWrap = false;       // two-line labels; one-line labels are clipped
    bool pageNumber = false;     // shows PageNumberText of the page
    // Print handler: what the label shows, from its text.
    std::function<QString(const QString &)> onPrint;
};

// A ruled cell (rectangle) or a rule (a rectangle of zero height or width).
struct Shape {
    QRectF rect;
};

enum class BandKind { PageHeader, Title, ColumnHeader, Detail, GroupHeader, SubDetail };

class Band {
public:
    Band(BandKind kind, double height) : kind_(kind), height_(height) {}
    BandKind kind() const { return kind_; }
    double height() const { return height_; }

    Label &addLabel(const QString &name, const QRectF &rect, Align align = Align::Left, FontSpec font = {});
    // A row of ruled cells of the given widths from x, each overlapping its
    // right neighbour by one design pixel, as tall as the band; returns the
    // cells' rectangles (for the labels inside them).
    std::vector<QRectF> addRuledRow(double x, const std::vector<double> &widths, double top = 0,
                                    double height = -1);
    void addShape(const QRectF &rect) { shapes_.push_back({rect}); }
    // Throws std::out_of_range for a name the band does not hold.
    Label &label(const QString &name);
    bool hasLabel(const QString &name) const;
    std::vector<Label> &labels() { return labels_; }
    const std::vector<Label> &labels() const { return labels_; }
    const std::vector<Shape> &shapes() const { return shapes_; }
    // Every label's text emptied (filler rows).
    void clearTexts();

private:
    BandKind kind_;
    double height_;
    std::vector<Label> labels_;
    std::vector<Shape> shapes_;
};

// ---- Canvas ---------------------------------------------------------------------------

// Where the engine paints; coordinates in millimetres from the printed
// area's top-left corner.
class Canvas {
public:
    virtual ~Canvas() = default;
    // `first` is true for the first printed page.
    virtual void beginPage(int pageNo, bool first) = 0;
    virtual void drawRect(const QRectF &mm) = 0;
    virtual void drawText(const QRectF &mm, const QString &text, const FontSpec &font, Align align,
                          bool wordWrap) = 0;
    virtual void finish() = 0;
};

// Paints with QPainter on a paged device (a printer or a PDF writer) whose
// page is A4 without margins of its own; the form's margins place the area.
class PainterCanvas : public Canvas {
public:
    PainterCanvas(QPagedPaintDevice *device, const PageSetup &setup);
    ~PainterCanvas() override;
    void beginPage(int pageNo, bool first) override;
    void drawRect(const QRectF &mm) override;
    void drawText(const QRectF &mm, const QString &text, const FontSpec &font, Align align,
                  bool wordWrap) override;
    void finish() override;
    bool ok() const { return ok_; }

private:
    QRectF toDevice(const QRectF &mm) const;
    // A vertical rule within a design pixel of one already on the page
    // takes its place, so neighbouring cells share one line.
    double snapRule(double x, double top, double bottom);
    QPagedPaintDevice *device_;
    PageSetup setup_;
    std::unique_ptr<QPainter> painter_;
    struct Rule {
        double x, top, bottom;
    };
    std::vector<Rule> rules_;
    double scaleX_ = 1, scaleY_ = 1;
    bool ok_ = true;
};

// ---- The form ---------------------------------------------------------------------------

class ReportForm {
public:
    explicit ReportForm(PageSetup setup = StandardPageSetup(PageSetupKind::Landscape));
    virtual ~ReportForm() = default;

    PageSetup &pageSetup() { return setup_; }
    const PageSetup &pageSetup() const { return setup_; }

    // Bands; a form has at most one of each of the first three kinds.
    Band &pageHeader(double height);
    Band &title(double height);
    Band &columnHeader(double height);
    // Bands the feed hands out (detail, group header, sub-detail).
    Band &addBand(BandKind kind, double height);
    Band *pageHeaderBand() { return pageHeader_.get(); }
    Band *titleBand() { return title_.get(); }
    Band *columnHeaderBand() { return columnHeader_.get(); }

    // Detail rows on the first page and on every later page when the form
    // fixes them (0: as many as fit).
    void setRowsPerPage(int firstPage, int perPage);

    // Handlers, in the order the engine calls them.
    std::function<void()> beforePrint;
    // The next band to print with its labels filled, or nullptr at the end.
    std::function<Band *()> nextBand;
    std::function<void()> afterPrint;

    // Pages from..to (1-based, inclusive) are painted; 0 leaves that end open.
    void setPageRange(int from, int to);

    // Lays the form out and paints it; returns the number of pages laid out.
    int print(Canvas &canvas);
    // Prints to the printer (a PDF file when the printer's output format is
    // PDF) with this form's orientation; false when painting could not start.
    bool print(QPrinter &printer);
    int pageCount() const { return pages_; }

private:
    void paintBand(Canvas &canvas, Band &band, double top, bool painted);
    PageSetup setup_;
    std::unique_ptr<Band> pageHeader_, title_, columnHeader_;
    std::vector<std::unique_ptr<Band>> bands_;
    int firstPageRows_ = 0, perPageRows_ = 0;
    int fromPage_ = 0, toPage_ = 0;
    int pages_ = 0;
    int pageNo_ = 0;
};

// ---- Row fill --------------------------------------------------------------------------

// The rows a form prints: `count` data rows, read through `fill` and `next`,
// then empty ruled rows up to PaddedRowCount. The row counter starts at 1 and
// rises with every detail band; more rows are asked for while it is at most
// the total.
struct RowSource {
    std::function<int()> count;            // rows of the dataset when printing starts
    std::function<bool()> atEnd;           // past the last row
    std::function<void(Band &)> fill;      // labels from the current row
    std::function<void()> next;            // to the following row
};

class RowFill {
public:
    // firstPage 0: a form without a title band.
    void begin(int rows, int firstPage, int perPage);
    bool needData() const { return counter_ <= total_; }
    // One detail band: the counter rises; the band is filled from the
    // source, or emptied once the source is past its end.
    void detail(Band &band, RowSource &source);
    int counter() const { return counter_; }
    int total() const { return total_; }

private:
    int counter_ = 1;
    int total_ = 0;
};

// Binds a form's handlers to the standard row fill of its detail band.
void UseRowFill(ReportForm &form, Band &detail, RowSource source, int firstPage, int perPage);

// ---- Shared layout rules ----------------------------------------------------------------

// What a cell holds decides how its text stands in it.
enum class CellKind { Caption, Name, Remark, Quantity, Amount, Unit };
Align CellAlign(CellKind kind);

// The page header: the page number ("Page: n", 8 pt italic) at the right
// edge and, on list, item-sheet, labour and price forms, the work-type
// heading `GjName` (10 pt, 82 mm wide) at the left with `heading` as its text.
Band &StandardPageHeader(ReportForm &form, double height, bool withHeading, const QString &heading = {});

} // namespace report

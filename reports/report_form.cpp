/*
 * Lays a report out page by page in millimetres and paints it through a canvas that converts to
 * device units. print() opens each page with the header bands, then asks nextBand for one filled
 * band after another and breaks the page when the height or the row limit is reached. Bands are
 * reused, with new texts in the same labels for each row, so a band must be painted before the
 * next one is requested. UseRowFill supplies a nextBand that follows the data with empty ruled
 * rows.
 */
#include "report_form.h"

#include "report_text.h"

#include <QCoreApplication>
#include <QDir>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPen>
#include <QPrinter>

#include <cmath>
#include <stdexcept>

namespace report {

namespace {

constexpr double kA4Short = 210.0;
constexpr double kA4Long = 297.0;

} // namespace

// ---- Page set-up -------------------------------------------------------------

double PageSetup::width() const
{
    // The width between the margins. Band coordinates start at 0 on the left margin, which the
    // canvas adds when it paints.
    return (orientation == PageOrientation::Landscape ? kA4Long : kA4Short) - margins.left - margins.right;
}

double PageSetup::height() const
{
    return (orientation == PageOrientation::Landscape ? kA4Short : kA4Long) - margins.top - margins.bottom;
}

PageSetup StandardPageSetup(PageSetupKind kind)
{
    switch (kind) {
    case PageSetupKind::Landscape:
        return {PageOrientation::Landscape, {20.0, 15.0, 17.0, 14.0}};
    case PageSetupKind::LandscapeCover:
        return {PageOrientation::Landscape, {23.0, 15.0, 17.0, 14.0}};
    case PageSetupKind::CostStatement:
        return {PageOrientation::Landscape, {20.0, 15.0, 20.0, 15.0}};
    case PageSetupKind::Portrait:
        return {PageOrientation::Portrait, {23.0, 20.0, 15.5, 15.5}};
    }
    return {};
}

// Offsets are in tenths of a millimetre, so 15 shifts the print by 1.5 mm. What one margin gains
// the opposite one loses, so width() and height() stay the same and no row moves to another page.
PageSetup WithUserOffsets(PageSetup setup, int topOffset, int leftOffset)
{
    const double top = topOffset / 10.0, left = leftOffset / 10.0;
    setup.margins.top += top;
    setup.margins.bottom -= top;
    setup.margins.left += left;
    setup.margins.right -= left;
    return setup;
}

// ---- Fonts ---------------------------------------------------------------------------

QString ReportFontFamily()
{
    // Worked out at the first call and kept for the rest of the program, so the application object
    // must exist by then and fonts added later are not noticed.
    static const QString family = [] {
        // The derived font in fonts/ beside the executable first: only its
        // text layer reads back as the printed text.
        const QDir fonts(QCoreApplication::applicationDirPath() + QStringLiteral("/fonts"));
        QString derived;
        for (const QString &file : fonts.entryList({QStringLiteral("JaxoReportGothic-*.ttf")}, QDir::Files)) {
            const int id = QFontDatabase::addApplicationFont(fonts.filePath(file));
            // A file that fails to load gives an empty list and is passed over. If several files
            // load, the last one in the listing is used.
            const QStringList names = QFontDatabase::applicationFontFamilies(id);
            if (!names.isEmpty()) derived = names.first();
        }
        if (!derived.isEmpty()) return derived;
        qWarning("The report font is missing from %s; a saved PDF's text may not read back as printed",
                 qPrintable(fonts.path()));
        const QStringList installed = QFontDatabase::families();
        // The names are tried in order of preference, and the first one installed is taken.
        for (const char16_t *name : {u"굴림", u"Gulim", u"NanumGothic", u"나눔고딕", u"Noto Sans CJK KR",
                                     u"Noto Sans KR", u"UnDotum", u"Baekmuk Gulim"}) {
            const QString n = QString::fromUtf16(name);
            if (installed.contains(n, Qt::CaseInsensitive)) return n;
        }
        return QFont().defaultFamily();
    }();
    return family;
}

QFont ReportFont(const FontSpec &spec)
{
    QFont f(ReportFontFamily());
    f.setPointSizeF(spec.points);
    f.setBold(spec.bold);
    f.setItalic(spec.italic);
    return f;
}

// ---- Bands ---------------------------------------------------------------------------

Label &Band::addLabel(const QString &name, const QRectF &rect, Align align, FontSpec font)
{
    Label l;
    l.name = name;
    l.rect = rect;
    l.align = align;
    l.font = font;
    labels_.push_back(std::move(l));
    return labels_.back();
}

// Each cell starts one design pixel before the right edge of the cell before it, and the canvas
// then draws the two edges as one rule. A row of n cells is therefore n - 1 pixels narrower than
// the sum of its widths.
std::vector<QRectF> Band::addRuledRow(double x, const std::vector<double> &widths, double top, double height)
{
    // A negative height stands for the rest of the band below top.
    if (height < 0) height = height_ - top;
    std::vector<QRectF> cells;
    for (double w : widths) {
        cells.emplace_back(x, top, w, height);
        shapes_.push_back({cells.back()});
        x += w - kDesignPixel;
    }
    return cells;
}

// The first label of that name is returned, so names have to be unique within a band for all
// labels to be reachable. An unknown name throws; use hasLabel where a label is optional.
Label &Band::label(const QString &name)
{
    for (Label &l : labels_)
        if (l.name == name) return l;
    throw std::out_of_range("no label " + name.toStdString());
}

bool Band::hasLabel(const QString &name) const
{
    for (const Label &l : labels_)
        if (l.name == name) return true;
    return false;
}

// Shapes stay, so the band still prints as empty ruled cells.
void Band::clearTexts()
{
    for (Label &l : labels_) l.text.clear();
}

// ---- Painter canvas --------------------------------------------------------------------

PainterCanvas::PainterCanvas(QPagedPaintDevice *device, const PageSetup &setup)
    : device_(device), setup_(setup)
{
}

// Ends the painter when an exception leaves print() halfway. After a normal run finish() finds no
// painter and does nothing.
PainterCanvas::~PainterCanvas() { finish(); }

void PainterCanvas::beginPage(int, bool first)
{
    // After a failed start nothing is painted, but print() still runs to its end; the caller
    // learns of the failure through ok().
    if (!ok_) return;
    // Starting the painter already opens the first sheet, so newPage() is called for the following
    // pages only; otherwise a blank sheet would come first.
    if (first) {
        painter_ = std::make_unique<QPainter>();
        if (!painter_->begin(device_)) {
            ok_ = false;
            painter_.reset();
            return;
        }
        // Device units per millimetre: at 600 dpi this is 600 / 25.4 = 23.6, which makes the 0.2
        // mm pen about 4.7 units wide.
        scaleX_ = device_->logicalDpiX() / 25.4;
        scaleY_ = device_->logicalDpiY() / 25.4;
        QPen pen(Qt::black);
        pen.setWidthF(0.2 * scaleX_);   // 0.2 mm: the thin rule of the printed forms
        painter_->setPen(pen);
    } else if (painter_) {
        device_->newPage();
    }
    // Rules may snap only to rules of their own page.
    rules_.clear();
}

QRectF PainterCanvas::toDevice(const QRectF &mm) const
{
    return QRectF((setup_.margins.left + mm.x()) * scaleX_, (setup_.margins.top + mm.y()) * scaleY_,
                  mm.width() * scaleX_, mm.height() * scaleY_);
}

// Gives the x at which a vertical rule is drawn. If a noted rule lies less than 0.3 mm away and
// its span overlaps or touches the new one, its x is returned: after a right edge at 50.00, the
// next cell's left edge at 49.74 is drawn at 50.00. Otherwise the new rule is noted and keeps its
// x.
double PainterCanvas::snapRule(double x, double top, double bottom)
{
    // One design pixel of the forms is about 0.26 mm.
    constexpr double kPixel = 0.3;
    for (const Rule &r : rules_)
        if (std::abs(r.x - x) < kPixel && r.top <= bottom + kPixel && top <= r.bottom + kPixel) return r.x;
    rules_.push_back({x, top, bottom});
    return x;
}

void PainterCanvas::drawRect(const QRectF &mm)
{
    if (!painter_) return;
    // Zero width or height stands for a line. Only a vertical line is snapped; a horizontal one
    // keeps its ends.
    if (mm.height() == 0 || mm.width() == 0) {
        QRectF line = mm;
        if (mm.width() == 0) line.moveLeft(snapRule(mm.left(), mm.top(), mm.bottom()));
        const QRectF r = toDevice(line);
        painter_->drawLine(r.topLeft(), r.bottomRight());
        return;
    }
    // The two sides snap separately, so the box drawn can differ from its stated width by a
    // fraction of a millimetre.
    const double left = snapRule(mm.left(), mm.top(), mm.bottom());
    const double right = snapRule(mm.right(), mm.top(), mm.bottom());
    painter_->drawRect(toDevice(QRectF(QPointF(left, mm.top()), QPointF(right, mm.bottom()))));
}

void PainterCanvas::drawText(const QRectF &mm, const QString &text, const FontSpec &font, Align align,
                             bool wordWrap)
{
    if (!painter_) return;
    const QRectF r = toDevice(mm);
    int flags = align == Align::Left ? Qt::AlignLeft : align == Align::Right ? Qt::AlignRight : Qt::AlignHCenter;
    // Wrapped text starts at the top of its cell and is clipped where it runs over; a single line
    // is centred in the height.
    flags |= wordWrap ? (Qt::AlignTop | Qt::TextWordWrap) : (Qt::AlignVCenter | Qt::TextSingleLine);
    // Saving and restoring keeps the font, clip and scale of one cell from reaching the next.
    painter_->save();
    const QFont f = ReportFont(font);
    painter_->setFont(f);
    painter_->setClipRect(r);
    // A line wider than its cell is condensed to the cell's width: a figure
    // is never cut.
    const double needed = wordWrap ? 0 : QFontMetricsF(f, device_).horizontalAdvance(text);
    if (needed > r.width() && r.width() > 0) {
        // A text that needs 500 units in a cell of 400 is scaled by 0.8. The origin moves to the
        // cell's left edge first, or the scale would shift the cell as well. The rectangle is
        // widened to 400 / 0.8 = 500, so that once scaled it covers the cell again and the
        // alignment holds.
        const double squeeze = r.width() / needed;
        painter_->translate(r.left(), 0);
        painter_->scale(squeeze, 1);
        painter_->drawText(QRectF(0, r.top(), r.width() / squeeze, r.height()), flags, text);
    } else {
        painter_->drawText(r, flags, text);
    }
    painter_->restore();
}

void PainterCanvas::finish()
{
    if (painter_) painter_->end();
    painter_.reset();
}

// ---- The form ------------------------------------------------------------------------------

ReportForm::ReportForm(PageSetup setup) : setup_(setup) {}

// A second call replaces the band, which leaves references to the earlier one and its labels
// dangling. The same holds for title() and columnHeader().
Band &ReportForm::pageHeader(double height)
{
    pageHeader_ = std::make_unique<Band>(BandKind::PageHeader, height);
    return *pageHeader_;
}

Band &ReportForm::title(double height)
{
    title_ = std::make_unique<Band>(BandKind::Title, height);
    return *title_;
}

Band &ReportForm::columnHeader(double height)
{
    columnHeader_ = std::make_unique<Band>(BandKind::ColumnHeader, height);
    return *columnHeader_;
}

Band &ReportForm::addBand(BandKind kind, double height)
{
    // Each band has its own allocation, so references and pointers to it stay valid when bands_
    // grows. The nextBand closures rely on this.
    bands_.push_back(std::make_unique<Band>(kind, height));
    return *bands_.back();
}

// A per-page value of 0 leaves the breaks to the height alone. The first-page value has an effect
// only in a form with a title band.
void ReportForm::setRowsPerPage(int firstPage, int perPage)
{
    firstPageRows_ = firstPage;
    perPageRows_ = perPage;
}

// A value of 0 or less leaves that end open: 3 and 0 print from page 3 to the last.
void ReportForm::setPageRange(int from, int to)
{
    fromPage_ = from;
    toPage_ = to;
}

void ReportForm::paintBand(Canvas &canvas, Band &band, double top, bool painted)
{
    if (!painted) return;
    for (const Shape &s : band.shapes()) canvas.drawRect(s.rect.translated(0, top));
    for (const Label &l : band.labels()) {
        // The page number takes the place of the label's own text, and onPrint can still change
        // either one. A text that ends up empty is not drawn.
        QString text = l.pageNumber ? PageNumberText(pageNo_) : l.text;
        if (l.onPrint) text = l.onPrint(text);
        if (!text.isEmpty()) canvas.drawText(l.rect.translated(0, top), text, l.font, l.align, l.wordWrap);
    }
}

int ReportForm::print(Canvas &canvas)
{
    pageNo_ = 0;
    pages_ = 0;
    // This runs before the first page starts, so texts it sets in the header bands already show on
    // page 1.
    if (beforePrint) beforePrint();

    const double pageHeight = setup_.height();
    double y = 0, bodyTop = 0;
    int rowsOnPage = 0;
    bool painted = false, firstPainted = true;
    auto inRange = [&](int p) { return (fromPage_ <= 0 || p >= fromPage_) && (toPage_ <= 0 || p <= toPage_); };
    auto startPage = [&] {
        ++pageNo_;
        // Pages outside the range go through the same layout without being painted, so page
        // numbers and breaks do not depend on the range.
        painted = inRange(pageNo_);
        if (painted) {
            // The flag marks the first painted page, not page 1: with a range from 3 the canvas
            // starts its painter at page 3.
            canvas.beginPage(pageNo_, firstPainted);
            firstPainted = false;
        }
        y = 0;
        rowsOnPage = 0;
        if (pageHeader_) {
            paintBand(canvas, *pageHeader_, y, painted);
            y += pageHeader_->height();
        }
        if (pageNo_ == 1 && title_) {
            paintBand(canvas, *title_, y, painted);
            y += title_->height();
        }
        if (columnHeader_) {
            paintBand(canvas, *columnHeader_, y, painted);
            y += columnHeader_->height();
        }
        bodyTop = y;
    };

    // The headers print before a band is requested, so a report without rows still has one page.
    startPage();
    while (nextBand) {
        Band *band = nextBand();
        if (!band) break;
        const bool isRow = band->kind() == BandKind::Detail || band->kind() == BandKind::SubDetail;
        const int limit = pageNo_ == 1 && title_ && firstPageRows_ > 0 ? firstPageRows_ : perPageRows_;
        // The small tolerance keeps a band that fits exactly from being pushed to the next page by
        // rounding in the sum of heights.
        const bool noRoom = y + band->height() > pageHeight + 1e-6;
        // Only detail and sub-detail bands count towards the limit; a group header takes height
        // but no row.
        const bool rowsFull = isRow && limit > 0 && rowsOnPage >= limit;
        // A band taller than a whole page still prints, on a page of its own.
        if ((noRoom || rowsFull) && y > bodyTop) startPage();
        paintBand(canvas, *band, y, painted);
        y += band->height();
        if (isRow) ++rowsOnPage;
    }
    if (afterPrint) afterPrint();
    canvas.finish();
    // Counts the pages laid out, painted or not.
    pages_ = pageNo_;
    return pages_;
}

bool ReportForm::print(QPrinter &printer)
{
    // Full page and zero margins put the origin at the corner of the paper. The canvas adds the
    // margins of the set-up itself, so margins in the printer would shift the print a second time.
    printer.setFullPage(true);
    QPageLayout layout(QPageSize(QPageSize::A4),
                       setup_.orientation == PageOrientation::Landscape ? QPageLayout::Landscape
                                                                        : QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    printer.setPageLayout(layout);
    PainterCanvas canvas(&printer, setup_);
    print(canvas);
    return canvas.ok();
}

// ---- Row fill ---------------------------------------------------------------------------------

void RowFill::begin(int rows, int firstPage, int perPage)
{
    counter_ = 1;
    total_ = PaddedRowCount(rows, firstPage, perPage);
}

void RowFill::detail(Band &band, RowSource &source)
{
    // Empty rows count as well, as they are part of the padded total.
    ++counter_;
    // A source without atEnd gives empty rows only.
    if (!source.atEnd || source.atEnd()) {
        band.clearTexts();
        return;
    }
    if (source.fill) source.fill(band);
    if (source.next) source.next();
}

void UseRowFill(ReportForm &form, Band &detail, RowSource source, int firstPage, int perPage)
{
    auto fill = std::make_shared<RowFill>();
    auto src = std::make_shared<RowSource>(std::move(source));
    // The hook set so far is kept and runs first, because it may open the dataset that count()
    // asks. A beforePrint assigned after this call would replace the wrapper, and the rows would
    // not be counted.
    auto opened = form.beforePrint;
    form.beforePrint = [fill, src, opened, firstPage, perPage] {
        if (opened) opened();
        fill->begin(src->count ? src->count() : 0, firstPage, perPage);
    };
    Band *band = &detail;
    form.nextBand = [fill, src, band]() -> Band * {
        if (!fill->needData()) return nullptr;
        fill->detail(*band, *src);
        return band;
    };
    // Without a first-page number the first page takes as many rows as the others.
    form.setRowsPerPage(firstPage > 0 ? firstPage : perPage, perPage);
}

// ---- Shared layout rules ----------------------------------------------------------------

Align CellAlign(CellKind kind)
{
    switch (kind) {
    case CellKind::Caption:
    case CellKind::Unit:
        return Align::Center;
    case CellKind::Quantity:
    case CellKind::Amount:
        return Align::Right;
    case CellKind::Name:
    case CellKind::Remark:
        break;
    }
    return Align::Left;
}

// Without the heading the band has no GjName label, and asking for it with label() would throw.
Band &StandardPageHeader(ReportForm &form, double height, bool withHeading, const QString &heading)
{
    Band &band = form.pageHeader(height);
    if (withHeading)
        band.addLabel(QStringLiteral("GjName"), QRectF(0, 0, 82, height), Align::Left, FontSpec{10}).text = heading;
    const double width = form.pageSetup().width();
    Label &page = band.addLabel(QStringLiteral("QRSysData1"), QRectF(width - 40, 0, 40, height), Align::Right,
                                FontSpec{8, false, true});
    // paintBand puts in the number for each page, so no text is set here.
    page.pageNumber = true;
    return band;
}

} // namespace report

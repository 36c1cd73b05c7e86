/*
 * Works out how wide number columns and money fields must be, and shrinks the font of a figure
 * that still has too little room. Widths come from sample texts of nines built from a display
 * format and measured through the widget's style, so margins and frames are counted.
 * FittedColumnWidth combines these measures for one column and FitColumnWidths applies them to a
 * table. Fonts all go through FontFitting, which steps down from a starting font to FloorFont;
 * fields, labels and the grid delegate each give it their own test of what fits. Columns and
 * fields for the money range are measured in that same floor font, which ties the two halves
 * together.
 */
#include "column_fit.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QEvent>
#include <QLineEdit>
#include <QPainter>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QStyleOptionViewItem>
#include <QTableView>

#include <algorithm>

namespace {

constexpr int DesignByteWidth = 6;
constexpr int DesignCellMargin = 2;
// The whole places of the money range (±922,337,203,685,477).
constexpr char MoneyWholePlaces[] = "-###,###,###,###,###";
constexpr int FloorSteps = 2;

// Separators, sign and decimal point stay as they are, so the result has the format's exact
// length.
QString NinesOf(QString format)
{
    for (QChar &c : format)
        if (c == u'#' || c == u'0') c = u'9';
    return format;
}

} // namespace

int DesignCharacters(int designWidth)
{
    // A width of 70 gives (70 - 4) / 6 = 11 characters; widths smaller than the margins give 0.
    return std::max(0, (designWidth - 2 * DesignCellMargin) / DesignByteWidth);
}

QString WidestValue(const char *format, int designWidth)
{
    QString widest = NinesOf(QString::fromLatin1(format));
    // The cut keeps the right end. "##,###,###,###" at 76 pixels keeps 12 characters,
    // ",999,999,999", and the loop then drops the leading comma.
    widest = widest.right(DesignCharacters(designWidth));
    while (!widest.isEmpty() && (widest.front() == u',' || widest.front() == u'.')) widest.remove(0, 1);
    return widest;
}

QString WidestMoneyText(const char *format)
{
    const QString f = QString::fromLatin1(format);
    const qsizetype point = f.indexOf(u'.');
    // Only the decimals come from the format: "##,###,###,###.##" gives "-999,999,999,999,999.99",
    // and a format without a point gives no decimals.
    return NinesOf(QString::fromLatin1(MoneyWholePlaces) + (point < 0 ? QString() : f.mid(point)));
}

int FieldWidthFor(const QLineEdit *field, const QString &text) { return FieldWidthFor(field, text, field->font()); }

int FieldWidthFor(const QLineEdit *field, const QString &text, const QFont &font)
{
    QStyleOptionFrame opt;
    opt.initFrom(field);
    // initFrom does not fill in the line width, and the style needs it to add the frame.
    opt.lineWidth = field->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, field);
    const QFontMetrics metrics(font);
    const QMargins m = field->textMargins();
    // The edit keeps 2 px on either side of its text and one for the cursor.
    const QSize contents(metrics.horizontalAdvance(text) + m.left() + m.right() + 5, metrics.height());
    return field->style()->sizeFromContents(QStyle::CT_LineEdit, &opt, contents, field).width();
}

namespace {

// Draws a field's figure in the largest font, down to the floor, in which it
// fits the field's present width.
class FieldFontFit : public QObject
{
public:
    // The field owns this object as its child. The font is copied here as the size each later fit
    // starts from, so a figure can grow back when room returns.
    explicit FieldFontFit(QLineEdit *field) : QObject(field), field_(field), font_(field->font())
    {
        connect(field, &QLineEdit::textChanged, this, [this] { refit(); });
        field->installEventFilter(this);
    }

    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Resize) refit();
        // Returning false lets the field handle its own resize.
        return false;
    }

private:
    void refit()
    {
        const QString text = field_->text();
        const QFont f = FontFitting(font_, [&](const QFont &x) { return FieldWidthFor(field_, text, x) <= field_->width(); });
        // Setting the font only when it differs avoids needless layout work, and keeps a resize
        // caused by the font from setting it over and over.
        if (f != field_->font()) field_->setFont(f);
    }

    QLineEdit *field_;
    QFont font_;
};

} // namespace

void FitMoneyField(QLineEdit *field, const char *format)
{
    // Give the field its final font before this call: the minimum width is measured from it, and
    // FieldFontFit keeps it as the starting size.
    field->setMinimumWidth(FieldWidthFor(field, WidestMoneyText(format), FloorFont(field->font())));
    new FieldFontFit(field);
}

int CellWidthFor(const QAbstractItemView *view, const QString &text)
{
    return CellWidthFor(view, text, view->font());
}

int CellWidthFor(const QAbstractItemView *view, const QString &text, const QFont &font)
{
    // What the view's item delegate asks of the style for such a cell (text
    // margins included); a table's grid line takes one more pixel.
    QStyleOptionViewItem opt;
    opt.initFrom(view);
    opt.font = font;
    opt.fontMetrics = QFontMetrics(font);
    // Without this feature flag the style would take the cell to have no text and leave it out of
    // the width.
    opt.features = QStyleOptionViewItem::HasDisplay;
    opt.text = text;
    opt.displayAlignment = Qt::AlignRight | Qt::AlignVCenter;
    const int cell = view->style()->sizeFromContents(QStyle::CT_ItemViewItem, &opt, QSize(), view).width();
    const auto *table = qobject_cast<const QTableView *>(view);
    return cell + (table && table->showGrid() ? 1 : 0);
}

int FittedColumnWidth(const QAbstractItemView *view, const ColumnFit &column)
{
    // Text columns, and columns of zero width, keep the given width.
    if (!column.format || column.width <= 0) return column.width;
    // This compares addresses, not letters: a column counts as a unit column only when it was
    // given kUnitWidest itself, as UnitColumn does.
    if (column.format == kUnitWidest)
        return std::max({column.width, CellWidthFor(view, QLatin1String(kUnitWidest)),
                         CellWidthFor(view, QString::fromUtf8(kUnitWidestHangul))});
    // 1 << 20 pixels stands for 174,762 characters, more than any of the formats has, so nothing
    // is cut off.
    const QString widest = column.wholeFormat ? WidestValue(column.format, 1 << 20) : WidestValue(column.format, column.width);
    // This part is measured in the floor font, while the widest value above uses the view's own
    // font; the widest of the three figures wins.
    const int field =
        column.wholeField ? CellWidthFor(view, WidestMoneyText(column.format), FloorFont(view->font())) : 0;
    return std::max({column.width, CellWidthFor(view, widest), field});
}

ColumnFit UnitColumn(int designWidth) { return {designWidth, kUnitWidest}; }

// The two flags are positional, wholeFormat then wholeField, so they depend on the order of the
// fields in ColumnFit.
ColumnFit MoneyFieldColumn(int designWidth, const char *format) { return {designWidth, format, false, true}; }

// With no format, FittedColumnWidth returns the designed width; wholeText is acted on in
// FitColumnWidths.
ColumnFit TextColumn(int designWidth) { return {.width = designWidth, .wholeText = true}; }

namespace {

// Measures the display text of each row, so the cost grows with the row count. Without a model or
// rows it gives 0, and the designed width stands.
int LongestTextWidth(const QTableView *view, int column)
{
    const QAbstractItemModel *model = view->model();
    int widest = 0;
    for (int r = 0; model && r < model->rowCount(); ++r)
        widest = std::max(widest, CellWidthFor(view, model->index(r, column).data().toString()));
    return widest;
}

} // namespace

void FitColumnWidths(QTableView *view, const QVector<ColumnFit> &columns)
{
    for (qsizetype c = 0; c < columns.size(); ++c) {
        const ColumnFit &fit = columns[c];
        const int width = FittedColumnWidth(view, fit);
        // A column 0 or 1 pixel wide is left so, rather than being opened up by its texts.
        view->setColumnWidth(int(c), fit.wholeText && width > 1 ? std::max(width, LongestTextWidth(view, int(c))) : width);
    }
}

bool IsNumberText(const QString &text)
{
    static const QRegularExpression number(QStringLiteral("^\\s*[-+]?[0-9,]*\\.?[0-9]*%?\\s*$"));
    // Every part of the pattern is optional, so alone it would match an empty text, "-" or "%";
    // requiring a digit rules those out.
    const bool digit = std::any_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    return digit && number.match(text).hasMatch();
}

QFont FloorFont(const QFont &font)
{
    QFont f = font;
    // A font sized in points reports a pixel size of -1, which tells the two kinds apart. 12
    // pixels give 10 and 9 points give 7; the lower bound of 1 keeps the size valid.
    if (f.pixelSize() > 0) f.setPixelSize(std::max(1, f.pixelSize() - FloorSteps));
    else if (f.pointSizeF() > 0) f.setPointSizeF(std::max(1.0, f.pointSizeF() - FloorSteps));
    return f;
}

QFont FontShowingWhole(const QStyleOptionViewItem &option, const QWidget *widget)
{
    const QStyle *style = widget ? widget->style() : QApplication::style();
    // A copy of the option keeps whatever else takes room in the cell, such as a check mark or an
    // icon, in the measure.
    QStyleOptionViewItem probe = option;
    // Measured on one line: wrapped, "1,234,567,890" would fit any width as
    // "1," above "234,567,890", and the font would never shrink.
    probe.features &= ~QStyleOptionViewItem::WrapText;
    const auto fits = [&](const QFont &f) {
        // Font and metrics change together, so the style measures the candidate size whichever of
        // them it reads.
        probe.font = f;
        probe.fontMetrics = QFontMetrics(f);
        return style->sizeFromContents(QStyle::CT_ItemViewItem, &probe, QSize(), widget).width() <= option.rect.width();
    };
    if (option.text.isEmpty() || option.rect.width() <= 0) return option.font;
    return FontFitting(option.font, fits);
}

QFont FontFitting(const QFont &font, const std::function<bool(const QFont &)> &fits)
{
    if (fits(font)) return font;
    QFont f = font;
    const bool pixels = f.pixelSize() > 0;
    double size = pixels ? f.pixelSize() : f.pointSizeF();
    const QFont floor = FloorFont(font);
    const double least = pixels ? floor.pixelSize() : floor.pointSizeF();
    // Pixel sizes go down by 1 and point sizes by 0.5: 12 pixels tries 11 and 10, 9 points tries
    // 8.5, 8, 7.5 and 7. If nothing fits, the last size tried is returned, so callers must accept
    // a text that is still too wide.
    while (size > least) {
        size -= pixels ? 1.0 : 0.5;
        if (pixels) f.setPixelSize(int(size));
        else f.setPointSizeF(size);
        if (fits(f)) break;
    }
    return f;
}

QFont NumberFitLabel::shownFont() const
{
    const QString shown = text();
    // The margin is taken off on both sides, matching the rectangle paintEvent draws in.
    const int room = contentsRect().width() - 2 * margin();
    if (shown.isEmpty() || room <= 0) return font();
    return FontFitting(font(), [&](const QFont &f) { return QFontMetrics(f).horizontalAdvance(shown) <= room; });
}

void NumberFitLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The smaller font goes to the painter alone. Setting it on the label would make it the
    // starting size of the next fit, and the figure could not grow back.
    painter.setFont(shownFont());
    painter.setPen(palette().color(foregroundRole()));
    const int m = margin();
    painter.drawText(contentsRect().adjusted(m, 0, -m, 0), int(alignment()) | Qt::TextSingleLine, text());
}

void NumberFitDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    // The base call comes first because it fills in the text that is tested below.
    QStyledItemDelegate::initStyleOption(option, index);
    // A number right-aligned by blanks in a fixed-width text: the blanks
    // would take the room of its digits.
    if (IsNumberText(option->text)) option->text = option->text.trimmed();
}

QStyleOptionViewItem NumberFitDelegate::shownOption(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem opt = option;
    // Text and any font the model supplies must be in the option before the fit, which starts from
    // that font.
    initStyleOption(&opt, index);
    if (IsNumberText(opt.text)) {
        // A number is read on one line; the grid's word wrap is for texts.
        opt.features &= ~QStyleOptionViewItem::WrapText;
        opt.font = FontShowingWhole(opt, opt.widget);
        opt.fontMetrics = QFontMetrics(opt.font);
    }
    return opt;
}

void NumberFitDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const QStyleOptionViewItem opt = shownOption(option, index);
    const QStyle *style = opt.widget ? opt.widget->style() : QApplication::style();
    // Drawn straight through the style, because the base class's paint would fill in the option
    // again after the font was chosen.
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);
}

void FitNumbersOf(QAbstractItemView *view)
{
    // A view does not own its delegate, so the view is passed as parent to delete it. The test
    // also makes repeated calls harmless.
    if (!qobject_cast<NumberFitDelegate *>(view->itemDelegate())) view->setItemDelegate(new NumberFitDelegate(view));
}

#pragma once
// Column widths of the grids. The forms were drawn for "굴림" at 12 px, in
// which every byte of a digit or a separator takes 6 px and a cell keeps 2 px
// of margin on each side; the fonts the program runs with draw digits wider.
// A number column therefore gets the designed width or, when that is too
// narrow, the width that shows in the grid's own font the widest value of
// its display format that the designed width held. Text columns keep their
// designed width.
//
// A grid whose delegate is a NumberFitDelegate draws a number that does not
// fit its cell in a smaller font, but never below FloorFont, where it would
// no longer be read. A column whose values may outrun its designed width
// (prices and amounts up to the money range) is therefore made wide enough
// to show the widest value its field holds in that floor font.

#include <QFont>
#include <QLabel>
#include <QString>
#include <QStyledItemDelegate>
#include <QVector>

#include <functional>

class QAbstractItemView;
class QLineEdit;
class QStyleOptionViewItem;
class QTableView;

// Display formats of the number columns ('#' and '0' are digit places).
inline constexpr char kAmountFormat[] = "##,###,###,###";     // amounts in whole units
inline constexpr char kTenthsFormat[] = "##,###,###,###.#";   // unit prices and amounts to the tenth
inline constexpr char kHundredthsFormat[] = "##,###,###,###.##";  // unit prices and amounts to the hundredth
inline constexpr char kQuantityFormat[] = "#########.###";   // quantities as typed, three decimals
inline constexpr char kPriceFormat[] = "##,###,###,###.####";  // base-data prices to four decimals
inline constexpr char kRateFormat[] = "###.##";               // percentages
// Work-type totals: the totals of a document of 100,000 items take 17
// characters; a work-type list shows them in the grid's own font.
inline constexpr char kTotalFormat[] = "#,###,###,###,###";
// A unit ("M3", "TON", "개소"): four bytes of text.
inline constexpr char kUnitWidest[] = "TON";
inline constexpr char kUnitWidestHangul[] = "개소";

struct ColumnFit {
    int width = 0;                 // designed width in pixels
    const char *format = nullptr;  // one of the formats above; null for a text column
    // Shows `format` whole whatever the designed width held.
    bool wholeFormat = false;
    // Shows in the floor font the widest value of the money range in the
    // places of `format`.
    bool wholeField = false;
    // A text column that shows the longest text it holds when it is fitted.
    bool wholeText = false;
};
// A money column: its designed width in the grid's font, and the widest
// value of the money range in the floor font.
ColumnFit MoneyFieldColumn(int designWidth, const char *format);
// The widest text of a money field shown with the decimals of `format`: the
// most negative value of the money range, every digit place a 9.
QString WidestMoneyText(const char *format);
// Pixels `field` needs to show `text` whole in its own font (or `font`):
// the text, the field's margins and its frame.
int FieldWidthFor(const QLineEdit *field, const QString &text);
int FieldWidthFor(const QLineEdit *field, const QString &text, const QFont &font);
// A field of a money amount shows its figure as the grids do: in its own
// font when there is room, otherwise smaller, down to the floor font, in
// which it is wide enough for the widest value of the money range in the
// places of `format`.
void FitMoneyField(QLineEdit *field, const char *format);
// A text column of `designWidth` pixels, or wider to show its longest text.
ColumnFit TextColumn(int designWidth);
// A text column that shows the widest unit whole.
ColumnFit UnitColumn(int designWidth);

// Bytes of the design font that a column `designWidth` pixels wide shows.
int DesignCharacters(int designWidth);
// The widest value of `format` that a column `designWidth` pixels wide held
// when it was designed: every digit place a 9, cut on the left to the
// characters that fit, never beginning with a separator.
QString WidestValue(const char *format, int designWidth);
// Pixels a cell of `view` needs to show `text` whole in the view's font.
int CellWidthFor(const QAbstractItemView *view, const QString &text);
// The same in `font`.
int CellWidthFor(const QAbstractItemView *view, const QString &text, const QFont &font);
// The width column `column` gets in `view`.
int FittedColumnWidth(const QAbstractItemView *view, const ColumnFit &column);
// Sets the widths of the columns of `view` from the first on; a column of
// whole texts is measured on the texts the view holds now.
void FitColumnWidths(QTableView *view, const QVector<ColumnFit> &columns);

// True for the text of a number as a grid shows it ("1,234", "-12.5",
// "33.3%"), blanks around it allowed.
bool IsNumberText(const QString &text);
// The smallest font a number of a grid in `font` is drawn with: two steps
// (pixels or points) below it.
QFont FloorFont(const QFont &font);
// The font in which a cell drawn with `option` (its text, font and rect
// set) shows its whole text on one line: the option's own font when it fits,
// otherwise the largest smaller size that fits, never below FloorFont.
QFont FontShowingWhole(const QStyleOptionViewItem &option, const QWidget *widget);

// `font` when `fits` holds for it, otherwise the largest smaller size for
// which it holds, never below FloorFont (the floor when none does).
QFont FontFitting(const QFont &font, const std::function<bool(const QFont &)> &fits);

// A label of one figure that shows it whole as the grids do: in its own
// font when there is room, otherwise in a smaller one, down to the floor.
class NumberFitLabel : public QLabel
{
    Q_OBJECT
public:
    using QLabel::QLabel;
    // The font the text is drawn in at the label's present width.
    QFont shownFont() const;

protected:
    void paintEvent(QPaintEvent *event) override;
};

// The item delegate of the program's grids: number texts are drawn without
// the blanks that right-align them in fixed-width texts, and in a smaller
// font, down to the floor, where the column is too narrow for them.
class NumberFitDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    // The option `paint` draws `index` with.
    QStyleOptionViewItem shownOption(const QStyleOptionViewItem &option, const QModelIndex &index) const;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;
};
// Gives `view` a NumberFitDelegate unless its delegate already is one.
void FitNumbersOf(QAbstractItemView *view);

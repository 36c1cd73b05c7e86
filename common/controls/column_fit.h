#pragma once
// Column widths of the grids. The forms were drawn for "굴림" at 12 px, in
// which every byte of a digit or a separator takes 6 px and a cell keeps 2 px
// of margin on each side; the fonts the program runs with draw digits wider.
// A number column therefore gets the designed width or, when that is too
// narrow, the width that shows in the grid's own font the widest value of
// its display format that the designed width held. Text columns keep their
// designed width.

#include <QString>
#include <QVector>

class QAbstractItemView;
class QTableView;

// Display formats of the number columns ('#' and '0' are digit places).
inline constexpr char kAmountFormat[] = "##,###,###,###";     // amounts in whole units
inline constexpr char kTenthsFormat[] = "##,###,###,###.#";   // unit prices and amounts to the tenth
inline constexpr char kQuantityFormat[] = "#########.###";   // quantities as typed, three decimals
inline constexpr char kRateFormat[] = "###.##";               // percentages

struct ColumnFit {
    int width = 0;                 // designed width in pixels
    const char *format = nullptr;  // one of the formats above; null for a text column
};

// Bytes of the design font that a column `designWidth` pixels wide shows.
int DesignCharacters(int designWidth);
// The widest value of `format` that a column `designWidth` pixels wide held
// when it was designed: every digit place a 9, cut on the left to the
// characters that fit, never beginning with a separator.
QString WidestValue(const char *format, int designWidth);
// Pixels a cell of `view` needs to show `text` whole in the view's font.
int CellWidthFor(const QAbstractItemView *view, const QString &text);
// The width column `column` gets in `view`.
int FittedColumnWidth(const QAbstractItemView *view, const ColumnFit &column);
// Sets the widths of the columns of `view` from the first on.
void FitColumnWidths(QTableView *view, const QVector<ColumnFit> &columns);

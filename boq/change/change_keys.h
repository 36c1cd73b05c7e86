#pragma once
// What a typed key does in the two grids of the change item sheet: the main
// grid of the after-change side and the one-line grid of the initial side.
// The form asks here and carries the answer out on its grids.

namespace boq {

struct GridKeyAction {
    bool take = false;     // the key reaches the cell (typing, or Enter handled below)
    bool recalc = false;   // Enter: post, recalculate the sheet, mark the document modified
    bool nextRow = false;  // Enter: move to the next row, same column
    int column = -1;       // Enter: the column to move to (-1: stay)
};

// A key in the main grid's column `column` (0 "◎" .. 12 remark). `enter`
// tells Enter from other keys; `down` is the sheet's Enter direction.
// `blocked`: an empty sheet or a mode on. Sum rows take no key; the quantity
// and the three unit prices recalculate on Enter.
GridKeyAction ChangeSheetGridKey(int column, bool enter, bool down, bool sumRow, bool blocked);

// A key in the initial side's one-line grid (0 INO, 1 PCST11, 2 amount,
// 3 LCST11, 4 amount, 5 SCST11, 6 amount, 7 total). Only the quantity and
// the unit prices take typing; Enter after them recalculates. Past column 7
// the grid goes back to column 0.
GridKeyAction InitialSideGridKey(int column, bool enter, bool sumRow);
// The column the one-line grid selects when the focus leaves it.
inline constexpr int kInitialSideRestColumn = 8;

} // namespace boq

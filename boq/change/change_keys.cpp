/*
 * Both functions turn a key and its column into an action for the caller to carry out; they hold
 * no state and touch no grid. A default action (key not taken, column -1) is the refusal.
 */
#include "change_keys.h"

namespace boq {

GridKeyAction ChangeSheetGridKey(int column, bool enter, bool down, bool sumRow, bool blocked)
{
    GridKeyAction a;
    if (blocked || sumRow) return a;
    const bool priced = column == 4 || column == 5 || column == 7 || column == 9;
    const bool text = (column >= 1 && column <= 3) || column == 12;
    if (!enter) {
        a.take = priced || text;
        return a;
    }
    a.take = true;
    if (priced) {
        a.recalc = true;
        // Skips the columns between priced ones: 4 to 5, 5 to 7, 7 to 9, then 9 to 12.
        if (down) a.nextRow = true;
        else a.column = column + (column == 4 ? 1 : column == 9 ? 3 : 2);
    } else if (text && down) {
        a.nextRow = true;
    } else {
        a.column = column + 1;
    }
    return a;
}

GridKeyAction InitialSideGridKey(int column, bool enter, bool sumRow)
{
    GridKeyAction a;
    if (sumRow) return a;
    const bool typed = column == 0 || column == 1 || column == 3 || column == 5;
    if (!enter) {
        a.take = typed;
        return a;
    }
    a.take = true;
    a.recalc = typed;
    // From 1 and 3 the amount column is skipped; 7 gives 8, which wraps to 0.
    const int next = column + ((column == 1 || column == 3) ? 2 : 1);
    a.column = next > 7 ? 0 : next;
    return a;
}

} // namespace boq

#pragma once
// Moving rows within one item list: move mode (F9), marks set by double
// click, the cut into the transfer file "TmPeople.Tmp" and the placing
// before the current row.
//
// Rows that are cut wait in the transfer file until they are placed. They
// are never lost on the way: leaving move mode or closing the sheet while
// rows wait puts them back where they stood, and every step that changes
// the table runs in one transaction.

#include "sheet_rows.h"

#include <QString>

#include <optional>
#include <vector>

namespace sheet {

class RowMover {
public:
    // The `Tag` of the sheet's mode label while moving.
    enum Mode { Normal = 0, Marking = 1, Waiting = 2 };

    RowMover(Page page, boq::SheetScope list);
    // A sheet that goes away without closing still puts waiting rows back.
    ~RowMover();
    RowMover(const RowMover &) = delete;
    RowMover &operator=(const RowMover &) = delete;

    Mode mode() const { return m_mode; }
    Page page() const { return m_page; }
    // Rows written by the last cut: the size of the gap a placing opens.
    int cutCount() const { return int(m_cut.size()); }

    // F9 outside formula mode: Normal → Marking (append mode for the
    // program; refused on an empty sheet); Marking → Normal with every mark cleared;
    // Waiting → the cut rows back at their places, then Normal. False when a
    // database step failed (the user was told; the mode stays).
    bool toggleMoveMode();

    // Double click in Marking: marks or unmarks the row with this order.
    bool toggleMark(int odrf);

    // The move button while Marking: the marked rows, in list order, go to
    // the transfer file and out of the list, which is renumbered 1..n.
    // A failed write leaves the rows in the list and the mode unchanged.
    bool cut();

    // The move button while Waiting: the cut rows come back from the
    // transfer file before the row with order `currentOdrf` (0: the list is
    // empty, at its end). Returns the order of the last placed row (0 when
    // none was cut); nullopt when the file or the database failed (the rows
    // still wait and can be placed again or put back).
    std::optional<int> place(int currentOdrf);

    // Closing the sheet: waiting rows go back to their places, marks are
    // cleared. True when nothing is left waiting.
    bool close();

    // The transfer file, in the program's own Temp folder.
    static QString TransferFilePath();

private:
    bool clearMarks();
    bool putBack();

    Page m_page;
    boq::SheetScope m_list;
    Mode m_mode = Normal;
    std::vector<ChangeRow> m_cut;   // the rows cut, as they were stored
    std::vector<int> m_cutRanks;    // their places (1-based) in the list before the cut
};

} // namespace sheet

#pragma once
// The specifications of one name as the specification editor holds them:
// edited in memory (add, duplicate, move, renumber, the price-column copy);
// the save writes what differs from what was read. Deleting a
// specification takes its uses out of the base data at once.

#include "base_edit.h"
#include "money.h"

#include <QString>
#include <QStringList>
#include <QVector>

namespace pricing {

struct SpecRow {
    int pcode1 = 0, pcode2 = 0, pcode3 = 0;
    QString pstan, punit, petc;
    QString mve = QStringLiteral("F"), tag = QStringLiteral("F");
    int odrf = 0;
    // Material prices of a category-0 name, expense prices of category 2.
    Money a, b, c;
    QString pagea, pageb;
    // "◎" of the grid: the order number, or "▶" while marked for moving.
    QString shownOrder() const;
    Money price(int column) const;         // 0 a, 1 b, 2 c
    void setPrice(int column, Money value);
};

// The price columns of the copy: "물가자료", "가격정보", "시중단가".
QStringList PriceColumnChoices();
// Sets column `target` of every row to `percent` per cent of column
// `source` (the same column scales in place), to four decimals, ties to even.
void CopyPriceColumn(QVector<SpecRow> &rows, int source, int target, Money percent);

class SpecList {
public:
    // Reads the specifications of name (p1, p2) that are not hidden, by
    // ODRF, with the prices of its category. Throws db::Error; the list is
    // then empty and not read.
    void load(int p1, int p2, int category);
    // The last load succeeded: only then may the list be changed and saved.
    bool isRead() const { return read_; }

    QVector<SpecRow> &rows() { return rows_; }
    const QVector<SpecRow> &rows() const { return rows_; }
    int size() const { return int(rows_.size()); }
    int category() const { return category_; }

    bool moveMode() const { return moving_; }

    // A new row after row `current` (-1 on an empty list): code = the
    // highest code + 1, order = the current row's + 1. Refused (-1) in the
    // move mode. Returns its index.
    int add(int current);
    // A copy of row `current` (texts and prices) as a new row; -1 in the
    // move mode or on an empty list.
    int duplicate(int current);
    // Marks row `current` for moving and remembers it; the mode begins.
    bool startMove(int current);
    // Ends the mode and clears the marks.
    void endMove();
    // Places the marked row right after row `target`: the rows between move
    // down by one, the moved row keeps its code and gets TAG "F"; the list
    // is ordered by ODRF and the mode ends. Returns the moved row's index.
    int placeMarked(int target);
    // ODRF := 1..n in the order shown.
    void renumber();
    // Takes row `i` out of the list (after its uses were deleted).
    void removeAt(int i);

    // Writes what differs from what was read: new rows, the columns of texts,
    // orders and prices the user changed (of the prices only those of the
    // name's category), and the
    // removal of rows taken out; rows not changed and the hidden rows are
    // not touched. The pending standard labour quantities go in the same
    // transaction. A list that was not read writes nothing. After a save
    // the list counts as read as it stands.
    // What other users did meanwhile is kept: a new row whose code another
    // user took takes the next code the server has free; a row another user
    // deleted is not written again (nor its price row or labour quantities),
    // leaves the list and, when the user had changed it, is told
    // (SpecDeletedMeanwhileText); a name deleted meanwhile writes nothing
    // and is told (NameDeletedMeanwhileText).
    BaseEditResult save();

private:
    int highestCode() const;

    int p1_ = 0, p2_ = 0, category_ = 0;
    int hiddenHighest_ = 0; // the highest code of the name's hidden rows
    QVector<SpecRow> rows_;
    QVector<SpecRow> read_rows_; // as the last load or save left the database
    bool read_ = false;
    bool moving_ = false;
    SpecRow buffer_;
};

// What a save tells of specifications (as the user knows them) or of the
// name another user deleted meanwhile.
QString SpecDeletedMeanwhileText(const QStringList &specs);
QString NameDeletedMeanwhileText();

// The base-breakdown lines that use specification (p1, p2, p3).
int SpecUses(int p1, int p2, int p3);
// The question before deleting a specification base breakdowns use.
QString SpecInUseQuestion();
// Deletes the standard labour quantities of the specification and the
// base-breakdown lines that use it, and commits.
BaseEditResult DeleteSpecUses(int p1, int p2, int p3);

} // namespace pricing

#pragma once
// Ratio rows: a row priced as a percentage of the marked rows of its list,
// in one of the four ratio slots. Entering, editing and the marks.

#include "list_place.h"
#include "money.h"

#include <QString>
#include <QStringList>
#include <QVector>

#include <optional>

namespace pricing {

// The pick lists of the name and basis fields.
QStringList RatioNameChoices();
QStringList RatioBasisChoices();
// Bytes the name and the basis take where a ratio row is stored (its NAME
// and STAN, in the document as in the base breakdowns).
inline constexpr int kRatioNameBytes = 30;
inline constexpr int kRatioBasisBytes = 20;

// Target column of a ratio: material, labour or expense.
enum class RatioColumn { Material = 0, Labour = 1, Expense = 2 };

// A row the ratio can be computed from (not 'R', 'T' or 'M').
struct RatioCandidate {
    int odrf = 0;
    QString name, stan, unit, tag, mve;
    bool marked() const { return mve == u"T"; }
    // "No" of the grid: the order number, or "▶" for a marked row.
    QString shownNumber() const;
};

// The candidates of the list, by ODRF.
QVector<RatioCandidate> RatioCandidates(const ListPlace &place);

// Toggles the mark of the row of order `odrf` of the list and commits it.
bool ToggleRatioMark(const ListPlace &place, int odrf);

// The ratio rows of the list.
int RatioRowCount(const ListPlace &place);
// The refusal of a fifth ratio row.
QString RatioLimitText();

// The slot of a new ratio row: the lowest of 1-4 that no ratio row of the
// list uses; none when all four are taken.
std::optional<int> NextRatioSlot(const ListPlace &place);

struct RatioInput {
    QString name;     // "명칭"
    QString basis;    // "규격"
    Money percent;    // "비율", in per cent, may be negative
    RatioColumn column = RatioColumn::Material;
};

enum class RatioResult {
    Applied,
    NoMarkedRows,   // "합항목 자료가 선택되지 않았습니다."
    NoName,         // "비율산 명칭이 입력되지 않았습니다"
    NoRate,         // "비율산 비율내용이 입력되지 않았습니다"
    NoFreeSlot,
    Failed,         // rolled back, the user was told; marks kept
};

// Writes a new ratio row (editOdrf none) or rewrites the ratio row of order
// `editOdrf`, and the factor of its slot on every marked row of the list;
// the slot's factors are cleared first on every row of the list, so a row
// left unmarked keeps no stale part in the ratio. One change: committed
// whole, then every mark of the table cleared; a refusal or failure writes
// nothing and keeps the marks. Messages are shown to the user.
RatioResult ApplyRatio(const ListPlace &place, const RatioInput &input, std::optional<int> editOrdr = std::nullopt,
                       int *rowOrder = nullptr);

// Clears every mark of the place's table (all lists of the document).
bool ClearRatioMarks(Target target);

// What an edit of a ratio row starts from.
struct RatioEditSetup {
    QString name, basis;
    std::optional<RatioColumn> column; // the first column whose factors are not 0
    Money percent;                     // 100 x the sum of the row's twelve factors
    int slot = 0;
};
// Reads the ratio row of order `odrf`, marks the rows of the list that carry
// a factor of its slot and column (not 'R', 'T', 'M') and commits the marks.
std::optional<RatioEditSetup> PrepareRatioEdit(const ListPlace &place, int odrf);

} // namespace pricing

#pragma once
// Moving lines inside one unit-price breakdown: the user marks lines (MVE
// 'T'), cuts them into the transfer file and pastes them before another line
// of the same breakdown. The transfer file holds BOQ row records, one per
// cut line in line order, and is overwritten by every cut.

#include "boq_row.h"
#include "row_columns.h"

#include <QString>
#include <QVariantList>

#include <optional>
#include <vector>

namespace workbench {

// The breakdown a line belongs to: ICD1..ICD3 of its lines.
struct BreakdownKey {
    int icd1 = 0, icd2 = 0, icd3 = 0;
    bool operator==(const BreakdownKey &) const = default;
};

namespace detail {
// The lines of a breakdown: the condition (ICD1..ICD3 bound in that order)
// and its parameters, every column of a line, and the lines read with their
// identities in the work transaction (`extraWhere` narrows them further).
extern const QString kLinesWhere;
QVariantList KeyParams(const BreakdownKey &key);
std::vector<rollup::detail::ColumnRef> AllLineColumns();
std::vector<rollup::detail::Keyed<BoqRow>> ReadLines(const BreakdownKey &key, const QString &extraWhere = {},
                                                     const std::vector<rollup::detail::ColumnRef> &columns =
                                                         AllLineColumns());
} // namespace detail

// The transfer file "TmPeople.Tmp" in the program's Temp folder.
QString LineTransferPath();

// The lines a cut took out, as they were stored, and their places (1..n)
// in the breakdown before the cut: what a put-back needs.
struct CutLines {
    std::vector<BoqRow> lines;
    std::vector<int> places;
};

// ---- on the program's work connection -------------------------------------

// Writes the marked lines of the breakdown into `path` in line order, then
// deletes them and numbers the remaining lines 1..n. The lines are deleted
// only after the file was written whole. The number of lines cut, or none
// when the file or the database failed (the reason shown; the breakdown is
// then unchanged). `cut` receives the lines cut and their places.
std::optional<int> CutMarkedLines(const BreakdownKey &key, const QString &path = LineTransferPath(),
                                  CutLines *cut = nullptr);
// Puts the lines of a cut back at their places, unmarked, and clears every
// mark of the breakdown, in one transaction: leaving the move mode or the
// window before the paste loses no line. False when the database failed
// (the reason shown; the lines still wait).
bool PutBackLines(const BreakdownKey &key, const CutLines &cut);
// Opens a gap of as many lines as `path` holds at order `beforeOrder` (0 on
// an empty breakdown) and inserts the file's lines there, in file order,
// unmarked and into this breakdown. The number of lines pasted, or none
// (the reason shown; nothing changed).
std::optional<int> PasteLines(const BreakdownKey &key, int beforeOrder, const QString &path = LineTransferPath());
// Every line of the breakdown unmarked.
bool ClearLineMarks(const BreakdownKey &key);
// Every line's order becomes its position 1..n in the present order.
bool RenumberLines(const BreakdownKey &key);

} // namespace workbench

#pragma once
// The construction cost statement of the open document: 29 rows from direct
// material cost down to the total construction amount, each with a name, an
// amount, a ratio text, a remark and an optional row formula ("[5]*0.11":
// row numbers in the bracket stand for those rows' amounts). The BOQ's
// statement has one amount column; the change BOQ's has the amounts before
// and after the change and their difference.
//
// The statement is worked on as a grid of texts, exactly as the page shows
// it and as the cost-statement reports print it; the rows are stored in the
// document's table (ABFS 'W', TAG 'E', ODRF = row), and the BOQ statement's
// texts and formulas are kept as the template of the next statement in the
// [원가계산서] section of the configuration file.

#include "money.h"

#include <QChar>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <vector>

namespace workbench {

inline constexpr int kCostRows = 29;

// The texts of one statement row as the template keeps them.
struct CostRowTexts {
    QString name, ratio, remark, formula;
    bool operator==(const CostRowTexts &) const = default;
};
using CostTemplate = std::array<CostRowTexts, kCostRows>;  // rows 1..29 at 0..28

// The [원가계산서] keys of a row and column letter: "01A" .. "29D".
QString CostTemplateKey(int row, QChar letter);
// Missing keys read as empty texts; with no section at all (nothing stored
// yet) the built-in layout.
CostTemplate ReadCostTemplate();
// Throws IniWriteError when the file cannot be written.
void WriteCostTemplate(const CostTemplate &texts);
// The layout of a new change-BOQ statement, and of the first BOQ statement.
const CostTemplate &BuiltInCostLayout();

// The subtotal rows: their name and amounts are not typed.
bool IsLockedCostRow(int row);
// The names rows 1, 5 and 9 always carry.
QString DirectMaterialName();
QString DirectLabourName();
QString MachineExpenseName();

// Totals that rows 1 (material), 5 (labour) and 9 (expense) take.
struct CostTotals {
    Money material, labour, expense;
};

// ---- the grid --------------------------------------------------------------

class CostStatementGrid {
public:
    enum class Page { Boq, Change };

    // A fresh grid: headings, row numbers, zero amounts, empty texts.
    explicit CostStatementGrid(Page page);

    Page page() const { return page_; }
    bool isChange() const { return page_ == Page::Change; }
    int columnCount() const { return isChange() ? 8 : 6; }
    int rowCount() const { return kCostRows + 1; }  // the heading row 0

    static constexpr int kNameColumn = 1;
    // Amount columns: page 4 column 2; page 5 columns 2 (before) and 3 (after).
    std::vector<int> amountColumns() const;
    int differenceColumn() const { return isChange() ? 4 : -1; }
    int ratioColumn() const { return isChange() ? 5 : 3; }
    int remarkColumn() const { return isChange() ? 6 : 4; }
    int formulaColumn() const { return isChange() ? 7 : 5; }
    // Columns that hold amount texts (page 5: the difference too).
    bool isAmountColumn(int column) const;

    bool operator==(const CostStatementGrid &) const = default;

    // Out-of-range cells read as empty and ignore writes.
    QString cell(int column, int row) const;
    void setCell(int column, int row, const QString &text);

    // Headings, row numbers, zero amounts (and differences), empty remarks;
    // names, ratio texts and formulas are kept.
    void resetAmounts();
    // Everything as a fresh grid.
    void clear();

    // Bytes the texts of `column` take where a statement is stored (the
    // rows' NAME, STAN, ETC and NOADD); 0 for the other columns.
    int storedBytes(int column) const;
    // `text` of `column` in the form it is stored in: the ratio text and the
    // remark without the blank the grid puts before them.
    QString storedText(int column, const QString &text) const;

    // The texts of row `row` (1..29) as they are stored, in the document and
    // in the template alike: in their stored form, cut to their widths.
    CostRowTexts rowTexts(int row) const;
    // Fills name, ratio text (after a blank), remark (after a blank) and formula.
    void setRowTexts(int row, const CostRowTexts &texts);

private:
    Page page_;
    std::vector<QStringList> cells_;  // [row][column]
};

// Whether `key` typed into `column` of `row` is taken ('\r' Enter, '\b'
// Backspace): nothing in the name and amount cells of the subtotal rows,
// only digits, Backspace and Enter in the amount cells, anything in the
// text cells; the number column takes nothing.
bool AcceptsCostKey(const CostStatementGrid &grid, int column, int row, QChar key);

// ---- formulas --------------------------------------------------------------

// True when the trimmed formula text holds "]".
bool HasCostFormula(const QString &formula);

// The reason a row could not be computed: the text that is not a number,
// or the value (`tooLarge`: "계산 결과", "차감액") that would leave the
// money range.
struct CostFormulaError {
    int row = 0;
    QString text;
    QString tooLarge;
    QString message() const;
};

// The formula with its row numbers replaced by the trimmed amount texts of
// those rows in `column` and every "," removed, ready for the evaluator; a
// row number that is not a whole number is the error.
std::optional<QString> ExpandCostFormula(const CostStatementGrid &grid, const QString &formula, int column,
                                         CostFormulaError *error = nullptr);
// The value of a row formula over `column`, to four decimals.
std::optional<Money> EvalCostFormula(const CostStatementGrid &grid, const QString &formula, int column,
                                     CostFormulaError *error = nullptr);

// Recomputes rows 1..29 in order (a formula referring to a later row uses
// that row's amount from before the pass) and writes the amounts back as
// whole units with thousands separators; on page 5 both amount columns and
// the difference (after − before). Stops at the first row that cannot be
// computed: earlier rows keep their new amounts, that row and the later
// ones their old texts. Returns the error then.
std::optional<CostFormulaError> RecalcCostStatement(CostStatementGrid &grid);

// The amount of an amount cell as stored: its money value, 0 when the cell
// holds no number (an emptied cell).
Money CostCellAmount(const CostStatementGrid &grid, int column, int row);

// ---- on the program's work connection -------------------------------------

// Page 4: fills the grid from the stored statement, building it first from
// the template and `totals` when the BOQ has none, then recalculates (a
// failure of the recalculation is shown). False when the database failed.
bool LoadCostStatement(CostStatementGrid &grid, const CostTotals &totals);
// Stores the grid's rows with the template texts and `totals` in rows 1, 5
// and 9 (their other texts emptied) and the present amounts elsewhere.
bool BuildCostStatement(CostStatementGrid &grid, const CostTotals &totals);
// Replaces the stored statement by the grid's 29 rows and writes the
// template from it.
bool StoreCostStatement(const CostStatementGrid &grid);
// The recalc button: rows 1, 5 and 9 take `totals` (page 4 the BOQ totals
// into the amounts, page 5 the change BOQ's after totals into the after
// amounts), stored at once, then the page is recalculated. Refused, with the
// message shown and nothing changed, when a row would leave the money range.
bool ApplyCostTotals(CostStatementGrid &grid, const CostTotals &totals);
// "초기화": the statement rebuilt from the template and `totals`, reloaded
// and recalculated.
bool ResetCostStatement(CostStatementGrid &grid, const CostTotals &totals);

// Page 5: the same over NCHNUS; a document without a change statement gets
// the built-in layout with rows 1, 5 and 9 from the change totals.
bool LoadChangeCostStatement(CostStatementGrid &grid, const CostTotals &before, const CostTotals &after);
bool BuildChangeCostStatement(const CostTotals &before, const CostTotals &after);
bool StoreChangeCostStatement(const CostStatementGrid &grid);
// A statement carried over into a new change BOQ: rows 1, 5 and 9 take the
// change BOQ's after totals in their after amounts.
bool CarryChangeCostTotals(const CostTotals &after);
// "초기화" of page 5: builds the layout only when no statement is stored,
// then reloads and recalculates.
bool ResetChangeCostStatement(CostStatementGrid &grid, const CostTotals &before, const CostTotals &after);

} // namespace workbench

/*
 * Builds, calculates and stores the cost statement of page 4 (NDTAIL) and page 5 (NCHNUS), a table
 * whose formulas name other rows by number. The grid holds everything as text, and amounts are
 * parsed from the cells and formatted again on each recalculation. Loading fills the grid from the
 * stored rows, or from a template if there are none, and then recalculates from the top row down.
 * Rows 1, 5 and 9 take the totals handed in; the others are typed or calculated. Storing replaces
 * the whole statement in one transaction, and page 4 also keeps its texts as the template for
 * later statements.
 */
#include "cost_statement.h"

#include "config_file.h"
#include "cp949.h"
#include "failure_report.h"
#include "formula.h"
#include "ini_access.h"
#include "ini_file.h"
#include "money_text.h"
#include "text_helpers.h"
#include "user_message.h"
#include "work_database.h"
#include "workbench_store.h"

namespace workbench {

namespace {

const QString kSection = QStringLiteral("원가계산서");
const QString kName = QStringLiteral("구              분");
const QString kRatio = QStringLiteral("구     성      비");
const QString kRemark = QStringLiteral("비             고");
const QString kFormula = QStringLiteral("수     식     입     력");

QString Blanks(int n) { return QString(n, u' '); }

// The position in the list is the grid column. Page 5 has two more columns than page 4, so ratio,
// remark and formula move from 3, 4, 5 to 5, 6, 7.
QStringList Headings(CostStatementGrid::Page page)
{
    if (page == CostStatementGrid::Page::Boq)
        return {QStringLiteral("No"), kName, QStringLiteral("금         액") + Blanks(7), Blanks(15) + kRatio,
                Blanks(17) + kRemark, Blanks(17) + kFormula};
    return {QStringLiteral("No"),
            kName,
            QStringLiteral("변경전금액") + Blanks(4),
            QStringLiteral("변경후금액") + Blanks(4),
            QStringLiteral("차  감  액") + Blanks(5),
            Blanks(13) + kRatio,
            Blanks(8) + kRemark,
            Blanks(20) + kFormula};
}

// Row 0 is the heading and does not count as a statement row.
bool InRange(int row) { return row >= 1 && row <= kCostRows; }

// Amount texts: page 4 writes 18 wide after a recalculation, everything
// else 16.
QString AmountText(const CostStatementGrid &grid, Money v) { return NumStr(1, grid.isChange() ? 16 : 18, v); }
QString ZeroText() { return NumStr(1, 16, Money()); }

// The number in an amount cell: trimmed, separators removed.
std::optional<Money> CellNumber(const CostStatementGrid &grid, int column, int row, CostFormulaError *error)
{
    const QString text = DelChar(u',', grid.cell(column, row));
    const auto v = Money::parse(text);
    // The text is kept without its separators so that the message can quote what could not be
    // read.
    if (!v && error) *error = {row, text, {}};
    return v;
}

// These two values mark the statement's rows among the others of the table. StatementRow and
// ChangeStatementRow must write the same pair, or counting, reading and deleting would miss their
// rows.
const QString kStatementWhere = QStringLiteral("ABFS = 'W' AND TAG = 'E'");

int StoredRowCount(const QString &table)
{
    int count = 0;
    db::Query &q = RunSql(false, QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(table, kStatementWhere));
    if (!q.eof()) count = q.toInt(0);
    return count;
}

// The stored statement of `table` (NDTAIL or NCHNUS) as text, row by row.
QStringList StoredStatement(const QString &table)
{
    // The after amount is read for NCHNUS only, which makes seven columns there and six for
    // NDTAIL.
    const QString after = table == u"NCHNUS" ? QStringLiteral(", CTCTAL") : QString();
    QStringList rows;
    for (db::Query &q = RunSql(false, QStringLiteral("SELECT ODRF, NAME, STAN, ETC, NOADD, CSTTAL%1 FROM %2 WHERE %3 "
                                                     "ORDER BY ODRF")
                                          .arg(after, table, kStatementWhere));
         !q.eof(); q.next()) {
        // One joined string per row makes two statements comparable with a plain list comparison;
        // the fixed order by ODRF keeps re-inserted rows from looking like a change.
        QStringList cells;
        for (int i = 0; i < (after.isEmpty() ? 6 : 7); ++i) cells << q.text(i);
        rows << cells.join(u'\t');
    }
    return rows;
}

// Replaces the stored statement of `table` through `store`. The statement is
// part of the document: a store that changed it changes the document, so the
// quit saves it with the rest; the same statement stored again is taken back,
// so it leaves the document as it was.
bool ReplaceStatement(const QString &table, const std::function<void()> &store)
{
    return RunWorkChange([&] {
        // Both sides of the comparison are read from the table, so what counts is the text as
        // stored and not as the grid shows it. The first read has to come before `store` deletes
        // the old rows.
        const QStringList before = StoredStatement(table);
        store();
        if (StoredStatement(table) == before) RollbackWork();
    });
}

void ShowRecalcFailure(const std::optional<CostFormulaError> &error)
{
    // Only tells the user. The load functions still return true after it, with the rows above the
    // failing one recalculated.
    if (error) UserMessage(MsgKind::Warning, error->message());
}

BoqRow StatementRow(const CostStatementGrid &grid, int row)
{
    // rowTexts gives the trimmed and cut texts, so the row fits the stored widths whatever was
    // typed into the grid.
    const CostRowTexts t = grid.rowTexts(row);
    BoqRow r;
    r.NAME = t.name;
    r.STAN = t.ratio;
    r.ETC = t.remark;
    r.NOADD = t.formula;
    // An amount that cannot be read is stored as 0, because CostCellAmount falls back to it.
    r.CSTTAL = CostCellAmount(grid, 2, row).toDouble();
    r.TAG = QStringLiteral("E");
    r.ABFS = QStringLiteral("W");
    r.MVE = QStringLiteral("F");
    // The row number is the only link between a stored row and its place in the grid; loading puts
    // it back by ODRF.
    r.ODRF = row;
    return r;
}

ChangeRow ChangeStatementRow(const CostRowTexts &t, int row, Money before, Money after)
{
    ChangeRow r;
    r.NAME = t.name;
    r.STAN = t.ratio;
    r.ETC = t.remark;
    r.NOADD = t.formula;
    // CSTTAL holds the amount before the change and CTCTAL the one after. The difference is not
    // stored, since recalculation derives it from the two.
    r.CSTTAL = before.toDouble();
    r.CTCTAL = after.toDouble();
    r.TAG = QStringLiteral("E");
    r.ABFS = QStringLiteral("W");
    r.MVE = QStringLiteral("F");
    r.ODRF = row;
    return r;
}

// An empty name means that the row is not one of the fixed ones. The numbers 1, 5 and 9 also stand
// in FixedTotal, in the update loops and in the formulas of the built-in layout, so they can only
// change together.
QString FixedName(int row)
{
    switch (row) {
    case 1: return DirectMaterialName();
    case 5: return DirectLabourName();
    case 9: return MachineExpenseName();
    default: return {};
    }
}

Money FixedTotal(int row, const CostTotals &t)
{
    switch (row) {
    case 1: return t.material;
    case 5: return t.labour;
    case 9: return t.expense;
    // Rows without a fixed total give 0, which lets BuildChangeCostStatement call this for the
    // whole table.
    default: return {};
    }
}

} // namespace

// Row 7 with letter B gives 07B; the leading zero keeps the keys at equal length.
QString CostTemplateKey(int row, QChar letter) { return QStringLiteral("%1").arg(row, 2, 10, QChar(u'0')) + letter; }

CostTemplate ReadCostTemplate()
{
    // A new installation has stored no statement yet: it starts from the
    // full layout rather than from 26 rows without name or formula.
    if (!HasIniSection(ConfigIniName, kSection)) return BuiltInCostLayout();
    CostTemplate t;
    for (int row = 1; row <= kCostRows; ++row) {
        auto key = [&](char letter) {
            return ReadIniStr(ConfigIniName, kSection, CostTemplateKey(row, QChar::fromLatin1(letter)), QString());
        };
        // A to D are name, ratio, remark and formula, the field order of CostRowTexts.
        // WriteCostTemplate must use the same letters. Rows count from 1 but the array from 0.
        t[size_t(row - 1)] = {key('A'), key('B'), key('C'), key('D')};
    }
    return t;
}

void WriteCostTemplate(const CostTemplate &texts)
{
    // The texts go in through a single UpdateIni call rather than one update per key.
    UpdateIni(ConfigIniName, [&](IniFile &ini) {
        for (int row = 1; row <= kCostRows; ++row) {
            const CostRowTexts &t = texts[size_t(row - 1)];
            ini.writeString(kSection, CostTemplateKey(row, u'A'), t.name);
            ini.writeString(kSection, CostTemplateKey(row, u'B'), t.ratio);
            ini.writeString(kSection, CostTemplateKey(row, u'C'), t.remark);
            ini.writeString(kSection, CostTemplateKey(row, u'D'), t.formula);
        }
    });
}

const CostTemplate &BuiltInCostLayout()
{
    // The place in this list is the row number that the formulas use, so inserting or moving an
    // entry means renumbering them. The ratio text is only shown; the formula is what counts, so a
    // new rate has to be entered in both. With 1,000,000 in row 5, row 6 becomes 110,000 and row 7
    // becomes 1,110,000.
    static const CostTemplate layout = {{
    {QStringLiteral("직    접    재    료    비"), QStringLiteral(""), QString(), QStringLiteral("")},
    {QStringLiteral("간    접    재    료    비"), QStringLiteral(""), QString(), QStringLiteral("")},
    {QStringLiteral("작 업 설  부  산  물(△)"), QStringLiteral(""), QString(), QStringLiteral("")},
    {QStringLiteral("■ 재     료     비      계"), QStringLiteral(""), QString(), QStringLiteral("[1+2-3]")},
    {QStringLiteral("직    접    노    무    비"), QStringLiteral(""), QString(), QStringLiteral("")},
    {QStringLiteral("간    접    노    무    비"), QStringLiteral("(5) x 11%"), QString(), QStringLiteral("[5]*0.11")},
    {QStringLiteral("■ 노     무     비      계"), QStringLiteral(""), QString(), QStringLiteral("[5+6]")},
    {QStringLiteral("전           력            비"), QStringLiteral(""), QString(), QStringLiteral("")},
    {QStringLiteral("기       계      경       비"), QStringLiteral(""), QString(), QStringLiteral("")},
    {QStringLiteral("가           설            비"), QStringLiteral(""), QString(), QStringLiteral("")},
    {QStringLiteral("건    강    보    험    료"), QStringLiteral("(5) x 1.25%"), QString(), QStringLiteral("[5]*0.0125")},
    {QStringLiteral("산    재    보    험    료"), QStringLiteral("(7) x 3.1%"), QString(), QStringLiteral("[7]*0.031")},
    {QStringLiteral("고    용    보    험    료"), QStringLiteral("(7) x 1.17%"), QString(), QStringLiteral("[7]*0.0117")},
    {QStringLiteral("연    금    보    험    료"), QStringLiteral("(5) x 2.4%"), QString(), QStringLiteral("[5]*0.024")},
    {QStringLiteral("퇴  직  공  제   부   금"), QStringLiteral("(5) x 1.55%"), QString(), QStringLiteral("[5]*0.0155")},
    {QStringLiteral("안    전    관    리    비"), QStringLiteral("((4)+(5)+(28))x2.48%"), QString(), QStringLiteral("[(4+5+28)]*0.0248")},
    {QStringLiteral("수    도    광    열    비"), QStringLiteral(""), QString(), QStringLiteral("")},
    {QStringLiteral("후    생    복    리    비"), QStringLiteral(""), QString(), QStringLiteral("")},
    {QStringLiteral("기      타      경       비"), QStringLiteral("((4) + (7)) x 5.1%"), QString(), QStringLiteral("[(4+7)]*0.051")},
    {QStringLiteral("■ 경         비          계"), QStringLiteral(""), QString(), QStringLiteral("[8+9+10+11+12+13+14+15+16+17+18+19]")},
    {QStringLiteral("환    경    보    전    비"), QStringLiteral("((4)+(5)+(20))x0.3%"), QString(), QStringLiteral("[(4+5+20)]*0.003")},
    {QStringLiteral("일    반    관    리    비 "), QStringLiteral("((4)+(7)+(20))x4.7%"), QString(), QStringLiteral("[(4+7+20)]*0.047")},
    {QStringLiteral("■ 누                      계"), QStringLiteral(""), QString(), QStringLiteral("[4+7+20+21+22]")},
    {QStringLiteral("이                          윤"), QStringLiteral("((7)+(20)+(21))x15%"), QString(), QStringLiteral("[(7+20+21)]*0.15")},
    {QStringLiteral("총           원           가"), QStringLiteral(""), QString(), QStringLiteral("[23+24]")},
    {QStringLiteral("부    가    가    치    세"), QStringLiteral("(25) x 10%"), QString(), QStringLiteral("[25]*0.1")},
    {QStringLiteral("■ 합                      계"), QStringLiteral(""), QString(), QStringLiteral("[25+26]")},
    {QStringLiteral("관    급    자    재    대"), QStringLiteral(""), QString(), QStringLiteral("")},
    {QStringLiteral("■ 총   공   사    금    액"), QStringLiteral(""), QString(), QStringLiteral("[27+28]")},
    }};
    return layout;
}

bool IsLockedCostRow(int row)
{
    // The rows marked ■ in the built-in layout. Row 25 is a sum too but is not locked.
    return row == 4 || row == 7 || row == 20 || row == 23 || row == 27 || row == 29;
}

// These three names match rows 1, 5 and 9 of the built-in layout, blanks included.
QString DirectMaterialName() { return QStringLiteral("직    접    재    료    비"); }
QString DirectLabourName() { return QStringLiteral("직    접    노    무    비"); }
QString MachineExpenseName() { return QStringLiteral("기       계      경       비"); }

// ---- grid ------------------------------------------------------------------

CostStatementGrid::CostStatementGrid(Page page) : page_(page) { clear(); }

// The columns that are entered or calculated by formula. The difference in column 4 is left out
// because it follows from the other two.
std::vector<int> CostStatementGrid::amountColumns() const
{
    return isChange() ? std::vector<int>{2, 3} : std::vector<int>{2};
}

bool CostStatementGrid::isAmountColumn(int column) const
{
    // Unlike amountColumns() this includes the difference column of page 5.
    return column == 2 || (isChange() && (column == 3 || column == 4));
}

QString CostStatementGrid::cell(int column, int row) const
{
    // A position outside the grid reads as empty text. ExpandCostFormula relies on this for row
    // numbers past the last row.
    if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount()) return {};
    return cells_[size_t(row)][column];
}

void CostStatementGrid::setCell(int column, int row, const QString &text)
{
    if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount()) return;
    cells_[size_t(row)][column] = text;
}

void CostStatementGrid::resetAmounts()
{
    cells_.resize(size_t(rowCount()));
    // Short rows are filled up first, because setCell writes by index and needs the cell to exist.
    for (QStringList &r : cells_)
        while (r.size() < columnCount()) r << QString();
    cells_[0] = Headings(page_);
    for (int row = 1; row <= kCostRows; ++row) {
        setCell(0, row, LPadStr(u' ', QString::number(row), 2));
        for (int c = 2; c <= (isChange() ? 4 : 2); ++c) setCell(c, row, ZeroText());
        // The remark is emptied along with the amounts, while name, ratio and formula stay.
        setCell(remarkColumn(), row, QString());
    }
}

void CostStatementGrid::clear()
{
    // Emptying the rows first is what also removes names, ratios and formulas; resetAmounts then
    // rebuilds the cells.
    cells_.assign(size_t(rowCount()), QStringList());
    resetAmounts();
}

int CostStatementGrid::storedBytes(int column) const
{
    // Limits in CP949 bytes, where a Hangul syllable takes two: a name holds 15 syllables or 30
    // Latin letters. Columns that are not stored as text give 0.
    if (column == kNameColumn) return 30;
    if (column == ratioColumn()) return 20;
    if (column == remarkColumn()) return 15;
    if (column == formulaColumn()) return 100;
    return 0;
}

QString CostStatementGrid::storedText(int column, const QString &text) const
{
    // Ratio and remark carry a leading blank in the grid, which setRowTexts adds. Taking it off
    // here keeps it from growing with every store and load.
    return column == ratioColumn() || column == remarkColumn() ? LTrimStr(text) : text;
}

CostRowTexts CostStatementGrid::rowTexts(int row) const
{
    const auto stored = [&](int column) {
        // Trimmed before it is cut, so the display blank does not use up a byte of the stored
        // width.
        return cp949::cutToWidth(storedText(column, cell(column, row)), storedBytes(column));
    };
    return {stored(kNameColumn), stored(ratioColumn()), stored(remarkColumn()), stored(formulaColumn())};
}

void CostStatementGrid::setRowTexts(int row, const CostRowTexts &texts)
{
    setCell(kNameColumn, row, texts.name);
    // The blank sets the text off from the cell border and is taken off again by storedText.
    setCell(ratioColumn(), row, u' ' + texts.ratio);
    setCell(remarkColumn(), row, u' ' + texts.remark);
    setCell(formulaColumn(), row, texts.formula);
}

bool AcceptsCostKey(const CostStatementGrid &grid, int column, int row, QChar key)
{
    // Refuses the heading row, the number column and anything outside the grid.
    if (!InRange(row) || column <= 0 || column >= grid.columnCount()) return false;
    if (column == CostStatementGrid::kNameColumn) return !IsLockedCostRow(row);
    // Amount cells take digits, Backspace and Enter only. Locked rows refuse typing in name and
    // amounts, while their ratio, remark and formula stay open.
    if (grid.isAmountColumn(column))
        return !IsLockedCostRow(row) && (key.isDigit() || key == u'\b' || key == u'\r' || key == u'\n');
    return true;
}

// ---- formulas --------------------------------------------------------------

bool HasCostFormula(const QString &formula) { return formula.trimmed().contains(u']'); }

QString CostFormulaError::message() const
{
    // A filled `tooLarge` names the figure that left the range and takes precedence over the
    // refused text.
    if (!tooLarge.isEmpty()) return QStringLiteral("%1행: ").arg(row) + ResultRangeMessage(tooLarge);
    // A number beyond the money range is told as such.
    QString reason;
    // If TypedMoney accepts the text after all, it has given no reason, so the general wording is
    // used, as it is for an empty text.
    if (text.trimmed().isEmpty() || TypedMoney(text, &reason))
        reason = QStringLiteral("'%1'은(는) 올바른 숫자가 아닙니다.").arg(text);
    return QStringLiteral("%1행: ").arg(row) + reason;
}

std::optional<QString> ExpandCostFormula(const CostStatementGrid &grid, const QString &formula, int column,
                                         CostFormulaError *error)
{
    const QString text = formula.trimmed();
    const qsizetype close = text.indexOf(u']');
    // Without a closing bracket the trimmed text is returned as it stands.
    if (close < 0) return text;
    // The first character stands for "[" whatever it is.
    const QString bracket = text.mid(1, close - 1);
    // What follows the bracket is copied unchanged, so its numbers are factors and not rows. With
    // 1,000,000 in row 5, [5]*0.11 becomes 1000000*0.11.
    const QString suffix = text.mid(close + 1);
    auto isNumberChar = [](QChar c) { return c.isDigit() || c == u'.'; };
    QString out;
    for (qsizetype i = 0; i < bracket.size();) {
        if (!isNumberChar(bracket[i])) {
            out += bracket[i++];
            continue;
        }
        qsizetype end = i;
        while (end < bracket.size() && isNumberChar(bracket[end])) ++end;
        const QString number = bracket.mid(i, end - i);
        // Inside the bracket a number has to be a whole row number. One with a decimal point, or
        // too long for an int, stops the expansion and is reported as the refused text.
        bool whole = !number.contains(u'.');
        const int row = whole ? number.toInt(&whole) : 0;
        if (!whole) {
            if (error) error->text = number;
            return std::nullopt;
        }
        // Row 0 brings in the heading, a row past the last nothing: the
        // evaluator rejects both.
        out += grid.cell(column, row).trimmed();
        i = end;
    }
    // The cells come with thousands separators, which the evaluator should not meet, so they are
    // removed once at the end.
    return DelChar(u',', out + suffix);
}

std::optional<Money> EvalCostFormula(const CostStatementGrid &grid, const QString &formula, int column,
                                     CostFormulaError *error)
{
    const auto expanded = ExpandCostFormula(grid, formula, column, error);
    if (!expanded) return std::nullopt;
    // The formula's shape is checked with its row numbers; the amounts put
    // in their places may be negative (a by-product larger than the
    // material), and a negative amount sums like any other.
    const QString text = formula.trimmed();
    // With 100, 20 and 150 in rows 1 to 3, [1+2-3] has the shape 1+2-3 and is calculated as
    // 100+20-150, which gives -30. A row that uses this result is again checked by its own row
    // numbers and not by the minus sign.
    const qsizetype close = text.indexOf(u']');
    const QString shape = DelChar(u',', text.mid(1, close - 1) + text.mid(close + 1));
    bool tooLarge = false;
    // A malformed shape skips the calculation. The error text then fails to parse as Money and so
    // reaches the error branch below.
    const QString value = FormulaBad(shape) ? kFormulaError : CalcFilledFormula(*expanded, &tooLarge);
    const auto money = Money::parse(value);
    if (!money && error) {
        error->text = value;
        // A result beyond the range (or on its end) is no figure either.
        if (tooLarge || value != kFormulaError) error->tooLarge = QStringLiteral("계산 결과");
    }
    return money;
}

// For places that need a figure in any case: text that is no amount counts as 0. Recalculation
// uses CellNumber instead, which reports it.
Money CostCellAmount(const CostStatementGrid &grid, int column, int row)
{
    return MoneyToCurr(grid.cell(column, row)).value_or(Money());
}

std::optional<CostFormulaError> RecalcCostStatement(CostStatementGrid &grid)
{
    // The order matters: a row sees the new amounts of the rows above it and the old ones of the
    // rows below. In the built-in layout only row 16 looks down, to row 28, which has no formula
    // and so does not change its value.
    for (int row = 1; row <= kCostRows; ++row) {
        const QString formula = grid.cell(grid.formulaColumn(), row);
        // All columns of the row are calculated before any is written, so a failing row keeps its
        // amounts while the rows above it are already new.
        std::vector<Money> values;
        for (int column : grid.amountColumns()) {
            CostFormulaError error{row, {}, {}};
            // A row without a formula goes through the same path, which checks its typed amount
            // and brings it into the common format.
            const auto v = HasCostFormula(formula) ? EvalCostFormula(grid, formula, column, &error)
                                                   : CellNumber(grid, column, row, &error);
            if (!v) return error;
            values.push_back(*v);
        }
        // A difference beyond the range stops the row before it changes.
        if (grid.isChange() && (values[1] - values[0]).atLimit()) return CostFormulaError{row, {}, QStringLiteral("차감액")};
        const std::vector<int> columns = grid.amountColumns();
        for (size_t i = 0; i < columns.size(); ++i) grid.setCell(columns[i], row, AmountText(grid, values[i]));
        // The difference of the amounts as they are shown beside it, so the
        // three columns always agree on paper.
        if (grid.isChange())
            grid.setCell(grid.differenceColumn(), row,
                         AmountText(grid, CostCellAmount(grid, 3, row) - CostCellAmount(grid, 2, row)));
    }
    return std::nullopt;
}

// ---- page 4 ----------------------------------------------------------------

namespace {

// A row of the grid as storing it and reading it back would show it: its
// texts in their stored form, its amount as a plain number.
void ShowAsStored(CostStatementGrid &grid, int row)
{
    // rowTexts trims and cuts, and setRowTexts puts the display blanks back, which is what a store
    // followed by a load does to the texts.
    grid.setRowTexts(row, grid.rowTexts(row));
    for (int column : grid.amountColumns())
        grid.setCell(column, row, CostCellAmount(grid, column, row).toPlainText());
}

void InsertStatementRows(const CostStatementGrid &grid)
{
    // Has no transaction of its own. The callers wrap it in RunWorkChange, so a failed insert also
    // brings the deleted rows back.
    RunSql(true, QStringLiteral("DELETE FROM NDTAIL WHERE ") + kStatementWhere);
    for (int row = 1; row <= kCostRows; ++row) InsertBoqRow(StatementRow(grid, row));
}

void InsertChangeStatementRows(const CostStatementGrid &grid)
{
    // Like InsertStatementRows it must run inside the caller's transaction, as the old rows are
    // deleted first.
    RunSql(true, QStringLiteral("DELETE FROM NCHNUS WHERE ") + kStatementWhere);
    for (int row = 1; row <= kCostRows; ++row)
        InsertChangeRow(ChangeStatementRow(grid.rowTexts(row), row, CostCellAmount(grid, 2, row),
                                           CostCellAmount(grid, 3, row)));
}

// Page 4's statement as the template and `totals` make it, in the grid only.
void FillCostTemplate(CostStatementGrid &grid, const CostTotals &totals)
{
    const CostTemplate texts = ReadCostTemplate();
    for (int row = 1; row <= kCostRows; ++row) {
        const CostRowTexts &t = texts[size_t(row - 1)];
        grid.setCell(CostStatementGrid::kNameColumn, row, t.name);
        grid.setCell(grid.ratioColumn(), row, t.ratio);
        grid.setCell(grid.remarkColumn(), row, t.remark);
        grid.setCell(grid.formulaColumn(), row, t.formula);
        // Rows 1, 5 and 9 drop whatever the template holds for them, including a formula, so
        // recalculation leaves the total in place. The amounts of the other rows are not touched
        // and stay as the grid has them.
        if (const QString fixed = FixedName(row); !fixed.isEmpty()) {
            grid.setRowTexts(row, {fixed, {}, {}, {}});
            grid.setCell(2, row, MoneyStr(13, FixedTotal(row, totals)));
        }
    }
}

} // namespace

bool BuildCostStatement(CostStatementGrid &grid, const CostTotals &totals)
{
    // The grid is filled before the transaction starts, so it shows the template even if storing
    // fails.
    FillCostTemplate(grid, totals);
    return RunWorkChange([&] { InsertStatementRows(grid); });
}

bool LoadCostStatement(CostStatementGrid &grid, const CostTotals &totals)
{
    grid.clear();
    int stored = 0;
    if (!RunWorkRead([&] { stored = StoredRowCount(QStringLiteral("NDTAIL")); })) return false;
    if (stored == 0) {
        // Looking is no change of the document: the statement it has not got
        // is shown as it would be stored, and stored once it is edited,
        // recalculated or reset.
        FillCostTemplate(grid, totals);
        // The texts are cut and the amounts made plain here, so the first view looks the same as
        // one loaded after storing.
        for (int row = 1; row <= kCostRows; ++row) ShowAsStored(grid, row);
        ShowRecalcFailure(RecalcCostStatement(grid));
        return true;
    }
    const bool read = RunWorkRead([&] {
        for (db::Query &q = RunSql(false,
                                   QStringLiteral("SELECT ODRF, NAME, CSTTAL, STAN, ETC, NOADD FROM NDTAIL WHERE ") +
                                       kStatementWhere + QStringLiteral(" ORDER BY ODRF"));
             !q.eof(); q.next()) {
            const int row = q.toInt(0);
            // A stored row with a number outside the statement is skipped; a number without a
            // stored row stays as clear() left it.
            if (!InRange(row)) continue;
            // The select lists the amount before the remaining texts, hence the jump from 1 to 3.
            grid.setRowTexts(row, {q.text(1), q.text(3), q.text(4), q.text(5)});
            grid.setCell(2, row, Money::fromDouble(q.toDouble(2)).toPlainText());
        }
    });
    if (!read) return false;
    // The calculated amounts go into the grid only; loading writes nothing back.
    ShowRecalcFailure(RecalcCostStatement(grid));
    return true;
}

bool StoreCostStatement(const CostStatementGrid &grid)
{
    // The statement goes first, and the template is written only when that has succeeded.
    if (!ReplaceStatement(QStringLiteral("NDTAIL"), [&] { InsertStatementRows(grid); })) return false;
    CostTemplate texts;
    // The template takes the texts in their stored form and no amounts.
    for (int row = 1; row <= kCostRows; ++row) texts[size_t(row - 1)] = grid.rowTexts(row);
    return RunReported([&] { WriteCostTemplate(texts); });
}

bool ApplyCostTotals(CostStatementGrid &grid, const CostTotals &totals)
{
    // Page 4 takes the BOQ totals into its amounts, page 5 the change BOQ's
    // after totals into its after amounts; the before amounts stay as they
    // were carried over.
    const QString table = grid.isChange() ? QStringLiteral("NCHNUS") : QStringLiteral("NDTAIL");
    const QString column = grid.isChange() ? QStringLiteral("CTCTAL") : QStringLiteral("CSTTAL");
    const int cell = grid.isChange() ? 3 : 2;
    // `taken` holds the new totals, `computed` the same grid recalculated. Both are copies, so a
    // range error or a failed store leaves the caller's grid as it was.
    CostStatementGrid taken = grid;
    for (int row : {1, 5, 9}) taken.setCell(cell, row, FixedTotal(row, totals).toPlainText());
    // A statement whose rows would leave the money range keeps its amounts.
    CostStatementGrid computed = taken;
    // Only a range error stops here. Another formula error lets the totals through and is reported
    // once, by the recalculation at the end.
    if (const auto error = RecalcCostStatement(computed); error && !error->tooLarge.isEmpty()) {
        ShowRecalcFailure(error);
        return false;
    }
    const bool stored = ReplaceStatement(table, [&] {
        if (StoredRowCount(table) == 0) {
            // A statement only looked at so far is stored whole with them.
            if (grid.isChange())
                InsertChangeStatementRows(computed);
            else
                InsertStatementRows(computed);
            return;
        }
        // With rows already stored, only the three fixed amounts are updated; the calculated ones
        // are worked out again on every load.
        for (int row : {1, 5, 9})
            RunSql(true, QStringLiteral("UPDATE %1 SET %2 = ? WHERE ").arg(table, column) + kStatementWhere +
                             QStringLiteral(" AND ODRF = ?"),
                   {FixedTotal(row, totals).toDouble(), row});
    });
    if (!stored) return false;
    // Taken over only after the store, then recalculated so that the dependent rows show the new
    // totals.
    grid = taken;
    ShowRecalcFailure(RecalcCostStatement(grid));
    return true;
}

bool CarryChangeCostTotals(const CostTotals &after)
{
    return RunWorkChange([&] {
        // Touches only the after amounts of the three fixed rows and needs no grid. If no change
        // statement is stored, no row matches and nothing is added.
        for (int row : {1, 5, 9})
            RunSql(true, QStringLiteral("UPDATE NCHNUS SET CTCTAL = ? WHERE ") + kStatementWhere +
                             QStringLiteral(" AND ODRF = ?"),
                   {FixedTotal(row, after).toDouble(), row});
    });
}

bool ResetCostStatement(CostStatementGrid &grid, const CostTotals &totals)
{
    // Loading again after the build shows what was really stored, cut texts included; it is
    // skipped if the build failed.
    return BuildCostStatement(grid, totals) && LoadCostStatement(grid, totals);
}

// ---- page 5 ----------------------------------------------------------------

namespace {
int StoredChangeRows()
{
    // Stays -1 when the read fails, so the callers can tell a failure from a statement that is not
    // stored, which gives 0.
    int stored = -1;
    RunWorkRead([&] { stored = StoredRowCount(QStringLiteral("NCHNUS")); });
    return stored;
}
} // namespace

bool BuildChangeCostStatement(const CostTotals &before, const CostTotals &after)
{
    // Page 5 starts from the built-in layout and not from the template in the configuration file.
    const CostTemplate &layout = BuiltInCostLayout();
    return RunWorkChange([&] {
        RunSql(true, QStringLiteral("DELETE FROM NCHNUS WHERE ") + kStatementWhere);
        for (int row = 1; row <= kCostRows; ++row)
            InsertChangeRow(ChangeStatementRow(layout[size_t(row - 1)], row, FixedTotal(row, before),
                                               FixedTotal(row, after)));
    });
}

bool LoadChangeCostStatement(CostStatementGrid &grid, const CostTotals &before, const CostTotals &after)
{
    grid.clear();
    const int stored = StoredChangeRows();
    if (stored < 0) return false;
    if (stored == 0) {
        // Shown, not stored, as on page 4.
        const CostTemplate &layout = BuiltInCostLayout();
        for (int row = 1; row <= kCostRows; ++row) {
            grid.setRowTexts(row, layout[size_t(row - 1)]);
            // Rows other than 1, 5 and 9 get 0 in both columns here and are filled by the
            // recalculation where they have a formula.
            grid.setCell(2, row, FixedTotal(row, before).toPlainText());
            grid.setCell(3, row, FixedTotal(row, after).toPlainText());
            ShowAsStored(grid, row);
        }
        ShowRecalcFailure(RecalcCostStatement(grid));
        return true;
    }
    const bool read = RunWorkRead([&] {
        for (db::Query &q = RunSql(false,
                                   QStringLiteral("SELECT ODRF, NAME, CSTTAL, CTCTAL, STAN, ETC, NOADD FROM NCHNUS "
                                                  "WHERE ") +
                                       kStatementWhere + QStringLiteral(" ORDER BY ODRF"));
             !q.eof(); q.next()) {
            const int row = q.toInt(0);
            if (!InRange(row)) continue;
            // CTCTAL is selected as well, so the texts after the name sit one place further on
            // than in LoadCostStatement.
            grid.setRowTexts(row, {q.text(1), q.text(4), q.text(5), q.text(6)});
            grid.setCell(2, row, Money::fromDouble(q.toDouble(2)).toPlainText());
            grid.setCell(3, row, Money::fromDouble(q.toDouble(3)).toPlainText());
        }
    });
    if (!read) return false;
    ShowRecalcFailure(RecalcCostStatement(grid));
    return true;
}

bool StoreChangeCostStatement(const CostStatementGrid &grid)
{
    // Writes no template, unlike StoreCostStatement, since a new change statement does not read
    // one.
    return ReplaceStatement(QStringLiteral("NCHNUS"), [&] { InsertChangeStatementRows(grid); });
}

bool ResetChangeCostStatement(CostStatementGrid &grid, const CostTotals &before, const CostTotals &after)
{
    const int stored = StoredChangeRows();
    // Builds only when nothing is stored yet; rows that exist are kept and simply loaded again. A
    // failed count stops before anything is written.
    if (stored < 0 || (stored == 0 && !BuildChangeCostStatement(before, after))) return false;
    return LoadChangeCostStatement(grid, before, after);
}

} // namespace workbench

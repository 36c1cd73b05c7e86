/*
 * Edits one breakdown in a working copy, the DETAIL table of the work connection, and writes to
 * the base database only in Save. The grid dataset Tdetaile and direct SQL change the same table,
 * so methods first push the dataset's edits down with ApplyLines, then run SQL, commit and refresh
 * the dataset. Recompute derives the ratio lines and the totals and has to follow a change to
 * quantities or prices. MVE marks lines both for ratios and for moving, ODRF orders them and NORT
 * ties a ratio line to one of three rate slots. A library breakdown is first copied into DGAVEW,
 * from which the list and the viewer read.
 */
#include "breakdown_editor.h"

#include "base_edit.h"
#include "base_module.h"
#include "breakdown_rules.h"
#include "decimal.h"
#include "display_format.h"
#include "failure_report.h"
#include "ini_access.h"
#include "line_rules.h"
#include "program_values.h"
#include "row_rules.h"
#include "user_message.h"

#include <QFile>

namespace sumbro {

namespace {

// This order is shared by three other places that nothing checks against it: the 34 marks in
// insertSql, the value list in NewLine::params and the index kOdrfParam. A new column has to be
// added to the first two, and before ODRF it also moves the index.
const QString kCols = QStringLiteral(
    "PCODE1, PCODE2, PCODE3, PNAME, PSTAN, PUNIT, PETC, INO, PCSTA, PCSTB, PCSTC, PCSTT, LCOST, SCSTA, SCSTB, "
    "SCSTC, SCSTT, PRT1, LRT1, SRT1, PRT2, LRT2, SRT2, PRT3, LRT3, SRT3, NORT, ICD1, ICD2, ICD3, TAG, MVE, ODRF, "
    "PODR");
// Three slots of three columns, found by (slot - 1) * 3 + place, where place 0 is PRT, 1 is LRT
// and 2 is SRT. Slot 2 with place 1 gives index 4, LRT2.
const char *const kRateCols[9] = {"PRT1", "LRT1", "SRT1", "PRT2", "LRT2", "SRT2", "PRT3", "LRT3", "SRT3"};
constexpr int kOdrfParam = 32;   // ODRF in the column order of kCols
// The null test is needed because in SQL a null TAG makes TAG <> 'R' unknown, which would drop
// untagged lines. The brackets keep the OR together when this is appended after an AND.
const QString kNotRatio = QStringLiteral("(TAG IS NULL OR TAG <> 'R')");

// A line of the working copy or of DGAVEW, in the column order of kCols.
struct NewLine {
    int pcode1 = 0, pcode2 = 0, pcode3 = 0;
    QString pname, pstan, punit, petc;
    double ino = 0, pcsta = 0, pcstb = 0, pcstc = 0, pcstt = 0, lcost = 0, scsta = 0, scstb = 0, scstc = 0,
           scstt = 0;
    double rates[9] = {};
    int nort = 0, icd1 = 0, icd2 = 0, icd3 = 0;
    QString tag, mve = QStringLiteral("F");
    int odrf = 0, podr = 0;

    // Gives 17 + 9 + 8 = 34 values in the order of kCols. The values are bound by position, so a
    // swap here would put them into the wrong columns without an error where the types agree.
    QVariantList params() const
    {
        QVariantList v{pcode1, pcode2, pcode3, pname, pstan, punit, petc, ino, pcsta, pcstb, pcstc, pcstt, lcost,
                       scsta, scstb, scstc, scstt};
        for (double r : rates) v << r;
        v << nort << icd1 << icd2 << icd3 << tag << mve << odrf << podr;
        return v;
    }
};

// A new line of the edited breakdown: its codes and the order its lines
// are grouped by.
NewLine ownLine(const EditorArgs &a, int groupOrder)
{
    NewLine l;
    l.pcode1 = a.pcode1; l.pcode2 = a.pcode2; l.pcode3 = a.pcode3;
    l.podr = groupOrder;
    return l;
}

// DETAIL and DGAVEW are filled through the same column list, so both need the columns named in
// kCols.
QString insertSql(const QString &table)
{
    QString marks;
    for (int i = 0; i < 34; ++i) marks += i ? QStringLiteral(", ?") : QStringLiteral("?");
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, kCols, marks);
}

// Every row of a statement on the work connection.
QVector<QVariantList> workRows(const QString &sql, const QVariantList &params)
{
    QVector<QVariantList> out;
    // RunSql returns a reference to a query this function does not own. The rows are copied out
    // and the query closed, so callers can run further statements while they loop over the result.
    db::Query &q = RunSql(false, sql, params);
    for (; !q.eof(); q.next()) {
        QVariantList r;
        for (int i = 0; i < q.cursor().columnCount(); ++i) r << q.value(i);
        out << r;
    }
    q.close();
    return out;
}

// Every row of a read on the base database, in a read-only transaction.
QVector<QVariantList> baseRows(db::Database &base, const QString &sql, const QVariantList &params)
{
    // The read gets a transaction of its own that ends before the rows are returned, so no base
    // transaction stays open while the caller works on them.
    db::Transaction t(base, {db::Isolation::ReadCommitted, true});
    t.start();
    db::Statement st(base, t, sql);
    QVector<QVariantList> out;
    db::Cursor c = st.open(t, params);
    while (c.next()) {
        QVariantList r;
        for (int i = 0; i < c.columnCount(); ++i) r << c.value(i);
        out << r;
    }
    t.commit();
    return out;
}

// A null column becomes 0, which is what a LEFT JOIN without a matching cost row delivers.
Money m(const QVariant &v) { return Money::fromDouble(v.toDouble()); }

// Reads through the dataset and not the table, so values that are posted but not yet applied are
// seen.
PriceLine priceLineOf(const RowRef &r)
{
    PriceLine l;
    l.tag = r.text(u"TAG");
    l.nort = r.asInt(u"NORT");
    l.ino = r.asDouble(u"INO");
    l.pcstt = r.asDouble(u"PCSTT");
    l.lcost = r.asDouble(u"LCOST");
    l.scstt = r.asDouble(u"SCSTT");
    for (int i = 0; i < 9; ++i) l.rates[i] = r.asDouble(QString::fromLatin1(kRateCols[i]));
    return l;
}

// The overall total is left alone here; shown() derives it from the three sums once they are
// complete.
void addAmounts(Totals &t, Money p, Money l, Money s)
{
    t.material += p;
    t.labour += l;
    t.expense += s;
}

Totals shown(const Totals &sums)
{
    const rollup::BreakdownTotals t = rollup::ShownBreakdownTotals(sums.material, sums.labour, sums.expense);
    return {t.P, t.L, t.S, t.T};
}

void tell(const QString &text, const QString &caption = {}, MsgKind kind = MsgKind::Info)
{
    UserMessage(kind, text, caption);
}

} // namespace

BreakdownEditor::BreakdownEditor(TdBMf &module, const EditorArgs &args)
    : Tdetaile(QStringLiteral("Tdetaile")), module_(module), args_(args)
{
    Tdetaile.setStore(&module_.workStore());
    // The first grid column shows the arrow on a marked line and otherwise the position in the
    // grid, not ODRF, so it runs on without gaps even after a deletion.
    Tdetaile.addCalcField(QStringLiteral("rOdr"), FieldType::Text, 4, [](const RowRef &r) {
        return QVariant(r.text(u"MVE") == u"T" ? QStringLiteral("▶") : QString::number(r.recordNumber()));
    });
    // Labour lines get one fixed caption in the grid; PNAME in the table is not changed by it.
    Tdetaile.addCalcField(QStringLiteral("mName"), FieldType::Text, 30, [](const RowRef &r) {
        return QVariant(r.text(u"TAG") == u"L" ? QStringLiteral("인 건 비 [품]") : r.text(u"PNAME"));
    });
    // The amounts are calculated fields, quantity times price through LineAmount. Recompute adds
    // up these same fields, so the totals agree with the amounts in the grid.
    const struct { const char *field, *price; } amounts[] = {
        {"nPcost", "PCSTT"}, {"nLcost", "LCOST"}, {"nScost", "SCSTT"}};
    for (const auto &a : amounts) {
        // Captured by value below, because the field's function is called long after this loop
        // variable is gone.
        const QString price = QString::fromLatin1(a.price);
        Tdetaile.addCalcField(QString::fromLatin1(a.field), FieldType::Money, 14, [price](const RowRef &r) {
            return QVariant::fromValue(LineAmount(r.asDouble(u"INO"), r.asDouble(price)));
        }, numberDisplay(1));
    }
    for (const char *f : {"PCSTT", "LCOST", "SCSTT"}) Tdetaile.setDisplay(QString::fromLatin1(f), numberDisplay(2));
}

BreakdownEditor::~BreakdownEditor() { Close(); }

bool BreakdownEditor::Open()
{
    if (!module_.Open(args_.baseDbPath)) return false;
    // The price kind is read once for the editor and also copied to the global PriceKind. Lines
    // inserted later are priced with the same kind as the lines opened here.
    priceKind_ = ReadIniInt(QStringLiteral("JaxoNCfg.ini"), QStringLiteral("자료선택"), QStringLiteral("Kind"), 0);
    PriceKind = priceKind_;
    // Kept so that Save can tell whether the specification row of an existing breakdown needs an
    // update.
    openingSpec = args_.spec;
    openingUnit = args_.unit;
    try {
        if (args_.mode == EditorMode::New) {
            // A new code has no lines; lines left under it belong to no
            // specification and must not join the new breakdown.
            RunSql(true, QStringLiteral("DELETE FROM DETAIL WHERE PCODE3 = ?"), {args_.pcode3});
            module_.CommitEditorWork();
        }
        Tdetaile.setTableSelect(QStringLiteral("DETAIL"), QStringLiteral("PCODE3 = ?"), {args_.pcode3},
                                QStringLiteral("ODRF"));
        Tdetaile.open();
        // The caller lists a breakdown as the sum of its lines grouped by
        // code and PODR (the order of the breakdown's specification, which
        // the caller put on every line): a line written here that carried
        // another PODR would show as a breakdown of its own, at the wrong prices.
        groupOrder_ = Tdetaile.isEmpty() || Tdetaile.isNull(u"PODR") ? args_.pcode3 : Tdetaile.asInt(u"PODR");
        // The order of these steps matters. Ratio lines are computed from the prices of other
        // lines, so those are set first, and only then are the ratio lines and totals worked out
        // and the line numbers closed up.
        if (args_.mode == EditorMode::Edit) {
            priceOpenedLines();
            ApplyLines();
            Tdetaile.first();
            Recompute();
            RenumberLines();
            Tdetaile.first();
        } else {
            Recompute();
        }
    } catch (const std::exception &) {
        // A failure after the module was opened must not leave it open; the error itself still
        // goes on to the caller.
        module_.Close();
        throw;
    }
    // Cleared last, so the repricing and renumbering done while opening do not count as a change
    // by the user.
    BreakdownModified = false;
    return true;
}

void BreakdownEditor::Close()
{
    // The dataset works on the module's store, so it is closed before the module. The destructor
    // calls this again after an explicit Close.
    Tdetaile.close();
    module_.Close();
}

// Sets the applied price of material and expense lines from their three stored prices and the
// current price kind. Labour lines keep their LCOST. The method moves the current record and
// leaves it on the last row, so Open goes back to the first one afterwards.
void BreakdownEditor::priceOpenedLines()
{
    for (int row = 0; row < Tdetaile.rowCount(); ++row) {
        Tdetaile.setRecNo(row);
        const QString tag = Tdetaile.text(u"TAG");
        if (tag == u"R") {
            // A ratio line carries its own name and basis. They are not looked
            // up by the line's order number: the lines opened may be an
            // earlier edit's, moved and renumbered but never saved.
            Tdetaile.setValue(u"PUNIT", QStringLiteral("식"));
            Tdetaile.post();
        } else if (tag == u"P" || tag == u"C") {
            // The tag picks the column group: P reads PCSTA, PCSTB and PCSTC and writes PCSTT,
            // while C does the same with the SCST columns.
            const QString p = tag == u"P" ? QStringLiteral("PCST") : QStringLiteral("SCST");
            const Money price = TenthsPrice(priceKind_, Tdetaile.asMoney(p + u'A'), Tdetaile.asMoney(p + u'B'),
                                            Tdetaile.asMoney(p + u'C'));
            Tdetaile.setValue(p + u'T', price.toDouble());
            Tdetaile.post();
        }
    }
}

// Posts the row being typed first, as only a posted row can be among the pending changes written
// next. Direct SQL on DETAIL has to be preceded by this, or it works on values older than those in
// the grid. Nothing is committed here.
void BreakdownEditor::ApplyLines()
{
    if (Tdetaile.state() == Dataset::State::Edit || Tdetaile.state() == Dataset::State::Insert) Tdetaile.post();
    if (Tdetaile.hasPendingChanges()) Tdetaile.applyUpdates();
}

void BreakdownEditor::RefreshLines()
{
    // Applied first, so the rows read back already contain the edits.
    ApplyLines();
    Tdetaile.refresh();
}

// Prices one ratio line from the full set of lines. The list is collected anew on each call, so it
// includes what an earlier ratio line has just been given.
void BreakdownEditor::recalcRatioLine(int row)
{
    QVector<PriceLine> lines;
    for (int i = 0; i < Tdetaile.rowCount(); ++i) lines << priceLineOf(RowRef(Tdetaile, i));
    const RatioPrices p = RatioLinePrices(lines[row], lines);
    // This moves the current record; Recompute restores it with a bookmark.
    Tdetaile.setRecNo(row);
    // With a quantity of 1 the amounts of a ratio line come straight from its prices.
    Tdetaile.setValue(u"INO", 1.0);
    Tdetaile.setValue(u"PCSTT", p.material.toDouble());
    Tdetaile.setValue(u"LCOST", p.labour.toDouble());
    Tdetaile.setValue(u"SCSTT", p.expense.toDouble());
    Tdetaile.post();
}

// Returns a reference to totals_, whose contents the next call overwrites.
const Totals &BreakdownEditor::Recompute()
{
    // The ratio lines read the lines as the grid shows them, typed
    // quantities included.
    if (Tdetaile.state() == Dataset::State::Edit) Tdetaile.post();
    const Dataset::Bookmark mark = Tdetaile.bookmark();
    // Ratio lines are done in a pass of their own before the sums, because the totals include them
    // and would otherwise be taken from their old prices.
    for (int row = 0; row < Tdetaile.rowCount(); ++row)
        if (Tdetaile.textAt(row, Tdetaile.fieldIndex(u"TAG")) == u"R") recalcRatioLine(row);
    ApplyLines();
    Totals sums;
    for (int row = 0; row < Tdetaile.rowCount(); ++row) {
        const RowRef r(Tdetaile, row);
        addAmounts(sums, r.asMoney(u"nPcost"), r.asMoney(u"nLcost"), r.asMoney(u"nScost"));
    }
    totals_ = shown(sums);
    // An empty grid has no record to return to, so the bookmark may be unset.
    if (mark) Tdetaile.gotoBookmark(mark);
    return totals_;
}

// Makes ODRF equal to the grid position, counted from 1: orders 1, 3, 7 become 1, 2, 3. Rows that
// already fit are not posted, so an orderly breakdown causes no writes.
void BreakdownEditor::RenumberLines()
{
    ApplyLines();
    const Dataset::Bookmark mark = Tdetaile.bookmark();
    for (int row = Tdetaile.rowCount() - 1; row >= 0; --row) {
        Tdetaile.setRecNo(row);
        if (Tdetaile.asInt(u"ODRF") != row + 1 || Tdetaile.isNull(u"ODRF")) {
            Tdetaile.setValue(u"ODRF", row + 1);
            Tdetaile.post();
        }
    }
    ApplyLines();
    if (mark) Tdetaile.gotoBookmark(mark);
}

// Asks the table and not the dataset, so lines inserted by SQL count even before a refresh.
// Without lines the maximum is null, which converts to 0, and the first line gets order 1.
int BreakdownEditor::lastOrder()
{
    ApplyLines();
    const auto r = workRows(QStringLiteral("SELECT MAX(ODRF) FROM DETAIL WHERE PCODE3 = ?"), {args_.pcode3});
    return r.isEmpty() ? 0 : r[0][0].toInt();
}

int BreakdownEditor::currentOrder() const { return Tdetaile.isEmpty() ? 0 : Tdetaile.asInt(u"ODRF"); }

void BreakdownEditor::moveToOrder(int odrf) { Tdetaile.locate(u"ODRF", odrf); }

// Neither commits nor refreshes; the caller does both, which lets several inserts share one
// commit.
void BreakdownEditor::insertLine(const QVariantList &values)
{
    RunSql(true, insertSql(QStringLiteral("DETAIL")), values);
}

// Takes the values by copy because the order in them is replaced by one past the last line,
// whatever the caller put there.
bool BreakdownEditor::addLine(QVariantList values)
{
    const int odrf = lastOrder() + 1;
    values[kOdrfParam] = odrf;
    insertLine(values);
    const bool ok = module_.CommitEditorWork();
    // The line was written past the dataset, so it can only be located after a refresh.
    Tdetaile.refresh();
    moveToOrder(odrf);
    return ok;
}

bool BreakdownEditor::DeleteCurrentLine()
{
    // Deleting is refused from StartMove until the move ends, so the marked or cut lines and the
    // orders around them stay put.
    if (Tdetaile.isEmpty() || moveState_ != MoveState::Off) return false;
    ApplyLines();
    const int n = Tdetaile.asInt(u"NORT");
    // Other lines hold their share in a ratio under its slot number. Removing a ratio line with
    // NORT 2 first zeroes PRT2, LRT2 and SRT2 elsewhere, or the next ratio given slot 2 would find
    // old shares. The range test matters because the number becomes part of a column name.
    if (Tdetaile.text(u"TAG") == u"R" && n >= 1 && n <= 3) {
        RunSql(true, QStringLiteral("UPDATE DETAIL SET PRT%1 = 0, LRT%1 = 0, SRT%1 = 0 WHERE PCODE3 = ? AND ")
                             .arg(n) + kNotRatio,
               {args_.pcode3});
        if (!module_.CommitEditorWork()) return false;
        Tdetaile.refresh();
    }
    BreakdownModified = true;
    Tdetaile.remove();
    ApplyLines();
    // Ratio lines may have counted the removed line, so they are priced again. The gap in ODRF
    // stays; Save numbers the lines afresh.
    Recompute();
    return true;
}

// Takes its lines from the working copy and ends in one of three ways in the base database. No
// lines in an existing breakdown delete the item, a new breakdown inserts it, and otherwise the
// stored lines are replaced. The base changes share one transaction, and the working copy keeps
// its lines if that fails.
SaveResult BreakdownEditor::Save(const QString &spec, const QString &unit)
{
    ApplyLines();
    const bool isNew = args_.mode == EditorMode::New;
    // The 18 columns go unchanged into the insert further down, between the three codes and the
    // order, so both lists must keep the same sequence. Prices are not among them: the base lines
    // hold quantities, rates and resource codes, and readers such as LoadBreakdownCopy fetch
    // prices from PCOSTA.
    const auto lines = workRows(QStringLiteral("SELECT PNAME, PSTAN, PUNIT, INO, PRT1, LRT1, SRT1, PRT2, LRT2, SRT2, "
                                               "PRT3, LRT3, SRT3, NORT, ICD1, ICD2, ICD3, TAG FROM DETAIL "
                                               "WHERE PCODE3 = ? ORDER BY ODRF"),
                                {args_.pcode3});
    if (lines.isEmpty() && isNew) return SaveResult::NothingToSave;
    // The name is only demanded when there is something to store; emptying a breakdown to delete
    // it needs none.
    if (!lines.isEmpty() && spec.trimmed().isEmpty()) {
        tell(QStringLiteral("규격명이 입력되지 않았습니다"));
        return SaveResult::NoSpec;
    }
    const QVariantList codes{args_.pcode1, args_.pcode2, args_.pcode3};
    const QString failure = lines.isEmpty() ? QStringLiteral("삭제에 실패했습니다. 다시 시도해 주세요.")
                            : isNew         ? QStringLiteral("저장에 실패했습니다. 다시 시도해 주세요.")
                                            : QStringLiteral("수정에 실패했습니다. 다시 시도해 주세요.");
    const QString caption = lines.isEmpty() ? QStringLiteral("삭제실패")
                            : isNew         ? QStringLiteral("저장실패")
                                            : QStringLiteral("수정실패");
    const QString lostText = lines.isEmpty() ? pricing::ServerLostDeleteText() : pricing::ServerLostSaveText();
    // A server that went away since the editor opened is attached again;
    // while it does not answer nothing is written and the lines stay.
    if (!module_.base().connection().EnsureAlive()) {
        Beep();
        tell(lostText, caption, MsgKind::Warning);
        return SaveResult::Failed;
    }
    db::Database &base = module_.iDatabase();
    db::Transaction t(base);
    // A failure is told under the save's caption; a lost server in its own words.
    const auto told = [&caption, &lostText](const QString &otherwise) {
        // The parameter is captured by copy because it is gone once the outer lambda returns,
        // while caption and lostText live until Save ends.
        return [&caption, &lostText, otherwise](const db::Error &e) {
            return FailureMessage(pricing::BaseServerFault(e) ? lostText : otherwise,
                                  MsgKind::Warning, caption);
        };
    };
    if (!RunReported([&t] { t.start(); }, told(QStringLiteral("트랜잰션모드가 아닙니다.")))) return SaveResult::Failed;
    // Declared outside the lambda because the working copy needs it again after the commit.
    int specOrder = 0;
    const bool saved = RunReported(
        [&] {
            const QString where = QStringLiteral(" WHERE PCODE1 = ? AND PCODE2 = ? AND PCODE3 = ?");
            if (lines.isEmpty()) {
                for (const char *table : {"PNOMU", "PSTAN", "DETAIL", "PCOSTA"})
                    base.executeImmediate(t, QStringLiteral("DELETE FROM ") + QLatin1String(table) + where, codes);
            } else {
                if (isNew) {
                    db::Query q(base, t);
                    q.setSql(QStringLiteral("SELECT COUNT(*) FROM PSTAN") + where);
                    q.open(codes);
                    // Another session took the code meanwhile: its item must not
                    // be overwritten or doubled.
                    if (q.toInt(0) > 0) throw db::Error(QStringLiteral("code taken"));
                    // A new specification goes to the end of its name group: with orders 1, 2 and
                    // 4 it gets 5.
                    q.setSql(QStringLiteral("SELECT MAX(ODRF) FROM PSTAN WHERE PCODE1 = ? AND PCODE2 = ?"));
                    q.open({args_.pcode1, args_.pcode2});
                    specOrder = (q.eof() ? 0 : q.toInt(0)) + 1;
                    q.close();
                    base.executeImmediate(t, QStringLiteral("INSERT INTO PSTAN (PCODE1, PCODE2, PCODE3, PSTAN, PUNIT, TAG, "
                                                            "MVE, ODRF) VALUES (?, ?, ?, ?, ?, 'T', 'F', ?)"),
                                          codes + QVariantList{spec, unit, specOrder});
                    base.executeImmediate(t, QStringLiteral("INSERT INTO PCOSTA (PCODE1, PCODE2, PCODE3, PCSTA, PCSTB, "
                                                            "PCSTC, LCOST, SCSTA, SCSTB, SCSTC) "
                                                            "VALUES (?, ?, ?, 0, 0, 0, 0, 0, 0, 0)"),
                                          codes);
                } else {
                    // Stored lines are not compared with the edited ones but removed and written
                    // again, which covers moved, deleted and added lines in one way.
                    base.executeImmediate(t, QStringLiteral("DELETE FROM DETAIL") + where, codes);
                    if (spec + unit != openingSpec + openingUnit)
                        base.executeImmediate(t, QStringLiteral("UPDATE PSTAN SET PSTAN = ?, PUNIT = ?") + where,
                                              QVariantList{spec, unit} + codes);
                }
                db::Statement ins(base, t, QStringLiteral(
                    "INSERT INTO DETAIL (PCODE1, PCODE2, PCODE3, PNAME, PSTAN, PUNIT, INO, PRT1, LRT1, SRT1, PRT2, LRT2, "
                    "SRT2, PRT3, LRT3, SRT3, NORT, ICD1, ICD2, ICD3, TAG, ODRF) "
                    "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
                // Orders are counted from 1 and not taken from the working copy, so gaps left by
                // deletions do not reach the base database: 1, 3, 7 are stored as 1, 2, 3.
                int order = 0;
                for (const QVariantList &l : lines) ins.execute(t, codes + l + QVariantList{++order});
            }
            // The commit lies inside the reported block, so a failure at this last step is also
            // told to the user and rolled back.
            t.commit();
        },
        told(failure), [&t] { t.rollbackQuietly(); });
    if (!saved) return SaveResult::Failed;
    if (isNew) {
        // The caller's list orders its breakdowns by their own order number.
        RunSql(true, QStringLiteral("UPDATE DETAIL SET PODR = ? WHERE PCODE3 = ?"), {specOrder, args_.pcode3});
        module_.CommitEditorWork();
    }
    return lines.isEmpty() ? SaveResult::Deleted : SaveResult::Saved;
}

// ---- ratio lines -------------------------------------------------------------

int BreakdownEditor::RatioLineCount()
{
    ApplyLines();
    // Qt's value() returns a default when the index is out of range, so an empty answer counts as
    // 0 and is not an invalid access.
    return workRows(QStringLiteral("SELECT COUNT(*) FROM DETAIL WHERE PCODE3 = ? AND TAG = 'R'"), {args_.pcode3})
        .value(0)
        .value(0)
        .toInt();
}

bool BreakdownEditor::MayAddRatio()
{
    // The limit comes from the table layout: there are rate columns for three slots only.
    if (RatioLineCount() >= 3) {
        tell(QStringLiteral("비율산은 3항목 이상 등록할 수 없습니다."));
        return false;
    }
    return true;
}

// Gives the lowest slot no ratio line uses: with 1 and 3 taken it is 2. Slots are not renumbered
// after a deletion, so the count of ratio lines alone would not tell which one is free.
std::optional<int> BreakdownEditor::FreeRatioSlot()
{
    ApplyLines();
    const auto used = workRows(QStringLiteral("SELECT NORT FROM DETAIL WHERE PCODE3 = ? AND TAG = 'R'"),
                               {args_.pcode3});
    for (int n = 1; n <= 3; ++n) {
        bool taken = false;
        for (const auto &r : used) taken = taken || r[0].toInt() == n;
        if (!taken) return n;
    }
    return std::nullopt;
}

// Reads a ratio line back into the values of the input form and marks the lines it was built on,
// so that ApplyRatio can later replace it. The marks are committed to the working copy and stay
// until ApplyRatio or ClearMarks removes them.
std::optional<RatioSetup> BreakdownEditor::PrepareRatioEdit(int odrf)
{
    ApplyLines();
    const auto r = workRows(QStringLiteral("SELECT PNAME, PSTAN, NORT, PRT1, LRT1, SRT1, PRT2, LRT2, SRT2, PRT3, LRT3, "
                                           "SRT3 FROM DETAIL WHERE PCODE3 = ? AND TAG = 'R' AND ODRF = ?"),
                            {args_.pcode3, odrf});
    if (r.isEmpty()) return std::nullopt;
    RatioSetup s;
    s.name = r[0][0].toString();
    s.basis = r[0][1].toString();
    s.slot = r[0][2].toInt();
    // The remainder of i by 3 gathers the PRT, LRT and SRT columns over the three slots.
    // ApplyRatio fills just one of the nine on a ratio line, so the non-zero part shows the target
    // and the sum is the rate itself.
    Money part[3], all;
    for (int i = 0; i < 9; ++i) {
        part[i % 3] += m(r[0][3 + i]);
        all += m(r[0][3 + i]);
    }
    s.target = part[0].isZero() && !part[1].isZero()                      ? RatioTarget::Labour
               : part[0].isZero() && part[1].isZero() && !part[2].isZero() ? RatioTarget::Expense
                                                                           : RatioTarget::Material;
    // The table holds a fraction and the form shows percent: 0.035 becomes 3.5.
    s.percent = Money::fromRaw(all.raw() * 100);
    // The slot selects a column, so a number outside 1 to 3 marks nothing. Otherwise the lines
    // with a rate in that column are the ones the ratio covers.
    if (s.slot >= 1 && s.slot <= 3) {
        const QString col = QString::fromLatin1(kRateCols[(s.slot - 1) * 3 + int(s.target)]);
        RunSql(true, QStringLiteral("UPDATE DETAIL SET MVE = 'T' WHERE PCODE3 = ? AND %1 <> 0 AND ").arg(col) + kNotRatio,
               {args_.pcode3});
        module_.CommitEditorWork();
        Tdetaile.refresh();
    }
    return s;
}

QVector<RatioCandidate> BreakdownEditor::RatioCandidates()
{
    ApplyLines();
    QVector<RatioCandidate> out;
    for (const auto &r : workRows(QStringLiteral("SELECT ODRF, PNAME, PSTAN, PUNIT, MVE, TAG FROM DETAIL WHERE PCODE3 = ? "
                                                 "AND ") + kNotRatio + QStringLiteral(" ORDER BY ODRF"),
                                  {args_.pcode3})) {
        RatioCandidate c;
        c.odrf = r[0].toInt();
        // The same fixed caption the grid shows for labour lines, so the user recognises the line
        // in both places.
        c.name = r[5].toString() == u"L" ? QStringLiteral("인 건 비 [품]") : r[1].toString();
        c.pstan = r[2].toString();
        c.punit = r[3].toString();
        c.marked = r[4].toString() == u"T";
        out << c;
    }
    return out;
}

void BreakdownEditor::ToggleRatioMark(int odrf)
{
    // In the statement below a null MVE falls into the ELSE branch and becomes marked, like F.
    // Ratio lines are left out, so a ratio cannot be picked as the basis of another.
    ApplyLines();
    RunSql(true, QStringLiteral("UPDATE DETAIL SET MVE = CASE WHEN MVE = 'T' THEN 'F' ELSE 'T' END "
                                "WHERE PCODE3 = ? AND ODRF = ? AND ") + kNotRatio,
           {args_.pcode3, odrf});
    module_.CommitEditorWork();
    Tdetaile.refresh();
}

// Unlike the toggle this also covers ratio lines, since moving can mark those too. A mark left
// over from one use would otherwise be taken up by the other.
void BreakdownEditor::ClearMarks()
{
    ApplyLines();
    RunSql(true, QStringLiteral("UPDATE DETAIL SET MVE = 'F' WHERE PCODE3 = ? AND MVE = 'T'"), {args_.pcode3});
    module_.CommitEditorWork();
    Tdetaile.refresh();
}

// Creates a ratio line over the marked lines or, with editOdrf, replaces an existing one. The
// checks come first, and nothing in the table changes until they have passed. Marked lines receive
// the rate in the chosen slot column and lose their mark.
bool BreakdownEditor::ApplyRatio(const RatioInput &input, std::optional<int> editOdrf)
{
    ApplyLines();
    const int marked = workRows(QStringLiteral("SELECT COUNT(*) FROM DETAIL WHERE PCODE3 = ? AND MVE = 'T' AND ") +
                                    kNotRatio,
                                {args_.pcode3})
                           .value(0).value(0).toInt();
    if (marked == 0) {
        tell(QStringLiteral("합항목 자료가 선택되지 않았습니다."));
        return false;
    }
    if (input.name.trimmed().isEmpty() || input.percent.isZero()) {
        tell(input.percent.isZero() ? QStringLiteral("비율산 비율내용이 입력되지 않았습니다")
                                    : QStringLiteral("비율산 명칭이 입력되지 않았습니다"));
        return false;
    }
    // An edited ratio keeps its slot and its place among the lines; a new one takes the lowest
    // free slot and goes to the end.
    int slot = 0, odrf = 0;
    if (editOdrf) {
        const auto r = workRows(QStringLiteral("SELECT NORT FROM DETAIL WHERE PCODE3 = ? AND TAG = 'R' AND ODRF = ?"),
                                {args_.pcode3, *editOdrf});
        if (r.isEmpty()) return false;
        slot = r[0][0].toInt();
        odrf = *editOdrf;
    } else {
        const auto free = FreeRatioSlot();
        if (!free) {
            tell(QStringLiteral("비율산은 3항목 이상 등록할 수 없습니다."));
            return false;
        }
        slot = *free;
        odrf = lastOrder() + 1;
    }
    // The slot read from the table ends up in an array index and in column names, so other values
    // stop here.
    if (slot < 1 || slot > 3) return false;
    BreakdownModified = true;
    // The raw value counts ten-thousandths of a percent: 3.5 percent is 35000, which gives a rate
    // of 0.035.
    const double rate = double(input.percent.raw()) / 1000000.0;   // percent x 0.01
    const int target = int(input.target);
    const QString col = QString::fromLatin1(kRateCols[(slot - 1) * 3 + target]);
    // From here to the commit the statements form one change. Clearing the slot, replacing the
    // line and spreading the rate make sense only together.
    WorkUnit unit;
    // The slot starts clean on every line, so a line no longer marked keeps
    // no part in the ratio.
    RunSql(true, QStringLiteral("UPDATE DETAIL SET PRT%1 = 0, LRT%1 = 0, SRT%1 = 0 WHERE PCODE3 = ?").arg(slot),
           {args_.pcode3});
    if (editOdrf)
        RunSql(true, QStringLiteral("DELETE FROM DETAIL WHERE PCODE3 = ? AND TAG = 'R' AND ODRF = ?"),
               {args_.pcode3, odrf});
    NewLine l = ownLine(args_, groupOrder_);
    l.pname = input.name; l.pstan = input.basis; l.punit = QStringLiteral("식");
    l.ino = 1;
    // The ratio line carries the rate in the same column as the lines it covers. PrepareRatioEdit
    // relies on that to find the percent and the target again.
    l.rates[(slot - 1) * 3 + target] = rate;
    l.nort = slot;
    l.tag = QStringLiteral("R");
    l.odrf = odrf;
    insertLine(l.params());
    // Sets the rate and clears the mark in one statement, so the condition on MVE still sees the
    // marks when the lines are chosen.
    RunSql(true, QStringLiteral("UPDATE DETAIL SET %1 = ?, MVE = 'F' WHERE PCODE3 = ? AND MVE = 'T' AND ").arg(col) +
                     kNotRatio,
           {rate, args_.pcode3});
    // Marks on ratio lines were skipped by the statement above and are removed here.
    RunSql(true, QStringLiteral("UPDATE DETAIL SET MVE = 'F' WHERE PCODE3 = ? AND MVE = 'T'"), {args_.pcode3});
    const bool ok = unit.commit();
    Tdetaile.refresh();
    // The ratio line was inserted without prices; Recompute works them out. After a failed commit
    // the grid is only read again.
    if (ok) {
        moveToOrder(odrf);
        Recompute();
    }
    return ok;
}

// ---- picked lines ---------------------------------------------------------------

bool BreakdownEditor::LineExists(int icd1, int icd2, int icd3)
{
    // Typed edits go to the table before the count. The query leaves out ratio lines because
    // ApplyRatio stores them with resource codes 0, 0, 0, which could match a line without codes.
    ApplyLines();
    return workRows(QStringLiteral("SELECT COUNT(*) FROM DETAIL WHERE PCODE3 = ? AND ICD1 = ? AND ICD2 = ? AND ICD3 = ? "
                                   "AND ") + kNotRatio,
                    {args_.pcode3, icd1, icd2, icd3})
               .value(0).value(0).toInt() > 0;
}

bool BreakdownEditor::InsertLabour(const pricing::TradeEntry &trade)
{
    // A trade is identified by the codes 0, 1 and its own number, the same key HeadCount writes,
    // so lines from either way are recognised as duplicates.
    if (LineExists(0, 1, trade.pcode3)) {
        tell(QStringLiteral("이미 투입되어 있는 직종입니다."));
        return false;
    }
    BreakdownModified = true;
    // The quantity stays 0, so the new line adds nothing to the totals until one is entered.
    NewLine l = ownLine(args_, groupOrder_);
    l.pname = texts::kLabourName; l.pstan = trade.pstan; l.punit = QStringLiteral("인");
    l.lcost = trade.lcost.toDouble();
    l.icd1 = 0; l.icd2 = 1; l.icd3 = trade.pcode3;
    l.tag = QStringLiteral("L");
    return addLine(l.params());
}

bool BreakdownEditor::InsertSpec(const pricing::NameEntry &name, const pricing::SpecEntry &spec)
{
    if (LineExists(name.pcode1, name.pcode2, spec.pcode3)) {
        tell(pricing::DuplicateEntryText());
        return false;
    }
    BreakdownModified = true;
    // A specification without an applied price is entered at price 0 and not refused.
    const Money price = spec.applied.value_or(Money());
    NewLine l = ownLine(args_, groupOrder_);
    l.pname = name.pname; l.pstan = spec.pstan; l.punit = spec.punit;
    l.icd1 = name.pcode1; l.icd2 = name.pcode2; l.icd3 = spec.pcode3;
    // Category 2 goes into the expense columns with tag C, anything else into the material columns
    // with tag P. The tag has to fit the columns filled, since priceOpenedLines uses it to choose
    // which prices to read.
    if (name.ctg == 2) {
        l.scstt = price.toDouble();
        l.scsta = spec.a.toDouble(); l.scstb = spec.b.toDouble(); l.scstc = spec.c.toDouble();
        l.tag = QStringLiteral("C");
    } else {
        l.pcstt = price.toDouble();
        l.pcsta = spec.a.toDouble(); l.pcstb = spec.b.toDouble(); l.pcstc = spec.c.toDouble();
        l.tag = QStringLiteral("P");
    }
    return addLine(l.params());
}

// Fills DGAVEW with the breakdowns of one name. BreakdownList and ViewBreakdown read that table,
// so this has to run first for the same name.
bool BreakdownEditor::LoadBreakdownCopy(const pricing::NameEntry &name)
{
    // PSTAN is joined twice: S describes the resource a line uses, while O is the specification of
    // the breakdown itself and supplies PODR. The outer joins keep lines without a resource, such
    // as ratio lines, with empty text and zero prices.
    const auto lines = baseRows(module_.iDatabase(), QStringLiteral(
        "SELECT D.PCODE3, N.PNAME, S.PSTAN, S.PUNIT, S.PETC, D.INO, C.PCSTA, C.PCSTB, C.PCSTC, C.LCOST, C.SCSTA, "
        "C.SCSTB, C.SCSTC, D.PRT1, D.LRT1, D.SRT1, D.PRT2, D.LRT2, D.SRT2, D.PRT3, D.LRT3, D.SRT3, D.NORT, D.ICD1, "
        "D.ICD2, D.ICD3, D.TAG, D.ODRF, O.ODRF FROM DETAIL D "
        "LEFT JOIN PNAME N ON N.PCODE1 = D.ICD1 AND N.PCODE2 = D.ICD2 "
        "LEFT JOIN PSTAN S ON S.PCODE1 = D.ICD1 AND S.PCODE2 = D.ICD2 AND S.PCODE3 = D.ICD3 "
        "LEFT JOIN PSTAN O ON O.PCODE1 = D.PCODE1 AND O.PCODE2 = D.PCODE2 AND O.PCODE3 = D.PCODE3 "
        "LEFT JOIN PCOSTA C ON C.PCODE1 = D.ICD1 AND C.PCODE2 = D.ICD2 AND C.PCODE3 = D.ICD3 "
        "WHERE D.PCODE1 = ? AND D.PCODE2 = ? ORDER BY D.PCODE3, D.ODRF"),
        {name.pcode1, name.pcode2});
    WorkUnit unit;
    // The table is emptied completely, so it holds one name at a time; that is why the viewer can
    // select by PCODE3 alone.
    RunSql(true, QStringLiteral("DELETE FROM DGAVEW"));
    const QString sql = insertSql(QStringLiteral("DGAVEW"));
    for (const QVariantList &r : lines) {
        NewLine l;
        l.pcode1 = name.pcode1; l.pcode2 = name.pcode2; l.pcode3 = r[0].toInt();
        l.pname = r[1].toString(); l.pstan = r[2].toString(); l.punit = r[3].toString(); l.petc = r[4].toString();
        l.ino = r[5].toDouble();
        l.pcsta = r[6].toDouble(); l.pcstb = r[7].toDouble(); l.pcstc = r[8].toDouble();
        l.lcost = r[9].toDouble();
        l.scsta = r[10].toDouble(); l.scstb = r[11].toDouble(); l.scstc = r[12].toDouble();
        for (int i = 0; i < 9; ++i) l.rates[i] = r[13 + i].toDouble();
        l.nort = r[22].toInt(); l.icd1 = r[23].toInt(); l.icd2 = r[24].toInt(); l.icd3 = r[25].toInt();
        l.tag = r[26].toString();
        l.odrf = r[27].toInt(); l.podr = r[28].toInt();
        // Only material and expense lines have a price to choose; the labour rate was copied as it
        // is, and ratio lines wait for ViewBreakdown.
        if (l.tag == u"P")
            l.pcstt = TenthsPrice(priceKind_, m(l.pcsta), m(l.pcstb), m(l.pcstc)).toDouble();
        else if (l.tag == u"C")
            l.scstt = TenthsPrice(priceKind_, m(l.scsta), m(l.scstb), m(l.scstc)).toDouble();
        RunSql(true, sql, l.params());
    }
    return unit.commit();
}

QVector<BreakdownListRow> BreakdownEditor::BreakdownList(const pricing::NameEntry &name)
{
    ::TdBMf &b = module_.base();
    // Opened before TdStan and closed after the loop. Fields read below that the SELECT does not
    // name, such as PSTAN and PCOST, come from the dataset's own definition.
    b.OpenLnkStan(name.pcode1, name.pcode2);
    // The program's exact breakdown sums, read from this library's copy.
    b.TdStan.setSelect(QStringLiteral("SELECT PCODE3, PODR, INO, PCSTT, LCOST, SCSTT, PRT1, PRT2, PRT3, LRT1, LRT2, "
                                      "LRT3, SRT1, SRT2, SRT3 FROM DGAVEW WHERE TAG <> ? ORDER BY PODR, PCODE3"),
                       {QStringLiteral("R")});
    b.OpenTdStan();
    QVector<BreakdownListRow> out;
    for (int i = 0; i < b.TdStan.rowCount(); ++i) {
        const RowRef r(b.TdStan, i);
        BreakdownListRow row;
        row.pcode3 = r.asInt(u"PCODE3");
        row.podr = r.asInt(u"PODR");
        row.pstan = r.text(u"PSTAN");
        row.punit = r.text(u"PUNIT");
        row.tag = r.text(u"TAG");
        row.pcost = r.asMoney(u"PCOST");
        row.lcost = r.asMoney(u"LCOST");
        row.scost = r.asMoney(u"SCOST");
        row.total = r.asMoney(u"TCSTT");
        out << row;
    }
    b.TdStan.close();
    b.LnkStan.close();
    return out;
}

// Copies the lines of a library breakdown into the edited one, scaled by the applied quantity. A
// resource already present gets the quantity added and keeps its price; the others become new
// lines at the end.
bool BreakdownEditor::InsertBreakdown(const pricing::NameEntry &name, int pcode3, Money appliedQty)
{
    BreakdownModified = true;
    // Ratio lines are left out and the rates of the others are not read: their slot numbers belong
    // to the source breakdown and could collide with ratios already here.
    const auto lines = baseRows(module_.iDatabase(), QStringLiteral(
        "SELECT D.PNAME, D.PSTAN, D.PUNIT, D.INO, D.ICD1, D.ICD2, D.ICD3, D.TAG, C.PCSTA, C.PCSTB, C.PCSTC, "
        "C.SCSTA, C.SCSTB, C.SCSTC, C.LCOST FROM DETAIL D "
        "LEFT JOIN PCOSTA C ON C.PCODE1 = D.ICD1 AND C.PCODE2 = D.ICD2 AND C.PCODE3 = D.ICD3 "
        "WHERE D.PCODE1 = ? AND D.PCODE2 = ? AND D.PCODE3 = ? AND (D.TAG IS NULL OR D.TAG <> 'R') ORDER BY D.ODRF"),
        {name.pcode1, name.pcode2, pcode3});
    bool ok = true;
    for (const QVariantList &r : lines) {
        // base quantity x applied quantity, exact to eight decimals
        const Money::Wide q = row_rules::exactQuantity(r[3].toDouble()) * appliedQty.raw() / Money::kScale;
        // Back from eight decimals to a number: base 0.5 is 50000000, applied 1.2 has the raw
        // value 12000, and 50000000 * 12000 / 10000 = 60000000, so 0.6. Further digits are cut,
        // not rounded.
        const double qty = double(q) / 1e8;
        const int c1 = r[4].toInt(), c2 = r[5].toInt(), c3 = r[6].toInt();
        // Asked anew for each line, so a resource listed twice in the source also ends up as one
        // line with the summed quantity.
        if (LineExists(c1, c2, c3)) {
            RunSql(true, QStringLiteral("UPDATE DETAIL SET INO = COALESCE(INO, 0) + ? WHERE PCODE3 = ? AND ICD1 = ? "
                                        "AND ICD2 = ? AND ICD3 = ? AND ") + kNotRatio,
                   {qty, args_.pcode3, c1, c2, c3});
        } else {
            NewLine l = ownLine(args_, groupOrder_);
            l.pname = r[0].toString(); l.pstan = r[1].toString(); l.punit = r[2].toString();
            l.ino = qty;
            l.icd1 = c1; l.icd2 = c2; l.icd3 = c3;
            l.pcsta = r[8].toDouble(); l.pcstb = r[9].toDouble(); l.pcstc = r[10].toDouble();
            l.scsta = r[11].toDouble(); l.scstb = r[12].toDouble(); l.scstc = r[13].toDouble();
            l.lcost = r[14].toDouble();
            l.pcstt = ChosenPrice(priceKind_, m(l.pcsta), m(l.pcstb), m(l.pcstc)).toDouble();
            l.scstt = ChosenPrice(priceKind_, m(l.scsta), m(l.scstb), m(l.scstc)).toDouble();
            l.tag = r[7].toString();
            // Read again for each insert, because the line before may have raised it.
            l.odrf = lastOrder() + 1;
                    insertLine(l.params());
        }
        // The commit stands on the left so that it runs even after an earlier line failed. Lines
        // are committed one by one; a false result therefore does not mean that none were added.
        ok = module_.CommitEditorWork() && ok;
        Tdetaile.refresh();
    }
    Recompute();
    return ok;
}

ViewerLines BreakdownEditor::ViewBreakdown(const pricing::NameEntry &name, int pcode3)
{
    ViewerLines out;
    const auto rows = workRows(QStringLiteral("SELECT ODRF, TAG, PNAME, PSTAN, PUNIT, PETC, INO, PCSTT, LCOST, SCSTT, "
                                              "NORT, PRT1, LRT1, SRT1, PRT2, LRT2, SRT2, PRT3, LRT3, SRT3, MVE "
                                              "FROM DGAVEW WHERE PCODE3 = ? ORDER BY ODRF"),
                               {pcode3});
    // The prices of the whole breakdown are gathered before the main loop because a ratio line is
    // calculated from the complete list, not just from the lines above it.
    QVector<PriceLine> prices;
    for (const auto &r : rows) {
        PriceLine p;
        p.tag = r[1].toString();
        p.nort = r[10].toInt();
        p.ino = r[6].toDouble(); p.pcstt = r[7].toDouble(); p.lcost = r[8].toDouble(); p.scstt = r[9].toDouble();
        for (int i = 0; i < 9; ++i) p.rates[i] = r[11 + i].toDouble();
        prices << p;
    }
    WorkUnit unit;
    Totals sums;
    for (int i = 0; i < rows.size(); ++i) {
        const auto &r = rows[i];
        ViewerLine v;
        v.odrf = r[0].toInt();
        v.tag = r[1].toString();
        v.name = r[2].toString(); v.pstan = r[3].toString(); v.punit = r[4].toString(); v.petc = r[5].toString();
        v.ino = prices[i].ino; v.pcstt = prices[i].pcstt; v.lcost = prices[i].lcost; v.scstt = prices[i].scstt;
        if (v.tag == u"R") {
            // DGAVEW took its names through the resource codes, which a ratio line does not have,
            // so its own name and basis are fetched from the base line of the same order. If none
            // is found, the copy's text stays.
            const auto text = baseRows(module_.iDatabase(),
                                       QStringLiteral("SELECT PNAME, PSTAN FROM DETAIL WHERE PCODE1 = ? AND PCODE2 = ? "
                                                      "AND PCODE3 = ? AND ODRF = ?"),
                                       {name.pcode1, name.pcode2, pcode3, v.odrf});
            if (!text.isEmpty()) {
                v.name = text[0][0].toString();
                v.pstan = text[0][1].toString();
            }
            const RatioPrices p = RatioLinePrices(prices[i], prices);
            v.ino = 1;
            v.punit = QStringLiteral("식");
            v.pcstt = p.material.toDouble(); v.lcost = p.labour.toDouble(); v.scstt = p.expense.toDouble();
            // The computed values are also stored in DGAVEW. The prices list is not updated, so
            // later ratio lines are still calculated from the values as they were loaded.
            RunSql(true, QStringLiteral("UPDATE DGAVEW SET PNAME = ?, PSTAN = ?, PUNIT = ?, INO = 1, PCSTT = ?, "
                                        "LCOST = ?, SCSTT = ? WHERE PCODE3 = ? AND TAG = 'R' AND ODRF = ?"),
                   {v.name, v.pstan, v.punit, v.pcstt, v.lcost, v.scstt, pcode3, v.odrf});
        } else if (v.tag == u"L") {
            v.name = QStringLiteral("인 건 비 [품]");
        }
        v.nPcost = LineAmount(v.ino, v.pcstt);
        v.nLcost = LineAmount(v.ino, v.lcost);
        v.nScost = LineAmount(v.ino, v.scstt);
        // Ratio amounts are included, as in Recompute, so viewer and editor arrive at their totals
        // in the same way.
        addAmounts(sums, v.nPcost, v.nLcost, v.nScost);
        out.lines << v;
    }
    unit.commit();
    out.totals = shown(sums);
    return out;
}

// ---- head count -------------------------------------------------------------------

bool BreakdownEditor::HeadCount(Money percent)
{
    using Wide = Money::Wide;
    // The head count replaces the labour lines with ones derived from the material lines: the
    // person-days a material needs per unit, times its quantity, plus the given percentage. Labour
    // lines entered by hand are removed too.
    BreakdownModified = true;
    ApplyLines();
    // This is the PNOMU of the work connection, which receives the result. The needs read below
    // come from the table of the same name in the base database.
    RunSql(true, QStringLiteral("DELETE FROM PNOMU"));
    RunSql(true, QStringLiteral("DELETE FROM DETAIL WHERE PCODE3 = ? AND TAG = 'L'"), {args_.pcode3});
    if (!module_.CommitEditorWork()) return false;
    Tdetaile.refresh();

    // Person-days per trade, in thousandths, in the order of the material lines.
    struct Need { int lcode; int64_t thousandths; };
    QVector<Need> needs;
    const auto materials = workRows(QStringLiteral("SELECT ICD1, ICD2, ICD3, INO FROM DETAIL WHERE PCODE3 = ? "
                                                   "AND TAG = 'P' ORDER BY ODRF"),
                                    {args_.pcode3});
    // For 5 percent the raw value is 50000, giving 1050000, which stands for 1.05.
    const Wide factor = Wide(percent.raw()) + 1000000;     // (p / 100 + 1) at six decimals
    for (const auto &mat : materials) {
        const Wide q = row_rules::exactQuantity(mat[3].toDouble());
        for (const auto &need : baseRows(module_.iDatabase(),
                                        QStringLiteral("SELECT LCODE, INO FROM PNOMU WHERE TAG = 'T' AND PCODE1 = ? "
                                                       "AND PCODE2 = ? AND PCODE3 = ?"),
                                        {mat[0], mat[1], mat[2]})) {
            // For a quantity of 10, a need of 0.25 and 5 percent, 1000000000 * 25000000 * 1050000
            // / 10^19 gives 2625 thousandths, or 2.625 person-days. The wide type is needed for
            // the product, which has far more digits than 64 bits hold.
            const Wide s = row_rules::exactQuantity(need[1].toDouble());
            // q and s at eight decimals, the factor at six: 22 decimals to thousandths.
            needs.push_back({need[0].toInt(), int64_t(q * s * factor / decimal::pow10(19))});
        }
    }
    // Neighbouring needs of one trade make one labour line.
    QVector<Need> groups;
    for (int i = 0; i < needs.size(); ++i) {
        // Needs after the very first count one thousandth less, also when they open a new group.
        // Two needs of 2625 and 1000 for one trade give 2625 + 999 = 3624.
        const int64_t c = i == 0 ? needs[i].thousandths : needs[i].thousandths - 1;
        // Only the last group is compared, so trades in the order 3, 3, 7, 3 give three lines and
        // not two. The test on i also keeps last() from being called on an empty list.
        if (i > 0 && needs[i].lcode == groups.last().lcode)
            groups.last().thousandths += c;
        else
            groups.push_back({needs[i].lcode, c});
    }
    WorkUnit unit;
    // Read once before the loop and counted up from there, so the new labour lines follow the
    // existing ones in group order.
    int order = lastOrder();
    for (const Need &g : groups) {
        const auto trade = baseRows(module_.iDatabase(),
                                    QStringLiteral("SELECT S.PSTAN, C.LCOST FROM PSTAN S LEFT JOIN PCOSTA C ON "
                                                   "C.PCODE1 = S.PCODE1 AND C.PCODE2 = S.PCODE2 AND C.PCODE3 = S.PCODE3 "
                                                   "WHERE S.TAG = 'T' AND S.PCODE1 = 0 AND S.PCODE2 = 1 AND S.PCODE3 = ?"),
                                    {g.lcode});
        // A trade missing from the base database still gets its line, with no name and a rate of
        // 0, so its person-days are not lost.
        const QString tradeName = trade.isEmpty() ? QString() : trade[0][0].toString();
        const double rate = trade.isEmpty() ? 0.0 : trade[0][1].toDouble();
        RunSql(true, QStringLiteral("INSERT INTO PNOMU (PSTAN, INO, LCOST, LCODE) VALUES (?, ?, ?, ?)"),
               {tradeName, double(g.thousandths) / 1000.0, rate, g.lcode});
        NewLine l = ownLine(args_, groupOrder_);
        l.pname = texts::kLabourName; l.pstan = tradeName; l.punit = QStringLiteral("인");
        // Integer arithmetic does the rounding: 2625 gives 2629 / 10 = 262, so 2.62, while 2626
        // gives 263, so 2.63. The PNOMU row above keeps the thousandths.
        l.ino = double((g.thousandths + 4) / 10) / 100.0;   // + 0.004, cut to hundredths
        l.lcost = rate;
        l.icd1 = 0; l.icd2 = 1; l.icd3 = g.lcode;
        l.tag = QStringLiteral("L");
        l.odrf = ++order;
            insertLine(l.params());
    }
    const bool ok = unit.commit();
    Tdetaile.refresh();
    Recompute();
    return ok;
}

// ---- line move ----------------------------------------------------------------------

void BreakdownEditor::StartMove()
{
    ApplyLines();
    // A move runs from Off through Marking and Cut back to Off. The methods below test the state
    // first, so a paste without a cut or a second cut does nothing.
    moveState_ = MoveState::Marking;
    cutCount_ = 0;
}

// Can end the move at any stage. After a cut the lines are not put back: they are out of the table
// and remain only in the file.
void BreakdownEditor::EndMove()
{
    moveState_ = MoveState::Off;
    cutCount_ = 0;
    ClearMarks();
}

void BreakdownEditor::ToggleMoveMark()
{
    // Marks can only change before the cut, and the toggle needs a current line to work on.
    if (moveState_ != MoveState::Marking || Tdetaile.isEmpty()) return;
    Tdetaile.setValue(u"MVE", Tdetaile.text(u"MVE") == u"T" ? QStringLiteral("F") : QStringLiteral("T"));
    ApplyLines();
}

// Moves the marked lines out of the table into a file. The file is written and flushed before the
// lines are deleted, so a failed write leaves the breakdown as it was and the move still in the
// marking stage.
bool BreakdownEditor::CutMarked(const QString &file)
{
    if (moveState_ != MoveState::Marking) return false;
    ApplyLines();
    // The order, the group order and the mark are not part of the record, as PasteCut assigns them
    // anew for the target place. Rates, slot and prices travel along.
    const auto rows = workRows(QStringLiteral("SELECT PCODE3, PNAME, PSTAN, PUNIT, PETC, INO, PCSTA, PCSTB, PCSTC, "
                                              "SCSTA, SCSTB, SCSTC, PCSTT, LCOST, SCSTT, PRT1, LRT1, SRT1, PRT2, LRT2, "
                                              "SRT2, PRT3, LRT3, SRT3, NORT, ICD1, ICD2, ICD3, TAG FROM DETAIL "
                                              "WHERE PCODE3 = ? AND MVE = 'T' ORDER BY ODRF"),
                               {args_.pcode3});
    QByteArray bytes;
    for (const auto &r : rows) {
        TBreakdownLineRec rec;
        rec.pcode3 = r[0].toInt();
        rec.pname = r[1].toString(); rec.pstan = r[2].toString(); rec.punit = r[3].toString();
        rec.petc = r[4].toString();
        rec.ino = r[5].toDouble();
        rec.pcsta = r[6].toDouble(); rec.pcstb = r[7].toDouble(); rec.pcstc = r[8].toDouble();
        rec.scsta = r[9].toDouble(); rec.scstb = r[10].toDouble(); rec.scstc = r[11].toDouble();
        rec.pcstt = r[12].toDouble(); rec.lcost = r[13].toDouble(); rec.scstt = r[14].toDouble();
        for (int i = 0; i < 9; ++i) rec.rates[i] = r[15 + i].toDouble();
        rec.nort = r[24].toDouble();
        rec.icd1 = r[25].toInt(); rec.icd2 = r[26].toInt(); rec.icd3 = r[27].toInt();
        rec.tag = r[28].toString();
        bytes += rec.toBytes();
    }
    QFile f(file);
    // A short write counts as a failure too, since the file is about to become the only copy of
    // these lines.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size() || !f.flush()) {
        tell(QStringLiteral("%1 파일을 쓸 수 없습니다: %2").arg(file, f.errorString()), {}, MsgKind::Warning);
        return false;
    }
    f.close();
    RunSql(true, QStringLiteral("DELETE FROM DETAIL WHERE PCODE3 = ? AND MVE = 'T'"), {args_.pcode3});
    if (!module_.CommitEditorWork()) return false;
    Tdetaile.refresh();
    // Closes the gaps the cut lines left, so the orders run from 1 without holes when PasteCut
    // shifts them.
    RenumberLines();
    cutCount_ = rows.size();
    moveState_ = MoveState::Cut;
    return true;
}

// Puts the cut lines back in front of the current line. The shift of the later lines and the
// inserts are committed together, so a failure does not leave a hole in the order.
bool BreakdownEditor::PasteCut(const QString &file)
{
    if (moveState_ != MoveState::Cut) return false;
    ApplyLines();
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) {
        tell(QStringLiteral("%1 파일을 읽을 수 없습니다: %2").arg(file, f.errorString()), {}, MsgKind::Warning);
        return false;
    }
    const QByteArray bytes = f.readAll();
    f.close();
    // The number of lines follows from the file size and not from cutCount_; an incomplete record
    // at the end is dropped by the integer division.
    const int count = int(bytes.size() / TBreakdownLineRec::kSize);
    const int r = currentOrder();
    WorkUnit unit;
    RunSql(true, QStringLiteral("UPDATE DETAIL SET ODRF = ODRF + ? WHERE PCODE3 = ? AND ODRF >= ?"),
           {count, args_.pcode3, r});
    for (int i = 0; i < count; ++i) {
        const TBreakdownLineRec rec = TBreakdownLineRec::fromBytes(bytes.mid(i * TBreakdownLineRec::kSize,
                                                                             TBreakdownLineRec::kSize));
        NewLine l;
        l.pcode1 = args_.pcode1; l.pcode2 = args_.pcode2; l.pcode3 = rec.pcode3;
        l.pname = rec.pname; l.pstan = rec.pstan; l.punit = rec.punit; l.petc = rec.petc;
        l.ino = rec.ino;
        l.pcsta = rec.pcsta; l.pcstb = rec.pcstb; l.pcstc = rec.pcstc; l.pcstt = rec.pcstt;
        l.lcost = rec.lcost;
        l.scsta = rec.scsta; l.scstb = rec.scstb; l.scstc = rec.scstc; l.scstt = rec.scstt;
        for (int k = 0; k < 9; ++k) l.rates[k] = rec.rates[k];
        l.nort = int(rec.nort);
        l.icd1 = rec.icd1; l.icd2 = rec.icd2; l.icd3 = rec.icd3;
        l.tag = rec.tag;
        l.odrf = r + i;
        // The group order is that of the edited breakdown, so the pasted lines stay in one group
        // with the others.
        l.podr = groupOrder_;
        insertLine(l.params());
    }
    // The state stays at Cut after a failure, and the file was only read, so the paste can be
    // tried again.
    if (!unit.commit()) {
        Tdetaile.refresh();
        return false;
    }
    Tdetaile.refresh();
    // Selects the last pasted line: starting at 3 with two lines, that is order 4.
    moveToOrder(r + count - 1);
    moveState_ = MoveState::Off;
    cutCount_ = 0;
    BreakdownModified = true;
    return true;
}

} // namespace sumbro

/*
 * Keeps the work document's datasets on one connection and their rows consistent while they are
 * edited. The constructor gives the datasets their store, starting statements, calculated columns
 * and row events. An insert first moves the following rows, in the database and then in the loaded
 * list, and the new row takes the place left in NewRowOrder. A post turns prices and quantity into
 * stored amounts; for item rows it also refuses totals beyond the money range. The module's own
 * statements join the transaction set on the store, or run in one of their own.
 */
#include "work_module.h"

#include "display_format.h"
#include "formula.h"
#include "money_text.h"
#include "program_values.h"
#include "rollup_rules.h"
#include "row_rules.h"
#include "text_helpers.h"
#include "tree_level.h"

TdMf *dMf = nullptr;

namespace {

using namespace row_rules;

const QString kNdtail = QStringLiteral("NDTAIL");
const QString kNchnus = QStringLiteral("NCHNUS");
const QString kByOrder = QStringLiteral("ODRF");

QVariant money(Money m) { return QVariant::fromValue(m); }
// Rows tagged T hold sums of other rows, so their stored amounts are shown as they are and left
// out whenever a total is added up.
bool isSumRow(const RowRef &r) { return r.text(u"TAG") == QLatin1String("T"); }
bool isSupplied(const RowRef &r) { return r.asDouble(u"RECV") != 0; }
bool markedForMove(const RowRef &r) { return r.text(u"MVE") == QLatin1String("T"); }

// ODRF as text, or the move mark; at most two characters are shown.
QVariant orderMark(const RowRef &r, const QString &mark)
{
    if (markedForMove(r)) return mark;
    return r.text(u"ODRF").left(2);
}

QString moneyText(int width, const QVariant &v) { return MoneyStr(width, moneyOf(v)); }

DisplayFn moneyTextDisplay(int width)
{
    return [width](const QVariant &v, const RowRef &) { return moneyText(width, v); };
}

// The material column of a row: the amount, or the supplied-material mark.
DisplayFn materialDisplay(int width, bool line)
{
    return [width, line](const QVariant &v, const RowRef &r) {
        // PCST22 and PCTC22 have no value when RECV is set. That must show as the supplied mark,
        // or as blank on a sum row, not as an amount of zero.
        if (!v.isValid()) return isSumRow(r) ? QString() : kSuppliedText;
        return line ? NumStr(3, width, moneyOf(v)) : MoneyStr(width, moneyOf(v));
    };
}

// One side (before or after the change) of an item row's amounts.
struct Side {
    // The quantity column, then for material, labour and expense the unit price (ending in 11) and
    // the stored amount (ending in 12).
    const char16_t *qty, *p11, *p12, *l11, *l12, *s11, *s12;
    const char16_t *told;   // before the name of a total the side's entry would carry too far
};
constexpr Side kBefore{u"INO", u"PCST11", u"PCST12", u"LCST11", u"LCST12", u"SCST11", u"SCST12", u""};
constexpr Side kAfter{u"CNO", u"PCTC11", u"PCTC12", u"LCTC11", u"LCTC12", u"SCTC11", u"SCTC12", u"변경후 "};

// The sum test comes first, so a sum row shows its stored amount even with RECV set. A supplied
// row gives an invalid value instead of zero, which is how materialDisplay recognises it.
QVariant itemMaterial(const RowRef &r, const Side &s)
{
    if (isSumRow(r)) return money(r.asMoney(s.p12));
    if (isSupplied(r)) return {};
    return money(itemMaterialAmount(r.asDouble(s.p11), r.asDouble(s.qty)));
}
Money itemLabour(const RowRef &r, const Side &s)
{
    return isSumRow(r) ? r.asMoney(s.l12) : itemAmount(r.asDouble(s.l11), r.asDouble(s.qty));
}
Money itemExpense(const RowRef &r, const Side &s)
{
    return isSumRow(r) ? r.asMoney(s.s12) : itemAmount(r.asDouble(s.s11), r.asDouble(s.qty));
}
// The material part is the stored amount that postAmounts writes, while labour and expense are
// worked out from price and quantity. With material 1000, labour 300 and expense 200 the total is
// 1500, or 500 when the material is supplied.
Money itemTotal(const RowRef &r, const Side &s)
{
    const Money le = itemLabour(r, s) + itemExpense(r, s);
    return isSupplied(r) ? le : r.asMoney(s.p12) + le;
}

// Adds the three amounts, the unit price total (t31) and the row total (t32) for one side. The
// functions outlive this call, so each keeps its own copy of the Side, whose pointers refer to
// string literals.
void addItemSide(Dataset &ds, const Side &s, const QString &p22, const QString &l22, const QString &s22,
                 const QString &t31, const QString &t32)
{
    ds.addCalcField(p22, FieldType::Money, 15, [s](const RowRef &r) { return itemMaterial(r, s); },
                    materialDisplay(13, false));
    ds.addCalcField(l22, FieldType::Money, 14, [s](const RowRef &r) { return money(itemLabour(r, s)); },
                    numberDisplay(0));
    ds.addCalcField(s22, FieldType::Money, 14, [s](const RowRef &r) { return money(itemExpense(r, s)); },
                    numberDisplay(0));
    ds.addCalcField(t31, FieldType::Money, 14, [s](const RowRef &r) {
        return money(unitPriceTotal(r.asDouble(s.p11), r.asDouble(s.l11), r.asDouble(s.s11)));
    }, numberDisplay(0));
    ds.addCalcField(t32, FieldType::Money, 14, [s](const RowRef &r) { return money(itemTotal(r, s)); },
                    numberDisplay(0));
}

Money calcMoney(const Dataset &ds, QStringView field) { return moneyOf(ds.value(field)); }

// Copies the calculated amounts of the current breakdown line into its
// stored columns (the line rules of its calculated fields).
void postLineAmounts(Dataset &ds)
{
    // The calculated fields depend on the unit prices, INO and RECV, none of which is written
    // here, so storing one amount cannot change the next.
    const Money l = calcMoney(ds, u"LCST22");
    const Money s = calcMoney(ds, u"SCST22");
    ds.setValue(u"LCST12", l.toDouble());
    ds.setValue(u"SCST12", s.toDouble());
    // A supplied line has no PCST22 value, so its material is stored as zero and left out of the
    // total: labour 120.5 and expense 30.0 give a CSTTAL of 150.5.
    if (ds.asDouble(u"RECV") != 0) {
        ds.setValue(u"PCST12", 0.0);
        ds.setValue(u"CSTTAL", (l + s).toDouble());
    } else {
        // The amount itself, never a text read back: no amount is too wide.
        const Money p = calcMoney(ds, u"PCST22");
        ds.setValue(u"PCST12", p.toDouble());
        ds.setValue(u"CSTTAL", (p + l + s).toDouble());
    }
}

// Stores the amounts of the current row by the posting rule of item rows.
void postAmounts(Dataset &ds, const Side &side, const QString &p12, const QString &l12, const QString &s12,
                 const QString &total)
{
    // The amounts come from the roll-up's posting rule, not from the calculated columns, so a
    // change to the display rules does not change what is stored.
    const rollup::ItemAmounts a = rollup::PostedItemAmounts(ds.asDouble(side.qty), ds.asDouble(side.p11),
                                                            ds.asDouble(side.l11), ds.asDouble(side.s11),
                                                            ds.asDouble(u"RECV") != 0);
    // The amounts have to be in the row before the range checks end: checkDocumentTotals, called
    // after this function, reads them back from these columns.
    ds.setValue(p12, a.P.toDouble());
    ds.setValue(l12, a.L.toDouble());
    ds.setValue(s12, a.S.toDouble());
    ds.setValue(total, a.T.toDouble());
    // The list's totals with the row's new amounts in place of its old ones:
    // an entry that would carry them beyond the money range is refused
    // before anything of it is kept. Sum rows repeat what they sum.
    const struct {
        const QString &field;
        Money value;
        const char16_t *what;
    } columns[] = {{p12, a.P, u"재료비 합계"}, {l12, a.L, u"노무비 합계"}, {s12, a.S, u"경비 합계"}, {total, a.T, u"합계"}};
    const int tag = ds.fieldIndex(u"TAG");
    for (const auto &c : columns) {
        const int field = ds.fieldIndex(c.field);
        Money sum = c.value;
        // Only the rows of this list are added here, from memory. The totals over the whole
        // document are checked separately by checkDocumentTotals.
        for (int row = 0; row < ds.rowCount(); ++row)
            if (row != ds.recNo() && ds.valueAt(row, tag).toString() != QLatin1String("T"))
                sum += Money::fromDouble(ds.valueAt(row, field).toDouble());
        // The message names the total that went too far, with the side's prefix: the material
        // column of the after side reads "변경후 재료비 합계".
        if (sum.atLimit())
            throw MoneyRangeError(ResultRangeMessage(QString::fromUtf16(side.told) + QString::fromUtf16(c.what)));
    }
}

void zeroFields(Dataset &ds, std::initializer_list<const char *> names)
{
    for (const char *n : names) ds.setValue(QString::fromLatin1(n), 0);
}

// Rate columns that start at zero in new rows, so they are not stored as null. The list must stay
// at namespace scope: an initializer_list does not own its elements, and one returned from a
// function would point at a dead array.
const std::initializer_list<const char *> kRates = {"PRT1", "LRT1", "SRT1", "PRT2", "LRT2", "SRT2",
                                                    "PRT3", "LRT3", "SRT3", "PRT4", "LRT4", "SRT4"};

} // namespace

// ---- calculated columns ---------------------------------------------------------

namespace work_calc {

void addLevelFields(Dataset &ds)
{
    ds.addCalcField(QStringLiteral("rTg"), FieldType::Text, 2,
                    [](const RowRef &r) { return orderMark(r, QStringLiteral("☞")); });
}

// After minus before, so a saving is negative: 1200 before and 900 after give -300. The stored
// amounts are read, so the differences follow an edit once the row is posted.
void addChangeDifferenceFields(Dataset &ds)
{
    const struct { const char *name; const char16_t *before, *after; } diffs[] = {
        {"mPST12", u"PCST12", u"PCTC12"}, {"mLST12", u"LCST12", u"LCTC12"},
        {"mSST12", u"SCST12", u"SCTC12"}, {"mCTTAL", u"CSTTAL", u"CTCTAL"}};
    for (const auto &d : diffs) {
        // The function added below outlives diffs, so it copies the two pointers instead of
        // referring to the loop's entry.
        const char16_t *before = d.before, *after = d.after;
        ds.addCalcField(QString::fromLatin1(d.name), FieldType::Money, 17, [before, after](const RowRef &r) {
            return money(r.asMoney(after) - r.asMoney(before));
        }, moneyTextDisplay(17));
    }
}

// Both item lists share the amount columns. withMarks adds rTg and NoCal, which the constructor
// asks for on TSlst but not on TpSlst.
void addItemFields(Dataset &ds, bool withMarks)
{
    if (withMarks) {
        ds.addCalcField(QStringLiteral("rTg"), FieldType::Text, 2, [](const RowRef &r) {
            if (markedForMove(r)) return QVariant(QStringLiteral("☞"));
            // The filled circle stands for TAG D, the rows whose breakdown codes TSlstBeforeDelete
            // records. The move mark above takes precedence over both circles.
            return QVariant(r.text(u"TAG") == QLatin1String("D") ? QStringLiteral("●") : QStringLiteral("○"));
        });
    }
    addItemSide(ds, kBefore, QStringLiteral("PCST22"), QStringLiteral("LCST22"), QStringLiteral("SCST22"),
                QStringLiteral("TCST31"), QStringLiteral("TCST32"));
    if (withMarks) {
        ds.addCalcField(QStringLiteral("NoCal"), FieldType::Text, 10, [](const RowRef &r) {
            // Emptiness is tested after DelSpace. When nothing is left, the column has no value
            // and CalcFormula is not called.
            const QString formula = DelSpace(r.text(u"NOADD"));
            return formula.isEmpty() ? QVariant() : QVariant(CalcFormula(formula));
        });
    }
}

// Both sides go through addItemSide, so the same rules apply before and after the change and the
// differences compare like with like.
void addChangeItemFields(Dataset &ds, bool withMark)
{
    if (withMark) {
        ds.addCalcField(QStringLiteral("rTg"), FieldType::Text, 2, [](const RowRef &r) {
            return markedForMove(r) ? QVariant(QStringLiteral("☞")) : QVariant(QString());
        });
    }
    addItemSide(ds, kBefore, QStringLiteral("PCST22"), QStringLiteral("LCST22"), QStringLiteral("SCST22"),
                QStringLiteral("TCST31"), QStringLiteral("TCST32"));
    addItemSide(ds, kAfter, QStringLiteral("PCTC22"), QStringLiteral("LCTC22"), QStringLiteral("SCTC22"),
                QStringLiteral("TCSC31"), QStringLiteral("TCSC32"));
    // The change is the after quantity less the before quantity, cut to three places: INO 10 and
    // CNO 9.75 give -0.25.
    ds.addCalcField(QStringLiteral("mNo"), FieldType::Money, 10, [](const RowRef &r) {
        return money(quantityChange(r.asDouble(u"INO"), r.asDouble(u"CNO")));
    }, [](const QVariant &v, const RowRef &) {
        // The change is kept to three places, so it is shown to three places:
        // a quarter less must not read as no change.
        const QString t = formatQuantity(v);
        // formatQuantity can answer with an empty text; the money format then fills the column.
        return t.isEmpty() ? moneyText(10, v) : t;
    });
    addChangeDifferenceFields(ds);
}

// Breakdown lines keep one decimal place where item rows keep whole amounts. postLineAmounts
// stores the values of PCST22, LCST22 and SCST22, so changing a rule here also changes what a post
// writes.
void addLineFields(Dataset &ds)
{
    ds.addCalcField(QStringLiteral("rOdr"), FieldType::Text, 2,
                    [](const RowRef &r) { return orderMark(r, QStringLiteral("▶")); });
    ds.addCalcField(QStringLiteral("PCST22"), FieldType::Money, 15, [](const RowRef &r) {
        if (isSupplied(r)) return QVariant();
        return money(lineMaterialAmount(r.asDouble(u"PCST11"), r.asDouble(u"INO")));
    }, materialDisplay(13, true));
    ds.addCalcField(QStringLiteral("LCST22"), FieldType::Money, 13, [](const RowRef &r) {
        return money(lineAmount(r.asDouble(u"LCST11"), r.asDouble(u"INO")));
    }, numberDisplay(1));
    ds.addCalcField(QStringLiteral("SCST22"), FieldType::Money, 13, [](const RowRef &r) {
        return money(lineAmount(r.asDouble(u"SCST11"), r.asDouble(u"INO")));
    }, numberDisplay(1));
    ds.addCalcField(QStringLiteral("TCST31"), FieldType::Money, 13, [](const RowRef &r) {
        return money(unitPriceTotal(r.asDouble(u"PCST11"), r.asDouble(u"LCST11"), r.asDouble(u"SCST11")));
    }, numberDisplay(1));
    ds.addCalcField(QStringLiteral("TCST32"), FieldType::Money, 13, [](const RowRef &r) {
        // Uses the same rules as the three amount columns, so the total equals their sum: material
        // 100.5, labour 50.2 and expense 10.1 give 160.8, and a supplied line gives 60.3.
        const Money le = lineAmount(r.asDouble(u"LCST11"), r.asDouble(u"INO")) +
                         lineAmount(r.asDouble(u"SCST11"), r.asDouble(u"INO"));
        if (isSupplied(r)) return money(le);
        return money(lineMaterialAmount(r.asDouble(u"PCST11"), r.asDouble(u"INO")) + le);
    }, numberDisplay(1));
}

// One list of names serves the plain and the change datasets, so it also holds the after-change
// columns.
void setMoneyDisplays(Dataset &ds)
{
    for (const char *n : {"PCST11", "PCST12", "LCST11", "LCST12", "SCST11", "SCST12", "CSTTAL", "PCTC11", "PCTC12",
                          "LCTC11", "LCTC12", "SCTC11", "SCTC12", "CTCTAL"})
        ds.setDisplay(QString::fromLatin1(n), numberDisplay(0));
}

} // namespace work_calc

// ---- module ------------------------------------------------------------------------

TdMf::TdMf(QObject *parent)
    : QObject(parent),
      TAlst(QStringLiteral("TAlst")), TBlst(QStringLiteral("TBlst")), TFlst(QStringLiteral("TFlst")),
      TSlst(QStringLiteral("TSlst")), Tdtail(QStringLiteral("Tdtail")), mvDtail(QStringLiteral("mvDtail")),
      qDList(QStringLiteral("qDList")), qDgdel(QStringLiteral("qDgdel")), qLSlst(QStringLiteral("qLSlst")),
      TNmu(QStringLiteral("TNmu")), TABFs(QStringLiteral("TABFs")), TmFst(QStringLiteral("TmFst")),
      TpSlst(QStringLiteral("TpSlst")), TpBfst(QStringLiteral("TpBfst")), TAcst(QStringLiteral("TAcst")),
      TBcst(QStringLiteral("TBcst")), TFcst(QStringLiteral("TFcst")), TScst(QStringLiteral("TScst")),
      TmFct(QStringLiteral("TmFct")), TABFc(QStringLiteral("TABFc")), mvcHnus(QStringLiteral("mvcHnus")),
      TpBfsc(QStringLiteral("TpBfsc")), TpScst(QStringLiteral("TpScst")), TnDtail(QStringLiteral("TnDtail")),
      TcHnus(QStringLiteral("TcHnus")),
      dAlst(&TAlst), dBlst(&TBlst), dFlst(&TFlst), dSlst(&TSlst), dDtail(&Tdtail), dAcst(&TAcst), dBcst(&TBcst),
      dFcst(&TFcst), dScst(&TScst), store_(SQLConect.database())
{
    dMf = this;
    Dataset *all[] = {&TAlst, &TBlst, &TFlst, &TSlst, &Tdtail, &mvDtail, &qDList, &qDgdel, &qLSlst,
                      &TNmu, &TABFs, &TmFst, &TpSlst, &TpBfst, &TAcst, &TBcst, &TFcst, &TScst,
                      &TmFct, &TABFc, &mvcHnus, &TpBfsc, &TpScst, &TnDtail, &TcHnus};
    // The datasets share one store, so a single call to UseWorkTransaction moves them all into the
    // work transaction or out of it.
    for (Dataset *ds : all) ds->setStore(&store_);

    // Statements as the module starts with them; users replace them with
    // the scope they need.
    auto level = [](Dataset &ds, const QString &table, const char *abfs) {
        ds.setTableSelect(table, QStringLiteral("ABFS = ?"), {QString::fromLatin1(abfs)});
    };
    // ABFS gives the kind of row: A, B and F are the three levels above the items, S is an item
    // row and X a breakdown line.
    level(TAlst, kNdtail, "A");
    level(TBlst, kNdtail, "B");
    level(TFlst, kNdtail, "F");
    level(TSlst, kNdtail, "S");
    level(Tdtail, kNdtail, "X");
    level(mvDtail, kNdtail, "X");
    qDList.setTableSelect(kNdtail, QStringLiteral("TAG = ? AND ABFS = ?"), {QStringLiteral("D"), QStringLiteral("S")});
    // The same breakdown may be recorded by several deletes; the grouping returns each code triple
    // once.
    qDgdel.setSelect(QStringLiteral("SELECT ICD1, ICD2, ICD3 FROM DGADEL GROUP BY ICD1, ICD2, ICD3 "
                                    "ORDER BY ICD1, ICD2, ICD3"));
    qLSlst.setTableSelect(kNdtail, QStringLiteral("TAG = ?"), {QStringLiteral("M")},
                          QStringLiteral("ICD1, ICD2, ICD3, NORT"));
    TNmu.setTableSelect(QStringLiteral("PNOMU"), {}, {}, QStringLiteral("LCODE"));
    for (Dataset *ds : {&TABFs, &TmFst, &TpSlst, &TpBfst}) ds->setTableSelect(kNdtail, {}, {}, kByOrder);
    level(TAcst, kNchnus, "A");
    level(TBcst, kNchnus, "B");
    level(TFcst, kNchnus, "F");
    level(TScst, kNchnus, "S");
    for (Dataset *ds : {&TmFct, &TABFc, &mvcHnus, &TpBfsc, &TpScst}) ds->setTableSelect(kNchnus, {}, {}, kByOrder);
    TnDtail.setTableSelect(kNdtail);
    TcHnus.setTableSelect(kNchnus);

    // Calculated columns.
    for (Dataset *ds : {&TAlst, &TBlst, &TFlst}) work_calc::addLevelFields(*ds);
    for (Dataset *ds : {&TAcst, &TBcst, &TFcst}) {
        work_calc::addLevelFields(*ds);
        work_calc::addChangeDifferenceFields(*ds);
    }
    work_calc::addItemFields(TSlst, true);
    work_calc::addItemFields(TpSlst, false);
    work_calc::addChangeItemFields(TScst, true);
    work_calc::addChangeItemFields(TpScst, false);
    work_calc::addLineFields(Tdtail);
    // A plain sum of the three unit prices. Unlike unitPriceTotal it does not round the material
    // price first.
    qDList.addCalcField(QStringLiteral("mToTAL"), FieldType::Money, 14, [](const RowRef &r) {
        return money(r.asMoney(u"PCST11") + r.asMoney(u"LCST11") + r.asMoney(u"SCST11"));
    }, numberDisplay(0));
    for (Dataset *ds : {&TAlst, &TBlst, &TFlst, &TSlst, &TAcst, &TBcst, &TFcst, &TScst, &TpSlst, &TpScst, &qDList})
        work_calc::setMoneyDisplays(*ds);
    // Tdtail is not in the loop above and sets its own formats, because its material unit price is
    // shown to one decimal place.
    Tdtail.setDisplay(QStringLiteral("PCST11"), numberDisplay(1));
    Tdtail.setDisplay(QStringLiteral("LCST11"), numberDisplay(0));
    Tdtail.setDisplay(QStringLiteral("SCST11"), numberDisplay(0));

    // Row events.
    TSlst.beforeInsert = [this](Dataset &ds) { TSlstBeforeInsert(ds); };
    // Relies on beforeInsert having run for the same row, since that is where NewRowOrder is set.
    TSlst.onNewRecord = [this](Dataset &ds) { TSlstNewRecord(ds); };
    TSlst.beforePost = [this](Dataset &ds) { TSlstBeforePost(ds); };
    TSlst.beforeDelete = [this](Dataset &ds) { TSlstBeforeDelete(ds); };
    Tdtail.beforeInsert = [this](Dataset &ds) { TdtailBeforeInsert(ds); };
    Tdtail.onNewRecord = [this](Dataset &ds) { TdtailNewRecord(ds); };
    Tdtail.beforePost = [this](Dataset &ds) { TdtailBeforePost(ds); };
    TScst.beforePost = [this](Dataset &ds) { TScstBeforePost(ds); };

    // The level helpers count the open level lists.
    levelSources().openLists = [this] { return int(TBlst.isOpen()) + int(TFlst.isOpen()); };
    levelSources().openChangeLists = [this] { return int(TBcst.isOpen()) + int(TFcst.isOpen()); };
}

TdMf::~TdMf()
{
    // Closes the datasets while they and the connection still exist; the members are destroyed
    // only after this body ends.
    Disconnect();
    // These functions capture this module. Left in place, they would read destroyed datasets the
    // next time a level helper counts the open lists.
    levelSources().openLists = {};
    levelSources().openChangeLists = {};
    // Cleared only if it still points here, so destroying an older module does not take away the
    // pointer of a newer one.
    if (dMf == this) dMf = nullptr;
}

void TdMf::Connect(const QString &path)
{
    // An open connection is kept and the path is then ignored; changing to another database needs
    // Disconnect first. An empty path means the default from WorkDbPath.
    if (SQLConect.connected()) return;
    SQLConect.connect(path.isEmpty() ? WorkDbPath() : path);
}

void TdMf::Disconnect()
{
    // The order matters: the datasets are closed and the work transaction is ended before the
    // connection they use goes away.
    CloseDatasets();
    SQLConect.disconnect();
}

void TdMf::CloseDatasets()
{
    for (Dataset *ds : {&TAlst, &TBlst, &TFlst, &TSlst, &Tdtail, &mvDtail, &qDList, &qDgdel, &qLSlst,
                        &TNmu, &TABFs, &TmFst, &TpSlst, &TpBfst, &TAcst, &TBcst, &TFcst, &TScst,
                        &TmFct, &TABFc, &mvcHnus, &TpBfsc, &TpScst, &TnDtail, &TcHnus})
        ds->close();
    // The store lets go of the work transaction before it is rolled back, so no dataset is left
    // joined to an ended one. Work not committed by then is lost.
    store_.setTransaction(nullptr);
    SQLConect.transaction().rollbackQuietly();
}

DatasetModel *TdMf::SetDListSource(Dataset *dataset)
{
    // The module owns the model. Each call destroys the previous one, so a pointer from an earlier
    // call must not be used again. A null dataset leaves no model and answers null.
    dDList_.reset(dataset ? new DatasetModel(dataset) : nullptr);
    return dDList_.get();
}

// This only chooses the transaction that datasets and module statements use. Committing or rolling
// back stays with the caller, also after switching it off.
void TdMf::UseWorkTransaction(bool on) { store_.setTransaction(on ? &SQLConect.transaction() : nullptr); }

// Commits only when no transaction is joined. Inside the work transaction the change lasts only if
// the caller commits.
void TdMf::executeCommitted(const QString &sql, const QVariantList &params)
{
    try {
        if (db::Transaction *joined = store_.transaction()) {
            // Part of the caller's transaction: it commits or rolls back.
            joined->ensureStarted();
            database().executeImmediate(*joined, sql, params);
            return;
        }
        db::Transaction t(database());
        t.start();
        database().executeImmediate(t, sql, params);
        t.commit();
    } catch (const db::Error &e) {
        // Callers see one error type from the dataset layer; only the message text is carried
        // over.
        throw DatasetError(e.message());
    }
}

// ---- order shifts ---------------------------------------------------------------

TdMf::Scope TdMf::CurrentItemScope() const
{
    // depth tells how many of the codes count: 1 is acode alone, 2 adds bcode and 3 adds scode.
    Scope s;
    if (TreeViewOpen()) {
        const QString path = levelSources().treePath();
        const int len = TreeCodeLen(path);
        try {
            // Each level takes two characters of the path: a code length of 4 reads acode at 1 and
            // bcode at 3 and ends with depth 2.
            if (len >= 2) { s.acode = TreeCodeAt(path, 1); s.depth = 1; }
            if (len >= 4) { s.bcode = TreeCodeAt(path, 3); s.depth = 2; }
            if (len >= 6) { s.scode = TreeCodeAt(path, 5); s.depth = 3; }
        } catch (const std::invalid_argument &) {
            // One unreadable code voids the whole scope. Keeping the depth reached so far would
            // make a shift cover a wider part of the document than the place shown.
            s.depth = 0;
        }
        // Without a code the scope would be every item list of the document.
        if (s.depth == 0) throw DatasetError(QStringLiteral("작업 위치를 알 수 없습니다: %1").arg(path));
        return s;
    }
    const int level = CurrentLevel();
    // A closed or empty list gives code 0, so there is no read from a row that does not exist.
    auto code = [](const Dataset &ds, QStringView f) { return ds.isOpen() && !ds.isEmpty() ? ds.asInt(f) : 0; };
    // The change page's lists place the change BOQ's item lists.
    const bool change = levelSources().changePageShown && levelSources().changePageShown();
    // The tests build on each other: level 0 sets acode alone, while level 2 passes all three and
    // ends with depth 3.
    if (level >= 0) { s.acode = code(change ? TAcst : TAlst, u"ACODE"); s.depth = 1; }
    if (level >= 1) { s.bcode = code(change ? TBcst : TBlst, u"BCODE"); s.depth = 2; }
    if (level >= 2) { s.scode = code(change ? TFcst : TFlst, u"SCODE"); s.depth = 3; }
    return s;
}

void TdMf::shiftBufferedOrder(Dataset &ds, int order, const std::function<bool(const RowRef &)> &inScope)
{
    // A closed list has nothing to bring in line; the UPDATE has already changed the stored rows.
    if (!ds.isOpen()) return;
    const int odrf = ds.fieldIndex(u"ODRF");
    if (odrf < 0) return;
    for (int i = 0; i < ds.rowCount(); ++i) {
        // A new row not stored yet moves with the rest, since it is stored
        // with the place it shows; a row stored without its identity is
        // read again before it is used.
        if (ds.rowKey(i).isEmpty() && ds.rowStatus(i) != Dataset::RowStatus::Inserted) continue;
        const RowRef r(ds, i);
        // A null ODRF is skipped because the UPDATE's "ODRF >= ?" does not match null either. Both
        // must pick the same rows, or the list would show other places than the database holds.
        if (r.isNull(u"ODRF") || r.asInt(u"ODRF") < order || !inScope(r)) continue;
        ds.patchStored(i, odrf, r.asInt(u"ODRF") + 1);
    }
}

// Frees the place `order` in the current scope: with order 3, rows at 2, 3 and 4 go to 2, 4 and 5.
// The database comes first, so if the statement fails, the exception leaves the loaded rows
// untouched.
void TdMf::ShiftItemOrder(int order)
{
    const Scope s = CurrentItemScope();
    // In SQL a null TAG compared with <> is neither true nor false, so rows without a tag need the
    // IS NULL test to be moved too.
    QString sql = QStringLiteral("UPDATE NDTAIL SET ODRF = ODRF + 1 WHERE ABFS = ? AND (TAG IS NULL OR TAG <> ?) "
                                 "AND ODRF >= ?");
    QVariantList params{QStringLiteral("S"), QStringLiteral("M"), order};
    const int codes[] = {s.acode, s.bcode, s.scode};
    const char16_t *names[] = {u"ACODE", u"BCODE", u"SCODE"};
    for (int i = 0; i < s.depth; ++i) {
        // Only the fixed column names go into the text; the codes are parameters and must be
        // appended in the same order. Depth 2 adds "AND ACODE = ? AND BCODE = ?".
        sql += QStringLiteral(" AND %1 = ?").arg(QString::fromUtf16(names[i]));
        params << codes[i];
    }
    executeCommitted(sql, params);
    shiftBufferedOrder(TSlst, order, [&](const RowRef &r) {
        // Repeats the WHERE clause for the loaded rows; a change to one needs the same change to
        // the other.
        if (r.text(u"ABFS") != QLatin1String("S") || r.text(u"TAG") == QLatin1String("M")) return false;
        for (int i = 0; i < s.depth; ++i)
            if (r.asInt(names[i]) != codes[i]) return false;
        return true;
    });
}

void TdMf::ShiftBreakdownOrder(int order)
{
    // The lines belong to the current item of TSlst through its three ICD codes. Without a current
    // item all three are 0, the same codes TdtailNewRecord then gives the new line.
    const bool item = TSlst.isOpen() && !TSlst.isEmpty();
    const int k1 = item ? TSlst.asInt(u"ICD1") : 0, k2 = item ? TSlst.asInt(u"ICD2") : 0,
              k3 = item ? TSlst.asInt(u"ICD3") : 0;
    executeCommitted(QStringLiteral("UPDATE NDTAIL SET ODRF = ODRF + 1 WHERE ABFS = ? AND ICD1 = ? AND ICD2 = ? "
                                    "AND ICD3 = ? AND ODRF >= ?"),
                     {QStringLiteral("X"), k1, k2, k3, order});
    shiftBufferedOrder(Tdtail, order, [&](const RowRef &r) {
        return r.text(u"ABFS") == QLatin1String("X") && r.asInt(u"ICD1") == k1 && r.asInt(u"ICD2") == k2 &&
               r.asInt(u"ICD3") == k3;
    });
}

// ---- row events ----------------------------------------------------------------

// Insert mode: the new row takes the current row's place, which moves one
// down with every row after it. Append mode: after the last row.
void TdMf::placeNewRow(Dataset &ds, void (TdMf::*shift)(int))
{
    if (InsertMode) {
        // Must be read before the shift, which raises the current row's own ODRF as well. With the
        // current row at 3, the new row gets 3 and the old one moves to 4; read afterwards, both
        // would have 4.
        NewRowOrder = ds.isEmpty() ? 0 : ds.asInt(u"ODRF");
        (this->*shift)(NewRowOrder);
    } else {
        // The last row is taken to have the highest ODRF, so the list has to be in that order.
        // After a row at 7 the new one gets 8; an empty list starts at 1.
        ds.last();
        NewRowOrder = (ds.isEmpty() ? 0 : ds.asInt(u"ODRF")) + 1;
    }
}

void TdMf::TSlstBeforeInsert(Dataset &ds) { placeNewRow(ds, &TdMf::ShiftItemOrder); }
void TdMf::TdtailBeforeInsert(Dataset &ds) { placeNewRow(ds, &TdMf::ShiftBreakdownOrder); }

void TdMf::TSlstNewRecord(Dataset &ds)
{
    // The same scope that ShiftItemOrder uses, so the new row lands among the rows that made room
    // for it. An unreadable tree path throws here, before a field is set.
    const Scope s = CurrentItemScope();
    ds.setValue(u"ACODE", s.acode);
    // Codes below the current depth are stored as 0: at depth 1 only ACODE is filled.
    ds.setValue(u"BCODE", s.depth >= 2 ? s.bcode : 0);
    ds.setValue(u"SCODE", s.depth >= 3 ? s.scode : 0);
    zeroFields(ds, {"INO", "NORT", "ICD1", "ICD2", "ICD3", "RECV", "SUB", "LRTE"});
    zeroFields(ds, kRates);
    ds.setValue(u"ODRF", NewRowOrder);
    ds.setValue(u"ABFS", QStringLiteral("S"));
    // The tag must not stay null: the document totals select with TAG <> 'T', which a null tag
    // does not meet, so the row's amounts would not be counted.
    ds.setValue(u"TAG", QStringLiteral("N"));
}

void TdMf::TdtailNewRecord(Dataset &ds)
{
    // A breakdown line has no place in the A, B and F levels, so these codes are zero; the ICD
    // codes set below tie it to its item.
    zeroFields(ds, {"ACODE", "BCODE", "SCODE", "INO", "NORT", "RECV", "SUB", "LRTE"});
    zeroFields(ds, kRates);
    const bool item = TSlst.isOpen() && !TSlst.isEmpty();
    for (const char16_t *k : {u"ICD1", u"ICD2", u"ICD3"}) ds.setValue(k, item ? TSlst.asInt(k) : 0);
    ds.setValue(u"MVE", QStringLiteral("F"));
    ds.setValue(u"ODRF", NewRowOrder);
    ds.setValue(u"ABFS", QStringLiteral("X"));
    ds.setValue(u"TAG", QStringLiteral("N"));
}

void TdMf::TSlstBeforePost(Dataset &ds)
{
    if (ds.text(u"TAG") == QLatin1String("T")) return;   // sum rows keep their stored sums
    // Fills the amounts and checks the totals of this list. It has to come before the document
    // check, which reads the new amounts from the row.
    postAmounts(ds, kBefore, QStringLiteral("PCST12"), QStringLiteral("LCST12"), QStringLiteral("SCST12"),
                QStringLiteral("CSTTAL"));
    checkDocumentTotals(ds, QStringLiteral("NDTAIL"), {"PCST12", "LCST12", "SCST12", "CSTTAL"});
}

void TdMf::checkDocumentTotals(const Dataset &ds, const QString &table, const std::array<const char *, 4> &columns,
                               const QString &side)
{
    // The document's totals with the row's new amounts in place of its old
    // ones: the other item rows of every list as stored, and this row.
    QString sql = QStringLiteral("SELECT SUM(%1), SUM(%2), SUM(%3), SUM(%4) FROM %5 "
                                 "WHERE ABFS = 'S' AND TAG <> 'T' AND TAG <> 'M'")
                      .arg(QLatin1String(columns[0]), QLatin1String(columns[1]), QLatin1String(columns[2]),
                           QLatin1String(columns[3]), table);
    QVariantList params;
    // RDB$DB_KEY is Firebird's own row identifier. Leaving the row out keeps its old amount from
    // being counted beside the new one: others 900, old 100 and new 150 make 1050, not 1150. A row
    // not stored yet has no key and nothing to leave out.
    if (const QByteArray key = ds.rowKey(ds.recNo()); !key.isEmpty()) {
        sql += QStringLiteral(" AND RDB$DB_KEY <> ?");
        params << key;
    }
    // Starts at zero, so the check still works with this row's amounts alone if the query yields
    // no row.
    std::array<double, 4> stored{};
    try {
        auto read = [&](db::Transaction &tr) {
            db::Statement st(database(), tr, sql);
            db::Cursor cur = st.open(tr, params);
            if (cur.next())
                for (int i = 0; i < 4; ++i) stored[size_t(i)] = cur.value(i).toDouble();
        };
        // Reading inside the joined transaction counts the changes it has made but not committed;
        // a separate transaction would not see them.
        if (db::Transaction *joined = store_.transaction()) {
            joined->ensureStarted();
            read(*joined);
        } else {
            db::Transaction t(database());
            t.start();
            read(t);
            t.commit();
        }
    } catch (const db::Error &e) {
        throw DatasetError(e.message());
    }
    const char16_t *const what[4] = {u"공사 전체의 재료비", u"공사 전체의 노무비", u"공사 전체의 경비", u"공사 전체의 합계"};
    for (int i = 0; i < 4; ++i) {
        // The range is tested per column, so material alone can be refused while the other sums
        // still fit.
        const Money sum = Money::fromDouble(stored[size_t(i)]) +
                          Money::fromDouble(ds.asDouble(QString::fromLatin1(columns[size_t(i)])));
        if (sum.atLimit()) throw MoneyRangeError(ResultRangeMessage(side + QString::fromUtf16(what[i])));
    }
}

void TdMf::TdtailBeforePost(Dataset &ds)
{
    // Sum lines keep their stored amounts. Other lines only get their amounts filled in: they have
    // ABFS X, which the document totals do not count.
    if (ds.text(u"TAG") == QLatin1String("T")) return;
    postLineAmounts(ds);
}

void TdMf::TScstBeforePost(Dataset &ds)
{
    if (ds.text(u"TAG") == QLatin1String("T")) return;
    // Both sides are filled before either document check, so the totals are compared with the
    // row's final amounts. An error on the after side carries the prefix from kAfter, while one on
    // the before side has none.
    postAmounts(ds, kBefore, QStringLiteral("PCST12"), QStringLiteral("LCST12"), QStringLiteral("SCST12"),
                QStringLiteral("CSTTAL"));
    postAmounts(ds, kAfter, QStringLiteral("PCTC12"), QStringLiteral("LCTC12"), QStringLiteral("SCTC12"),
                QStringLiteral("CTCTAL"));
    checkDocumentTotals(ds, QStringLiteral("NCHNUS"), {"PCST12", "LCST12", "SCST12", "CSTTAL"});
    checkDocumentTotals(ds, QStringLiteral("NCHNUS"), {"PCTC12", "LCTC12", "SCTC12", "CTCTAL"},
                        QString::fromUtf16(kAfter.told));
}

void TdMf::TSlstBeforeDelete(Dataset &ds)
{
    // Only rows tagged D leave a record of their breakdown codes; other rows are deleted without
    // one. Outside a joined transaction the record is committed before the row itself is deleted.
    if (ds.text(u"TAG") != QLatin1String("D")) return;
    // The purge on leaving the list decides whether other items still use
    // the breakdown; a failure here stops the delete.
    executeCommitted(QStringLiteral("INSERT INTO DGADEL (ICD1, ICD2, ICD3) VALUES (?, ?, ?)"),
                     {ds.asInt(u"ICD1"), ds.asInt(u"ICD2"), ds.asInt(u"ICD3")});
}

/*
 * Holds the datasets over the NMINUS table and the operations that keep its rows consistent. Rows
 * pass through ProgressRow: RowOf() copies the current record, progress_rules works on the copy,
 * and SetRow() puts back what changed. Derived columns are calculated from the stored ones. Order
 * and marks live in the rows as ODRF and MVE, so moving rows means rewriting ODRF, sending the
 * updates and reopening the list.
 */
#include "progress_module.h"

#include "display_format.h"
#include "money_text.h"
#include "progress_rules.h"

namespace progress {

TdMf *dMf = nullptr;

namespace {

const QString kTable = QStringLiteral("NMINUS");
const QString kByOrder = QStringLiteral("ODRF");

QVariant money(Money m) { return QVariant::fromValue(m); }

ProgressRow RowAt(const RowRef &r)
{
    ProgressRow row;
    const QStringList &cols = progress_row::Columns();
    // One index ties Columns(), SetValue() and ValueOf() together. A column the dataset lacks is
    // skipped and keeps its default.
    for (int i = 0; i < progress_row::kColumnCount; ++i)
        if (r.dataset().hasField(cols[i])) progress_row::SetValue(row, i, r.value(cols[i]));
    return row;
}

DisplayFn MoneyDisplay(int width)
{
    return [width](const QVariant &v, const RowRef &) { return MoneyStr(width, moneyOf(v)); };
}

} // namespace

ProgressRow RowOf(const Dataset &ds)
{
    ProgressRow row;
    const QStringList &cols = progress_row::Columns();
    for (int i = 0; i < progress_row::kColumnCount; ++i)
        if (ds.hasField(cols[i])) progress_row::SetValue(row, i, ds.value(cols[i]));
    return row;
}

void SetRow(Dataset &ds, const ProgressRow &row)
{
    const ProgressRow now = RowOf(ds);
    const QStringList &cols = progress_row::Columns();
    for (int i = 0; i < progress_row::kColumnCount; ++i) {
        const QVariant v = progress_row::ValueOf(row, i);
        // Writing only the differences leaves an unchanged record untouched. The edit is not
        // posted here; that is up to the caller.
        if (ds.hasField(cols[i]) && progress_row::ValueOf(now, i) != v) ds.setValue(cols[i], v);
    }
}

void AddWorkTypeFields(Dataset &ds, bool withMark)
{
    if (withMark)
        ds.addCalcField(QStringLiteral("rTg"), FieldType::Text, 2, [](const RowRef &r) -> QVariant {
            if (r.text(u"MVE") == QLatin1String("T")) return QStringLiteral("☞");
            return r.text(u"ODRF").left(2);
        });
    using F = progress_rules::WorkTypeFigures;
    // The stored lambdas copy pick because they outlive this call, while ds is referenced only
    // during it. Each column works out the figures from its row, so none depends on another having
    // been computed first.
    const auto add = [&ds](const char *name, FieldType type, int width, std::function<QVariant(const F &)> pick) {
        ds.addCalcField(QString::fromLatin1(name), type, width,
                        [pick](const RowRef &r) { return pick(progress_rules::WorkTypeFiguresOf(RowAt(r))); },
                        type == FieldType::Money ? MoneyDisplay(14) : DisplayFn());
    };
    add("PSTC22", FieldType::Money, 14, [](const F &f) { return money(f.cumP); });
    add("LSTC22", FieldType::Money, 14, [](const F &f) { return money(f.cumL); });
    add("SSTC22", FieldType::Money, 14, [](const F &f) { return money(f.cumS); });
    add("CSTCLA", FieldType::Money, 14, [](const F &f) { return money(f.cumT); });
    add("mCstrA", FieldType::Text, 7, [](const F &f) { return f.ratio[0]; });
    add("mCstrB", FieldType::Text, 7, [](const F &f) { return f.ratio[1]; });
    add("mCstrC", FieldType::Text, 7, [](const F &f) { return f.ratio[2]; });
    for (const char *name : {"PCST12", "LCST12", "SCST12", "CSTTAL", "PSTA12", "LSTA12", "SSTA12", "CSTALA",
                             "PSTB12", "LSTB12", "SSTB12", "CSTBLA"})
        ds.setDisplay(QString::fromLatin1(name), MoneyDisplay(14));
}

void AddItemFields(Dataset &ds, bool withMark)
{
    if (withMark)
        ds.addCalcField(QStringLiteral("rTg"), FieldType::Text, 2, [](const RowRef &r) -> QVariant {
            return r.text(u"MVE") == QLatin1String("T") ? QStringLiteral("☞") : QString();
        });
    using F = progress_rules::ItemFigures;
    const auto add = [&ds](const QString &name, FieldType type, int width, std::function<QVariant(const F &)> pick,
                           DisplayFn display = {}) {
        // A display passed in wins, which lets mNO be a money field shown as a quantity.
        if (!display && type == FieldType::Money) display = MoneyDisplay(14);
        ds.addCalcField(name, type, width,
                        [pick](const RowRef &r) { return pick(progress_rules::ItemFiguresOf(RowAt(r))); }, display);
    };
    static const char *const material[4] = {"PCST22", "PSTA22", "PSTB22", "PSTC22"};
    static const char *const labour[4] = {"LCST22", "LSTA22", "LSTB22", "LSTC22"};
    static const char *const expense[4] = {"SCST22", "SSTA22", "SSTB22", "SSTC22"};
    static const char *const totals[4] = {"TCST32", "TSTA32", "TSTB32", "TSTC32"};
    // The name tables and the figure arrays share one index: g = 2 fills PSTB22, LSTB22, SSTB22
    // and TSTB32 from element 2 of materialText, L, S and T. Reordering one table alone would put
    // figures under the wrong column.
    for (size_t g = 0; g < 4; ++g) {
        add(QString::fromLatin1(material[g]), FieldType::Text, 15, [g](const F &f) { return f.materialText[g]; });
        add(QString::fromLatin1(labour[g]), FieldType::Money, 14, [g](const F &f) { return money(f.L[g]); });
        add(QString::fromLatin1(expense[g]), FieldType::Money, 14, [g](const F &f) { return money(f.S[g]); });
        add(QString::fromLatin1(totals[g]), FieldType::Money, 14, [g](const F &f) { return money(f.T[g]); });
    }
    // The cumulative quantity is summed exactly but shown as a quantity: 150.5 is not 151.
    add(QStringLiteral("mNO"), FieldType::Money, 14,
        [](const F &f) { return f.hasQuantity ? money(f.mNO) : QVariant(); },
        [](const QVariant &v, const RowRef &) { return formatQuantity(v); });
    add(QStringLiteral("PLSCST"), FieldType::Money, 14, [](const F &f) { return money(f.PLSCST); });
    add(QStringLiteral("mCstrA"), FieldType::Text, 7, [](const F &f) { return f.ratio[0]; });
    add(QStringLiteral("mCstrB"), FieldType::Text, 7, [](const F &f) { return f.ratio[1]; });
    add(QStringLiteral("mCstrC"), FieldType::Text, 7, [](const F &f) { return f.ratio[2]; });
    for (const char *name : {"PCST11", "LCST11", "SCST11", "PSTA11", "LSTA11", "SSTA11", "PSTB11", "LSTB11",
                             "SSTB11", "CSTTAL", "CSTALA", "CSTBLA"})
        ds.setDisplay(QString::fromLatin1(name), MoneyDisplay(14));
}

TdMf::TdMf(QObject *parent)
    : QObject(parent), TAmst(QStringLiteral("TAmst")), TBmst(QStringLiteral("TBmst")), TFmst(QStringLiteral("TFmst")),
      TSmst(QStringLiteral("TSmst")), TABFm(QStringLiteral("TABFm")), TmFmt(QStringLiteral("TmFmt")),
      mvmInus(QStringLiteral("mvmInus")), TpBfsm(QStringLiteral("TpBfsm")), TpSmst(QStringLiteral("TpSmst")),
      dAmst(&TAmst), dBmst(&TBmst), dFmst(&TFmst), dSmst(&TSmst), store_(SQLConect.database())
{
    dMf = this;
    for (Dataset *ds : {&TAmst, &TBmst, &TFmst, &TSmst, &TABFm, &TmFmt, &mvmInus, &TpBfsm, &TpSmst})
        ds->setStore(&store_);
    TAmst.setTableSelect(kTable, QStringLiteral("ABFS = ?"), {QStringLiteral("A")}, kByOrder);
    TBmst.setTableSelect(kTable, QStringLiteral("ABFS = ?"), {QStringLiteral("B")}, kByOrder);
    TFmst.setTableSelect(kTable, QStringLiteral("ABFS = ?"), {QStringLiteral("F")}, kByOrder);
    TSmst.setTableSelect(kTable, QStringLiteral("ABFS = ?"), {QStringLiteral("S")}, kByOrder);
    // Unlike the four lists above, these five get no ABFS filter here.
    for (Dataset *ds : {&TABFm, &TmFmt, &mvmInus, &TpBfsm, &TpSmst}) ds->setTableSelect(kTable, {}, {}, kByOrder);
    for (Dataset *ds : {&TAmst, &TBmst, &TFmst}) AddWorkTypeFields(*ds, true);
    AddWorkTypeFields(TpBfsm, false);
    AddItemFields(TSmst, true);
    AddItemFields(TpSmst, false);
    // Posts of TSmst, including those made by RenumberList(), PlaceMarkedRows() and ToggleMark(),
    // pass through the item rules; TpSmst gets no such hook here.
    TSmst.beforePost = [this](Dataset &ds) { TSmstBeforePost(ds); };
}

TdMf::~TdMf()
{
    Disconnect();
    // A newer instance may have taken over dMf; its pointer must stay.
    if (dMf == this) dMf = nullptr;
}

void TdMf::Connect(const QString &path)
{
    SQLConect.connect(path.isEmpty() ? WorkDbPath() : path);
}

bool TdMf::DocumentChanged(const QString &projectName) const
{
    if (ProgressDocument().differsFromFile(projectName)) return true;
    // Pending edits count as a change even when the document matches its file. Closed lists are
    // skipped, and the five helper datasets are not asked.
    for (const Dataset *ds : {&TAmst, &TBmst, &TFmst, &TSmst})
        if (ds->isOpen() && ds->hasPendingChanges()) return true;
    return false;
}

void TdMf::Disconnect()
{
    for (Dataset *ds : {&TAmst, &TBmst, &TFmst, &TSmst, &TABFm, &TmFmt, &mvmInus, &TpBfsm, &TpSmst}) ds->close();
    SQLConect.disconnect();
}

void TdMf::TSmstBeforePost(Dataset &ds)
{
    ProgressRow row = RowOf(ds);
    progress_rules::BeforePostItem(row, progress_rules::PreviousPart::AsPaid);
    // Runs before the post, so the recalculated columns go out together with the edit that caused
    // them.
    SetRow(ds, row);
}

void SetPreviousQuantity(Dataset &ds, double quantity)
{
    ProgressRow row = RowOf(ds);
    row.NOA = quantity;
    // Has to follow the new NOA, which the rule reads from the row. The record is left unposted.
    progress_rules::RestatePrevious(row);
    SetRow(ds, row);
}

namespace {

void Reread(Dataset &ds, int onOrder)
{
    // The updates go first: the select sorts by ODRF, so reading before them would bring back the
    // old order. An onOrder of 0 or less asks for no particular record.
    ds.applyUpdates();
    ds.open();
    if (onOrder > 0) ds.locate(u"ODRF", onOrder);
}

} // namespace

void RenumberList(Dataset &ds, int stayOn)
{
    // Positions count from 0 and orders from 1: orders 10, 20, 30 become 1, 2, 3, written from the
    // last row up. Rows already right stay in Browse and are not posted. stayOn is an order after
    // renumbering, so 2 finds the second row.
    for (int i = ds.rowCount() - 1; i >= 0; --i) {
        ds.setRecNo(i);
        if (ds.asInt(u"ODRF") != i + 1) ds.setValue(u"ODRF", i + 1);
        if (ds.text(u"MVE") != QLatin1String("F")) ds.setValue(u"MVE", QStringLiteral("F"));
        if (ds.state() != Dataset::State::Browse) ds.post();
    }
    Reread(ds, stayOn);
}

void PlaceMarkedRows(Dataset &ds, int at)
{
    // With orders 1, 2, 3, 4, the last one marked and at = 2, the rows become 1, 3, 4, 2 and the
    // marked one sorts second. Several marked rows all take order 2 until RenumberList() separates
    // them. A marked row ordered below at keeps its order and merely loses its mark.
    for (int i = 0; i < ds.rowCount(); ++i) {
        ds.setRecNo(i);
        const int order = ds.asInt(u"ODRF");
        if (order >= at) ds.setValue(u"ODRF", ds.text(u"MVE") == QLatin1String("T") ? at : order + 1);
        // Must come after the order is set, which still needs the mark.
        if (ds.text(u"MVE") != QLatin1String("F")) ds.setValue(u"MVE", QStringLiteral("F"));
        if (ds.state() != Dataset::State::Browse) ds.post();
    }
    Reread(ds, at);
}

void ToggleMark(Dataset &ds)
{
    if (ds.isEmpty()) return;
    // Whatever is not F turns into F, so a blank mark needs two calls to become T.
    ds.setValue(u"MVE", ds.text(u"MVE") == QLatin1String("F") ? QStringLiteral("T") : QStringLiteral("F"));
    ds.post();
    ds.applyUpdates();
}

int ProgressLevel()
{
    if (!dMf) return 0;
    // TAmst does not count: the result is 0 with neither list open, 1 with one of them and 2 with
    // both.
    return (dMf->TBmst.isOpen() ? 1 : 0) + (dMf->TFmst.isOpen() ? 1 : 0);
}

} // namespace progress

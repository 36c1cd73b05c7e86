/*
 * Loads the specifications and breakdowns of a picked name and inserts them into a breakdown, a
 * BOQ sheet or a change sheet. LoadBaseBreakdowns copies a name's base lines into the work table
 * DETAIL, which LoadBreakdownList then sums and LoadBreakdownView shows in detail, so the copy has
 * to be filled before either is called. The insert functions read and test what they need first
 * and then write in a single change. Codes come in triples: one names the component of a line, the
 * other the breakdown that owns it, and which columns hold which depends on the target.
 */
#include "insertion.h"

#include "base_edit.h"
#include "base_module.h"
#include "breakdown_rules.h"
#include "dataset.h"
#include "failure_report.h"
#include "field.h"
#include "rollup_rules.h"
#include "row_rules.h"
#include "price_rules.h"
#include "user_message.h"
#include "work_database.h"


#include <algorithm>
#include <array>

namespace pricing {

namespace {

const QString kLabourName = QStringLiteral("인    건    비      [품]");

// A component without an applied price counts as 0, so a missing price does not stop an insertion.
Money priceOr0(int kind, Money a, Money b, Money c) { return AppliedPrice(kind, a, b, c).value_or(Money()); }

// One line of a base breakdown with what the component contributes.
struct BaseLine {
    // podr is the order of the breakdown among the name's specifications, while odrf below is the
    // order of the line within its breakdown.
    int pcode3 = 0, podr = 0;
    QString linePname, linePstan, linePunit; // the line's own texts
    QString compName, compStan, compUnit, compEtc;
    Money ino;
    Money pa, pb, pc, lcost, sa, sb, sc;
    QString pagea, pageb;
    // Rates of the three ratio slots; index 0 holds slot 1, so a line's nort is one higher than
    // its index.
    std::array<Money, 3> prt{}, lrt{}, srt{};
    int nort = 0;
    // Code of the component the line uses, not of the breakdown it belongs to.
    int icd1 = 0, icd2 = 0, icd3 = 0;
    QString tag;
    int odrf = 0;
};

// The base lines of the name's breakdowns (one breakdown when pcode3 > 0).
QVector<BaseLine> readBaseLines(const NameEntry &name, int pcode3)
{
    // B, C and E are joined on the component's code, D on the breakdown's own code. They are left
    // joins so that lines without a component, such as ratio lines, are still returned. The loop
    // below reads columns by position, so a change to this list must be carried into the indexes
    // there.
    QString sql = QStringLiteral(
        "SELECT A.PCODE3, D.ODRF, A.PNAME, A.PSTAN, A.PUNIT, B.PNAME, C.PSTAN, C.PUNIT, C.PETC, A.INO, "
        "E.PCSTA, E.PCSTB, E.PCSTC, E.LCOST, E.SCSTA, E.SCSTB, E.SCSTC, E.PAGEA, E.PAGEB, "
        "A.PRT1, A.LRT1, A.SRT1, A.PRT2, A.LRT2, A.SRT2, A.PRT3, A.LRT3, A.SRT3, "
        "A.NORT, A.ICD1, A.ICD2, A.ICD3, A.TAG, A.ODRF FROM DETAIL A "
        "LEFT JOIN PNAME B ON B.PCODE1 = A.ICD1 AND B.PCODE2 = A.ICD2 "
        "LEFT JOIN PSTAN C ON C.PCODE1 = A.ICD1 AND C.PCODE2 = A.ICD2 AND C.PCODE3 = A.ICD3 "
        "LEFT JOIN PSTAN D ON D.PCODE1 = A.PCODE1 AND D.PCODE2 = A.PCODE2 AND D.PCODE3 = A.PCODE3 "
        "LEFT JOIN PCOSTA E ON E.PCODE1 = A.ICD1 AND E.PCODE2 = A.ICD2 AND E.PCODE3 = A.ICD3 "
        "WHERE A.PCODE1 = ? AND A.PCODE2 = ?");
    QVariantList params{name.pcode1, name.pcode2};
    // A pcode3 of 0 reads all breakdowns of the name; the sort keeps the lines of one breakdown
    // together.
    if (pcode3 > 0) {
        sql += QStringLiteral(" AND A.PCODE3 = ?");
        params << pcode3;
    }
    sql += QStringLiteral(" ORDER BY A.PCODE3, A.ODRF");
    QVector<BaseLine> out;
    db::Query &q = BaseQuery();
    q.setSql(sql);
    for (q.open(params); !q.eof(); q.next()) {
        BaseLine l;
        l.pcode3 = q.toInt(0);
        l.podr = q.toInt(1);
        l.linePname = q.text(2);
        l.linePstan = q.text(3);
        l.linePunit = q.text(4);
        l.compName = q.text(5);
        l.compStan = q.text(6);
        l.compUnit = q.text(7);
        l.compEtc = q.text(8);
        l.ino = M(q.toDouble(9));
        l.pa = M(q.toDouble(10)); l.pb = M(q.toDouble(11)); l.pc = M(q.toDouble(12));
        l.lcost = M(q.toDouble(13));
        l.sa = M(q.toDouble(14)); l.sb = M(q.toDouble(15)); l.sc = M(q.toDouble(16));
        l.pagea = q.text(17);
        l.pageb = q.text(18);
        for (int s = 0; s < 3; ++s) {
            // The rates lie in groups of three from column 19: slot 1 reads 19, 20, 21 and slot 2
            // reads 22, 23, 24.
            l.prt[s] = M(q.toDouble(19 + 3 * s));
            l.lrt[s] = M(q.toDouble(20 + 3 * s));
            l.srt[s] = M(q.toDouble(21 + 3 * s));
        }
        l.nort = q.toInt(28);
        l.icd1 = q.toInt(29); l.icd2 = q.toInt(30); l.icd3 = q.toInt(31);
        l.tag = q.text(32);
        l.odrf = q.toInt(33);
        out.push_back(l);
    }
    q.close();
    return out;
}

// Amounts keep four decimals, and a tie goes to the even digit: 1.5 times 0.0001 gives 0.0002, and
// so does 2.5 times 0.0001.
Money product4(Money a, Money b) { return Money::product(a, b, 4, Money::Rounding::HalfEven); }

// Ratio lines among breakdown lines take their prices from the other lines
// of their slot.
void priceRatioLines(QVector<ChangeRow> &lines)
{
    // These pointers refer to elements of `lines`, so the second loop may change rows but must not
    // add or remove them. Ratio lines are left out of the base, so the price of one does not
    // depend on another or on their order.
    std::vector<const BoqRow *> base;
    for (const ChangeRow &o : lines)
        if (o.TAG != u"R") base.push_back(&o);
    for (ChangeRow &r : lines) {
        if (r.TAG != u"R" || !rollup::IsRatioSlot(r.NORT)) continue;
        rollup::SetRatioPrices(r, rollup::RatioPrices(r.NORT, rollup::RatesOfSlot(r, r.NORT), base));
        // With a quantity of 1 the ratio price is itself the amount of the line.
        r.INO = 1;
    }
}

} // namespace

QString SpecEntry::shownNumber(int rowNumber) const
{
    // Only an exact T replaces the number; an empty mark keeps it.
    return mve == u"T" ? QStringLiteral("▶") : QString::number(rowNumber);
}

QString ViewLine::shownName() const
{
    // A labour line shows this fixed text whatever name is stored with it.
    return tag == u"L" ? QStringLiteral("인 건 비 [품]") : pname;
}

QVector<SpecEntry> LoadSpecifications(const NameEntry &name, int priceKind)
{
    // Category 2 takes its three prices from the SCST columns, the other categories from PCST.
    // Both land in a, b and c, so later code need not know which set was read.
    const QString prices = name.ctg == 2 ? QStringLiteral("B.SCSTA, B.SCSTB, B.SCSTC")
                                         : QStringLiteral("B.PCSTA, B.PCSTB, B.PCSTC");
    db::Query &q = BaseQuery();
    // The explicit NULL test is needed because TAG <> 'M' is not true for a NULL tag, which would
    // drop those specifications. The left join keeps the ones without prices.
    q.setSql(QStringLiteral(
                 "SELECT A.PCODE3, A.PSTAN, A.PUNIT, A.PETC, A.MVE, A.TAG, A.ODRF, B.PAGEA, B.PAGEB, %1 "
                 "FROM PSTAN A LEFT JOIN PCOSTA B ON B.PCODE1 = A.PCODE1 AND B.PCODE2 = A.PCODE2 "
                 "AND B.PCODE3 = A.PCODE3 WHERE (A.TAG IS NULL OR A.TAG <> 'M') AND A.PCODE1 = ? "
                 "AND A.PCODE2 = ? ORDER BY A.ODRF")
                 .arg(prices));
    QVector<SpecEntry> out;
    for (q.open({name.pcode1, name.pcode2}); !q.eof(); q.next()) {
        SpecEntry e;
        e.pcode3 = q.toInt(0);
        e.pstan = q.text(1); e.punit = q.text(2); e.petc = q.text(3);
        e.mve = q.text(4); e.tag = q.text(5); e.odrf = q.toInt(6);
        e.pagea = q.text(7); e.pageb = q.text(8);
        e.a = M(q.toDouble(9)); e.b = M(q.toDouble(10)); e.c = M(q.toDouble(11));
        // This stays empty when no price applies, so a list can tell that from a price of 0;
        // InsertSpecification turns it into 0.
        e.applied = AppliedPrice(priceKind, e.a, e.b, e.c);
        out.push_back(e);
    }
    q.close();
    return out;
}

bool LoadBaseBreakdowns(const NameEntry &name, int priceKind)
{
    // All lines are fetched before the change begins, so a failed base read leaves the previous
    // work copy in place.
    QVector<BaseLine> lines;
    // A read: nothing of the document was changed or taken back.
    if (!RunReported([&] { lines = readBaseLines(name, 0); },
                     [](const db::Error &e) { return FailureMessage(BaseReadFailureText(e)); }))
        return false;
    const PickResult r = RunAsOneChange(
        [&] {
            // The whole table is emptied, not just this name's rows: the copy serves one name at a
            // time. A name without lines therefore leaves it empty.
            RunSql(true, QStringLiteral("DELETE FROM DETAIL"));
            for (const BaseLine &l : lines) {
                Money pcstt, scstt;
                // Applied prices of the working copy are cut to tenths.
                if (l.tag == u"P") pcstt = priceOr0(priceKind, l.pa, l.pb, l.pc).truncated(1);
                else if (l.tag == u"C") scstt = priceOr0(priceKind, l.sa, l.sb, l.sc).truncated(1);
                // A ratio line has no component: its own name and basis go
                // with it wherever the copy moves it.
                const bool ratio = l.tag == u"R";
                QVariantList v{name.pcode1, name.pcode2, l.pcode3, ratio ? l.linePname : l.compName,
                               ratio ? l.linePstan : l.compStan, ratio ? QStringLiteral("식") : l.compUnit,
                               l.compEtc, l.ino.toDouble(), l.pa.toDouble(), l.pb.toDouble(),
                               l.pc.toDouble(), pcstt.toDouble(), l.lcost.toDouble(), l.sa.toDouble(),
                               l.sb.toDouble(), l.sc.toDouble(), scstt.toDouble()};
                for (int s = 0; s < 3; ++s) v << l.prt[s].toDouble() << l.lrt[s].toDouble() << l.srt[s].toDouble();
                // The values are bound by position: 17 above, nine rates and these eight match the
                // 34 columns named below, in the same order.
                v << l.nort << l.icd1 << l.icd2 << l.icd3 << l.tag << QStringLiteral("F") << l.odrf << l.podr;
                RunSql(true, QStringLiteral(
                                 "INSERT INTO DETAIL (PCODE1, PCODE2, PCODE3, PNAME, PSTAN, PUNIT, PETC, INO, "
                                 "PCSTA, PCSTB, PCSTC, PCSTT, LCOST, SCSTA, SCSTB, SCSTC, SCSTT, PRT1, LRT1, "
                                 "SRT1, PRT2, LRT2, SRT2, PRT3, LRT3, SRT3, NORT, ICD1, ICD2, ICD3, TAG, MVE, "
                                 "ODRF, PODR) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,"
                                 "?,?,?,?,?,?)"),
                       v);
            }
        });
    return r == PickResult::Inserted;
}

QVector<BreakdownEntry> LoadBreakdownList(const NameEntry &name)
{
    if (!dBMf) throw db::Error(QStringLiteral("The base-data module does not exist"));
    QVector<BreakdownEntry> out;
    try {
        // The module sums the working copy exactly, one row per breakdown.
        dBMf->OpenLnkStan(name.pcode1, name.pcode2);
        dBMf->OpenTdStan();
        const Dataset &ds = dBMf->TdStan;
        for (int r = 0; r < ds.rowCount(); ++r) {
            const RowRef row(ds, r);
            BreakdownEntry e;
            e.pcode3 = row.asInt(u"PCODE3");
            e.podr = row.asInt(u"PODR");
            e.pstan = row.text(u"PSTAN"); e.punit = row.text(u"PUNIT"); e.tag = row.text(u"TAG");
            // The remark is made from the breakdown's code, not read from the dataset.
            // InsertBreakdownItem carries it on into ETC of the sheet row.
            e.petc = BreakdownCodeText(name.pcode1, name.pcode2, e.pcode3);
            e.pcsa = row.asMoney(u"PCSA"); e.pcsb = row.asMoney(u"PCSB");
            e.scsa = row.asMoney(u"SCSA"); e.scsb = row.asMoney(u"SCSB");
            e.lcsa = row.asMoney(u"LCSA"); e.lcsb = row.asMoney(u"LCSB"); e.lcsc = row.asMoney(u"LCSC");
            e.pcost = row.asMoney(u"PCOST"); e.lcost = row.asMoney(u"LCOST"); e.scost = row.asMoney(u"SCOST");
            e.total = e.pcost + e.lcost + e.scost;
            out.push_back(e);
        }
    } catch (const DatasetError &e) {
        throw db::Error(e.message());
    }
    return out;
}

QString DuplicateEntryText() { return QStringLiteral("이미 투입되어 있는 자료입니다."); }

namespace {

// The duplicate test shared by every insertion; Failed when the test itself
// could not run.
std::optional<PickResult> refuseDuplicate(const ListPlace &place, int c1, int c2, int c3)
{
    // No value means the insertion may go on; otherwise the caller returns the result as it is.
    // The user has been told of a duplicate by then.
    bool taken = false;
    if (!RunChangeSteps([&] { taken = RowCodeExists(place, c1, c2, c3); })) return PickResult::Failed;
    if (!taken) return std::nullopt;
    UserMessage(MsgKind::Info, DuplicateEntryText());
    return PickResult::Duplicate;
}

} // namespace

PickResult InsertSpecification(const ListPlace &place, const NameEntry &name, const SpecEntry &spec,
                               int *newOrder)
{
    if (auto refused = refuseDuplicate(place, name.pcode1, name.pcode2, spec.pcode3)) return *refused;
    const double x = spec.applied.value_or(Money()).toDouble();
    // Category 0 goes into the material columns with tag P; the other categories go into the SCST
    // or SCTC columns with tag C.
    const bool material = name.ctg == 0;
    ChangeRow r;
    r.NAME = name.pname;
    r.STAN = spec.pstan; r.UNIT = spec.punit; r.ETC = spec.petc;
    if (place.target == Target::ChangeSheet) {
        (material ? r.PCTC11 : r.SCTC11) = x;
    } else {
        (material ? r.PCST11 : r.SCST11) = x;
    }
    // In a breakdown the first triple is the picked specification and the second the owner. On a
    // sheet it is the other way round: specification 3, 4, 5 is stored in ICD1 to ICD3, and the
    // first triple gives the place in the sheet.
    if (place.target == Target::Breakdown) {
        r.ACODE = name.pcode1; r.BCODE = name.pcode2; r.SCODE = spec.pcode3;
        r.ICD1 = place.icd1; r.ICD2 = place.icd2; r.ICD3 = place.icd3;
        r.ABFS = QStringLiteral("X");
    } else {
        r.ACODE = place.acode; r.BCODE = place.bcode; r.SCODE = place.scode;
        r.ICD1 = name.pcode1; r.ICD2 = name.pcode2; r.ICD3 = spec.pcode3;
        r.ABFS = QStringLiteral("S");
    }
    // The PCSTA to PCSTC fields hold the three alternative prices of a tag C row too, whichever
    // columns they were loaded from.
    r.PCSTA = spec.a.toDouble(); r.PCSTB = spec.b.toDouble(); r.PCSTC = spec.c.toDouble();
    r.PAGEA = spec.pagea; r.PAGEB = spec.pageb;
    r.TAG = material ? QStringLiteral("P") : QStringLiteral("C");
    r.MVE = QStringLiteral("F");
    return RunAsOneChange([&] {
        // The order number exists only once the position is open, so the row is completed here,
        // inside the change, and not with the other fields above.
        r.ODRF = OpenInsertPosition(place);
        InsertRow(place.target, r);
        if (newOrder) *newOrder = r.ODRF;
    });
}

bool BreakdownInUse(int icd1, int icd2, int icd3)
{
    // Only sheet rows with tag D count. Change sheet items are written with tag N and do not make
    // a breakdown count as used.
    db::Query &q = RunSql(false, QStringLiteral(
        "SELECT COUNT(*) FROM NDTAIL WHERE ABFS = 'S' AND TAG = 'D' AND ICD1 = ? AND ICD2 = ? AND ICD3 = ?"),
        {icd1, icd2, icd3});
    const bool used = !q.eof() && q.toInt64(0) > 0;
    q.close();
    return used;
}

PickResult InsertBreakdownItem(const ListPlace &place, const NameEntry &name, const BreakdownEntry &bd,
                               int priceKind, int *newOrder)
{
    // A breakdown cannot take another one as a single item here; MergeBreakdown handles that
    // target by taking over the lines.
    if (place.target == Target::Breakdown) return PickResult::Nothing;
    if (auto refused = refuseDuplicate(place, name.pcode1, name.pcode2, bd.pcode3)) return *refused;
    const bool change = place.target == Target::ChangeSheet;

    ChangeRow item;
    item.ACODE = place.acode; item.BCODE = place.bcode; item.SCODE = place.scode;
    item.NAME = name.pname;
    item.STAN = bd.pstan; item.UNIT = bd.punit; item.ETC = bd.petc;
    if (change) {
        item.PCTC11 = bd.pcost.toDouble(); item.LCTC11 = bd.lcost.toDouble(); item.SCTC11 = bd.scost.toDouble();
        item.TAG = QStringLiteral("N");
    } else {
        item.PCST11 = bd.pcost.toDouble(); item.LCST11 = bd.lcost.toDouble(); item.SCST11 = bd.scost.toDouble();
        item.TAG = QStringLiteral("D");
    }
    item.ICD1 = name.pcode1; item.ICD2 = name.pcode2; item.ICD3 = bd.pcode3;
    item.ABFS = QStringLiteral("S");
    item.MVE = QStringLiteral("F");

    // The lines are read before anything is written, so a failed read
    // leaves the document untouched.
    QVector<BaseLine> base;
    bool copyLines = false;
    if (!RunChangeSteps([&] {
            // This must be asked before the item is inserted, since the new row has tag D and the
            // same codes and would count as a use itself. When the breakdown is already in use,
            // its lines are not copied again and the new item shares them through ICD1 to ICD3.
            // Change sheet items copy no lines.
            copyLines = !change && !BreakdownInUse(item.ICD1, item.ICD2, item.ICD3);
            if (copyLines) base = readBaseLines(name, bd.pcode3);
        }))
        return PickResult::Failed;
    QVector<ChangeRow> lines;
    for (const BaseLine &l : base) {
        ChangeRow x;
        // The component goes into the first triple; the owner, equal to the item's ICD codes, is
        // set further down and ties the line to the item.
        x.ACODE = l.icd1; x.BCODE = l.icd2; x.SCODE = l.icd3;
        // Ratio lines have no component to take a name from, so they use their own texts. Labour
        // lines get the fixed labour name.
        if (l.tag == u"L") x.NAME = kLabourName;
        else if (l.tag == u"R") x.NAME = l.linePname;
        else x.NAME = l.compName;
        x.STAN = l.tag == u"R" ? l.linePstan : l.compStan;
        x.UNIT = l.tag == u"R" ? QStringLiteral("식") : l.compUnit;
        x.ETC = l.compEtc;
        x.INO = l.ino.toDouble();
        const Money p = priceOr0(priceKind, l.pa, l.pb, l.pc);
        const Money s = priceOr0(priceKind, l.sa, l.sb, l.sc);
        x.PCST11 = p.toDouble();
        x.SCST11 = s.toDouble();
        x.LCST11 = l.lcost.toDouble();
        const Money pa = product4(p, l.ino), la = product4(l.lcost, l.ino), sa = product4(s, l.ino);
        x.PCST12 = pa.toDouble(); x.LCST12 = la.toDouble(); x.SCST12 = sa.toDouble();
        // The total adds the three rounded amounts, so it agrees with the columns it is made of.
        x.CSTTAL = (pa + la + sa).toDouble();
        for (int n = 0; n < 3; ++n) {
            x.PRT[n] = l.prt[n].toDouble(); x.LRT[n] = l.lrt[n].toDouble(); x.SRT[n] = l.srt[n].toDouble();
        }
        x.NORT = l.nort;
        x.ICD1 = item.ICD1; x.ICD2 = item.ICD2; x.ICD3 = item.ICD3;
        // The alternative prices follow the tag: PCST values for P, SCST values for C. Other lines
        // leave them at their defaults.
        if (l.tag == u"P") {
            x.PCSTA = l.pa.toDouble(); x.PCSTB = l.pb.toDouble(); x.PCSTC = l.pc.toDouble();
        } else if (l.tag == u"C") {
            x.PCSTA = l.sa.toDouble(); x.PCSTB = l.sb.toDouble(); x.PCSTC = l.sc.toDouble();
        }
        if (l.tag == u"P" || l.tag == u"C") { x.PAGEA = l.pagea; x.PAGEB = l.pageb; }
        x.TAG = l.tag;
        x.ABFS = QStringLiteral("X");
        x.MVE = QStringLiteral("F");
        // The lines keep their base order numbers; only the item has a position opened for it in
        // the list.
        x.ODRF = l.odrf;
        lines.push_back(x);
    }
    // This has to wait until all lines are built, because a ratio line may stand before lines it
    // is calculated from.
    priceRatioLines(lines);

    return RunAsOneChange([&] {
        item.ODRF = OpenInsertPosition(place);
        InsertRow(place.target, item);
        // Item and lines are written in one change, so a failure does not leave an item without
        // its lines.
        for (const ChangeRow &x : lines) InsertRow(Target::Breakdown, x);
        if (newOrder) *newOrder = item.ODRF;
    });
}

QString MergeQuestion() { return QStringLiteral("일위대가를 대가자료로 적용하시겠습니까?"); }

PickResult MergeBreakdown(const ListPlace &place, const NameEntry &name, const BreakdownEntry &bd,
                          Money quantity, int priceKind)
{
    // The counterpart of InsertBreakdownItem: only a breakdown can take over lines, and other
    // targets are left alone.
    if (place.target != Target::Breakdown) return PickResult::Nothing;
    QVector<BaseLine> base;
    if (!RunChangeSteps([&] { base = readBaseLines(name, bd.pcode3); })) return PickResult::Failed;
    // Ratio lines are not merged. A breakdown made up of nothing else ends as Nothing, without a
    // change being started.
    base.erase(std::remove_if(base.begin(), base.end(), [](const BaseLine &l) { return l.tag == u"R"; }),
               base.end());
    if (base.isEmpty()) return PickResult::Nothing;
    // A working copy, because its current order moves forward as lines are inserted.
    ListPlace at = place;
    return RunAsOneChange([&] {
        for (const BaseLine &l : base) {
            // The line's quantity is scaled by the quantity of the merged breakdown: 0.5 per unit
            // taken 3 times adds 1.5.
            const Money added = product4(l.ino, quantity);
            if (RowCodeExists(at, l.icd1, l.icd2, l.icd3)) {
                // A component the target already holds gets no second row; its quantity grows
                // instead, for example from 2 to 3.5 when 1.5 is added. The parameters give the
                // owning breakdown first and then the component, the reverse of the column order
                // in an insert. Ratio rows are excluded from the match.
                RunSql(true, QStringLiteral(
                                 "UPDATE NDTAIL SET INO = INO + ? WHERE ABFS = 'X' AND (TAG IS NULL OR TAG <> 'R') "
                                 "AND ICD1 = ? AND ICD2 = ? AND ICD3 = ? AND ACODE = ? AND BCODE = ? AND SCODE = ?"),
                       {added.toDouble(), at.icd1, at.icd2, at.icd3, l.icd1, l.icd2, l.icd3});
                continue;
            }
            ChangeRow x;
            x.ACODE = l.icd1; x.BCODE = l.icd2; x.SCODE = l.icd3;
            // Unlike InsertBreakdownItem, this takes name, specification and unit from the line
            // itself and not from the component.
            x.NAME = l.tag == u"L" ? kLabourName : l.linePname;
            x.STAN = l.linePstan; x.UNIT = l.linePunit;
            x.INO = added.toDouble();
            const Money p = priceOr0(priceKind, l.pa, l.pb, l.pc);
            const Money s = priceOr0(priceKind, l.sa, l.sb, l.sc);
            x.PCST11 = p.toDouble(); x.SCST11 = s.toDouble(); x.LCST11 = l.lcost.toDouble();
            // Amounts follow the rules for rows of the list, where material has a rule of its own,
            // and are worked out from the scaled quantity.
            const Money pa = row_rules::lineMaterialAmount(x.PCST11, x.INO),
                        la = row_rules::lineAmount(x.LCST11, x.INO), sa = row_rules::lineAmount(x.SCST11, x.INO);
            x.PCST12 = pa.toDouble(); x.LCST12 = la.toDouble(); x.SCST12 = sa.toDouble();
            x.CSTTAL = (pa + la + sa).toDouble();
            if (l.tag == u"P") {
                x.PCSTA = l.pa.toDouble(); x.PCSTB = l.pb.toDouble(); x.PCSTC = l.pc.toDouble();
            } else if (l.tag == u"C") {
                x.PCSTA = l.sa.toDouble(); x.PCSTB = l.sb.toDouble(); x.PCSTC = l.sc.toDouble();
            }
            if (l.tag == u"P" || l.tag == u"C") { x.PAGEA = l.pagea; x.PAGEB = l.pageb; }
            x.ICD1 = at.icd1; x.ICD2 = at.icd2; x.ICD3 = at.icd3;
            x.TAG = l.tag;
            x.ABFS = QStringLiteral("X");
            x.MVE = QStringLiteral("F");
            x.ODRF = OpenInsertPosition(at);
            InsertRow(Target::Breakdown, x);
            // The merged lines keep the base order before the current line.
            if (at.insertMode && at.currentOrder) at.currentOrder = x.ODRF + 1;
        }
    });
}

BreakdownView LoadBreakdownView(const NameEntry &name, int pcode3)
{
    BreakdownView view;
    if (!RunChangeSteps([&] {
            // Adds the slot rates needed for the calculation. They are dropped again when a row is
            // copied into view.lines, which holds plain ViewLine objects.
            struct Work : ViewLine {
                std::array<Money, 3> prt{}, lrt{}, srt{};
                int nort = 0;
            };
            QVector<Work> rows;
            // Reads the work copy, not the base database, so LoadBaseBreakdowns must have loaded
            // this name.
            db::Query &q = RunSql(false, QStringLiteral(
                "SELECT ODRF, TAG, PNAME, PSTAN, PUNIT, PETC, MVE, INO, PCSTT, LCOST, SCSTT, PRT1, LRT1, SRT1, "
                "PRT2, LRT2, SRT2, PRT3, LRT3, SRT3, NORT FROM DETAIL WHERE PCODE1 = ? AND PCODE2 = ? AND "
                "PCODE3 = ? ORDER BY ODRF"),
                {name.pcode1, name.pcode2, pcode3});
            for (; !q.eof(); q.next()) {
                Work w;
                w.odrf = q.toInt(0); w.tag = q.text(1); w.pname = q.text(2); w.pstan = q.text(3);
                w.punit = q.text(4); w.petc = q.text(5); w.mve = q.text(6);
                w.ino = M(q.toDouble(7)); w.pcstt = M(q.toDouble(8)); w.lcost = M(q.toDouble(9));
                w.scstt = M(q.toDouble(10));
                for (int s = 0; s < 3; ++s) {
                    w.prt[s] = M(q.toDouble(11 + 3 * s));
                    w.lrt[s] = M(q.toDouble(12 + 3 * s));
                    w.srt[s] = M(q.toDouble(13 + 3 * s));
                }
                w.nort = q.toInt(20);
                rows.push_back(w);
            }
            q.close();

            bool wrote = false;
            for (Work &r : rows) {
                // Only ratio lines with a slot from 1 to 3 are calculated. The check also keeps
                // the index n within the three-element arrays.
                if (r.tag != u"R" || r.nort < 1 || r.nort > 3) continue;
                const int n = r.nort - 1;
                ExactSum gp, gl, gs;
                for (const Work &o : rows) {
                    // A ratio line covers the lines whose three rates in its slot all equal its
                    // own. Other ratio lines are skipped, so a result already written into `rows`
                    // does not feed the next one.
                    if (o.tag == u"R" || o.prt[n] != r.prt[n] || o.lrt[n] != r.lrt[n] || o.srt[n] != r.srt[n]) continue;
                    // Labour, material and expense prices all enter each of the three sums; the
                    // sums differ only in the rate used. They are turned into Money once, after
                    // the last line.
                    for (Money price : {o.lcost, o.pcstt, o.scstt}) {
                        gp.add(o.ino, price, r.prt[n]);
                        gl.add(o.ino, price, r.lrt[n]);
                        gs.add(o.ino, price, r.srt[n]);
                    }
                }
                r.ino = Money::fromUnits(1);
                r.punit = QStringLiteral("식");
                r.pcstt = gp.toMoney();
                r.lcost = gl.toMoney();
                r.scstt = gs.toMoney();
                // The result is stored so that the totals taken from the work copy include it. The
                // order number and the tag pick out the single ratio line among the breakdown's
                // rows.
                RunSql(true, QStringLiteral(
                                 "UPDATE DETAIL SET PUNIT = ?, INO = 1, PCSTT = ?, LCOST = ?, "
                                 "SCSTT = ? WHERE PCODE1 = ? AND PCODE2 = ? AND PCODE3 = ? AND ODRF = ? AND TAG = 'R'"),
                       {r.punit, r.pcstt.toDouble(), r.lcost.toDouble(), r.scstt.toDouble(),
                        name.pcode1, name.pcode2, pcode3, r.odrf});
                wrote = true;
            }
            // A view without ratio lines writes nothing and needs no commit. If the commit fails,
            // the view is returned empty, as no line has been added to it yet.
            if (wrote && !CommitWork()) return;

            Money sp, sl, ss;
            for (Work &r : rows) {
                // Amounts are cut to two decimals before they are summed: 1.5 times 3.333 is
                // 4.9995 and counts as 4.99. The totals therefore start from the amounts shown on
                // the lines.
                r.nPcost = Money::product(r.ino, r.pcstt, 2, Money::Rounding::Truncate);
                r.nLcost = Money::product(r.ino, r.lcost, 2, Money::Rounding::Truncate);
                r.nScost = Money::product(r.ino, r.scstt, 2, Money::Rounding::Truncate);
                sp += r.nPcost; sl += r.nLcost; ss += r.nScost;
                view.lines.push_back(r);
            }
            const rollup::BreakdownTotals shown = rollup::ShownBreakdownTotals(sp, sl, ss);
            view.material = shown.P;
            view.labour = shown.L;
            view.expense = shown.S;
            view.total = shown.T;
        }))
        view = {};
    return view;
}

} // namespace pricing

#include "breakdown_export.h"

#include "cp949.h"
#include "dataset.h"
#include "export_blocks.h"
#include "firebird.h"
#include "money_text.h"
#include "row_rules.h"
#include "text_helpers.h"
#include "user_message.h"
#include "work_module.h"

#include <algorithm>
#include <array>
#include <map>
#include <tuple>

using namespace excel;

namespace {

using Key = std::tuple<int, int, int>;

// One row of the breakdown list.
struct ListRow {
    QString name, stan, unit, etc;
    double p = 0, l = 0, s = 0;
    Key key;
};

// One breakdown line, the 31 columns of SDTAIL.
struct Line {
    QString name, stan, unit, etc;
    double ino = 0, p11 = 0, p12 = 0, l11 = 0, l12 = 0, s11 = 0, s12 = 0, total = 0;
    std::array<double, 12> rates{};   // PRT1, LRT1, SRT1, ... SRT4
    int nort = 0;
    Key key;
    QString tag;
    double recv = 0;
    int odrf = 0;

    bool isTotal() const { return tag == u"T"; }
    bool supplied() const { return recv != 0; }
};

constexpr int kTotalOrder = 150;
const char *const kColumns = "NAME,STAN,UNIT,ETC,INO,PCST11,PCST12,LCST11,LCST12,SCST11,SCST12,CSTTAL,"
                             "PRT1,LRT1,SRT1,PRT2,LRT2,SRT2,PRT3,LRT3,SRT3,PRT4,LRT4,SRT4,"
                             "NORT,ICD1,ICD2,ICD3,TAG,RECV,ODRF";

std::unique_ptr<Dataset> query(TdMf &dm, const QString &sql, const QVariantList &params)
{
    auto ds = std::make_unique<Dataset>(QStringLiteral("breakdowns"));
    ds->setStore(&dm.store());
    ds->setSelect(sql, params);
    ds->open();
    return ds;
}

std::vector<ListRow> readList(TdMf &dm)
{
    auto ds = query(dm,
                    QStringLiteral("SELECT NAME, STAN, UNIT, ETC, PCST11, LCST11, SCST11, ICD1, ICD2, ICD3 "
                                   "FROM NDTAIL WHERE TAG = ? AND ABFS = ? "
                                   "GROUP BY NAME, STAN, UNIT, ETC, PCST11, LCST11, SCST11, ICD1, ICD2, ICD3 "
                                   "ORDER BY ICD1, ICD2, ICD3"),
                    {QStringLiteral("D"), QStringLiteral("S")});
    std::vector<ListRow> out;
    for (ds->first(); !ds->eof(); ds->next()) {
        out.push_back({ds->text(u"NAME"), ds->text(u"STAN"), ds->text(u"UNIT"), ds->text(u"ETC"),
                       ds->asDouble(u"PCST11"), ds->asDouble(u"LCST11"), ds->asDouble(u"SCST11"),
                       {ds->asInt(u"ICD1"), ds->asInt(u"ICD2"), ds->asInt(u"ICD3")}});
    }
    return out;
}

std::vector<Line> readLines(TdMf &dm)
{
    auto ds = query(dm, QStringLiteral("SELECT %1 FROM NDTAIL WHERE ABFS = ?").arg(QLatin1String(kColumns)),
                    {QStringLiteral("X")});
    static const char16_t *const rateNames[] = {u"PRT1", u"LRT1", u"SRT1", u"PRT2", u"LRT2", u"SRT2",
                                                u"PRT3", u"LRT3", u"SRT3", u"PRT4", u"LRT4", u"SRT4"};
    std::vector<Line> out;
    for (ds->first(); !ds->eof(); ds->next()) {
        Line l;
        l.name = ds->text(u"NAME");
        l.stan = ds->text(u"STAN");
        l.unit = ds->text(u"UNIT");
        l.etc = ds->text(u"ETC");
        l.ino = ds->asDouble(u"INO");
        l.p11 = ds->asDouble(u"PCST11");
        l.p12 = ds->asDouble(u"PCST12");
        l.l11 = ds->asDouble(u"LCST11");
        l.l12 = ds->asDouble(u"LCST12");
        l.s11 = ds->asDouble(u"SCST11");
        l.s12 = ds->asDouble(u"SCST12");
        l.total = ds->asDouble(u"CSTTAL");
        for (int i = 0; i < 12; ++i) l.rates[size_t(i)] = ds->asDouble(rateNames[i]);
        l.nort = ds->asInt(u"NORT");
        l.key = {ds->asInt(u"ICD1"), ds->asInt(u"ICD2"), ds->asInt(u"ICD3")};
        l.tag = ds->text(u"TAG").trimmed();
        l.recv = ds->asDouble(u"RECV");
        l.odrf = ds->asInt(u"ODRF");
        out.push_back(std::move(l));
    }
    return out;
}

// ---- the calculated columns of a line ------------------------------------------

QString materialText(const Line &l)
{
    if (l.isTotal()) return MoneyStr(13, Money::fromDouble(l.p12));
    if (l.supplied()) return row_rules::kSuppliedText;
    return NumStr(3, 13, row_rules::lineMaterialAmount(l.p11, l.ino));
}
Money materialAmount(const Line &l) { return MoneyToCurr(materialText(l)).value_or(Money()); }
Money labourAmount(const Line &l)
{
    return l.isTotal() ? Money::fromDouble(l.l12) : row_rules::lineAmount(l.l11, l.ino);
}
Money expenseAmount(const Line &l)
{
    return l.isTotal() ? Money::fromDouble(l.s12) : row_rules::lineAmount(l.s11, l.ino);
}
Money lineTotal(const Line &l)
{
    const Money le = labourAmount(l) + expenseAmount(l);
    return l.supplied() ? le : materialAmount(l) + le;
}

// ---- ratio lines and totals ------------------------------------------------------

// The unit prices of a ratio line of slot n: over the other lines of its
// breakdown that carry the same three rates of that slot, the truncated sum
// of quantity × (material + labour + expense unit price) × each rate.
// Computed exactly: a sum that is whole in decimals stays whole.
void recomputeRatioLine(Line &ratio, const std::vector<const Line *> &lines)
{
    const int n = ratio.nort;
    if (n < 1 || n > 4) return;
    const size_t at = size_t(3 * (n - 1));
    using Wide = Money::Wide;
    Wide sums[3] = {0, 0, 0};
    for (const Line *l : lines) {
        if (l->tag == u"R") continue;
        if (l->rates[at] != ratio.rates[at] || l->rates[at + 1] != ratio.rates[at + 1]
            || l->rates[at + 2] != ratio.rates[at + 2])
            continue;
        const Wide base = row_rules::exactQuantity(l->ino)
                          * Wide((Money::fromDouble(l->p11) + Money::fromDouble(l->l11)
                                  + Money::fromDouble(l->s11)).raw());
        for (int k = 0; k < 3; ++k) sums[k] += base * row_rules::exactQuantity(l->rates[at + size_t(k)]);
    }
    // Quantity and rate at eight decimals each, prices at four: twenty.
    Wide scale = 1;
    for (int i = 0; i < 20; ++i) scale *= 10;
    auto whole = [&](Wide v) { return double(int64_t(v / scale)); };
    ratio.ino = 1;
    ratio.p11 = whole(sums[0]);
    ratio.l11 = whole(sums[1]);
    ratio.s11 = whole(sums[2]);
}

Line totalLine(const Key &key, const std::vector<const Line *> &lines)
{
    Money m, l, s;
    for (const Line *x : lines) {
        if (!x->supplied()) m += materialAmount(*x);
        l += labourAmount(*x);
        s += expenseAmount(*x);
    }
    const Money bias = Money::fromRaw(10);   // 0.001, whatever the sign
    Line t;
    t.name = QStringLiteral("  금액합계 ▷▶");
    t.p12 = (m + bias).truncated(0).toDouble();
    t.l12 = (l + bias).truncated(0).toDouble();
    t.s12 = (s + bias).truncated(0).toDouble();
    t.total = (m + l + s + bias).truncated(0).toDouble();
    t.key = key;
    t.tag = QStringLiteral("T");
    t.odrf = kTotalOrder;
    return t;
}

// Refills SDTAIL with the copy and the total lines. A failure is reported
// and rolled back; the workbook is written from the lines computed here.
void refillScratch(TdMf &dm, const std::vector<Line> &lines)
{
    db::Database &d = dm.database();
    db::Transaction t(d);
    try {
        t.start();
        d.executeImmediate(t, QStringLiteral("DELETE FROM SDTAIL"));
        db::Statement insert(d, t,
                             QStringLiteral("INSERT INTO SDTAIL (%1) VALUES (%2)")
                                 .arg(QLatin1String(kColumns), QStringList(31, QStringLiteral("?")).join(u',')));
        for (const Line &l : lines) {
            QVariantList v{l.name, l.stan, l.unit, l.etc, l.ino, l.p11, l.p12, l.l11, l.l12, l.s11, l.s12, l.total};
            for (double r : l.rates) v << r;
            v << l.nort << std::get<0>(l.key) << std::get<1>(l.key) << std::get<2>(l.key) << l.tag << l.recv
              << l.odrf;
            insert.execute(t, v);
        }
        t.commit();
    } catch (const db::Error &) {
        t.rollbackQuietly();
        UserMessage(MsgKind::Warning, QStringLiteral("처리실패!!"));
    }
}

// ---- sheets --------------------------------------------------------------------------

SheetLayout listLayout()
{
    return {QStringLiteral("I"), 9, QStringLiteral("B1:I1"), {1, 27, 20, 4, 10, 10, 10, 10, 15},
            {QStringLiteral("명          칭"), QStringLiteral("규       격 "), QStringLiteral("단위"),
             QStringLiteral("자 재 비"), QStringLiteral("노 무 비"), QStringLiteral("경    비"),
             QStringLiteral("   계"), QStringLiteral("비    고")}};
}

QString tenths(double v, int kind)
{
    if (v == 0) return {};
    return NumStr(kind, 16, Money::fromDouble(v).truncated(1));
}
QString tenths(Money v, int kind)
{
    if (v == Money()) return {};
    return NumStr(kind, 16, v.truncated(1));
}

QString heading(const ListRow &r)
{
    const QString etc = r.etc + RepeatChar(u' ', std::max(0, 15 - cp949::width(r.etc)));
    return QStringLiteral("[") + etc + QStringLiteral("]  ") + QStringLiteral("  명칭: ") + RPadStr(u' ', r.name, 24)
           + QStringLiteral("규격: ") + RPadStr(u' ', r.stan, 17) + QStringLiteral(" (") + r.unit + u')';
}

// One breakdown from sheet row `blockRow` on; answers the rows it took.
int writeBlock(ExcelExport &ex, int blockRow, const ListRow &row, const std::vector<const Line *> &lines)
{
    const int n = int(lines.size());
    if (n == 0) return 3;
    Application &xl = ex.xl();
    const int r0 = blockRow;
    xl.Cells(r0 + 1, 2).font().setBold(true);
    xl.Cells(r0 + 1, 2).setValue(heading(row));
    const QString cap = QString::number(r0 + 2);
    xl.Range(QStringLiteral("B") + cap, QStringLiteral("M") + cap).interior().setColor(12632256);
    static const char16_t *const captions[] = {
        u"        명           칭", u"      규       격 ", u"단 위", u" 수  량", u" 자재단가", u"  자재금액",
        u" 노무단가", u"  노무금액", u" 경비단가", u"  경비금액", u"      계   ", u"    비     고"};
    for (int c = 0; c < 12; ++c) xl.Cells(r0 + 2, c + 2).setValue(QString::fromUtf16(captions[c]));
    int r = r0 + 2;
    for (const Line *l : lines) {
        ++r;
        const QString p22 = materialText(*l);
        ex.PutText(r, 2, l->name);
        ex.PutText(r, 3, SpecText(l->stan));
        ex.PutText(r, 4, l->unit);
        ex.PutText(r, 5, fieldValueText(l->ino));
        ex.PutText(r, 6, tenths(l->p11, 1));
        if (DelSpace(p22) != u"0.0") ex.PutText(r, 7, u'\'' + p22);
        if (l->odrf == kTotalOrder) {
            ex.PutText(r, 8, tenths(l->l11, 1));
            ex.PutText(r, 9, tenths(labourAmount(*l), 1));
            ex.PutText(r, 10, tenths(l->s11, 1));
            ex.PutText(r, 11, tenths(expenseAmount(*l), 1));
            ex.PutText(r, 12, tenths(lineTotal(*l), 1));
        } else {
            auto quoted = [](const QString &t) { return t.isEmpty() ? t : u'\'' + t; };
            ex.PutText(r, 8, tenths(l->l11, 1));
            ex.PutText(r, 9, quoted(tenths(labourAmount(*l), 3)));
            ex.PutText(r, 10, tenths(l->s11, 1));
            ex.PutText(r, 11, quoted(tenths(expenseAmount(*l), 3)));
            ex.PutText(r, 12, quoted(tenths(lineTotal(*l), 3)));
        }
        ex.PutText(r, 13, l->etc);
        xl.Cells(r, 7).setHorizontalAlignment(DelSpace(p22) == u"지급" ? xlCenter : xlRight);
        for (int c : {9, 11, 12}) xl.Cells(r, c).setHorizontalAlignment(xlRight);
    }
    xl.Range(QStringLiteral("B%1").arg(r0 + 2), QStringLiteral("M%1").arg(r0 + n + 3))
        .Cells()
        .borders()
        .setLineStyle(xlContinuous);
    return n + 3;
}

void secondSheetStyle(ExcelExport &ex)
{
    Workbook &wb = ex.xl().Workbooks(1);
    if (wb.count() < 2) wb.AddSheet(&wb.Worksheets(1));
    wb.Worksheets(2).setName(QStringLiteral("단위일위대가표"));
    wb.Worksheets(2).Select();
    Application &xl = ex.xl();
    xl.Columns().font().setName(QStringLiteral("굴림"));
    xl.Columns().font().setSize(9);
    xl.Columns(1).setRowHeight(17);
    const double widths[] = {1, 20, 13, 3, 5, 7, 8, 7, 8, 7, 8, 8, 9};
    for (int i = 0; i < 13; ++i) xl.Columns(i + 1).setColumnWidth(widths[i]);
}

} // namespace

namespace breakdown_export {

bool ExportBreakdownList(TdMf &dm, const QString &projectName)
{
    return GuardedExport([&] {
        const std::vector<ListRow> list = readList(dm);
        if (list.empty()) return false;
        ExcelExport ex;
        if (!ex.StartExcel()) return false;
        if (!ex.NameFirstSheet(QStringLiteral(" 일위대가일람표"))) return false;
        ex.BeginExport();
        ex.SheetPageSetup(1);
        const SheetLayout layout = listLayout();
        ex.BaseStyle(1, layout.titleRange, QStringLiteral("공사명 : ") + projectName);
        ex.ColumnWidths(layout.widths);
        ex.GridFrame(layout.lastColumn, layout.lastColumnNo, int(list.size()));
        ex.HeaderRow(layout.lastColumn, layout.lastColumnNo, layout.captions);
        ex.ShowExcel();
        int r = 3;
        for (const ListRow &row : list) {
            ex.PutText(r, 2, row.name);
            ex.PutText(r, 3, SpecText(row.stan));
            ex.PutText(r, 4, row.unit);
            ex.PutText(r, 5, AmountText(row.p));
            ex.PutText(r, 6, AmountText(row.l));
            ex.PutText(r, 7, AmountText(row.s));
            ex.PutText(r, 8, AmountText(Money::fromDouble(row.p) + Money::fromDouble(row.l)
                                        + Money::fromDouble(row.s)));
            ex.PutText(r, 9, u' ' + row.etc);
            ++r;
        }

        // The copy: ratio lines recomputed, one total line per breakdown of
        // the list (a breakdown listed twice, under two prices, is summed once).
        std::vector<Line> lines = readLines(dm);
        std::map<Key, std::vector<size_t>> byKey;
        for (size_t i = 0; i < lines.size(); ++i) byKey[lines[i].key].push_back(i);
        std::map<Key, bool> done;
        for (const ListRow &row : list) {
            if (done[row.key]) continue;
            done[row.key] = true;
            std::vector<size_t> &idx = byKey[row.key];
            std::stable_sort(idx.begin(), idx.end(), [&](size_t a, size_t b) { return lines[a].odrf < lines[b].odrf; });
            std::vector<const Line *> own;
            for (size_t i : idx) own.push_back(&lines[i]);
            for (size_t i : idx)
                if (lines[i].tag == u"R") recomputeRatioLine(lines[i], own);
        }
        const size_t copied = lines.size();
        lines.reserve(copied + done.size());
        for (const auto &[key, ok] : done) {
            std::vector<const Line *> own;
            for (size_t i : byKey[key]) own.push_back(&lines[i]);
            lines.push_back(totalLine(key, own));
        }
        refillScratch(dm, lines);
        std::map<Key, std::vector<const Line *>> blocks;
        for (const auto &[key, idx] : byKey)
            for (size_t i : idx) blocks[key].push_back(&lines[i]);
        for (size_t i = copied; i < lines.size(); ++i) blocks[lines[i].key].push_back(&lines[i]);
        for (auto &[key, b] : blocks)
            std::stable_sort(b.begin(), b.end(), [](const Line *x, const Line *y) { return x->odrf < y->odrf; });

        secondSheetStyle(ex);
        int blockRow = 0;
        for (const ListRow &row : list) blockRow += writeBlock(ex, blockRow, row, blocks[row.key]) + 1;
        ex.FinishExport();
        return true;
    });
}

} // namespace breakdown_export

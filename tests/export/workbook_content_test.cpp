// What the exporters' workbooks show, cell by cell (values, looks, merges,
// widths, heights, page set-up), compared with the description kept in
// tests/export/workbooks/. The descriptions were taken from workbooks the
// spreadsheet layer built whole in memory; a layer that writes rows as it
// goes must give the same. JAXO_WRITE_WORKBOOKS=1 writes them anew.
#include "breakdown_list_export.h"
#include "document_exports.h"
#include "export_fixture.h"

#include "test_support.h"

#include <functional>

using namespace document_export;

namespace {

// A document of every level: top 01 with items (a supplied material, a
// labour-count row), top 03 with a middle list of items and one of small
// work types, a ratio row, long and signed amounts, texts that look like
// numbers or formulas.
std::vector<ChangeRow> document()
{
    const struct {
        const char *level;
        int a, b, s, order;
        const char *name;
        int sub;
        const char *tag;
    } workTypes[] = {{"A", 1, 0, 0, 1, "=가설공사", 0, nullptr}, {"A", 9, 0, 0, 4, "공과잡비", 0, "R"},
                     {"A", 3, 0, 0, 3, "건축공사", 1, nullptr},  {"B", 3, 7, 0, 1, "토공", 0, nullptr},
                     {"B", 3, 8, 0, 2, "골조", 1, nullptr},      {"F", 3, 8, 1, 1, "기초", 0, nullptr},
                     {"F", 3, 8, 3, 4, "벽체", 0, nullptr}};
    const struct {
        int a, b, s, order;
        const char *name;
        double ino, p, l, e;
        const char *tag;
    } items[] = {{1, 0, 0, 1, "레미콘", 12.5, 1000, 200.4, 0, "S"}, {1, 0, 0, 2, "시멘트", 10, 5000, 300, 10, "S"},
                 {1, 0, 0, 3, "인부", 2, 0, 0, 0, "M"},         {3, 7, 0, 1, "터파기", 3, 0, 15000, 100, "S"},
                 {3, 8, 1, 1, "철근", 1.25, 850000, 0, 0, "S"},  {3, 8, 3, 1, "벽돌", 1000, 75, 30, 0, "S"}};
    std::vector<ChangeRow> rows;
    for (const auto &w : workTypes)
        rows.push_back(WorkType(w.level, w.a, w.b, w.s, w.order, QString::fromUtf8(w.name), w.sub, w.tag));
    for (const auto &i : items)
        rows.push_back(Item(i.a, i.b, i.s, i.order, QString::fromUtf8(i.name), i.ino, i.p, i.l, i.e, i.tag));
    rows[8].RECV = 1;   // supplied by the client, without a material amount
    rows[8].PCST12 = 0;
    rows[8].CSTTAL = rows[8].LCST12 + rows[8].SCST12;
    // Amounts of a top work type with decimals, a negative one, a remark.
    rows[0].ETC = QStringLiteral("A-1");
    rows[0].LCST12 = -1234;
    rows[0].PCST12 = 1234567.9;
    rows[0].CSTTAL = 1233333;
    // A specification and a remark that read like numbers or dates.
    rows[7].ETC = QStringLiteral("도-면-1");
    rows[7].STAN = QStringLiteral("25-240-15");
    // A change BOQ with changed quantities and prices.
    rows[10].CNO = 4;
    rows[10].LCTC12 = 60000;
    rows[10].CTCTAL = rows[10].LCTC12 + rows[10].SCTC12;
    rows[11].PCTC11 = 900000;
    rows[11].PCTC12 = 1125000;
    return rows;
}

std::vector<ChangeRow> breakdowns()
{
    auto listed = [](int k1, int odrf, const QString &name, double p, double l, double e) {
        ChangeRow r = Item(1, 0, 0, odrf, name, 1, p, l, e, "D");
        r.ICD1 = k1;
        r.ICD2 = 1;
        r.ICD3 = 1;
        r.STAN = QStringLiteral("0.5-1.0");
        r.ETC = QStringLiteral("호표1");
        return r;
    };
    auto line = [](int k1, int odrf, const QString &name, double ino, double p, double l) {
        ChangeRow r;
        r.ABFS = QStringLiteral("X");
        r.TAG = QStringLiteral("N");
        r.MVE = QStringLiteral("F");
        r.NAME = name;
        r.ICD1 = k1;
        r.ICD2 = 1;
        r.ICD3 = 1;
        r.INO = ino;
        r.PCST11 = p;
        r.LCST11 = l;
        r.ODRF = odrf;
        return r;
    };
    return {listed(1, 1, QStringLiteral("콘크리트타설"), 3000, 120, 20),
            listed(2, 2, QStringLiteral("스물여섯 바이트의 긴 품명"), 0, 90, 0),
            line(1, 1, QStringLiteral("레미콘"), 1, 1000.5, 0), line(1, 2, QStringLiteral("철근"), 1, 2000.4, 0),
            line(2, 1, QStringLiteral("보통인부"), 0.5, 0, 180.3)};
}

QString expectedFile(const QString &name)
{
    return testing_support::sourceFolder() + QStringLiteral("tests/export/workbooks/") + name + QStringLiteral(".txt");
}

} // namespace

TEST_F(ExportDbTest, WorkbooksShowWhatTheyShowedWhenBuiltWholeInMemory)
{
    const struct {
        const char *name;
        bool printer;
        std::function<bool(TdMf &)> run;
    } cases[] = {
        {"boq-workbook", true, [](TdMf &dm) { return ExportBoqWorkbook(dm, QStringLiteral("본관 신축")); }},
        {"boq-workbook-no-printer", false, [](TdMf &dm) { return ExportBoqWorkbook(dm, QStringLiteral("본관")); }},
        {"boq-middle-list", true,
         [](TdMf &dm) { return ExportBoqMiddleList(dm, 3, 3, QStringLiteral("03"), QStringLiteral(" 건축공사")); }},
        {"boq-item-sheet", true,
         [](TdMf &dm) {
             TdMf::Scope scope;
             scope.depth = 1;
             scope.acode = 1;
             return ExportBoqItemSheet(dm, scope, QStringLiteral("01"), QStringLiteral("가설공사"));
         }},
        {"change-workbook", true, [](TdMf &dm) { return ExportChangeWorkbook(dm, QStringLiteral("본관 신축")); }},
        {"change-small-list", false,
         [](TdMf &dm) {
             return ExportChangeSmallList(dm, 3, 3, 8, 2, QStringLiteral("03-02"), QStringLiteral(" 골조"));
         }},
        {"breakdown-list", true,
         [](TdMf &dm) { return breakdown_export::ExportBreakdownList(dm, QStringLiteral("본관")); }},
    };
    insert(document());
    insert(document(), Table::Change);
    insert(breakdowns());
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        printer = c.printer;
        opened.clear();
        ASSERT_TRUE(c.run(*dm));
        EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
        const QString difference = xlsx_test::DifferenceFromDescription(lastBook(), expectedFile(QString::fromLatin1(c.name)));
        EXPECT_TRUE(difference.isEmpty()) << difference.toStdString();
    }
}

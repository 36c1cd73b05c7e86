// The progress payment on paper and in workbooks: the six report forms
// rendered to PDF and read back as text, and the workbooks read back from
// the files the exports hand over, on a small real document (a contract,
// one previous payment, this payment).
#include "databases.h"
#include "excel.h"
#include "export_blocks.h"
#include "print_output.h"
#include "progress_exports.h"
#include "progress_module.h"
#include "progress_print_run.h"
#include "progress_rules.h"
#include "progress_services.h"
#include "test_support.h"
#include "user_message.h"
#include "xlsx_reader.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace progress;

namespace {

ProgressRow WorkType(int a, int b, int odrf, const char *name, int sub = 0, const char *abfs = "A")
{
    ProgressRow r;
    r.ABFS = r.TAG = QString::fromLatin1(abfs);
    r.ACODE = a; r.BCODE = b; r.ODRF = odrf; r.SUB = sub; r.INO = 1;
    r.NOADD = QString::fromUtf8(name);
    r.UNIT = QStringLiteral("식");
    return r;
}

// An item of one cost group: its contract quantity, the quantity paid up to
// the previous payment and this payment's, at one unit price.
ProgressRow Item(int a, int b, int odrf, const char *name, char group, double ino, double price, double noa,
                 double nob)
{
    ProgressRow r;
    r.ABFS = QStringLiteral("S");
    r.TAG = QStringLiteral("P");
    r.ACODE = a; r.BCODE = b; r.ODRF = odrf;
    r.NAME = QString::fromUtf8(name);
    r.UNIT = QStringLiteral("M3");
    r.INO = ino; r.NOA = noa; r.NOB = nob;
    double *prices[3] = {group == 'P' ? &r.PCST11 : group == 'L' ? &r.LCST11 : &r.SCST11,
                         group == 'P' ? &r.PSTA11 : group == 'L' ? &r.LSTA11 : &r.SSTA11,
                         group == 'P' ? &r.PSTB11 : group == 'L' ? &r.LSTB11 : &r.SSTB11};
    for (double *p : prices) *p = price;
    progress_rules::BeforePostItem(r);
    return r;
}

// 01 토공사 (items: 1,000 contract / 200 before / 300 now, and 500 / 0 / 500),
// 02 골조공사 with middle work type 01 철근 (600 / 300 / 0), and an
// other-content row 공과잡비 (100 / 0 / 50).
std::vector<ProgressRow> SmallDocument()
{
    ProgressRow other = WorkType(9, 0, 3, "공과잡비");
    other.TAG = QStringLiteral("R");
    other.PCST12 = other.CSTTAL = 100;
    other.PSTB12 = other.CSTBLA = 50;
    return {WorkType(1, 0, 1, "토공사"),
            WorkType(2, 0, 2, "골조공사", 1),
            other,
            WorkType(2, 1, 1, "철근", 0, "B"),
            Item(1, 0, 1, "터파기", 'P', 10, 100, 2, 3),
            Item(1, 0, 2, "되메우기", 'L', 1, 500, 0, 1),
            Item(2, 1, 1, "철근가공", 'S', 2, 300, 1, 0)};
}

class ProgressOutput : public ::testing::Test {
protected:
    void SetUp() override
    {
        testing_support::installDatabases();
        module = std::make_unique<TdMf>();
        module->Connect();
        oldMessages = SetMessageHandler([this](MsgKind, const QString &text, const QString &) {
            messages << text;
            return true;
        });
        ExportHooks h;
        h.printerInstalled = [] { return true; };
        oldHooks = SetExportHooks(h);
        oldOpener = excel::Application::SetDesktopOpener([this](const QString &p) {
            opened << p;
            return true;
        });
    }
    void TearDown() override
    {
        module.reset();
        SetMessageHandler(oldMessages);
        SetExportHooks(oldHooks);
        excel::Application::SetDesktopOpener(oldOpener);
    }
    void Load(const std::vector<ProgressRow> &rows)
    {
        ASSERT_TRUE(ReplaceDocument(module->database(), rows));
        ASSERT_TRUE(RollUpProgressDocument(module->database(), totals));
    }
    // The display texts of a top row as the main window's dataset shows them.
    QString TopShown(int order, const char16_t *field)
    {
        Dataset &ds = module->TAmst;
        ds.open();
        EXPECT_TRUE(ds.locate(u"ODRF", order));
        return ds.displayText(ds.recNo(), ds.requireField(field)).trimmed();
    }
    xlsx_test::Workbook LastBook()
    {
        EXPECT_FALSE(opened.isEmpty()) << "no workbook was handed over";
        return opened.isEmpty() ? xlsx_test::Workbook() : xlsx_test::Read(opened.last());
    }

    std::unique_ptr<TdMf> module;
    Twelve totals{};
    QStringList messages, opened;
    MessageHandler oldMessages;
    ExportHooks oldHooks;
    excel::Application::Opener oldOpener;
};

// The PDF's text as laid out, each run of blanks made one blank (a figure
// run into its neighbour or a blank read back as another character shows);
// pages stay apart by their form feeds.
QString PdfText(const QString &file)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")});
    EXPECT_TRUE(p.waitForFinished(30000));
    return QString::fromUtf8(p.readAllStandardOutput()).replace(QRegularExpression(QStringLiteral("[ \\t]+")), QStringLiteral(" "));
}

// The pages of a PDF's text (form feeds between them).
QStringList Pages(const QString &text)
{
    QStringList pages = text.split(QChar(u'\f'));
    while (!pages.isEmpty() && pages.last().trimmed().isEmpty()) pages.removeLast();
    return pages;
}

QString Cell(const xlsx_test::Sheet &s, const char *address) { return s.cells.value(QLatin1String(address)).text.trimmed(); }

} // namespace

TEST_F(ProgressOutput, WholeDocumentPrintsTheSummaryThenEveryListAndSheet)
{
    Load(SmallDocument());
    const progress_rules::TotalLines lines = progress_rules::TotalLinesOf(totals);
    EXPECT_EQ(lines.line[0][3], Money::fromDouble(2200));
    EXPECT_EQ(lines.line[1][3], Money::fromDouble(500));
    EXPECT_EQ(lines.line[2][3], Money::fromDouble(850));

    struct Case { int type; QStringList forms; };
    const Case cases[] = {
        {0, {"TPqAmstAf", "TPqSmstAf", "TPBfmstAf", "TPqSmstAf"}},
        {1, {"TPqAmstBf", "TPqSmstBf", "TPBfmstBf", "TPqSmstBf"}},
    };
    for (const Case &c : cases) {
        const QString folder = testing_support::programFolder() + QStringLiteral("pdf%1/").arg(c.type);
        QDir().mkpath(folder);
        report::PdfOutput out(folder);
        report::PrintState state;
        progress_report::ProgressPrintRun run(&module->store(), out, state);
        int pauses = 0;
        run.pause = [&pauses](int ms) { EXPECT_EQ(ms, 2500); ++pauses; };
        progress_report::PrintChoice choice;
        choice.type = c.type;
        choice.printAll = true;
        run.PrintSummary({QStringLiteral("본관 신축"), lines.line[0][3], lines.line[1][3], lines.line[2][3]}, choice);
        ASSERT_EQ(run.printed(), c.forms) << "type " << c.type;
        EXPECT_EQ(pauses, 3) << "a pause before each report after the summary";
        ASSERT_EQ(out.files().size(), 4);

        const QString summary = PdfText(out.files()[0]);
        EXPECT_EQ(Pages(summary).size(), 1);
        EXPECT_TRUE(summary.contains(QStringLiteral("본관 신축")));
        EXPECT_TRUE(summary.contains(QStringLiteral("2,200"))) << "contract total in the title";
        EXPECT_TRUE(summary.contains(QStringLiteral("금회 기성 : 一金 팔백오십원整 ( \\850 )"))) << summary.toStdString();
        EXPECT_TRUE(summary.contains(QStringLiteral("Page: 1")));
        // The first top row's four amount groups and ratios as the screen shows them.
        for (const char16_t *f : {u"CSTTAL", u"CSTALA", u"CSTBLA", u"CSTCLA", u"mCstrA", u"mCstrB", u"mCstrC"})
            EXPECT_TRUE(summary.contains(TopShown(1, f))) << "type " << c.type << " " << QString::fromUtf16(f).toStdString();
        EXPECT_TRUE(summary.contains(QStringLiteral("13%")));
        EXPECT_TRUE(summary.contains(QStringLiteral("53%")));

        const QString items = PdfText(out.files()[1]);
        EXPECT_TRUE(items.contains(QStringLiteral("01 토공사"))) << "heading";
        for (const char *figure : {"1,000", "200", "300", "500", "20%", "30%", "50%", "터파기"})
            EXPECT_TRUE(items.contains(QString::fromUtf8(figure))) << "type " << c.type << " " << figure;
        EXPECT_TRUE(PdfText(out.files()[2]).contains(QStringLiteral("02 골조공사")));
        EXPECT_TRUE(PdfText(out.files()[3]).contains(QStringLiteral("0201 철근")));
    }
}

TEST_F(ProgressOutput, LongSheetsBreakIntoPagesAndAskForARange)
{
    std::vector<ProgressRow> rows = {WorkType(1, 0, 1, "토공사")};
    for (int i = 1; i <= 25; ++i) rows.push_back(Item(1, 0, i, "터파기", 'P', 1, 10, 0, 1));
    Load(rows);
    struct Case { int type; int pages; bool asks; int estimate; };
    // Form A holds 9 items a page, form B 24.
    const Case cases[] = {{0, 3, true, 3}, {1, 2, true, 2}};
    for (const Case &c : cases) {
        const QString folder = testing_support::programFolder() + QStringLiteral("long%1/").arg(c.type);
        QDir().mkpath(folder);
        report::PdfOutput out(folder);
        report::PrintState state;
        progress_report::ProgressPrintRun run(&module->store(), out, state);
        int asked = 0;
        run.askPageRange = [&](int estimate) {
            ++asked;
            EXPECT_EQ(estimate, c.estimate);
            return std::pair<int, int>(0, 0);
        };
        progress_report::PrintChoice choice;
        choice.type = c.type;
        run.PrintItems({1, 0, 0}, QStringLiteral("01 토공사"), choice);
        EXPECT_EQ(asked, c.asks ? 1 : 0);
        const QStringList pages = Pages(PdfText(out.files().value(0)));
        ASSERT_EQ(pages.size(), c.pages) << "type " << c.type;
        for (int p = 0; p < pages.size(); ++p) {
            EXPECT_TRUE(pages[p].contains(QStringLiteral("Page: %1").arg(p + 1)));
            EXPECT_TRUE(pages[p].contains(QStringLiteral("01 토공사")));
        }
        const int perPage = c.type == 0 ? 9 : 24;
        EXPECT_EQ(pages[0].count(QStringLiteral("터파기")), perPage);
        EXPECT_EQ(pages.last().count(QStringLiteral("터파기")), 25 - perPage * (c.pages - 1));
    }
}

// The cumulative quantity prints as a quantity on both item sheet forms, as
// the workbook shows it: 150.5, not 151.
TEST_F(ProgressOutput, ItemSheetsPrintTheCumulativeQuantityWithItsDecimals)
{
    const struct { double noa, nob; const char *cumulative; } items[] = {
        {100, 50.5, "150.5"}, {61, 0.25, "61.25"}, {200.5, 70.436, "270.936"}};
    std::vector<ProgressRow> rows = {WorkType(1, 0, 1, "토공사")};
    for (int i = 0; i < 3; ++i) rows.push_back(Item(1, 0, i + 1, "터파기", 'P', 500, 10, items[i].noa, items[i].nob));
    Load(rows);
    for (const int type : {0, 1}) {
        const QString folder = testing_support::programFolder() + QStringLiteral("qty%1/").arg(type);
        QDir().mkpath(folder);
        report::PdfOutput out(folder);
        report::PrintState state;
        progress_report::ProgressPrintRun run(&module->store(), out, state);
        progress_report::PrintChoice choice;
        choice.type = type;
        run.PrintItems({1, 0, 0}, QStringLiteral("01 토공사"), choice);
        const QString text = PdfText(out.files().value(0));
        for (const auto &item : items)
            EXPECT_TRUE(text.contains(QLatin1String(item.cumulative))) << "form " << type << " " << item.cumulative;
    }
}

TEST_F(ProgressOutput, WorkbookHoldsTheDocumentsFigures)
{
    Load(SmallDocument());
    ASSERT_TRUE(progress_export::ExportProgressWorkbook(module->store(), QStringLiteral("본관 신축")));
    EXPECT_TRUE(messages.isEmpty());
    const xlsx_test::Workbook book = LastBook();
    QStringList names = book.sheetNames();
    while (!names.isEmpty() && names.last().startsWith(QLatin1String("Sheet"))) names.removeLast();
    EXPECT_EQ(names, (QStringList{"【기성내역서집계】", "01기성내역서", "02【중공종】", "0201기성내역서"}));
    // Everything else the workbook shows is what it showed when it was built
    // whole in memory.
    const QString difference = xlsx_test::DifferenceFromDescription(
        book, testing_support::sourceFolder() + QStringLiteral("tests/progress/workbooks/progress-workbook.txt"));
    EXPECT_TRUE(difference.isEmpty()) << difference.toStdString();

    const xlsx_test::Sheet &sum = book.sheet(QStringLiteral("【기성내역서집계】"));
    EXPECT_EQ(Cell(sum, "B1"), QStringLiteral("공사명:본관 신축"));
    EXPECT_EQ(Cell(sum, "F2"), QStringLiteral("계 약 금 액"));
    EXPECT_EQ(Cell(sum, "B3"), QStringLiteral("1"));
    EXPECT_EQ(Cell(sum, "C3"), QStringLiteral("토공사"));
    // Every figure of the summary equals the one the main window shows.
    const struct { const char *column; const char16_t *field; } columns[] = {
        {"F", u"CSTTAL"}, {"G", u"CSTALA"}, {"H", u"mCstrA"}, {"I", u"CSTBLA"},
        {"J", u"mCstrB"}, {"K", u"CSTCLA"}, {"L", u"mCstrC"}};
    for (int order = 1; order <= 3; ++order)
        for (const auto &c : columns) {
            const QString address = QLatin1String(c.column) + QString::number(order + 2);
            // The sheet's number is the screen's figure (the application
            // reads "1,500" as the number 1500); a zero amount stays empty.
            QString shown = TopShown(order, c.field).remove(u',');
            if (shown == u"0") shown.clear();
            EXPECT_EQ(sum.cells.value(address).text.trimmed(), shown) << address.toStdString();
        }
    EXPECT_EQ(Cell(sum, "H5"), QStringLiteral("0%")) << "a zero ratio is written";

    const xlsx_test::Sheet &items = book.sheet(QStringLiteral("01기성내역서"));
    EXPECT_EQ(Cell(items, "B1"), QStringLiteral("01 토공사"));
    EXPECT_EQ(Cell(items, "F2"), QStringLiteral("계 약 내 역"));
    EXPECT_EQ(Cell(items, "N3"), QStringLiteral("수량"));
    EXPECT_TRUE(items.merges.contains(QStringLiteral("H2:J2")));
    const char *row4[][2] = {{"B4", "터파기"}, {"E4", "100"}, {"F4", "10"},  {"G4", "1000"}, {"H4", "2"},
                             {"I4", "200"},    {"J4", "20%"}, {"K4", "3"},   {"L4", "300"},   {"M4", "30%"},
                             {"N4", "5"},      {"O4", "500"}, {"P4", "50%"}};
    for (const auto &c : row4) EXPECT_EQ(Cell(items, c[0]), QString::fromUtf8(c[1])) << c[0];
    EXPECT_EQ(Cell(items, "H5"), QString()) << "no previous quantity";
    EXPECT_EQ(Cell(items, "J5"), QStringLiteral("0%"));
    EXPECT_EQ(Cell(book.sheet(QStringLiteral("02【중공종】")), "C3"), QStringLiteral("철근"));
}

TEST_F(ProgressOutput, ListAndItemSheetWorkbooks)
{
    Load(SmallDocument());
    struct Case {
        const char *what;
        std::function<bool()> run;
        QStringList sheets;
        const char *title;
    };
    const Case cases[] = {
        {"middle list",
         [&] { return progress_export::ExportProgressMiddleList(module->store(), 2, 2, "02", " 골조공사"); },
         {"02【중공종】", "0201기성내역서"}, "02 골조공사"},
        {"item sheet",
         [&] { return progress_export::ExportProgressItemSheet(module->store(), {1, 0, 0}, "01", " 토공사"); },
         {"01기성내역서"}, "01. 토공사"},
    };
    for (const Case &c : cases) {
        opened.clear();
        ASSERT_TRUE(c.run()) << c.what;
        const xlsx_test::Workbook book = LastBook();
        QStringList names = book.sheetNames();
        while (!names.isEmpty() && names.last().startsWith(QLatin1String("Sheet"))) names.removeLast();
        EXPECT_EQ(names, c.sheets) << c.what;
        EXPECT_EQ(Cell(book.sheet(c.sheets[0]), "B1"), QString::fromUtf8(c.title)) << c.what;
    }
    // An empty list hands over nothing and says nothing.
    opened.clear();
    EXPECT_FALSE(progress_export::ExportProgressMiddleList(module->store(), 1, 1, "01", " 토공사"));
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_TRUE(messages.isEmpty());
}

namespace {

// A figure as a grid, a page or a sheet shows it ("1,234", "" for 0).
Money FigureOf(QString text)
{
    text.remove(u',');
    text = text.trimmed();
    return text.isEmpty() ? Money() : Money::parse(text).value_or(Money::fromUnits(-1));
}

} // namespace

// Three payments of fractional quantities: after each, the previous part and
// this payment add up to the cumulative one for every item, work type and
// the document, on the screen, on paper and in the workbook; what was paid
// before is what the previous payments paid, and the last payment brings
// every item, work type and the document to its contract amount.
TEST_F(ProgressOutput, ThreePaymentsAddUpEverywhereAndReachTheContract)
{
    ProgressRow labour = Item(1, 1, 1, "거푸집", 'L', 45.5, 57491, 0, 0);
    ProgressRow material = Item(1, 1, 2, "철근가공", 'P', 12.75, 1234.5, 0, 0);
    material.SCST11 = material.SSTA11 = material.SSTB11 = 333.3;
    progress_rules::BeforePostItem(material);
    Load({WorkType(1, 0, 1, "골조공사", 1), WorkType(1, 1, 1, "철근", 0, "B"), labour, material});
    db::Database &work = module->database();
    const ItemScope scope{1, 1, 0};
    Dataset &items = module->TSmst;
    items.setTableSelect(QStringLiteral("NMINUS"), ItemListWhere(), ItemListParams(scope), QStringLiteral("ODRF"));

    // This payment's quantities of the two items; 0 is "완료", the rest.
    const double payments[3][2] = {{15.25, 3.5}, {20.25, 4.25}, {0, 0}};
    // What the first two payments come to: labour 57,491 × 15.25 = 876,737.75
    // and × 35.5 = 2,040,930.5 in all, so the second pays 1,164,193.
    const int64_t labourThis[3] = {876737, 1164193, 574910};
    Money paidBefore[2];
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(testing::Message() << "payment " << k + 1);
        if (k == 2) {
            ASSERT_TRUE(FinalPayment(work, scope));
        } else {
            items.open();
            for (int i = 0; i < 2; ++i) {
                items.setRecNo(i);
                items.setValue(u"NOB", payments[k][i]);
                items.post();
            }
            items.applyUpdates();
        }
        ASSERT_TRUE(RollUpProgressDocument(work, totals));

        // The screen: every item's groups and totals, the work types above
        // them and the document's totals.
        items.open();
        for (int i = 0; i < 2; ++i) {
            items.setRecNo(i);
            const auto shown = [&](const char16_t *f) { return FigureOf(items.displayText(i, items.requireField(f))); };
            for (const auto &g : {std::array{u"PSTA22", u"PSTB22", u"PSTC22"}, std::array{u"LSTA22", u"LSTB22", u"LSTC22"},
                                  std::array{u"SSTA22", u"SSTB22", u"SSTC22"}, std::array{u"TSTA32", u"TSTB32", u"TSTC32"}})
                EXPECT_EQ(shown(g[0]) + shown(g[1]), shown(g[2])) << "item " << i << " " << QString::fromUtf16(g[2]).toStdString();
            // What was paid before stays as the earlier payments stored it.
            EXPECT_EQ(shown(u"TSTA32"), paidBefore[i]) << "item " << i;
            if (i == 0) {
                EXPECT_EQ(shown(u"LSTB22"), Money::fromUnits(labourThis[k]));
            }
            if (k == 2) {
                EXPECT_EQ(shown(u"TSTC32"), shown(u"TCST32")) << "item " << i << " paid in full";
                EXPECT_EQ(items.text(u"mCstrC"), QStringLiteral("100%"));
            }
        }
        for (Dataset *list : {&module->TAmst, &module->TBmst}) {
            list->open();
            ASSERT_FALSE(list->isEmpty());
            const auto shown = [&](const char16_t *f) { return FigureOf(list->displayText(0, list->requireField(f))); };
            EXPECT_EQ(shown(u"CSTALA") + shown(u"CSTBLA"), shown(u"CSTCLA")) << list->name().toStdString();
            if (k == 2) {
                EXPECT_EQ(shown(u"CSTCLA"), shown(u"CSTTAL")) << list->name().toStdString();
            }
        }
        const progress_rules::TotalLines lines = progress_rules::TotalLinesOf(totals);
        EXPECT_EQ(lines.line[1][3] + lines.line[2][3], lines.line[3][3]);
        if (k == 2) {
            EXPECT_EQ(lines.line[3], lines.line[0]);
            EXPECT_EQ(lines.ratioTenths[3], 1000);
        }

        // On paper, both forms: every item's three parts and the work
        // types' as the screen shows them.
        for (const int type : {0, 1}) {
            const QString folder = testing_support::programFolder() + QStringLiteral("pay%1-%2/").arg(k).arg(type);
            QDir().mkpath(folder);
            report::PdfOutput out(folder);
            report::PrintState state;
            progress_report::ProgressPrintRun run(&module->store(), out, state);
            run.pause = [](int) {};
            progress_report::PrintChoice choice;
            choice.type = type;
            choice.printAll = true;
            run.PrintSummary({QStringLiteral("본관 신축"), lines.line[0][3], lines.line[1][3], lines.line[2][3]}, choice);
            QString text;
            for (const QString &file : out.files()) text += PdfText(file);
            for (int i = 0; i < 2; ++i)
                for (const char16_t *f : {u"TSTA32", u"TSTB32", u"TSTC32"}) {
                    const QString figure = items.displayText(i, items.requireField(f)).trimmed();
                    EXPECT_TRUE(figure == u"0" || text.contains(figure))
                        << "form " << type << " item " << i << " " << QString::fromUtf16(f).toStdString() << " " << figure.toStdString();
                }
            for (Dataset *list : {&module->TAmst, &module->TBmst})
                for (const char16_t *f : {u"CSTALA", u"CSTBLA", u"CSTCLA"}) {
                    const QString figure = list->displayText(0, list->requireField(f)).trimmed();
                    EXPECT_TRUE(figure == u"0" || text.contains(figure))
                        << "form " << type << " " << list->name().toStdString() << " " << figure.toStdString();
                }
        }

        // The workbook: previous + this payment = cumulative on every row
        // of the summary, the middle list and the item sheet.
        opened.clear();
        ASSERT_TRUE(progress_export::ExportProgressWorkbook(module->store(), QStringLiteral("본관 신축")));
        const xlsx_test::Workbook book = LastBook();
        const struct { const char *sheet; int row; const char *prev, *now, *cum, *contract; } rows[] = {
            {"【기성내역서집계】", 3, "G", "I", "K", "F"}, {"01【중공종】", 3, "G", "I", "K", "F"},
            {"0101기성내역서", 4, "I", "L", "O", "G"}, {"0101기성내역서", 5, "I", "L", "O", "G"}};
        for (const auto &r : rows) {
            const xlsx_test::Sheet &s = book.sheet(QString::fromUtf8(r.sheet));
            const auto at = [&](const char *column) {
                return FigureOf(s.cells.value(QLatin1String(column) + QString::number(r.row)).text);
            };
            EXPECT_NE(at(r.contract), Money()) << r.sheet << " row " << r.row;
            EXPECT_EQ(at(r.prev) + at(r.now), at(r.cum)) << r.sheet << " row " << r.row;
            if (k == 2) {
                EXPECT_EQ(at(r.cum), at(r.contract)) << r.sheet << " row " << r.row;
            }
        }

        // Saved, reopened and rolled forward: this payment joins what was
        // paid before, as it was paid.
        const QString file = testing_support::programFolder() + QStringLiteral("pay%1.Mcs").arg(k + 1);
        std::vector<ProgressRow> rowsNow;
        ASSERT_TRUE(ReadDocument(work, rowsNow));
        ASSERT_TRUE(progressfile::WriteProgressDocument(file, QStringLiteral("본관 신축"), rowsNow));
        progressfile::ProgressDocument reopened;
        ASSERT_TRUE(progressfile::ReadProgressDocument(file, reopened));
        EXPECT_EQ(reopened.rows, rowsNow);
        for (int i = 0; i < 2; ++i) paidBefore[i] = FigureOf(items.displayText(i, items.requireField(u"TSTC32")));
        items.close();
        ASSERT_TRUE(RollForwardDocument(work));
    }
}

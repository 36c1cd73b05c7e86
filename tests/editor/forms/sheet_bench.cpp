// The item sheet under a big list: opening a 10,000-row item sheet through
// the real window, closing it with nothing changed, and Enter after a
// quantity typed into its grid, each the median of several runs, with the
// peak memory of the process; then the same on the change BOQ started from
// that document, Enter after a quantity on each side (the changed one in the
// main grid, the initial one in the one-line grid above it). Last, the
// change sheet's Enter against the item sheet's, and each close against its
// open, with the bound each should keep.
//
//   bench_item_sheet [--document FILE.Jaxo] [--rows N] [--runs N]
//
// With a document it opens that document's biggest item sheet; otherwise it
// makes a document whose one item sheet holds N rows (10,000): typed,
// breakdown-priced ('D', with their lines), ratio and sum rows. It works in a
// temporary program folder of its own, on a copy of the work database the
// build generates, with the offscreen platform unless another is set.
#include "generated_boq.h"

#include "change_document.h"
#include "change_sheet_page.h"
#include "change_widgets.h"
#include "current_row_grid.h"
#include "bench_support.h"
#include "databases.h"
#include "document_file.h"
#include "forms_common.h"
#include "message_box.h"
#include "sheet_form.h"
#include "test_support.h"
#include "work_module.h"
#include "work_rows.h"
#include "work_table_file.h"
#include "work_db_fixture.h"
#include "work_type_list.h"
#include "tree_level.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <optional>
#include <set>
#include <tuple>
#include <vector>

namespace {

using benchsupport::Settle;

struct Options {
    QString document;
    int rows = 10000;
    int runs = 3;
};

std::optional<Options> ParseOptions(const QStringList &args)
{
    Options o;
    for (int i = 1; i < args.size(); ++i) {
        const QString &a = args[i];
        const bool hasValue = i + 1 < args.size();
        if (a == u"--document" && hasValue) o.document = args[++i];
        else if (a == u"--rows" && hasValue) o.rows = args[++i].toInt();
        else if (a == u"--runs" && hasValue) o.runs = args[++i].toInt();
        else return std::nullopt;
    }
    if (o.rows < 10 || o.runs < 1) return std::nullopt;
    return o;
}

// One item sheet of `items` rows under the small work type 1-1-1, its ratio
// rows based on the rated rows, and two lines for every breakdown its 'D'
// rows use.
std::vector<BoqRow> OneSheetDocument(int items)
{
    std::vector<BoqRow> rows;
    std::set<std::tuple<int, int, int>> breakdowns;
    int order = 0;
    for (BoqRow &r : boqtest::generatedBoq(items)) {
        if (r.ABFS != u"S") {
            if (r.ACODE == 1 && r.BCODE <= 1 && r.SCODE <= 1) rows.push_back(r);
            continue;
        }
        r.ACODE = r.BCODE = r.SCODE = 1;
        r.ODRF = ++order;
        if (r.TAG == u"D") breakdowns.insert({r.ICD1, r.ICD2, r.ICD3});
        if (r.TAG == u"R") r.PRT[0] = 0.03;   // the rate of the rows it is based on
        rows.push_back(r);
    }
    for (const auto &[k1, k2, k3] : breakdowns) {
        rows.push_back(Line(k1, k2, k3, "N", 1, 1.5, 1000, 200, 10));
        rows.push_back(Line(k1, k2, k3, "N", 2, 1.5, 2000, 200, 10));
    }
    return rows;
}

bool LoadDocument(const QString &path)
{
    boqfile::BoqDocumentFile doc;
    boqfile::FileResult r = doc.load(path);
    if (r.ok) r = boqfile::loadBoqDocument(boqforms::WorkDb(), doc);
    if (!r.ok) std::fprintf(stderr, "cannot open %s: %s\n", qPrintable(path), qPrintable(r.message));
    return r.ok;
}

// The biggest item sheet of the work table.
std::optional<boq::SheetScope> BiggestSheet()
{
    std::optional<boq::SheetScope> scope;
    boq::InTransaction(boqforms::WorkDb(), [&](db::Transaction &tr) {
        db::Statement st(boqforms::WorkDb(), tr,
                         QStringLiteral("SELECT ACODE, BCODE, SCODE, COUNT(*) FROM NDTAIL WHERE ABFS = 'S' AND "
                                        "TAG <> 'M' GROUP BY ACODE, BCODE, SCODE ORDER BY 4 DESC, 1, 2, 3"));
        db::Cursor c = st.open(tr, {});
        if (!c.next()) return;
        const int a = c.toInt(0), b = c.toInt(1), s = c.toInt(2);
        scope = boq::SheetScope{a, b, s, s != 0 ? 3 : b != 0 ? 2 : 1};
    });
    return scope;
}

// Opens the work-type lists of `table` above the sheet on its codes, as the
// lists are when the user presses Enter on its work type.
bool PlaceLists(const boq::SheetScope &scope, boq::DocTable table)
{
    const boq::WorkTypeList list[] = {boq::WorkTypeList::top(table), boq::WorkTypeList::middle(scope.acode, table),
                                      boq::WorkTypeList::small(scope.acode, scope.bcode, table)};
    const int codes[] = {scope.acode, scope.bcode, scope.scode};
    const char16_t *fields[] = {u"ACODE", u"BCODE", u"SCODE"};
    for (int level = 0; level < 3; ++level) {
        Dataset &ds = boqforms::DatasetOfLevel(level, table);
        ds.close();
        if (level >= scope.depth) continue;
        ds.setTableSelect(boq::TableName(table), list[level].where(), list[level].params(), QStringLiteral("ODRF"));
        ds.open();
        if (!ds.locate(fields[level], codes[level])) return false;
    }
    return true;
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

QString Runs(const std::vector<double> &v)
{
    QStringList out;
    for (double ms : v) out << QString::number(ms, 'f', 1);
    return out.join(QStringLiteral(", "));
}

QLineEdit *CellEditor(QTableView *grid)
{
    for (QLineEdit *e : grid->viewport()->findChildren<QLineEdit *>())
        if (e->isVisible()) return e;
    return nullptr;
}

// A typed or material row near the middle of the sheet.
int QuantityRow(const Dataset &items)
{
    const int kind = items.fieldIndex(u"TAG");
    for (int step = 0; step < items.rowCount(); ++step) {
        const int r = (items.rowCount() / 2 + step) % items.rowCount();
        const QString tag = items.textAt(r, kind);
        if (tag == u"P" || tag == u"N") return r;
    }
    return -1;
}

// Where a quantity is typed: a grid's cell of the current row, and the
// field it stores.
struct QuantityCell {
    const char *name;
    std::function<QModelIndex(int row)> cell;
    const char16_t *field;
    QTableView *grid;
    std::vector<double> enters;
};

// One page of the item sheet measured: the dataset it edits, its quantity
// cells, its totals as shown.
struct SheetPage {
    const char *name;
    int page;   // of the sheet's notebook
    boq::DocTable table;
    Dataset *items;
    std::function<std::vector<QuantityCell>(TSlstFm *)> cells;
    std::function<QString(TSlstFm *)> totals;
};

TSlstFm *OpenSheet(const SheetPage &page)
{
    auto *sheet = new TSlstFm(nullptr);
    sheet->nPage->setCurrentIndex(page.page);
    sheet->resize(1200, 800);
    sheet->show();
    QApplication::setActiveWindow(sheet);
    Settle();
    return sheet;
}

// The medians of one page, for the comparisons printed at the end.
struct Medians {
    double open = 0, close = 0, enter = 0;
};

// Opens the sheet `runs` times on `page`, closes it once with nothing
// changed and presses Enter after a quantity in each of its cells; prints
// the medians.
std::optional<Medians> Measure(const SheetPage &page, const boq::SheetScope &scope, int runs, const QString &source)
{
    if (!PlaceLists(scope, page.table)) {
        std::fprintf(stderr, "the %s has no item sheet\n", page.name);
        return std::nullopt;
    }
    std::vector<double> opens, closes;
    std::vector<QuantityCell> cells;
    int rows = 0;
    QString totals;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer clock;
        clock.start();
        TSlstFm *sheet = OpenSheet(page);
        opens.push_back(double(clock.nsecsElapsed()) / 1e6);
        // The close of a sheet only looked at: what goes up is what the
        // open worked out.
        clock.restart();
        sheet->closeStored();
        Settle();
        closes.push_back(double(clock.nsecsElapsed()) / 1e6);
        delete sheet;
        sheet = OpenSheet(page);
        Dataset &items = *page.items;
        rows = items.rowCount();
        const int row = QuantityRow(items);
        if (row < 0) {
            std::fprintf(stderr, "the sheet has no row with a quantity\n");
            return std::nullopt;
        }
        std::vector<QuantityCell> now = page.cells(sheet);
        if (cells.empty()) cells = now;
        for (size_t c = 0; c < now.size(); ++c) {
            QuantityCell &cell = now[c];
            // Enter after a quantity, in this run's sheet.
            items.setRecNo(row);
            QTableView *grid = cell.grid;
            grid->setCurrentIndex(cell.cell(row));
            grid->setFocus();
            const QString typed = QString::number(40 + run) + QStringLiteral(".5") + QString::number(c);
            QTest::keyClicks(grid, typed.left(1));
            QLineEdit *editor = CellEditor(grid);
            if (!editor) {
                std::fprintf(stderr, "typing opened no cell editor (%s)\n", cell.name);
                return std::nullopt;
            }
            QTest::keyClicks(editor, typed.mid(1));
            clock.restart();
            QTest::keyClick(editor, Qt::Key_Return);
            Settle();
            cells[c].enters.push_back(double(clock.nsecsElapsed()) / 1e6);
            items.setRecNo(row);
            if (items.asDouble(cell.field) != typed.toDouble())
                std::fprintf(stderr, "the typed quantity was not kept (%s: %s)\n", cell.name,
                             qPrintable(items.text(cell.field)));
        }
        totals = page.totals(sheet);
        sheet->closeStored();
        delete sheet;
    }
    std::printf("%s: %d rows (%s), total %s\n", page.name, rows, qPrintable(source), qPrintable(totals));
    std::printf("open:  %8.1f ms  (median of %d: %s)\n", Median(opens), runs, qPrintable(Runs(opens)));
    std::printf("close, nothing changed: %8.1f ms  (median of %d: %s)\n", Median(closes), runs,
                qPrintable(Runs(closes)));
    for (const QuantityCell &cell : cells)
        std::printf("%s: %8.1f ms  (median of %d: %s)\n", cell.name, Median(cell.enters), runs,
                    qPrintable(Runs(cell.enters)));
    Medians m{Median(opens), Median(closes), 0};
    for (const QuantityCell &cell : cells) m.enter = std::max(m.enter, Median(cell.enters));
    return m;
}

void Compare(const char *what, double measured, double against, double bound)
{
    const double ratio = against > 0 ? measured / against : 0;
    std::printf("%-44s %6.2fx  (at most %.2fx: %s)\n", what, ratio, bound, ratio <= bound ? "met" : "NOT MET");
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    testing_support::programFolder();
    QApplication app(argc, argv);
    const std::optional<Options> options = ParseOptions(app.arguments());
    if (!options) {
        std::fprintf(stderr, "usage: bench_item_sheet [--document FILE.Jaxo] [--rows N] [--runs N]\n");
        return 2;
    }
    benchsupport::PrepareDatabases();
    TdMf module;
    module.Connect(testing_support::workDbPath());

    QString source = options->document;
    QTemporaryDir dir;
    if (source.isEmpty()) {
        source = dir.filePath(QStringLiteral("sheet.Jaxo"));
        const boqfile::FileResult w =
            boqfile::writeBoqDocument(source, QStringLiteral("벤치마크 공사"), OneSheetDocument(options->rows));
        if (!w.ok) {
            std::fprintf(stderr, "cannot write the document: %s\n", qPrintable(w.message));
            return 1;
        }
    }
    if (!LoadDocument(source)) return 1;
    const std::optional<boq::SheetScope> scope = BiggestSheet();
    if (!scope) {
        std::fprintf(stderr, "the document has no item sheet\n");
        return 1;
    }
    const QString named = options->document.isEmpty() ? QStringLiteral("generated") : options->document;

    const SheetPage boqSheet{
        "item sheet", 0, boq::DocTable::Boq, &dMf->TSlst,
        [](TSlstFm *s) {
            return std::vector<QuantityCell>{
                {"enter", [s](int row) { return s->GrdSlst->model()->index(row, 4); }, u"INO", s->GrdSlst, {}}};
        },
        [](TSlstFm *s) { return s->LCSTTAL->text(); }};
    // The change BOQ's quantities: the changed one in the main grid, the
    // initial one in the one-line grid of the current row.
    const SheetPage changeSheet{
        "change item sheet", 1, boq::DocTable::Change, &dMf->TScst,
        [](TSlstFm *s) {
            TChangeSheetPage *p = s->changePage;
            return std::vector<QuantityCell>{
                {"enter, changed side", [p](int row) { return p->GrdScst->model()->index(row, 4); }, u"CNO",
                 p->GrdScst, {}},
                {"enter, initial side", [p](int) { return p->tScstGrd->model()->index(0, 0); }, u"INO", p->tScstGrd,
                 {}}};
        },
        [](TSlstFm *s) {
            const boq::ChangeTotalsBar *bar = s->changePage->totalsBar;
            return bar->cLCSTotA->text() + QStringLiteral(" -> ") + bar->cLCSTotB->text();
        }};

    const std::optional<Medians> boqMedians = Measure(boqSheet, *scope, options->runs, named);
    if (!boqMedians) return 1;
    // The change BOQ started from the same document, on the change pages.
    if (!boq::StartChangeBoq(boqforms::WorkDb(), source)) {
        std::fprintf(stderr, "cannot start a change BOQ from %s\n", qPrintable(source));
        return 1;
    }
    levelSources().changePageShown = [] { return true; };
    const std::optional<Medians> changeMedians = Measure(changeSheet, *scope, options->runs, named);
    levelSources().changePageShown = {};
    if (!changeMedians) return 1;

    Compare("change sheet's Enter / item sheet's Enter", changeMedians->enter, boqMedians->enter, 1.3);
    Compare("item sheet's close, nothing changed / open", boqMedians->close, boqMedians->open, 0.1);
    Compare("change sheet's close, nothing changed / open", changeMedians->close, changeMedians->open, 0.1);

    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("peak memory: %ld MiB\n", long(usage.ru_maxrss / 1024));
    return 0;
}

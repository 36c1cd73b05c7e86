/*
 * Writes the rows of NMINUS into Excel sheets, either one list with everything below it or a
 * single item list. A ProgressRun carries the Excel session and the number of the next sheet; its
 * branch methods walk a list, add a sheet for each list below and go down into it before taking
 * the next row. Work-type and item sheets each have a layout, a row writer and a body method whose
 * columns must agree. The public functions differ in the list they start from and in the numbers
 * they put before the sheet names.
 */
#include "progress_exports.h"

#include "dataset.h"
#include "display_format.h"
#include "export_blocks.h"
#include "progress_module.h"
#include "text_helpers.h"

#include <memory>
#include <optional>

using namespace excel;

namespace progress_export {

// Thirteen widths cover columns A to M, while the twelve captions begin at column B. workTypeRow
// writes columns 2 to 13 by number, so a column added here has to be added there as well.
const SheetLayout &ProgressWorkTypeLayout()
{
    static const SheetLayout l{QStringLiteral("M"), 13, QStringLiteral("B1:L1"),
                               {1, 3, 25, 4, 4, 11, 11, 4, 11, 4, 11, 4, 10},
                               {QStringLiteral(" No"), QStringLiteral("공        종        명"),
                                QStringLiteral("수  량"), QStringLiteral("단 위"), QStringLiteral("계 약 금 액"),
                                QStringLiteral("전회까지기성"), QStringLiteral("비 율"),
                                QStringLiteral("금  회  기  성"), QStringLiteral("비 율"),
                                QStringLiteral("기  성  누  계"), QStringLiteral("비 율"),
                                QStringLiteral("비    고")}};
    return l;
}

// The first four captions are empty because columns B to E have their heading in row 2 alone.
const SheetLayout &ProgressItemLayout()
{
    // Captions of row 3 from column B; row 2 is written by itemHeader.
    static const SheetLayout l{QStringLiteral("P"), 16, QStringLiteral("B1:P1"),
                               {1, 18, 10, 2, 7, 5, 8, 5, 8, 4, 5, 8, 4, 5, 8, 4},
                               {QString(), QString(), QString(), QString(), QStringLiteral("수량"),
                                QStringLiteral("금액"), QStringLiteral("수량"), QStringLiteral("금액"),
                                QStringLiteral("비율"), QStringLiteral("수량"), QStringLiteral("금액"),
                                QStringLiteral("비율"), QStringLiteral("수량"), QStringLiteral("금액"),
                                QStringLiteral("비율")}};
    return l;
}

namespace {

const QString kTable = QStringLiteral("NMINUS");
const QString kItemSuffix = QStringLiteral("기성내역서");

// Sheet numbers are built from two-digit parts, so order 3 gives "03".
QString two(int order) { return LPadStr(u'0', QString::number(order), 2); }
bool isTag(const Dataset &ds, QStringView tag) { return ds.text(u"TAG").trimmed() == tag; }
// The display text of a calculated ratio, written as it is ("0%" too).
QString ratio(const Dataset &ds, QStringView field) { return ds.displayText(ds.recNo(), ds.requireField(field)).trimmed(); }

// Writes the record the dataset stands on; moving it is left to the caller's loop.
void workTypeRow(ExcelExport &ex, int r, const Dataset &ds)
{
    ex.PutText(r, 2, QString::number(ds.asInt(u"ODRF")));
    ex.PutText(r, 3, WorkTypeNameText(ds.text(u"NOADD")));
    ex.PutText(r, 4, QuantityText(ds.asDouble(u"INO")));
    ex.PutText(r, 5, WorkTypeUnitText(ds.text(u"UNIT")));
    ex.PutText(r, 6, AmountText(ds.asMoney(u"CSTTAL")));
    ex.PutText(r, 7, AmountText(ds.asMoney(u"CSTALA")));
    ex.PutText(r, 8, ratio(ds, u"mCstrA"));
    ex.PutText(r, 9, AmountText(ds.asMoney(u"CSTBLA")));
    ex.PutText(r, 10, ratio(ds, u"mCstrB"));
    ex.PutText(r, 11, AmountText(moneyOf(ds.value(u"CSTCLA"))));
    ex.PutText(r, 12, ratio(ds, u"mCstrC"));
    ex.PutText(r, 13, ds.text(u"ETC"));
}

void itemRow(ExcelExport &ex, int r, const Dataset &ds)
{
    ex.PutText(r, 2, ds.text(u"NAME"));
    ex.PutText(r, 3, SpecText(ds.text(u"STAN")));
    ex.PutText(r, 4, ds.text(u"UNIT"));
    ex.PutText(r, 5, AmountText(moneyOf(ds.value(u"PLSCST"))));
    ex.PutText(r, 6, QuantityText(ds.asDouble(u"INO")));
    ex.PutText(r, 7, AmountText(ds.asMoney(u"CSTTAL")));
    ex.PutText(r, 8, QuantityText(ds.asDouble(u"NOA")));
    ex.PutText(r, 9, AmountText(ds.asMoney(u"CSTALA")));
    ex.PutText(r, 10, ratio(ds, u"mCstrA"));
    ex.PutText(r, 11, QuantityText(ds.asDouble(u"NOB")));
    ex.PutText(r, 12, AmountText(ds.asMoney(u"CSTBLA")));
    ex.PutText(r, 13, ratio(ds, u"mCstrB"));
    ex.PutText(r, 14, QuantityText(moneyOf(ds.value(u"mNO")).toDouble()));
    ex.PutText(r, 15, AmountText(moneyOf(ds.value(u"TSTC32"))));
    ex.PutText(r, 16, ratio(ds, u"mCstrC"));
}

// The state of one export. The store is held by reference and must outlive the run, since each
// open() reads through it. sheetNo starts at 2 because sheet 1 is filled separately by the
// function that starts the export.
class ProgressRun {
public:
    explicit ProgressRun(DatasetStore &store) : store_(store) {}

    ExcelExport ex;
    int sheetNo = 2;

    // The rows of one level (work types of `abfs`, or items with "S"), in
    // list order, with the calculated columns their sheet shows.
    std::unique_ptr<Dataset> open(const QString &abfs, std::optional<int> a, std::optional<int> b,
                                  std::optional<int> s)
    {
        auto ds = std::make_unique<Dataset>(QStringLiteral("export"));
        ds->setStore(&store_);
        const bool items = abfs == u"S";
        if (items) progress::AddItemFields(*ds, false);
        else progress::AddWorkTypeFields(*ds, false);
        // Condition and parameters grow together, so their order stays the same. A code that is
        // not given is not tested at all: "S" with a 3, b 5 and no s asks for ACODE 3 and BCODE 5
        // under any SCODE, which differs from passing 0.
        QString where = QStringLiteral("ABFS = ?");
        QVariantList params{abfs};
        if (items) where += QStringLiteral(" AND TAG <> 'M'");
        const struct { const char *column; const std::optional<int> &code; } codes[] = {
            {" AND ACODE = ?", a}, {" AND BCODE = ?", b}, {" AND SCODE = ?", s}};
        for (const auto &c : codes) {
            if (!c.code) continue;
            where += QLatin1String(c.column);
            params << *c.code;
        }
        ds->setTableSelect(kTable, where, params, QStringLiteral("ODRF"));
        ds->open();
        return ds;
    }

    // Paper A4 before the landscape set-up, on every sheet of these exports.
    void pageSetup(int n)
    {
        // Without the printer flag the sheet's page set-up is left alone.
        if (!ex.printerFlag()) return;
        ex.xl().Workbooks(1).Worksheets(n).pageSetup().paperSize = xlPaperA4;
        ex.SheetPageSetup(n);
    }

    void addSheet(const QString &name)
    {
        // Uses sheetNo without advancing it. levelSheet and itemSheet count on only after the
        // sheet is filled, because the body methods need the same number.
        ex.AddSheet(sheetNo, name);
        pageSetup(sheetNo);
    }

    void workTypeSheet(int n, const QString &title, Dataset &ds)
    {
        ex.SheetBody(n, ProgressWorkTypeLayout(), title, ds.rowCount());
        ex.ShowExcel();
        // The first record has k = 1 and goes to row 3, below the title and one caption row.
        int k = 1;
        for (ds.first(); !ds.eof(); ds.next(), ++k) workTypeRow(ex, k + 2, ds);
    }

    // The two heading rows of an item sheet.
    void itemHeader()
    {
        // Cells and ranges here belong to the active sheet, so the sheet to be headed must be
        // active when this is called.
        Application &xl = ex.xl();
        const SheetLayout &l = ProgressItemLayout();
        const struct { int column; const char *caption; } row2[] = {
            {2, "명          칭"}, {3, "규       격 "}, {4, "단위"}, {5, "단  가"},
            {6, "계 약 내 역"},   {8, "전회까지기성"}, {11, "금회기성부분"}, {14, "기성누계부분"}};
        for (const auto &c : row2) xl.Cells(2, c.column).setValue(QString::fromUtf8(c.caption));
        // The caption list begins at column B, hence the offset of 2: column 6 takes entry 4, the
        // first one that is not empty, and column 16 takes entry 14, the last.
        for (int c = 6; c <= 16; ++c) xl.Cells(3, c).setValue(l.captions.value(c - 2));
        for (int c = 2; c <= 16; ++c) xl.Cells(2, c).setHorizontalAlignment(xlCenter);
        xl.Range(QStringLiteral("B2"), QStringLiteral("P2")).interior().setColor(RGB(192, 192, 192));
        for (int c = 3; c <= 16; ++c) xl.Cells(3, c).setHorizontalAlignment(xlCenter);
        xl.Range(QStringLiteral("B3"), QStringLiteral("P2")).interior().setColor(RGB(192, 192, 192));
        Worksheet &sheet = xl.ActiveSheet();
        // Each caption of row 2 was put into the top left cell of its block, the one whose content
        // a merge keeps. Columns B to E merge downwards over both heading rows; the other blocks
        // span the columns of one group, such as H to J.
        for (const char *range : {"B2:B3", "C2:C3", "D2:D3", "E2:E3", "F2:G2", "H2:J2", "K2:M2", "N2:P2"})
            sheet.Range(QString::fromLatin1(range)).Merge();
        Borders right = xl.Cells(2, 16).borders().Item(xlRight);
        right.setWeight(xlHairline);
        right.setColor(0);
    }

    void itemSheetBody(int n, const QString &title, Dataset &ds)
    {
        const SheetLayout &l = ProgressItemLayout();
        ex.BaseStyle(n, l.titleRange, title);
        ex.ColumnWidths(l.widths);
        // One row more: the items start a row lower than under one header row.
        ex.GridFrame(l.lastColumn, l.lastColumnNo, ds.rowCount() + 1);
        itemHeader();
        ex.ShowExcel();
        int k = 1;
        // Starts at row 4, one lower than a work-type sheet, because of the second heading row.
        for (ds.first(); !ds.eof(); ds.next(), ++k) itemRow(ex, k + 3, ds);
    }

    // The item sheet of one work type; none without items, its number used
    // up all the same.
    void itemSheet(int a, std::optional<int> b, std::optional<int> s, const QString &number, const QString &name)
    {
        auto items = open(QStringLiteral("S"), a, b, s);
        if (!items->isEmpty()) {
            addSheet(number + kItemSuffix);
            itemSheetBody(sheetNo, number + u' ' + name, *items);
        }
        ++sheetNo;
    }

    // Adds the sheet even when the list has no rows, unlike itemSheet. The dataset is handed back
    // so that the branch below can walk the same rows again without a second read; the caller must
    // keep it until that walk is done.
    std::unique_ptr<Dataset> levelSheet(const QString &abfs, int a, std::optional<int> b, const QString &sheetName,
                                        const QString &title)
    {
        auto rows = open(abfs, a, b, std::nullopt);
        addSheet(sheetName);
        workTypeSheet(sheetNo, title, *rows);
        ++sheetNo;
        return rows;
    }

    void middleBranch(Dataset &middles, int a, const QString &nn)
    {
        // Codes select the rows below, while ODRF supplies the visible number, so a moved row
        // changes its sheet name but not its contents. Rows with another TAG, such as sums, stay
        // on the list's sheet and get none of their own.
        for (middles.first(); !middles.eof(); middles.next()) {
            if (!isTag(middles, u"B")) continue;
            const int b = middles.asInt(u"BCODE");
            const QString mm = two(middles.asInt(u"ODRF"));
            const QString name = middles.text(u"NOADD");
            if (middles.asInt(u"SUB") == 1) {
                auto smalls = levelSheet(QStringLiteral("F"), a, b, nn + mm + QStringLiteral("【소공종】"),
                                         nn + mm + u' ' + name);
                // The items of this small list get their sheets before the next middle row is
                // taken, which keeps a branch's sheets together.
                smallBranch(*smalls, a, b, nn, mm);
            } else {
                itemSheet(a, b, std::nullopt, nn + mm, name);
            }
        }
    }

    void smallBranch(Dataset &smalls, int a, int b, const QString &nn, const QString &mm)
    {
        for (smalls.first(); !smalls.eof(); smalls.next()) {
            if (!isTag(smalls, u"F")) continue;
            // The number joins the orders of the three levels: top 2, middle 1 and small 3 give
            // "020103".
            itemSheet(a, b, smalls.asInt(u"SCODE"), nn + mm + two(smalls.asInt(u"ODRF")), smalls.text(u"NOADD"));
        }
    }

    void topBranch(Dataset &tops)
    {
        for (tops.first(); !tops.eof(); tops.next()) {
            if (!isTag(tops, u"A")) continue;
            const int a = tops.asInt(u"ACODE");
            const QString nn = two(tops.asInt(u"ODRF"));
            const QString name = tops.text(u"NOADD");
            // A top row whose SUB is not 1 goes straight to its items, which are chosen by ACODE
            // alone.
            if (tops.asInt(u"SUB") != 1) {
                itemSheet(a, std::nullopt, std::nullopt, nn, name);
                continue;
            }
            auto middles = levelSheet(QStringLiteral("B"), a, std::nullopt, nn + QStringLiteral("【중공종】"),
                                      nn + u' ' + name);
            middleBranch(*middles, a, nn);
        }
    }

private:
    DatasetStore &store_;
};

bool listExport(DatasetStore &store, const QString &abfs, std::optional<int> a, std::optional<int> b,
                const QString &firstName, const QString &title,
                const std::function<void(ProgressRun &, Dataset &)> &below)
{
    return GuardedExport([&] {
        ProgressRun run(store);
        auto rows = run.open(abfs, a, b, std::nullopt);
        // An empty list returns false before Excel is started, so no empty workbook appears.
        if (rows->isEmpty()) return false;
        if (!run.ex.StartExcel()) return false;
        run.ex.BeginExport();
        run.pageSetup(1);
        run.ex.FirstSheet(firstName);
        run.workTypeSheet(1, title, *rows);
        run.sheetNo = 2;
        // Runs after the first sheet is complete. The callback gets the dataset that sheet was
        // written from and starts again at its first row.
        below(run, *rows);
        run.ex.FinishExport();
        return true;
    });
}

} // namespace

bool ExportProgressWorkbook(DatasetStore &store, const QString &projectName)
{
    return listExport(store, QStringLiteral("A"), std::nullopt, std::nullopt, QStringLiteral("【기성내역서집계】"),
                      QStringLiteral("공사명:") + projectName,
                      [](ProgressRun &run, Dataset &tops) { run.topBranch(tops); });
}

// lsNo and ljName only name the first sheet and its title. The sheets below are numbered from
// topOrder, which has to be the ODRF of the top row if they are to carry the same numbers as in
// the whole workbook.
bool ExportProgressMiddleList(DatasetStore &store, int acode, int topOrder, const QString &lsNo,
                              const QString &ljName)
{
    return listExport(store, QStringLiteral("B"), acode, std::nullopt, lsNo + QStringLiteral("【중공종】"),
                      lsNo + ljName,
                      [&](ProgressRun &run, Dataset &middles) { run.middleBranch(middles, acode, two(topOrder)); });
}

// Needs the orders of both levels above, since each item sheet's number begins with them.
bool ExportProgressSmallList(DatasetStore &store, int acode, int topOrder, int bcode, int middleOrder,
                             const QString &lsNo, const QString &ljName)
{
    return listExport(store, QStringLiteral("F"), acode, bcode, lsNo + QStringLiteral("【소공종】"), lsNo + ljName,
                      [&](ProgressRun &run, Dataset &smalls) {
                          run.smallBranch(smalls, acode, bcode, two(topOrder), two(middleOrder));
                      });
}

// Exports one item list without any sheets below it. All three codes are always tested here, a 0
// included, whereas the branches leave out the codes of lower levels.
bool ExportProgressItemSheet(DatasetStore &store, const progress::ItemScope &scope, const QString &lsNo,
                             const QString &ljName)
{
    return GuardedExport([&] {
        ProgressRun run(store);
        auto rows = run.open(QStringLiteral("S"), scope.acode, scope.bcode, scope.scode);
        if (rows->isEmpty()) return false;
        if (!run.ex.StartExcel()) return false;
        // Giving up here comes before BeginExport, so no row has been written yet.
        if (!run.ex.NameFirstSheet(lsNo + kItemSuffix)) return false;
        run.ex.BeginExport();
        run.pageSetup(1);
        run.itemSheetBody(1, lsNo + u'.' + ljName, *rows);
        run.ex.FinishExport();
        return true;
    });
}

} // namespace progress_export

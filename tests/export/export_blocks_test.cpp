/*
 * Tests the parts from which the workbook exports are built, without a database or a real desktop.
 * Fixed rows feed a dataset, and a recorder takes the place of the wait bar, the messages and the
 * program that opens the file. An export runs in a set order: start the application, hold the
 * dataset, name the first sheet, add and fill the others, finish. Results are read from the live
 * sheets or from the saved file. The Temp folder is shared between the tests, so each test that
 * starts the application clears it first.
 */
#include "dataset.h"
#include "firebird.h"
#include "export_blocks.h"
#include "money_text.h"
#include "xlsx_reader.h"

#include "test_support.h"
#include "user_message.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <map>

using namespace excel;

namespace {

// Serves fixed document rows to a dataset.
struct RowsStore : DatasetStore {
    // The query text and its parameters are ignored: rows come back in the order given here,
    // whatever the select says about sorting. What the filter tests see missing has therefore been
    // removed by the dataset and not by a query.
    QVector<QVector<QVariant>> rows;
    void select(const QString &, const QVariantList &, const std::function<void(const QVector<FieldDef> &)> &cols,
                const std::function<void(QVector<QVariant> &&)> &row) override
    {
        auto field = [](const char *name, FieldType type) {
            FieldDef f;
            f.name = QLatin1String(name);
            f.type = type;
            return f;
        };
        // The columns have to be announced before the first row, and their order is the order in
        // which row() lists its values.
        cols({field("ABFS", FieldType::FixedText), field("TAG", FieldType::FixedText),
              field("ACODE", FieldType::Integer), field("BCODE", FieldType::Integer),
              field("SCODE", FieldType::Integer)});
        // Each row is copied before it is moved out, so the stored rows survive and a dataset that
        // is closed and opened again gets them once more.
        for (QVector<QVariant> r : rows) row(std::move(r));
    }
    QVector<QByteArray> write(const QVector<StoreWrite> &) override { return {}; }
};

QVector<QVariant> row(const char *abfs, const char *tag, int a, int b = 0, int s = 0)
{
    // Codes left at 0 mean the level is not used: row("S", "S", 1, 2) is an item under middle 2
    // without a small level.
    return {QString::fromLatin1(abfs), QString::fromLatin1(tag), qint64(a), qint64(b), qint64(s)};
}

// A document table over `rows`, read by "select * ... order by ODRF".
struct Table {
    // Declared before the dataset, which keeps a pointer to it: members are destroyed in reverse
    // order, so the store outlives its user.
    RowsStore store;
    Dataset ds{QStringLiteral("TpSlst")};
    explicit Table(QVector<QVector<QVariant>> rows)
    {
        store.rows = std::move(rows);
        ds.setStore(&store);
        ds.setSelect(QStringLiteral("select * from NDTAIL order by ODRF"));
    }
};

// Records the desktop's side of an export.
struct Desktop {
    // The hooks read this and `opens` at the moment they are called, so a test may change either
    // one after creating the Desktop.
    bool printer = true;
    QStringList events;
    QStringList messages;
    QList<MsgKind> kinds;
    QStringList opened;
    bool opens = true;
    // What was installed before; the destructor puts it back so that one test's recorder cannot be
    // called in the next one. The handlers capture `this`, so a Desktop has to be declared before
    // the export that calls them.
    ExportHooks oldHooks;
    MessageHandler oldMessages;
    Application::Opener oldOpener;

    Desktop()
    {
        ExportHooks h;
        h.printerInstalled = [this] { return printer; };
        h.showWaitBar = [this](int color, const QString &text) {
            events << QStringLiteral("wait %1 %2").arg(color).arg(text);
        };
        h.hideWait = [this] { events << QStringLiteral("hide"); };
        oldHooks = SetExportHooks(h);
        oldMessages = SetMessageHandler([this](MsgKind kind, const QString &text, const QString &) {
            messages << text;
            kinds << kind;
            return true;
        });
        oldOpener = Application::SetDesktopOpener([this](const QString &p) {
            // The path is recorded before the answer is given, so a failed opening is counted in
            // `opened` as well.
            opened << p;
            return opens;
        });
    }
    ~Desktop()
    {
        SetExportHooks(oldHooks);
        SetMessageHandler(oldMessages);
        Application::SetDesktopOpener(oldOpener);
    }
};

// The work-type sheet layout of the BOQ workbook.
SheetLayout workTypeLayout()
{
    SheetLayout l;
    l.lastColumn = QStringLiteral("J");
    l.lastColumnNo = 10;
    l.titleRange = QStringLiteral("B1:I1");
    l.widths = {1, 3, 30, 4, 4, 12, 12, 12, 13, 15};
    l.captions = QStringList{" No", "공        종        명", "수  량", "단 위", "자   재    비",
                             "노   무    비", "경         비", "계", "비       고"};
    return l;
}

void resetTemp()
{
    // Temp can also be a plain file, which one test below creates to block the folder. If that
    // test was interrupted the file is still there and has to go before a folder can be made. On a
    // folder the first call simply fails.
    QFile::remove(testing_support::programFolder() + "Temp");
    QDir(testing_support::programFolder() + "Temp").removeRecursively();
}

} // namespace

TEST(ExportTexts, AmountsAndQuantities)
{
    // Amounts are padded on the left to 13 characters and lose their fraction, so 1234567.9 is
    // four spaces and "1,234,567". Zero gives an empty text. Quantities are neither padded nor
    // cut. The leading apostrophe marks a cell entry as text and does not show up in the cell.
    EXPECT_EQ(AmountText(0), "");
    EXPECT_EQ(AmountText(1234567.9), "    1,234,567");
    EXPECT_EQ(AmountText(-1234), "       -1,234");
    EXPECT_EQ(AmountText(12), "           12");
    EXPECT_EQ(QuantityText(0), "");
    EXPECT_EQ(QuantityText(12.5), "12.5");
    EXPECT_EQ(QuantityText(3), "3");
    EXPECT_EQ(WorkTypeNameText("=토공사"), "' =토공사");
    EXPECT_EQ(SpecText("2020-03"), "'2020-03");
    EXPECT_EQ(WorkTypeUnitText("식"), " 식");
}

// The amount text is worked out from the units: it must read as the
// program's number text does, at the rounding edges and the range's ends.
TEST(ExportTexts, AmountTextReadsAsTheNumberText)
{
    // The fixed values sit on both sides of points where the result could tip, and at both ends of
    // the range, where negating or adding in the units could overflow.
    std::vector<int64_t> raws{1, -1, 49, 50, -49, -50, 99, 5000, -5000, 9949, 9950, -9950, 9'999'999, 10'000'000,
                              -10'000'049, 123'456'789'012, Money::max().raw(), Money::min().raw(),
                              Money::max().raw() - 49, Money::min().raw() + 50};
    // A spread of magnitudes and signs, the same every run.
    uint64_t x = 0x9e3779b97f4a7c15ULL;
    for (int i = 0; i < 20000; ++i) {
        // A xorshift generator with a fixed seed, so a failing value turns up again in the next
        // run. The seed must not be 0, since such a generator never leaves zero.
        x ^= x << 13;
        x ^= x >> 7;
        x ^= x << 17;
        // The limit runs through the powers of two from 2^4 to 2^51, so small amounts are tried as
        // often as large ones. Odd turns give the negative values.
        const int64_t limit = int64_t(1) << (4 + i % 48);
        const int64_t v = int64_t(x % uint64_t(limit));
        raws.push_back(i % 2 ? -v : v);
    }
    for (int64_t raw : raws) {
        const Money m = Money::fromRaw(raw);
        // Zero follows a rule of its own, the empty text, and is left out of the comparison.
        if (m == Money()) continue;
        ASSERT_EQ(AmountText(m), NumStr(1, 16, m)) << raw;
    }
}

TEST(ExportLevels, FilterNarrowsToTheScopeAndIsRemovedAfterTheSheet)
{
    Table t({row("A", "A", 1), row("S", "S", 1), row("S", "M", 1), row("S", "S", 2), row("S", "S", 1, 2),
             row("S", "S", 1, 2, 4), row("B", "B", 1, 2)});
    Dataset &ds = t.ds;
    // A level left as nullopt does not narrow the filter. For top code 1 that keeps the items (1),
    // (1, 2) and (1, 2, 4), three rows. The "M" row, the item of top 2 and the rows of levels A
    // and B fall out.
    LevelScope items{QStringLiteral("S"), true, 1, std::nullopt, std::nullopt};
    LevelFilter(ds, items);
    EXPECT_TRUE(ds.isOpen());
    EXPECT_EQ(ds.rowCount(), 3) << "labour-count rows and other work types left out";
    EXPECT_EQ(ds.recNo(), 0);
    // Ending the filter also closes the dataset, so the next LevelFilter starts from a fresh read
    // with no condition left over from the previous sheet.
    EndLevelFilter(ds);
    EXPECT_FALSE(ds.isOpen());
    EXPECT_FALSE(ds.isFiltered());

    LevelFilter(ds, LevelScope{QStringLiteral("S"), true, 1, 2, 4});
    EXPECT_EQ(ds.rowCount(), 1);
    EndLevelFilter(ds);
    LevelFilter(ds, LevelScope{QStringLiteral("B"), false, 1, std::nullopt, std::nullopt});
    EXPECT_EQ(ds.rowCount(), 1);
    EndLevelFilter(ds);
    LevelFilter(ds, LevelScope{QStringLiteral("F"), false, 9, std::nullopt, std::nullopt});
    EXPECT_TRUE(ds.isEmpty()) << "an item sheet without rows is not written";
}

TEST(ExportGrid, GridReachesTheEndOfThePrintedPage)
{
    // A page is 28 rows, two of them title and captions. 26 list rows fill it exactly, the 27th
    // opens a second page up to 56, and 54 + 2 = 56 is again an exact fit before 55 needs row 84.
    // No rows at all still give one page.
    const struct {
        int rows, lastRow;
    } cases[] = {{0, 28}, {1, 28}, {26, 28}, {27, 56}, {54, 56}, {55, 84}};
    resetTemp();
    Desktop desk;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.rows);
        ExcelExport ex;
        ASSERT_TRUE(ex.StartExcel());
        ex.SheetBody(1, workTypeLayout(), QStringLiteral("공사명:"), c.rows);
        const Worksheet &s = ex.xl().ActiveSheet();
        const CellFormat corner = s.cellFormat(c.lastRow, 10);
        EXPECT_EQ(corner.borders[EdgeBottom].color, 0);
        EXPECT_EQ(corner.borders[EdgeBottom].weight, xlHairline);
        // The left side line is read as the right edge of column A, which lies outside the table.
        EXPECT_EQ(s.cellFormat(c.lastRow, 1).borders[EdgeRight].color, 0);
        // Outside the grid the lines are white, not absent, so colour tells the two areas apart
        // here.
        EXPECT_EQ(s.cellFormat(c.lastRow + 1, 5).borders[EdgeBottom].color, RGB(255, 255, 255));
        EXPECT_EQ(s.cellFormat(c.lastRow + 1, 1).borders[EdgeRight].color, RGB(255, 255, 255));
        EXPECT_EQ(s.cellFormat(c.lastRow, 11).borders[EdgeLeft].color, 0) << "right side line";
        EXPECT_EQ(s.cellFormat(1, 5).borders[EdgeBottom].color, 0) << "title underline";
        EXPECT_EQ(s.cellFormat(1, 5).borders[EdgeTop].color, RGB(255, 255, 255));
    }
}

TEST(ExportCells, SuppliedMaterialIsCentredAndZeroLeftEmpty)
{
    resetTemp();
    Desktop desk;
    ExcelExport ex;
    ASSERT_TRUE(ex.StartExcel());
    // Three kinds of text go through the same call. One that is not a number is written centred; a
    // padded zero leaves the cell uncreated; "1,250" is stored as the number 1250 without any
    // alignment of its own.
    ex.SuppliedCell(3, 7, QStringLiteral("지   급     "));
    ex.SuppliedCell(4, 7, QStringLiteral("            0"));
    ex.SuppliedCell(5, 7, QStringLiteral("        1,250"));
    ex.PutText(6, 7, QString());
    const Worksheet &s = ex.xl().ActiveSheet();
    EXPECT_EQ(s.cellValue(3, 7).text, "지   급     ");
    EXPECT_EQ(s.cellFormat(3, 7).horizontalAlignment, xlCenter);
    EXPECT_FALSE(s.hasCell(4, 7));
    EXPECT_FALSE(s.hasCell(6, 7));
    EXPECT_EQ(s.cellValue(5, 7).number, 1250);
    EXPECT_FALSE(s.cellFormat(5, 7).horizontalAlignment.has_value());
}

// A whole run from start to opened file, once with and once without a printer. The printer may
// change the page set-up and nothing else.
TEST(ExportRun, TwoSheetExportLeavesItsWorkbookOpen)
{
    for (bool printer : {true, false}) {
        SCOPED_TRACE(printer);
        resetTemp();
        Desktop desk;
        desk.printer = printer;
        Table t({row("A", "A", 1), row("A", "A", 2)});
        Dataset &top = t.ds;
        top.open();
        // Puts the dataset on its second row, so that both the move to the first row for the walk
        // and the return afterwards can be seen.
        top.setRecNo(1);

        ExcelExport ex;
        ASSERT_TRUE(ex.StartExcel());
        ex.BeginExport(HoldDataset(top, [&](bool on) { desk.events << (on ? "enable" : "disable"); }));
        EXPECT_EQ(top.recNo(), 0) << "walked from its first row";
        ex.FirstSheet(QStringLiteral("【내역서집계】"));
        ex.SheetBody(1, workTypeLayout(), QStringLiteral("공사명:본관"), 2);
        // The cells are filled after the application has been shown, and they still have to reach
        // the saved file.
        ex.ShowExcel();
        ex.PutText(3, 2, QStringLiteral("1"));
        ex.PutText(3, 3, WorkTypeNameText(QStringLiteral("가설공사")));
        ex.PutText(3, 6, AmountText(1500000));
        ex.PutText(3, 7, AmountText(0));
        int sheetNo = 2;
        for (const char *name : {"01내역서", "02【중공종】", "0201내역서"}) {
            ex.AddSheet(sheetNo, QString::fromUtf8(name));
            // With 27 rows each added sheet spills over to a second page, which is checked below
            // at row 56.
            ex.SheetBody(sheetNo, workTypeLayout(), QString::fromUtf8(name), 27);
            ex.PutText(3, 2, QStringLiteral("명칭"));
            ++sheetNo;
        }
        ex.FinishExport();
        EXPECT_EQ(top.recNo(), 1) << "back at its row";
        // The order matters: the wait bar is up before the view is disabled and goes away after
        // the view is enabled again.
        EXPECT_EQ(desk.events, (QStringList{"wait 8388608 자료를 엑셀파일로 전송 중입니다. 잠시만...",
                                            "disable", "enable", "hide"}));
        ASSERT_EQ(desk.opened.size(), 1);
        EXPECT_TRUE(desk.messages.isEmpty());

        const xlsx_test::Workbook book = xlsx_test::Read(desk.opened[0]);
        EXPECT_EQ(book.sheetNames(),
                  (QStringList{"【내역서집계】", "01내역서", "02【중공종】", "0201내역서", "Sheet3"}));
        const xlsx_test::Sheet &s1 = book.sheet("【내역서집계】");
        EXPECT_TRUE(s1.active) << "sheet 1 shown";
        EXPECT_EQ(s1.cells["B1"].text, "공사명:본관");
        EXPECT_EQ(s1.merges, QVector<QString>{"B1:I1"});
        EXPECT_EQ(s1.cells["C2"].text, "공        종        명");
        EXPECT_EQ(s1.cells["C3"].text, " 가설공사");
        // The padded text "    1,500,000" is stored as a number, so neither spaces nor commas
        // remain.
        EXPECT_EQ(s1.cells["F3"].text, "1500000");
        EXPECT_TRUE(s1.cells["G3"].text.isEmpty()) << "a zero amount leaves its cell empty";
        EXPECT_EQ(book.styleAt(s1, "J2").fillRgb, "FFC0C0C0");
        EXPECT_EQ(book.styleAt(s1, "J2").horizontal, "center");
        EXPECT_EQ(book.styleAt(s1, "J28").bottom.style, "hair");
        EXPECT_NE(book.styleAt(s1, "J29").bottom.style, "hair");
        EXPECT_NEAR(s1.widths[3], 30.71, 0.01);
        const xlsx_test::Sheet &s4 = book.sheet("0201내역서");
        EXPECT_EQ(book.styleAt(s4, "J56").bottom.style, "hair");
        EXPECT_EQ(s4.cells["B3"].text, "명칭");
        // The four sheets that were written; the default sheet left over gets no page set-up in
        // either case.
        for (const QString &name : book.sheetNames().mid(0, 4)) {
            SCOPED_TRACE(name.toStdString());
            EXPECT_EQ(book.sheet(name).orientation, printer ? "landscape" : "");
        }
        EXPECT_EQ(book.sheet("Sheet3").orientation, "");
    }
}

TEST(ExportRun, OrderNumbersThatRunTogetherStillGetSheetsOfTheirOwn)
{
    resetTemp();
    Desktop desk;
    ExcelExport ex;
    ASSERT_TRUE(ex.StartExcel());
    ex.FirstSheet(QStringLiteral("【내역서집계】"));
    // Top work type 10 with middle 111, and top work type 101 with middle 11.
    ex.AddSheet(2, QStringLiteral("10111내역서"));
    // A workbook cannot hold two sheets of one name, so a repeated name gets a counter that starts
    // at (2) and goes on to (3), instead of stopping the export.
    ex.AddSheet(3, QStringLiteral("10111내역서"));
    ex.AddSheet(4, QStringLiteral("10111내역서"));
    Workbook &wb = ex.xl().Workbooks(1);
    EXPECT_EQ(wb.Worksheets(2).name(), "10111내역서");
    EXPECT_EQ(wb.Worksheets(3).name(), "10111내역서 (2)");
    EXPECT_EQ(wb.Worksheets(4).name(), "10111내역서 (3)");
    EXPECT_EQ(wb.Worksheets(5).name(), "Sheet3");
}

TEST(ExportRun, NoApplicationNoWorkbookAndNothingElse)
{
    resetTemp();
    // A file where the Temp folder should be keeps the folder from being created, which makes the
    // start fail.
    QFile blocker(testing_support::programFolder() + "Temp");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    Desktop desk;
    {
        // The inner block destroys the export before the checks, so they also cover its
        // destructor: after a failed start it must not hide a wait bar that was never shown.
        ExcelExport ex;
        EXPECT_FALSE(ex.StartExcel());
    }
    EXPECT_EQ(desk.messages, QStringList{"Excel 프로그램을 실행할 수 없습니다."});
    EXPECT_EQ(desk.kinds, QList<MsgKind>{MsgKind::Info});
    EXPECT_TRUE(desk.events.isEmpty());
    EXPECT_TRUE(desk.opened.isEmpty());
    QFile::remove(blocker.fileName());
}

TEST(ExportRun, AnExportStoppedByAnErrorGivesTheDocumentWindowBack)
{
    resetTemp();
    Desktop desk;
    Table t({row("A", "A", 10), row("A", "A", 101)});
    Dataset &top = t.ds;
    top.open();
    top.setRecNo(1);
    {
        // The export leaves this block without FinishExport(), so its destructor alone has to give
        // the dataset its row back, hide the wait bar and leave no file in Temp.
        ExcelExport ex;
        ASSERT_TRUE(ex.StartExcel());
        ex.BeginExport(HoldDataset(top));
        ex.FirstSheet(QStringLiteral("【내역서집계】"));
        ex.AddSheet(2, QStringLiteral("01내역서"));
        // A slash is not allowed in a sheet name, so this fails halfway, with two sheets already
        // named.
        EXPECT_THROW(ex.AddSheet(3, QStringLiteral("01/02내역서")), ExcelError);
    }
    EXPECT_EQ(top.recNo(), 1);
    EXPECT_EQ(desk.events.last(), "hide");
    EXPECT_TRUE(desk.opened.isEmpty()) << "an unfinished workbook is not shown";
    EXPECT_TRUE(QDir(testing_support::programFolder() + "Temp").entryList(QDir::Files).isEmpty());
}

TEST(ExportRun, AFailureIsToldOnceUnderTheWorkItStopped)
{
    const QString stopped = QStringLiteral("엑셀 전송을 마치지 못했습니다.\n");
    const QString dbFailed = QStringLiteral("데이타베이스 작업에 실패했습니다.");
    // `run` is the part of an export between naming the first sheet and finishing. It can throw,
    // return false to stop quietly, or return true to go on. `kind` is compared only where `told`
    // is not empty.
    struct Case {
        const char *what;
        std::function<bool(ExcelExport &)> run;
        bool exported;
        QString told;   // empty: nothing told
        MsgKind kind;
    };
    const Case cases[] = {
        {"a sheet name the application refuses",
         [](ExcelExport &ex) {
             ex.AddSheet(2, QStringLiteral("01/02내역서"));
             return true;
         },
         false, stopped + QStringLiteral("시트 이름으로 쓸 수 없습니다: 01/02내역서"), MsgKind::Warning},
        {"an engine error while reading the rows",
         [](ExcelExport &) -> bool { throw db::Error(QStringLiteral("deadlock\nupdate conflicts with concurrent update")); },
         false, stopped + dbFailed, MsgKind::Warning},
        {"a dataset that cannot be read",
         [](ExcelExport &) -> bool { throw DatasetError(QStringLiteral("connection shutdown")); }, false,
         stopped + dbFailed, MsgKind::Warning},
        {"a first sheet the application will not name",
         [](ExcelExport &ex) { return ex.NameFirstSheet(QStringLiteral("[01]")); }, false,
         QStringLiteral("Excel 프로그램을 실행할 수 없습니다."), MsgKind::Info},
        {"an empty list, stopped by the export itself", [](ExcelExport &) { return false; }, false, {},
         MsgKind::Warning},
        {"a finished export", [](ExcelExport &) { return true; }, true, {}, MsgKind::Warning},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        resetTemp();
        Desktop desk;
        // The export lives inside the callable, so an exception from c.run() destroys it on the
        // way out, and the guard turns that exception into one message and the result false.
        const bool exported = GuardedExport([&] {
            ExcelExport ex;
            if (!ex.StartExcel()) return false;
            ex.FirstSheet(QStringLiteral("【내역서집계】"));
            if (!c.run(ex)) return false;
            ex.FinishExport();
            return true;
        });
        EXPECT_EQ(exported, c.exported);
        EXPECT_EQ(desk.messages, c.told.isEmpty() ? QStringList() : QStringList{c.told});
        if (!c.told.isEmpty()) {
            EXPECT_EQ(desk.kinds, QList<MsgKind>{c.kind});
        }
        // Just the finished case may hand a file to the desktop; a stopped one opens nothing.
        EXPECT_EQ(desk.opened.size(), c.exported ? 1 : 0);
    }
}

// Here the workbook itself is complete and only showing it fails. Unlike a stopped export the file
// stays on disk, and the message has to give its path, written with the platform's separators, so
// the user can copy it.
TEST(ExportRun, AWorkbookNoProgramOpensIsToldOnceAndKeptForTheUser)
{
    resetTemp();
    Desktop desk;
    desk.opens = false;
    ExcelExport ex;
    ASSERT_TRUE(ex.StartExcel());
    ex.FirstSheet(QStringLiteral("【내역서집계】"));
    ex.FinishExport();
    ASSERT_EQ(desk.opened.size(), 1);
    EXPECT_EQ(desk.messages,
              QStringList{QStringLiteral("엑셀 파일을 열 수 없습니다.\n통합 문서를 보여 줄 프로그램을 찾지 못했습니다.\n"
                                         "파일은 다음 위치에 저장되어 있습니다:\n%1\n"
                                         "프로그램을 다시 시작하면 지워지므로 필요하면 다른 곳에 복사해 두십시오.")
                              .arg(QDir::toNativeSeparators(desk.opened[0]))});
    EXPECT_EQ(desk.kinds, QList<MsgKind>{MsgKind::Warning});
    EXPECT_TRUE(QFile::exists(desk.opened[0]));
}

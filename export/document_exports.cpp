#include "document_exports.h"

#include "dataset.h"
#include "export_blocks.h"
#include "money_text.h"
#include "text_helpers.h"
#include "user_message.h"
#include "work_module.h"

#include <map>
#include <memory>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

using namespace excel;

// ---- layouts ------------------------------------------------------------------

const SheetLayout &WorkTypeLayout()
{
    static const SheetLayout l{QStringLiteral("J"), 10, QStringLiteral("B1:I1"),
                               {1, 3, 30, 4, 4, 12, 12, 12, 13, 15},
                               {QStringLiteral(" No"), QStringLiteral("공        종        명"),
                                QStringLiteral("수  량"), QStringLiteral("단 위"), QStringLiteral("자   재    비"),
                                QStringLiteral("노   무    비"), QStringLiteral("경         비"),
                                QStringLiteral("계"), QStringLiteral("비       고")}};
    return l;
}

const SheetLayout &ItemLayout()
{
    static const SheetLayout l{QStringLiteral("M"), 13, QStringLiteral("B1:M1"),
                               {1, 20, 13, 3, 5, 7, 8, 7, 8, 7, 8, 8, 9},
                               {QStringLiteral("명          칭"), QStringLiteral("규       격 "),
                                QStringLiteral("단 위"), QStringLiteral("수  량"), QStringLiteral("자재단가"),
                                QStringLiteral("자재금액"), QStringLiteral("노무단가"), QStringLiteral("노무금액"),
                                QStringLiteral("경비단가"), QStringLiteral("경비금액"), QStringLiteral("계"),
                                QStringLiteral("비    고")}};
    return l;
}

const SheetLayout &ChangeWorkTypeLayout()
{
    static const SheetLayout l{QStringLiteral("K"), 11, QStringLiteral("B1:J1"),
                               {1, 3, 28, 4, 4, 4, 12, 12, 12, 12, 13},
                               {QStringLiteral(" No"), QStringLiteral("공        종        명"),
                                QStringLiteral("수 량"), QStringLiteral("단 위"), QStringLiteral("구 분"),
                                QStringLiteral("자   재    비"), QStringLiteral("노   무    비"),
                                QStringLiteral("경         비"), QStringLiteral("계"),
                                QStringLiteral("비       고")}};
    return l;
}

const SheetLayout &ChangeItemLayout()
{
    static const SheetLayout l{QStringLiteral("N"), 14, QStringLiteral("B1:N1"),
                               {1, 19, 12, 3, 3, 5, 7, 8, 7, 8, 7, 8, 8, 7},
                               {QStringLiteral("명          칭"), QStringLiteral("규       격 "),
                                QStringLiteral("단 위"), QStringLiteral("구 분"), QStringLiteral("수  량"),
                                QStringLiteral("자재단가"), QStringLiteral("자재금액"), QStringLiteral("노무단가"),
                                QStringLiteral("노무금액"), QStringLiteral("경비단가"), QStringLiteral("경비금액"),
                                QStringLiteral("계"), QStringLiteral("비    고")}};
    return l;
}

namespace {

enum class Doc { Boq, Change };

// The shown text of a calculated field of the current row.
QString shown(const Dataset &ds, QStringView field)
{
    return ds.displayText(ds.recNo(), ds.requireField(field));
}

// A calculated difference text, left out when it reads zero.
QString differenceText(const Dataset &ds, QStringView field)
{
    const QString t = shown(ds, field);
    return DelSpace(t) == u"0" ? QString() : t;
}

QString two(int order) { return LPadStr(u'0', QString::number(order), 2); }

bool isTag(const Dataset &ds, QStringView tag) { return ds.text(u"TAG").trimmed() == tag; }
bool hasSubLevels(const Dataset &ds) { return ds.asInt(u"SUB") == 1; }

// ---- data rows ------------------------------------------------------------------

void workTypeRow(ExcelExport &ex, int r, const Dataset &ds)
{
    ex.PutText(r, 2, QString::number(ds.asInt(u"ODRF")));
    ex.PutText(r, 3, WorkTypeNameText(ds.text(u"NOADD")));
    ex.PutText(r, 4, QuantityText(ds.asDouble(u"INO")));
    ex.PutText(r, 5, WorkTypeUnitText(ds.text(u"UNIT")));
    ex.PutText(r, 6, AmountText(ds.asDouble(u"PCST12")));
    ex.PutText(r, 7, AmountText(ds.asDouble(u"LCST12")));
    ex.PutText(r, 8, AmountText(ds.asDouble(u"SCST12")));
    ex.PutText(r, 9, AmountText(ds.asDouble(u"CSTTAL")));
    ex.PutText(r, 10, ds.text(u"ETC"));
}

void itemRow(ExcelExport &ex, int r, const Dataset &ds)
{
    ex.PutText(r, 2, ds.text(u"NAME"));
    ex.PutText(r, 3, SpecText(ds.text(u"STAN")));
    ex.PutText(r, 4, ds.text(u"UNIT"));
    ex.PutText(r, 5, QuantityText(ds.asDouble(u"INO")));
    ex.PutText(r, 6, AmountText(ds.asDouble(u"PCST11")));
    ex.SuppliedCell(r, 7, shown(ds, u"PCST22"));
    ex.PutText(r, 8, AmountText(ds.asDouble(u"LCST11")));
    ex.PutText(r, 9, AmountText(ds.asMoney(u"LCST22")));
    ex.PutText(r, 10, AmountText(ds.asDouble(u"SCST11")));
    ex.PutText(r, 11, AmountText(ds.asMoney(u"SCST22")));
    ex.PutText(r, 12, AmountText(ds.asMoney(u"TCST32")));
    ex.PutText(r, 13, DelChar(u'-', ds.text(u"ETC")));
}

// Three lines of a change-BOQ work type: before, after, difference. The
// first sheet of an export shows the differences as the list shows them;
// the sheets below it as amount texts.
void changeWorkTypeBlock(ExcelExport &ex, int r, const Dataset &ds, bool listDifferences)
{
    static const struct { const char16_t *before, *after, *shown; } amounts[] = {
        {u"PCST12", u"PCTC12", u"mPST12"}, {u"LCST12", u"LCTC12", u"mLST12"},
        {u"SCST12", u"SCTC12", u"mSST12"}, {u"CSTTAL", u"CTCTAL", u"mCTTAL"}};
    ex.PutText(r, 6, QStringLiteral(" 당초"));
    for (int i = 0; i < 4; ++i) ex.PutText(r, 7 + i, AmountText(ds.asDouble(amounts[i].before)));
    ex.PutText(r + 1, 2, QString::number(ds.asInt(u"ODRF")));
    ex.PutText(r + 1, 3, WorkTypeNameText(ds.text(u"NOADD")));
    ex.PutText(r + 1, 4, QuantityText(ds.asDouble(u"INO")));
    ex.PutText(r + 1, 5, WorkTypeUnitText(ds.text(u"UNIT")));
    ex.PutText(r + 1, 6, QStringLiteral(" 변경"));
    for (int i = 0; i < 4; ++i) ex.PutText(r + 1, 7 + i, AmountText(ds.asDouble(amounts[i].after)));
    ex.PutText(r + 1, 11, ds.text(u"ETC"));
    ex.PutText(r + 2, 6, QStringLiteral(" 증감"));
    for (int i = 0; i < 4; ++i) {
        const auto &a = amounts[i];
        ex.PutText(r + 2, 7 + i,
                   listDifferences ? differenceText(ds, a.shown)
                                   : AmountText(ds.asMoney(a.after) - ds.asMoney(a.before)));
    }
}

void changeItemBlock(ExcelExport &ex, int r, const Dataset &ds)
{
    ex.PutText(r, 5, QStringLiteral("당초"));
    ex.PutText(r, 6, QuantityText(ds.asDouble(u"INO")));
    ex.PutText(r, 7, AmountText(ds.asDouble(u"PCST11")));
    ex.SuppliedCell(r, 8, shown(ds, u"PCST22"));
    ex.PutText(r, 9, AmountText(ds.asDouble(u"LCST11")));
    ex.PutText(r, 10, AmountText(ds.asMoney(u"LCST22")));
    ex.PutText(r, 11, AmountText(ds.asDouble(u"SCST11")));
    ex.PutText(r, 12, AmountText(ds.asMoney(u"SCST22")));
    ex.PutText(r, 13, AmountText(ds.asMoney(u"TCST32")));

    ex.PutText(r + 1, 2, ds.text(u"NAME"));
    ex.PutText(r + 1, 3, SpecText(ds.text(u"STAN")));
    ex.PutText(r + 1, 4, ds.text(u"UNIT"));
    ex.PutText(r + 1, 5, QStringLiteral("변경"));
    ex.PutText(r + 1, 6, QuantityText(ds.asDouble(u"CNO")));
    ex.PutText(r + 1, 7, AmountText(ds.asDouble(u"PCTC11")));
    ex.SuppliedCell(r + 1, 8, shown(ds, u"PCTC22"));
    ex.PutText(r + 1, 9, AmountText(ds.asDouble(u"LCTC11")));
    ex.PutText(r + 1, 10, AmountText(ds.asMoney(u"LCTC22")));
    ex.PutText(r + 1, 11, AmountText(ds.asDouble(u"SCTC11")));
    ex.PutText(r + 1, 12, AmountText(ds.asMoney(u"SCTC22")));
    ex.PutText(r + 1, 13, AmountText(ds.asMoney(u"TCSC32")));
    ex.PutText(r + 1, 14, ds.text(u"ETC"));

    ex.PutText(r + 2, 5, QStringLiteral("증감"));
    ex.PutText(r + 2, 6, differenceText(ds, u"mNo"));
    ex.PutText(r + 2, 8, differenceText(ds, u"mPST12"));
    ex.PutText(r + 2, 10, differenceText(ds, u"mLST12"));
    ex.PutText(r + 2, 12, differenceText(ds, u"mSST12"));
    ex.PutText(r + 2, 13, differenceText(ds, u"mCTTAL"));
}

// The grid of a change sheet: the value columns fully ruled; the
// identifying columns (B to `ident`) and the remark column framed per
// three-line block.
void ChangeGridFrame(ExcelExport &ex, const SheetLayout &layout, const QString &ident, int rows)
{
    Application &xl = ex.xl();
    const QString x = layout.lastColumn;
    const int last = 3 * rows + 2;
    const QString n = QString::number(last);
    auto hair = [](Borders b) { b.setLine({}, xlHairline, 0); };
    xl.Range(QStringLiteral("B2"), x + n).Cells().borders().setLine(xlContinuous, xlHairline, 0);
    hair(xl.Range(QStringLiteral("B1"), x + u'1').borders().Item(xlBottom));
    hair(xl.Range(QStringLiteral("B1"), x + n).borders().Item(xlBottom));
    if (rows > 0) {
        // Without rows these ranges would reach back into the header row.
        xl.Range(QStringLiteral("B3"), ident + n).Cells().borders().setColor(RGB(255, 255, 255));
        xl.Range(x + u'3', x + n).Cells().borders().setColor(RGB(255, 255, 255));
        for (int k = 1; k <= rows; ++k) {
            const QString s = QString::number(3 * k + 2);
            xl.Range(QStringLiteral("B") + s, ident + s).borders().Item(xlBottom).setColor(0);
            xl.Range(x + s, x + s).borders().Item(xlBottom).setColor(0);
        }
    }
    hair(xl.Range(QStringLiteral("B") + n, x + n).borders().Item(xlBottom));
    // Right sides down the first, the identifying and the last columns, one
    // change per column; each changes other sides, so their order is free.
    const bool items = layout.lastColumnNo == 14;
    auto rightSides = [&](int c) {
        const QString column = ColumnLetters(c);
        return xl.Range(column + u'2', column + n).borders().Item(xlRight);
    };
    hair(rightSides(1));
    for (int c : {2, 3, 4}) rightSides(c).setColor(0);
    if (items) {
        rightSides(13).setColor(0);
        rightSides(14).setColor(0);
    } else {
        rightSides(11).setColor(0);
    }
}

// ---- one export -------------------------------------------------------------------

// A workbook makes and frees millions of small blocks and, in the engine,
// large ones for every sheet's sort: left to itself the C library hands the
// top of its heap back to the system and takes it again thousands of times,
// each return a flush of the processor's address cache that costs more than
// the work it frees. The heap is kept for the export and trimmed at its end.
class HeapKept {
public:
    HeapKept()
    {
#if defined(__GLIBC__)
        mallopt(M_TRIM_THRESHOLD, 512 << 20);
        mallopt(M_TOP_PAD, 16 << 20);
        mallopt(M_MMAP_THRESHOLD, 16 << 20);
#endif
    }
    ~HeapKept()
    {
#if defined(__GLIBC__)
        // The library's starting values.
        mallopt(M_MMAP_THRESHOLD, 128 << 10);
        mallopt(M_TOP_PAD, 128 << 10);
        mallopt(M_TRIM_THRESHOLD, 128 << 10);
        malloc_trim(0);
#endif
    }
    HeapKept(const HeapKept &) = delete;
    HeapKept &operator=(const HeapKept &) = delete;
};

class DocumentRun {
public:
    DocumentRun(TdMf &dm, Doc doc) : dm_(dm), doc_(doc), reads_(dm.store()) {}

    HeapKept heap;   // first made, last gone: it spans the writing of the file
    ExcelExport ex;
    int sheetNo = 2;

    QString itemSuffix() const
    {
        return doc_ == Doc::Boq ? QStringLiteral("내역서") : QStringLiteral("변경내역서");
    }

    // The rows of one scope, in list order, with the calculated columns
    // their sheet shows.
    std::unique_ptr<Dataset> open(const LevelScope &scope) { return read(scope, QStringLiteral("ODRF")); }

    // Item sheets are read a whole top work type at a time (a middle one
    // for a small list's export, `batchByMiddle`): one statement instead of
    // one per sheet.
    bool batchByMiddle = false;

    // Body and rows of a work-type sheet.
    void workTypeSheet(int n, const QString &title, Dataset &ds, bool listDifferences)
    {
        if (doc_ == Doc::Boq) {
            ex.SheetBody(n, WorkTypeLayout(), title, ds.rowCount());
        } else {
            const SheetLayout &l = ChangeWorkTypeLayout();
            ex.BaseStyle(n, l.titleRange, title);
            ex.ColumnWidths(l.widths);
            ChangeGridFrame(ex, l, QStringLiteral("E"), ds.rowCount());
            ex.HeaderRow(l.lastColumn, l.lastColumnNo, l.captions);
        }
        ex.ShowExcel();
        int k = 1;
        for (ds.first(); !ds.eof(); ds.next(), ++k) {
            if (doc_ == Doc::Boq)
                workTypeRow(ex, k + 2, ds);
            else
                changeWorkTypeBlock(ex, 3 * k, ds, listDifferences);
        }
    }

    void itemSheetBody(int n, const QString &title, Dataset &ds)
    {
        if (doc_ == Doc::Boq) {
            ex.SheetBody(n, ItemLayout(), title, ds.rowCount());
        } else {
            const SheetLayout &l = ChangeItemLayout();
            ex.BaseStyle(n, l.titleRange, title);
            ex.ColumnWidths(l.widths);
            ChangeGridFrame(ex, l, QStringLiteral("D"), ds.rowCount());
            ex.HeaderRow(l.lastColumn, l.lastColumnNo, l.captions);
        }
        ex.ShowExcel();
        int k = 1;
        for (ds.first(); !ds.eof(); ds.next(), ++k) {
            if (doc_ == Doc::Boq)
                itemRow(ex, k + 2, ds);
            else
                changeItemBlock(ex, 3 * k, ds);
        }
    }

    // The item sheet of one work type; none (and no sheet number) without items.
    void itemSheet(const LevelScope &scope, const QString &number, const QString &name)
    {
        std::unique_ptr<Dataset> own;
        Dataset *items = batched(scope);
        if (!items) {
            own = open(scope);
            items = own.get();
        }
        if (items->isEmpty()) return;
        ex.AddSheet(sheetNo, number + itemSuffix());
        itemSheetBody(sheetNo, number + u' ' + name, *items);
        ++sheetNo;
    }

    // A sheet listing one level's rows, written also when it has none.
    std::unique_ptr<Dataset> levelSheet(const LevelScope &scope, const QString &sheetName, const QString &title)
    {
        auto rows = open(scope);
        ex.AddSheet(sheetNo, sheetName);
        workTypeSheet(sheetNo, title, *rows, false);
        ++sheetNo;
        return rows;
    }

    static LevelScope items(int a, std::optional<int> b = {}, std::optional<int> s = {})
    {
        return LevelScope{QStringLiteral("S"), true, a, b, s};
    }

    // Below the middle work types of top work type `a` (numbered nn).
    void middleBranch(Dataset &middles, int a, const QString &nn)
    {
        for (middles.first(); !middles.eof(); middles.next()) {
            if (!isTag(middles, u"B")) continue;
            const int b = middles.asInt(u"BCODE");
            const QString mm = two(middles.asInt(u"ODRF"));
            const QString name = middles.text(u"NOADD");
            if (hasSubLevels(middles))
                smallLevel(a, b, nn, mm, name);
            else
                itemSheet(items(a, b), nn + mm, name);
        }
    }

    void smallLevel(int a, int b, const QString &nn, const QString &mm, const QString &middleName)
    {
        auto smalls = levelSheet(LevelScope{QStringLiteral("F"), false, a, b, std::nullopt},
                                 nn + mm + QStringLiteral("【소공종】"), nn + mm + u' ' + middleName);
        smallBranch(*smalls, a, b, nn, mm);
    }

    void smallBranch(Dataset &smalls, int a, int b, const QString &nn, const QString &mm)
    {
        for (smalls.first(); !smalls.eof(); smalls.next()) {
            if (!isTag(smalls, u"F")) continue;
            itemSheet(items(a, b, smalls.asInt(u"SCODE")), nn + mm + two(smalls.asInt(u"ODRF")),
                      smalls.text(u"NOADD"));
        }
    }

    // The top work types and everything below them.
    void topBranch(Dataset &tops)
    {
        for (tops.first(); !tops.eof(); tops.next()) {
            if (!isTag(tops, u"A")) continue;
            const int a = tops.asInt(u"ACODE");
            const QString nn = two(tops.asInt(u"ODRF"));
            const QString name = tops.text(u"NOADD");
            if (!hasSubLevels(tops)) {
                itemSheet(items(a), nn, name);
                continue;
            }
            auto middles = levelSheet(LevelScope{QStringLiteral("B"), false, a, std::nullopt, std::nullopt},
                                      nn + QStringLiteral("【중공종】"), nn + u' ' + name);
            middleBranch(*middles, a, nn);
        }
    }

private:
    QString table() const { return doc_ == Doc::Boq ? QStringLiteral("NDTAIL") : QStringLiteral("NCHNUS"); }

    std::unique_ptr<Dataset> read(const LevelScope &scope, const QString &orderBy)
    {
        auto ds = std::make_unique<Dataset>(QStringLiteral("export"));
        ds->setStore(&dm_.store());
        const bool items = scope.abfs == u"S";
        if (items && doc_ == Doc::Boq) work_calc::addItemFields(*ds, false);
        if (items && doc_ == Doc::Change) work_calc::addChangeItemFields(*ds, false);
        if (!items && doc_ == Doc::Change) work_calc::addChangeDifferenceFields(*ds);
        QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE ABFS = ?")
                          .arg(items ? itemColumns() : QStringLiteral("*"),
                               table());
        QVariantList params{scope.abfs};
        if (scope.withoutLabourCount) sql += QStringLiteral(" AND TAG <> 'M'");
        const struct { const char *column; const std::optional<int> &code; } codes[] = {
            {" AND ACODE = ?", scope.acode}, {" AND BCODE = ?", scope.bcode}, {" AND SCODE = ?", scope.scode}};
        for (const auto &c : codes) {
            if (!c.code) continue;
            sql += QLatin1String(c.column);
            params << *c.code;
        }
        ds->setSelect(sql + QStringLiteral(" ORDER BY ") + orderBy, params);
        ds->open();
        return ds;
    }

    // What the item rows and their calculated columns read (work_calc's
    // item fields: the tag, the supplied mark, the quantities, unit prices
    // and amounts), and the owner codes and order a batch is cut by. The
    // other columns of the table (the formula text, the rates, the
    // breakdown keys) are a large part of every row and none of a sheet.
    QString itemColumns() const
    {
        QString columns = QStringLiteral("BCODE, SCODE, ODRF, TAG, RECV, NAME, STAN, UNIT, ETC, INO, "
                                         "PCST11, PCST12, LCST11, LCST12, SCST11, SCST12, CSTTAL");
        if (doc_ == Doc::Change)
            columns += QStringLiteral(", CNO, PCTC11, PCTC12, LCTC11, LCTC12, SCTC11, SCTC12, CTCTAL");
        return columns;
    }

    // The rows of one owner (bcode, scode) within a batch, and whether
    // their order numbers rise strictly, so that no two of them could come
    // in another order from the scope's own statement.
    struct Block {
        int bcode = 0, scode = 0;
        int first = 0, last = 0;
        bool ordered = true;
    };

    struct Batch {
        int acode = 0;
        std::optional<int> bcode;
        std::unique_ptr<Dataset> rows;
        std::vector<Block> blocks;   // in the batch's order
    };

    // The item rows of `scope` as a range of its batch, or nullptr when no
    // single range shows exactly the rows, in the order, of the scope's own
    // statement (a scope without its small work type over items of several
    // small work types, or order numbers that repeat).
    Dataset *batched(const LevelScope &scope)
    {
        if (!scope.acode || !scope.withoutLabourCount) return nullptr;
        std::optional<int> b = batchByMiddle ? scope.bcode : std::nullopt;
        if (batchByMiddle && !b) return nullptr;
        if (!b && scope.bcode && largeTop(*scope.acode)) b = scope.bcode;
        if (!batch_ || batch_->acode != *scope.acode || batch_->bcode != b) readBatch(*scope.acode, b);
        const Block *found = nullptr;
        for (const Block &k : batch_->blocks) {
            if ((scope.bcode && k.bcode != *scope.bcode) || (scope.scode && k.scode != *scope.scode)) continue;
            if (found || !k.ordered) return nullptr;
            found = &k;
        }
        batch_->rows->setRowRange(found ? found->first : 0, found ? found->last : 0);
        return batch_->rows.get();
    }

    // A top work type of more items than this is read a middle one at a
    // time: a batch is held whole while its sheets are written.
    static constexpr qint64 kBatchRows = 20000;

    bool largeTop(int a)
    {
        if (const auto known = largeTops_.find(a); known != largeTops_.end()) return known->second;
        Dataset count(QStringLiteral("export"));
        count.setStore(&dm_.store());
        count.setSelect(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE ABFS = ? AND TAG <> 'M' AND ACODE = ?")
                            .arg(table()),
                        {QStringLiteral("S"), a});
        count.open();
        const bool large = !count.isEmpty() && count.value(0).toLongLong() > kBatchRows;
        largeTops_.emplace(a, large);
        return large;
    }

    void readBatch(int a, std::optional<int> b)
    {
        batch_.reset();
        auto batch = std::make_unique<Batch>();
        batch->acode = a;
        batch->bcode = b;
        batch->rows = read(LevelScope{QStringLiteral("S"), true, a, b, std::nullopt},
                           QStringLiteral("ABFS, ACODE, BCODE, SCODE, ODRF"));
        Dataset &ds = *batch->rows;
        const int bf = ds.requireField(u"BCODE"), sf = ds.requireField(u"SCODE"), of = ds.requireField(u"ODRF");
        QVariant lastOrder;
        for (int i = 0; i < ds.rowCount(); ++i) {
            const int bcode = ds.valueAt(i, bf).toInt(), scode = ds.valueAt(i, sf).toInt();
            const QVariant order = ds.valueAt(i, of);
            if (batch->blocks.empty() || batch->blocks.back().bcode != bcode || batch->blocks.back().scode != scode) {
                batch->blocks.push_back(Block{bcode, scode, i, i, true});
            } else if (!order.isValid() || !lastOrder.isValid() || order.toLongLong() <= lastOrder.toLongLong()) {
                // Equal numbers (or NULLs) come in no order the statement promises.
                batch->blocks.back().ordered = false;
            }
            batch->blocks.back().last = i + 1;
            lastOrder = order;
        }
        batch_ = std::move(batch);
    }

    TdMf &dm_;
    Doc doc_;
    std::unique_ptr<Batch> batch_;
    std::map<int, bool> largeTops_;   // by acode
    // One sheet's rows are one statement of a handful, read again for
    // thousands of sheets: prepared once, in one transaction.
    FirebirdStore::ReadSession reads_;
};

// A list export: its first sheet lists `top` (neither added nor selected),
// `below` writes the sheets under it.
bool listExport(TdMf &dm, Doc doc, const LevelScope &top, const QString &firstName, const QString &title,
                const std::function<void(DocumentRun &, Dataset &)> &below)
{
    return GuardedExport([&] {
        DocumentRun run(dm, doc);
        auto rows = run.open(top);
        if (rows->isEmpty()) return false;
        if (!run.ex.StartExcel()) return false;
        run.ex.BeginExport();
        run.ex.FirstSheet(firstName);
        run.workTypeSheet(1, title, *rows, true);
        run.sheetNo = 2;
        below(run, *rows);
        run.ex.FinishExport();
        return true;
    });
}

bool itemSheetExport(TdMf &dm, Doc doc, const TdMf::Scope &scope, const QString &name, const QString &title)
{
    return GuardedExport([&] {
        DocumentRun run(dm, doc);
        LevelScope s = DocumentRun::items(scope.acode);
        if (scope.depth >= 2) s.bcode = scope.bcode;
        if (scope.depth >= 3) s.scode = scope.scode;
        auto rows = run.open(s);
        if (rows->isEmpty()) return false;
        if (!run.ex.StartExcel()) return false;
        if (!run.ex.NameFirstSheet(name)) return false;
        run.ex.BeginExport();
        run.ex.SheetPageSetup(1);
        run.itemSheetBody(1, title, *rows);
        run.ex.FinishExport();
        return true;
    });
}

LevelScope workTypes(const char *abfs, std::optional<int> a = {}, std::optional<int> b = {})
{
    return LevelScope{QString::fromLatin1(abfs), false, a, b, std::nullopt};
}

} // namespace

namespace document_export {

bool ExportBoqWorkbook(TdMf &dm, const QString &projectName)
{
    return listExport(dm, Doc::Boq, workTypes("A"), QStringLiteral("【내역서집계】"),
                      QStringLiteral("공사명:") + projectName,
                      [](DocumentRun &run, Dataset &tops) { run.topBranch(tops); });
}

bool ExportBoqMiddleList(TdMf &dm, int acode, int topOrder, const QString &lsNo, const QString &ljName)
{
    return listExport(dm, Doc::Boq, workTypes("B", acode), lsNo + QStringLiteral("【중공종】"), lsNo + ljName,
                      [&](DocumentRun &run, Dataset &middles) { run.middleBranch(middles, acode, two(topOrder)); });
}

bool ExportBoqSmallList(TdMf &dm, int acode, int topOrder, int bcode, int middleOrder, const QString &lsNo,
                        const QString &ljName)
{
    return listExport(dm, Doc::Boq, workTypes("F", acode, bcode), lsNo + QStringLiteral("【소공종】"),
                      lsNo + ljName, [&](DocumentRun &run, Dataset &smalls) {
                          run.batchByMiddle = true;
                          run.smallBranch(smalls, acode, bcode, two(topOrder), two(middleOrder));
                      });
}

bool ExportBoqItemSheet(TdMf &dm, const TdMf::Scope &scope, const QString &lsNo, const QString &ljName)
{
    return itemSheetExport(dm, Doc::Boq, scope, lsNo + QStringLiteral("내역서"), lsNo + u'.' + ljName);
}

bool ExportTreeItems(TdMf &dm, const TdMf::Scope &scope, const QString &title)
{
    return itemSheetExport(dm, Doc::Boq, scope, QStringLiteral("내역서을지"), title);
}

bool ExportChangeWorkbook(TdMf &dm, const QString &projectName)
{
    return listExport(dm, Doc::Change, workTypes("A"), QStringLiteral("【변경내역서집계】"),
                      QStringLiteral("공사명:") + projectName,
                      [](DocumentRun &run, Dataset &tops) { run.topBranch(tops); });
}

bool ExportChangeMiddleList(TdMf &dm, int acode, int topOrder, const QString &lsNo, const QString &ljName)
{
    return listExport(dm, Doc::Change, workTypes("B", acode), lsNo + QStringLiteral("【중공종】"), lsNo + ljName,
                      [&](DocumentRun &run, Dataset &middles) { run.middleBranch(middles, acode, two(topOrder)); });
}

bool ExportChangeSmallList(TdMf &dm, int acode, int topOrder, int bcode, int middleOrder, const QString &lsNo,
                           const QString &ljName)
{
    return listExport(dm, Doc::Change, workTypes("F", acode, bcode), lsNo + QStringLiteral("【소공종】"),
                      lsNo + ljName, [&](DocumentRun &run, Dataset &smalls) {
                          run.batchByMiddle = true;
                          run.smallBranch(smalls, acode, bcode, two(topOrder), two(middleOrder));
                      });
}

bool ExportChangeItemSheet(TdMf &dm, const TdMf::Scope &scope, const QString &lsNo, const QString &ljName)
{
    return itemSheetExport(dm, Doc::Change, scope, lsNo + QStringLiteral("변경내역서"), lsNo + u'.' + ljName);
}

} // namespace document_export

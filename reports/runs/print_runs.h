#pragma once
// The print jobs of the print-options dialog: which report forms are
// printed, with which rows (bound parameters only) and which title texts,
// for the BOQ, the change BOQ and the breakdown workbench.
//
// Everything a job needs from the window that opened the dialog comes in a
// PrintContext of plain values; the rows come from the work database.

#include "dataset_store.h"
#include "money.h"
#include "print_output.h"
#include "table_layout.h"
#include "workbench_report_forms.h"

#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>
#include <utility>

namespace report {

// The owner codes of the list being printed: depth 1 a top work type (a),
// 2 a middle one (a, b), 3 a small one (a, b, f); 0: none could be told.
struct PrintScope {
    int acode = 0, bcode = 0, scode = 0;
    int depth = 0;
};

// What the window that opens the dialog knows.
struct PrintContext {
    // Top-level list, BOQ page: project name and grand total.
    QString projectName;
    Money grandTotal;
    // Change page: project name, totals before and after, difference.
    QString changeProjectName;
    Money changeTotalBefore, changeTotalAfter, changeDifference;
    // The calling list or sheet: its heading (see HeadingOfList,
    // HeadingOfTree) and the scope of its rows.
    QString heading;
    PrintScope scope;
    // Workbench: names of the three price sources, the price-comparison
    // rows, the six trade captions of the labour summary, and the rows of
    // the cost-statement grids (caption row first).
    QStringList priceSources;
    QVector<PriceListRow> priceRows;
    QStringList tradeNames;
    QVector<QStringList> costRows, changeCostRows;
};

// What the user chose on the dialog's page.
struct PrintOptions {
    int orientation = 0;         // 0 landscape, 1 portrait, -1 none chosen
    int topOffset = 0, leftOffset = 0;   // tenths of a millimetre
    bool printAmounts = true;    // false: a blank BOQ
    // Page 1.
    int formChoice = 0;          // 0 general, 1 견적서, 2 계약서, 3 내역서, 4 cover
    bool printAll = false;       // the whole BOQ after the summary
    QString title, client, message, day;
    // Page 2: 0 list of breakdowns, 1 every breakdown with its lines.
    int breakdownChoice = 0;
};

// Headings of the page headers.
QString HeadingOfList(const QString &lsNo, const QString &ljName);   // LsNo + " " + LjName
QString HeadingOfTree(const QString &topLabel);                        // leading blanks off, "]" blanked
// The scope of a tree path ("0102] name"): 2, 4 or 6 code digits.
PrintScope ScopeOfTreePath(const QString &path);
// Composite texts of the title blocks.
QString ClientLine(const QString &client);
QString DateLine(const QString &day);
QString AmountLine(Money total);
QString LevelNumber(int odrf);
// A top or left offset as typed; PrintError for anything but a whole number.
int OffsetValue(const QString &text);

class PrintJob {
public:
    PrintJob(DatasetStore *store, ReportOutput &output, const PrintContext &context, PrintState &state);

    // Asked before a long single report: the estimated last page in, the
    // chosen (first, last) out; (0, 0) or unset: every page.
    std::function<std::pair<int, int>(int estimate)> askPageRange;
    // The pause before each report of a whole-document run.
    std::function<void(int ms)> pause;
    // Shows (true) and hides (false) the wait bar while the breakdown print
    // copy is built.
    std::function<void(bool)> busy;

    // Page 0: the list the user looks at (selector 0 item sheet, 1 middle
    // list, 2 small list).
    void PrintList(int selector, const PrintOptions &options);
    // Page 1: summary (or cover) and, on request, the whole BOQ.
    void PrintSummary(const PrintOptions &options);
    void PrintMiddleLevel(int a, int odrfA, const QString &nameA, const PrintOptions &options);
    void PrintSmallLevel(int a, int b, int odrfA, const QString &nameB, int odrfB, const PrintOptions &options);

    // Page 4: change summary and, on request, the whole change BOQ.
    void PrintChangeSummary(bool printAll, const PrintOptions &options);
    void PrintChangeMiddleLevel(int a, int odrfA, const QString &nameA, const PrintOptions &options);
    void PrintChangeSmallLevel(int a, int b, int odrfA, const QString &nameB, int odrfB,
                               const PrintOptions &options);
    // Page 3: 2 change item sheet, 3 change small list, 4 change middle
    // list, 0 price comparison, 1 cost statement, 5 change cost statement,
    // 6 labour basis sheet; false for any other selector (nothing printed).
    bool PrintPage3(int selector, const PrintOptions &options);

    // Page 2: the list of breakdowns used, or every breakdown with its lines.
    void PrintBreakdowns(const PrintOptions &options);
    // Rebuilds the breakdown print copy SDTAIL (lines and total rows).
    void BuildBreakdownCopy();

    // Names of the reports sent so far.
    const QStringList &printed() const { return printed_; }

private:
    void sendForm(DatasetReportForm &form, const QString &name, const PrintOptions &o, bool askRange);
    void printSelection(DatasetReportForm *form, const QString &name, const QString &where,
                        const QVariantList &params, bool change, const PrintOptions &o, bool askRange);
    void printItemSheet(const PrintScope &scope, const PrintOptions &o, bool askRange, bool change);
    void printWorkTypeList(bool middle, int a, int b, const PrintOptions &o, bool askRange, bool change);
    bool hasItems(const QString &table, const PrintScope &scope);
    // The whole-document walk below the summary, of the BOQ or the change BOQ.
    void walkTop(bool change, const PrintOptions &o);
    void middleLevel(bool change, int a, int odrfA, const QString &nameA, const PrintOptions &o);
    void smallLevel(bool change, int a, int b, int odrfA, const QString &nameB, int odrfB, const PrintOptions &o);
    void printChangeList(int selector, const PrintOptions &o);
    void printPriceComparison(const PrintOptions &o);
    void printCostStatement(bool change, const PrintOptions &o);
    void printLabourSheet(const PrintOptions &o);

    DatasetStore *store_;
    ReportOutput &output_;
    const PrintContext &context_;
    PrintState &state_;
    QStringList printed_;
};

// The selection of an item list: (where, params) for NDTAIL or NCHNUS.
std::pair<QString, QVariantList> ItemSelection(const PrintScope &scope);

} // namespace report

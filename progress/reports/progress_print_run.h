#pragma once
// What the progress print dialog prints: one list or item sheet (page 0),
// the summary of the top work types and, on request, every list and item
// sheet of the document below it (page 1). GUI-free: the rows come from the
// work database, the reports go to a ReportOutput, the page-range question
// and the pause between reports are the caller's.

#include "money.h"
#include "print_output.h"
#include "progress_services.h"
#include "table_layout.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <utility>

class DatasetStore;
class DatasetReportForm;

namespace progress_report {

struct PrintChoice {
    int type = 0;                        // 0 ㉮Type (form A), 1 ㉯Type (form B)
    int topOffset = 0, leftOffset = 0;   // tenths of a millimetre
    bool printAll = false;               // page 1: every list and sheet after the summary
};

// The title texts of the summary.
struct SummaryTexts {
    QString projectName;
    Money contract, previous, current;   // the document's three totals
};

class ProgressPrintRun {
public:
    ProgressPrintRun(DatasetStore *store, report::ReportOutput &output, report::PrintState &state);

    // Asked before a long list or sheet of page 0: the estimated last page
    // in, (first, last) out; (0, 0) or unset prints every page.
    std::function<std::pair<int, int>(int estimate)> askPageRange;
    // The pause before each further report of a whole-document print.
    std::function<void(int ms)> pause;

    // Page 0: the middle list of top work type `acode` (level 1) or the
    // small list of middle work type `bcode` (level 2).
    void PrintList(int level, int acode, int bcode, const QString &heading, const PrintChoice &choice);
    // Page 0: the items of one work type.
    void PrintItems(const progress::ItemScope &scope, const QString &heading, const PrintChoice &choice);
    // Page 1: the summary, then with printAll the walk below it.
    void PrintSummary(const SummaryTexts &texts, const PrintChoice &choice);

    // Names of the forms sent, in order.
    const QStringList &printed() const { return printed_; }

private:
    void send(DatasetReportForm &form, const QString &name, const PrintChoice &choice, bool askRange);
    void list(int level, int acode, int bcode, const PrintChoice &choice, bool askRange);
    void items(const progress::ItemScope &scope, const PrintChoice &choice, bool askRange);
    bool hasItems(const progress::ItemScope &scope);
    void middleLevel(int acode, int odrfA, const QString &name, const PrintChoice &choice);
    void smallLevel(int acode, int bcode, int odrfA, int odrfB, const QString &name, const PrintChoice &choice);
    void wait();

    DatasetStore *store_;
    report::ReportOutput &output_;
    report::PrintState &state_;
    QStringList printed_;
};

// The estimated last page of a report of `rows` rows at `perPage` a page.
int EstimatedPages(int rows, int perPage);

} // namespace progress_report

/*
 * Prints lists, item sheets and the summary, choosing one of two forms for each by the report
 * type. The single prints set the heading in the shared PrintState, then open the form's dataset
 * and pass it to send(), which applies the offsets and outputs it. With printAll, PrintSummary
 * goes on through the work types depth first: middleLevel and smallLevel print their list before
 * what lies below it. The heading must be set anew before each of these reports, as all share one
 * state.
 */
#include "progress_print_run.h"

#include "print_runs.h"
#include "progress_report_forms.h"

#include <memory>

using namespace report;

namespace progress_report {

namespace {

const QString kTable = QStringLiteral("NMINUS");
const QString kOrder = QStringLiteral("ODRF");
constexpr int kPauseMs = 2500;

// One row of the walk. The codes select rows in queries, while odrf supplies the number shown in
// headings. A sub of 1 on a top or middle row leads to a further list, any other value straight to
// its item sheet.
struct WorkType {
    int acode = 0, bcode = 0, scode = 0, odrf = 0, sub = 0;
    QString tag, name;
};

// The rows of one list (level 0 top, 1 middle, 2 small) in list order, read
// once so printing may open datasets of its own meanwhile.
std::vector<WorkType> workTypes(DatasetStore *store, int level, int acode, int bcode)
{
    Dataset ds(QStringLiteral("walk"));
    ds.setStore(store);
    const progress::ListScope scope{level, acode, bcode, 0};
    ds.setTableSelect(kTable, progress::ListWhere(scope), progress::ListParams(scope), kOrder);
    ds.open();
    std::vector<WorkType> out;
    for (int r = 0; r < ds.rowCount(); ++r) {
        ds.setRecNo(r);
        // The tag is trimmed so that padding cannot defeat the comparisons with A, B and F.
        out.push_back({ds.asInt(u"ACODE"), ds.asInt(u"BCODE"), ds.asInt(u"SCODE"), ds.asInt(u"ODRF"),
                       ds.asInt(u"SUB"), ds.text(u"TAG").trimmed(), ds.text(u"NOADD")});
    }
    ds.close();
    return out;
}

} // namespace

// Whole pages plus one, so never too few: 45 rows at 20 a page give 3, and so do exactly 40.
// Without a usable page size the answer is 1.
int EstimatedPages(int rows, int perPage) { return perPage > 0 ? rows / perPage + 1 : 1; }

ProgressPrintRun::ProgressPrintRun(DatasetStore *store, ReportOutput &output, PrintState &state)
    : store_(store), output_(output), state_(state)
{
}

void ProgressPrintRun::wait()
{
    // An empty pause hook means the reports follow one another without waiting.
    if (pause) pause(kPauseMs);
}

void ProgressPrintRun::send(DatasetReportForm &form, const QString &name, const PrintChoice &choice, bool askRange)
{
    // The offsets go in first, so the rows per page are asked of the adjusted page.
    form.pageSetup() = WithUserOffsets(form.pageSetup(), choice.topOffset, choice.leftOffset);
    const int p = form.rowsPerPage();
    // A range is asked only when the rows exceed one page: 20 rows at 20 a page print at once, 21
    // bring the question with an estimate of 2.
    if (askRange && askPageRange && p > 0 && form.dataRows() > p) {
        const auto [from, to] = askPageRange(EstimatedPages(form.dataRows(), p));
        // A zero at either end leaves the form's page range as it was.
        if (from * to != 0) form.setPageRange(from, to);
    }
    output_.send(form, name);
    // Recorded after the output took the report, so one that failed with an exception is not
    // listed.
    printed_ << name;
}

void ProgressPrintRun::list(int level, int acode, int bcode, const PrintChoice &choice, bool askRange)
{
    std::unique_ptr<DatasetReportForm> form;
    QString name;
    if (choice.type == 1) {
        form = std::make_unique<TPBfmstBf>(store_, state_);
        name = QStringLiteral("TPBfmstBf");
    } else {
        form = std::make_unique<TPBfmstAf>(store_, state_);
        name = QStringLiteral("TPBfmstAf");
    }
    // bcode counts only at level 2; for the other levels it is forced to 0, whatever the caller
    // passed.
    progress::ListScope scope{level, acode, level == 2 ? bcode : 0, 0};
    form->dataset().setTableSelect(kTable, progress::ListWhere(scope), progress::ListParams(scope), kOrder);
    // Must be open before send(), which counts the data rows.
    form->dataset().open();
    send(*form, name, choice, askRange);
}

void ProgressPrintRun::items(const progress::ItemScope &scope, const PrintChoice &choice, bool askRange)
{
    std::unique_ptr<DatasetReportForm> form;
    QString name;
    if (choice.type == 1) {
        form = std::make_unique<TPqSmstBf>(store_, state_);
        name = QStringLiteral("TPqSmstBf");
    } else {
        form = std::make_unique<TPqSmstAf>(store_, state_);
        name = QStringLiteral("TPqSmstAf");
    }
    form->dataset().setTableSelect(kTable, progress::ItemListWhere(), progress::ItemListParams(scope), kOrder);
    form->dataset().open();
    send(*form, name, choice, askRange);
}

bool ProgressPrintRun::hasItems(const progress::ItemScope &scope)
{
    Dataset ds(QStringLiteral("probe"));
    ds.setStore(store_);
    // The same selection as items() without the M rows, so a sheet holding nothing but M rows
    // counts as empty and is left out of the whole-document print.
    ds.setTableSelect(kTable, progress::ItemListWhere() + QStringLiteral(" AND TAG <> 'M'"),
                      progress::ItemListParams(scope), kOrder);
    ds.open();
    const bool any = !ds.isEmpty();
    ds.close();
    return any;
}

void ProgressPrintRun::PrintList(int level, int acode, int bcode, const QString &heading, const PrintChoice &choice)
{
    state_.PrintHeading = heading;
    list(level, acode, bcode, choice, true);
}

void ProgressPrintRun::PrintItems(const progress::ItemScope &scope, const QString &heading, const PrintChoice &choice)
{
    state_.PrintHeading = heading;
    items(scope, choice, true);
}

void ProgressPrintRun::PrintSummary(const SummaryTexts &texts, const PrintChoice &choice)
{
    {
        // The form lives only in this block, so it is gone before the walk opens datasets and
        // forms of its own.
        std::unique_ptr<DatasetReportForm> form;
        QString name;
        if (choice.type == 1) {
            form = std::make_unique<TPqAmstBf>(store_, state_);
            name = QStringLiteral("TPqAmstBf");
        } else {
            form = std::make_unique<TPqAmstAf>(store_, state_);
            name = QStringLiteral("TPqAmstAf");
        }
        form->setText(QStringLiteral("LGongSa"), texts.projectName);
        form->setText(QStringLiteral("LHangul1"), AmountLine(texts.contract.roundedEven()));
        form->setText(QStringLiteral("LHangul2"), AmountLine(texts.previous.roundedEven()));
        form->setText(QStringLiteral("LHangul3"), AmountLine(texts.current.roundedEven()));
        send(*form, name, choice, false);
    }
    if (!choice.printAll) return;
    for (const WorkType &top : workTypes(store_, 0, 0, 0)) {
        if (top.tag != u"A") continue;
        // A top row with sub 1 has a middle list. Otherwise its items hang directly on it,
        // selected with the two lower codes 0.
        if (top.sub == 1) {
            middleLevel(top.acode, top.odrf, top.name, choice);
            continue;
        }
        const progress::ItemScope scope{top.acode, 0, 0};
        // Tested before the pause, so an empty work type costs neither a wait nor a sheet.
        if (!hasItems(scope)) continue;
        state_.PrintHeading = LevelNumber(top.odrf) + QLatin1Char(' ') + top.name;
        wait();
        items(scope, choice, false);
    }
}

void ProgressPrintRun::middleLevel(int acode, int odrfA, const QString &name, const PrintChoice &choice)
{
    // Unlike an item sheet, the list is printed without a hasItems test.
    wait();
    state_.PrintHeading = LevelNumber(odrfA) + QLatin1Char(' ') + name;
    list(1, acode, 0, choice, false);
    for (const WorkType &mid : workTypes(store_, 1, acode, 0)) {
        if (mid.tag != u"B") continue;
        if (mid.sub == 1) {
            // Both order numbers are handed down because the small level's headings begin with
            // them.
            smallLevel(acode, mid.bcode, odrfA, mid.odrf, mid.name, choice);
            continue;
        }
        const progress::ItemScope scope{acode, mid.bcode, 0};
        if (!hasItems(scope)) continue;
        wait();
        // Top order 2 and middle order 3 give LevelNumber(2), LevelNumber(3), a space and the
        // middle name.
        state_.PrintHeading = LevelNumber(odrfA) + LevelNumber(mid.odrf) + QLatin1Char(' ') + mid.name;
        items(scope, choice, false);
    }
}

void ProgressPrintRun::smallLevel(int acode, int bcode, int odrfA, int odrfB, const QString &name,
                                  const PrintChoice &choice)
{
    state_.PrintHeading = LevelNumber(odrfA) + LevelNumber(odrfB) + QLatin1Char(' ') + name;
    wait();
    list(2, acode, bcode, choice, false);
    // The walk ends at this level: sub is not looked at, and each F row leads to an item sheet
    // selected by all three codes.
    for (const WorkType &small : workTypes(store_, 2, acode, bcode)) {
        if (small.tag != u"F") continue;
        const progress::ItemScope scope{acode, bcode, small.scode};
        if (!hasItems(scope)) continue;
        wait();
        // Replaces the heading left by the list or the previous sheet, now with three level
        // numbers.
        state_.PrintHeading =
            LevelNumber(odrfA) + LevelNumber(odrfB) + LevelNumber(small.odrf) + QLatin1Char(' ') + small.name;
        items(scope, choice, false);
    }
}

} // namespace progress_report

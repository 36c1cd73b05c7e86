/*
 * Supplies the four handlers behind openers(): tree window, breakdown workbench, print options and
 * Excel export. InstallOpeners stores them in the shared table, and callers then reach them with a
 * request that says what to open, for which codes and where. The two window handlers build their
 * window on the stack, place it and pass it to BoqWindowRunner(), so the window is destroyed as
 * soon as the runner returns. The export handler opens no window of its own and works on the
 * global data module dMf.
 */
#include "program_openers.h"

#include "top_list_form.h"
#include "document_exports.h"
#include "forms_common.h"
#include "labour_summary_export.h"
#include "print_dialogs.h"
#include "print_runs.h"
#include "program_values.h"
#include "tree_view_form.h"
#include "window_openers.h"
#include "work_module.h"
#include "workbench_window.h"

#include <QLineEdit>

namespace {

// The tree window on `page` (1: work-type tree, 0: breakdown list) where the
// top-level list puts it.
void OpenTree(TAlstFm &list, int page)
{
    TTreVewf tree(&list, page);
    const QRect g = list.geometry();
    // Both pages print and export under the open document's name.
    tree.setProjectName(list.dGongSa->text());
    if (page == 1) {
        // With a list at left 100, 1000 wide, this page starts at 106 and is 999 wide, so it ends
        // 5 pixels past the list's right edge.
        tree.setGeometry(g.left() + 6, g.top() - CaptionAdjust + 152, g.width() - 1, g.height() - CaptionAdjust - 100);
    } else {
        tree.TopLabel->setText(QStringLiteral("일위대가일람표"));
        // Aligned to the list's right edge: for a list at left 100, 1000 wide, the window starts
        // at 138 and ends at 1098, 2 pixels inside.
        tree.setGeometry(g.left() + g.width() - 962, g.top() + 155, 960, g.height() - 135);
    }
    BoqWindowRunner()(tree);
}

// The values are matched by position, so P, L and S must stay in the order in which CostTotals
// takes them.
workbench::CostTotals CostTotalsOf(const rollup::CostSplit &t) { return {t.P, t.L, t.S}; }

void OpenWorkbench(const WorkbenchRequest &r)
{
    // Each source captures its own copy of the request's values, so the window's callbacks do not
    // depend on r. The "before" side of a change uses the same totals as the BOQ; only changeAfter
    // takes changedTotals.
    WorkbenchSources sources;
    sources.branch = [branch = r.branch] { return branch; };
    sources.boqTotals = [t = r.totals] { return CostTotalsOf(t); };
    sources.changeBefore = [t = r.totals] { return CostTotalsOf(t); };
    sources.changeAfter = [t = r.changedTotals] { return CostTotalsOf(t); };
    sources.boqProjectName = [name = r.projectName] { return name; };
    sources.changeProjectName = [name = r.projectName] { return name; };
    sources.labourTitle = [title = workbench::LabourSheetTitle(r.treePath, r.lsNo, r.ljName)] { return title; };
    // The print heads the sheet as the item sheet's print does; only the
    // workbook title joins number and name with ".".
    sources.labourHeading = [heading = r.treePath ? report::HeadingOfTree(*r.treePath)
                                                  : report::HeadingOfList(r.lsNo, r.ljName)] { return heading; };
    // Unlike the other sources this one reads the list window at each call, so it follows a resize
    // and gives 0 when there is no list.
    sources.listHeight = [] { return AlstFm ? AlstFm->height() : 0; };
    TSudetaif window(std::move(sources), r.owner);
    if (!r.place.isEmpty()) window.setGeometry(r.place);
    window.nPage->setCurrentIndex(r.page);
    // Page 0 names its item itself.
    if (r.page != TSudetaif::kItemBreakdown) window.TopLabel->setText(r.title);
    BoqWindowRunner()(window);
}

bool RunExport(const ExcelRequest &r)
{
    // Every export below dereferences dMf, so without the data module the request ends as not
    // done.
    if (!dMf) return false;
    const TdMf::Scope scope{r.acode, r.bcode, r.scode, r.depth};
    using namespace document_export;
    switch (r.what) {
    case ExportKind::BoqWorkbook: return ExportBoqWorkbook(*dMf, r.title);
    case ExportKind::BoqMiddleList: return ExportBoqMiddleList(*dMf, r.acode, r.topOrder, r.lsNo, r.ljName);
    case ExportKind::BoqSmallList:
        return ExportBoqSmallList(*dMf, r.acode, r.topOrder, r.bcode, r.middleOrder, r.lsNo, r.ljName);
    case ExportKind::BoqItemSheet: return ExportBoqItemSheet(*dMf, scope, r.lsNo, r.ljName);
    case ExportKind::TreeItems: return ExportTreeItems(*dMf, scope, r.title);
    case ExportKind::ChangeWorkbook: return ExportChangeWorkbook(*dMf, r.title);
    case ExportKind::ChangeMiddleList: return ExportChangeMiddleList(*dMf, r.acode, r.topOrder, r.lsNo, r.ljName);
    case ExportKind::ChangeSmallList:
        return ExportChangeSmallList(*dMf, r.acode, r.topOrder, r.bcode, r.middleOrder, r.lsNo, r.ljName);
    case ExportKind::ChangeItemSheet: return ExportChangeItemSheet(*dMf, scope, r.lsNo, r.ljName);
    }
    return false;
}

} // namespace

// The function-local static is created at the first call and returned by reference, so assigning
// to the result changes how every later window runs.
std::function<void(QDialog &)> &BoqWindowRunner()
{
    static std::function<void(QDialog &)> runner = [](QDialog &d) { d.exec(); };
    return runner;
}

void InstallOpeners()
{
    Openers &o = openers();
    o.tree = &OpenTree;
    o.workbench = &OpenWorkbench;
    o.print = [](PrintButton button, const report::PrintContext &context, QWidget *owner, int ownerHeight) {
        // The callers keep their own guards (an empty list prints nothing).
        OpenPrintDialog(button, context, 1, owner, ownerHeight);
    };
    o.excel = &RunExport;
}

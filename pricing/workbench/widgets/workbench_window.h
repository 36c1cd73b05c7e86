#pragma once
// The breakdown workbench window: one modal window whose notebook holds the
// workbench pages. The caller creates it, chooses the page and the title,
// shows it modally and frees it; the window never changes page by itself.
// Page 0 edits the breakdown of the current item of the item dataset (TSlst),
// page 3 shows the breakdown of the current entry of the breakdown list
// (qDList); pages 1 (labour summary), 2 (material price comparison), 4 and 5
// (cost statements of the BOQ and of the change BOQ) derive from the BOQ.

#include "cost_statement.h"
#include "rollup_rules.h"

#include <QDialog>

#include <functional>

class QAction;
class QLabel;
class QMenu;
class QStackedWidget;
class QToolButton;
class CostStatementPage;
class LabourSummaryPage;
class PriceComparisonPage;
class BreakdownPage;
enum class PrintButton;
namespace report {
struct PrintContext;
}

// What the pages read of the windows that open them, asked when a page is shown.
struct WorkbenchSources {
    std::function<rollup::ItemScope()> branch;                // page 1: the item list of the caller
    std::function<workbench::CostTotals()> boqTotals;          // page 4: the BOQ totals
    std::function<workbench::CostTotals()> changeBefore;       // page 5: the change totals before
    std::function<workbench::CostTotals()> changeAfter;        //         and after the change
    std::function<QString()> boqProjectName;                   // Excel sheets of pages 2 and 4
    std::function<QString()> changeProjectName;                // Excel sheet of page 5
    std::function<QString()> labourTitle;                      // Excel sheet title of page 1
    std::function<int()> listHeight;                           // the top-level list's height (print dialogs)
    std::function<QString()> labourHeading = {};               // print heading of page 1
};

class TSudetaif : public QDialog {
    Q_OBJECT
public:
    enum Page { kItemBreakdown = 0, kLabourSummary, kPriceComparison, kListBreakdown, kCostStatement,
                kChangeCostStatement };

    explicit TSudetaif(WorkbenchSources sources, QWidget *parent = nullptr);
    ~TSudetaif() override;

    QStackedWidget *nPage;
    QLabel *TopLabel;
    QToolButton *mExit0;   // closes without writing anything back

    LabourSummaryPage *labourPage() const { return labour_; }
    PriceComparisonPage *pricePage() const { return prices_; }
    CostStatementPage *costPage() const { return cost_; }
    CostStatementPage *changeCostPage() const { return changeCost_; }
    BreakdownPage *itemBreakdownPage() const { return itemBreakdown_; }
    BreakdownPage *listBreakdownPage() const { return listBreakdown_; }

    // The Excel buttons of pages 1, 2, 4 and 5 (page 3's is its page's own).
    void slExl1Click();
    void slExl2Click();
    void slExl4Click();
    void slExl5Click();
    QToolButton *slExl1 = nullptr, *slExl2 = nullptr, *slExl4 = nullptr, *slExl5 = nullptr;
    // The print buttons of pages 1, 2, 4 and 5: the labour sheet, the price
    // comparison (saved for the report first), the cost statements (stored
    // first).
    void prtBn1Click();
    void prtBn2Click();
    void prtBn4Click();
    void prtBn5Click();
    QToolButton *prtBn1 = nullptr, *prtBn2 = nullptr, *prtBn4 = nullptr, *prtBn5 = nullptr;
    // Help (F1 and the help buttons of pages 0, 1, 4 and 5): the shown page's
    // help page; pages 2 and 3 have none and beep.
    QAction *Help1 = nullptr;
    // Popup item (Insert): insert or append mode.
    QAction *InStBtn = nullptr;
    QMenu *PupMu = nullptr;   // the window's popup: InStBtn alone
    QToolButton *HlpBtn1 = nullptr, *HlpBtn4 = nullptr, *HlpBtn5 = nullptr;

    // However the window closes, breakdown lines cut and not pasted go back.
    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormShow();
    // The print dialog of `button` with what the pages hold.
    void openPrint(PrintButton button, const std::function<void(report::PrintContext &)> &fill);

    WorkbenchSources sources_;
    LabourSummaryPage *labour_;
    PriceComparisonPage *prices_;
    CostStatementPage *cost_, *changeCost_;
    BreakdownPage *itemBreakdown_, *listBreakdown_;
    bool shown_ = false;
};

// The workbench window while it is open; nullptr otherwise.
extern TSudetaif *Sudetaif;

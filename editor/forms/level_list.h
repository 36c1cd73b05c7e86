#pragma once
// The page of a work-type list shared by the top, middle and small lists:
// toolbar, grid, move label and totals bar, the keys of the grid and the
// commands behind them (add, edit, delete, move mode, renumber, sum menu,
// recalculation, totals). The forms around it add their own title bar and
// what happens on drill-down, Esc and close.
//
// The same page serves both documents: on the change BOQ (page 1 of the
// list forms) the grid shows the after-change side, a strip above it the
// current row's amounts before the change, a strip below it the row's
// differences, the totals bar both sides and their difference, and a line
// is entered on the change line of the line-entry dialog. The controls keep
// their page-0 members; their object names are the change page's.

#include "rollup_rules.h"
#include "work_type_list.h"

#include <QWidget>

#include <functional>

class CurrentRowGrid;
class Dataset;
class QFrame;
class QLineEdit;
class QTableView;
class QToolButton;
class TDBNavigator;
class TLabelE;
namespace boq {
class ChangeTotalsBar;
}

class LevelListPage : public QWidget {
    Q_OBJECT
public:
    LevelListPage(int level, QWidget *parent = nullptr, boq::DocTable table = boq::DocTable::Boq);

    int level() const { return level_; }
    boq::DocTable table() const { return table_; }
    bool changePage() const { return table_ == boq::DocTable::Change; }
    Dataset &dataset() const;
    boq::WorkTypeList list() const;
    QTableView *grid() const { return grid_; }

    // Toolbar, grid, move label and totals bar.
    QFrame *ToPnl0 = nullptr;
    QToolButton *AppBtn0 = nullptr, *EdtBtn0 = nullptr, *DelBtn0 = nullptr, *CalcBtn = nullptr,
                *SumBtn0 = nullptr, *ExcelBtn = nullptr, *prtBtn0 = nullptr;
    // The navigator: DBNav0 on page 0, DBNav1 on the change page.
    TDBNavigator *DBNav0 = nullptr;
    TLabelE *TagLabel = nullptr;
    QFrame *BtmPnl0 = nullptr;
    QLineEdit *LPCST11 = nullptr, *LLCST11 = nullptr, *LSCST11 = nullptr, *LCSTTAL = nullptr;
    // Change page only: the strips and the two-sided totals bar.
    CurrentRowGrid *beforeGrid = nullptr;      // tAcstGrd / tBcstGrd / tFcstGrd
    CurrentRowGrid *differenceGrid = nullptr;  // bAcstGrd / bBcstGrd / bFcstGrd
    boq::ChangeTotalsBar *changeTotals = nullptr;
    // Extra toolbar buttons of a form go here, before the navigator.
    void addToolButton(QToolButton *button);

    // Sets the statement of the list's rows and opens them.
    void openRows();
    // The totals the bar shows now (the change page: both sides).
    const rollup::LevelTotals &totals() const { return totals_; }
    const rollup::ChangeLevelTotals &changeTotalsShown() const;
    bool moveMode() const;

    // False when the totals could not be read (told).
    bool ShowTotals();
    void AppBtn0Click();
    void EdtBtn0Click();
    void DelBtn0Click();
    void SetMoveMode(bool on);
    void MoveMarkedRows();
    void RenumberRows();
    void SumBtn0Click();
    void RecalcClick();
    // Puts the grid on the dataset's current row.
    void syncGrid();

    // What the form adds.
    std::function<bool()> beforeAdd;          // false stops the add
    std::function<void()> drillDown;
    std::function<void()> escape;
    std::function<void()> help;
    std::function<void()> print;
    std::function<void()> excel;
    std::function<void()> save;               // Alt+S

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QToolButton *toolButton(const QString &name, const QString &caption, const QString &hint);
    void setTotals(const rollup::LevelTotals &totals);
    void setTotals(const rollup::ChangeLevelTotals &totals);
    void refreshTotals();
    void prepareLineDialog(class TInPutf &dialog, bool edit);
    void buildStrips(class QVBoxLayout *page);

    int level_;
    boq::DocTable table_;
    QTableView *grid_ = nullptr;
    class QHBoxLayout *tools_ = nullptr;
    int extraAt_ = 0;
    rollup::LevelTotals totals_;
};

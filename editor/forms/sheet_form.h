#pragma once
// TSlstFm: the item sheet, the leaf editor of the BOQ. It edits the item
// rows of one work type in the grid GrdSlst, keeps its footer totals through
// the sheet recalculation, and writes them into the parent work-type row when
// it closes. Page 0 is the BOQ; page 1 (TChangeSheetPage) the change BOQ,
// chosen by the window that opens the sheet. The base-data picker, the ratio rows, the labour count
// and the bulk adjustment go through their dialogs; formula mode, moving rows,
// the duplicate-row repair and help are the sheet's own. The labour summary,
// the breakdown workbench, printing and the Excel export open through the
// program's openers.

#include "forms_common.h"
#include "item_sheet.h"
#include "sheet_totals_watch.h"

#include <QDialog>

#include <memory>
#include <set>

class QAction;
class QLineEdit;
class QMenu;
class QLabel;
class QStackedWidget;
class QTableView;
class QToolButton;
class TArrowButton;
class TChangeSheetPage;
class TDBNavigator;
class TLabelE;

namespace sheet {
class RowMover;
}
namespace boqforms {
class ItemGridKeys;
class ItemListCommands;
struct MoveModeView;
}

class TSlstFm : public QDialog {
    Q_OBJECT
public:
    explicit TSlstFm(QWidget *owner = nullptr);
    ~TSlstFm() override;

    void setHeadings(const QString &lsNo, const QString &ljName);
    boq::SheetScope scope() const { return scope_; }

    QStackedWidget *nPage = nullptr;
    QLabel *LsNo = nullptr, *LjName = nullptr;
    QTableView *GrdSlst = nullptr;
    QToolButton *AppDt0 = nullptr, *DelDt0 = nullptr, *sF5Btn = nullptr, *sF6Btn = nullptr, *sF8Btn = nullptr,
                *SmLabr = nullptr, *SlCalc = nullptr, *rSCost = nullptr, *SmBtn0 = nullptr, *sNoBtn = nullptr,
                *sPeple = nullptr, *rIndex = nullptr, *slExcl = nullptr, *prtBn0 = nullptr, *CpyPst = nullptr,
                *HelpBtn = nullptr, *sClose = nullptr;
    TLabelE *TagLabel = nullptr;
    TDBNavigator *DBNav0 = nullptr;
    QLabel *DrPnl = nullptr;
    TArrowButton *ArrowBtn = nullptr;
    // The popup of both pages: 자료추가삽입 (Ins); Help1 (F1) acts without
    // being listed.
    QMenu *PupMenu = nullptr;
    QAction *InStBtn = nullptr, *Help1 = nullptr;
    QLineEdit *LPCST11 = nullptr, *LLCST11 = nullptr, *LSCST11 = nullptr, *LCSTTAL = nullptr;
    TChangeSheetPage *changePage = nullptr;
    bool changePageShown() const;
    // Closes the sheet once its rows are stored.
    void closeStored();

    // Enter direction: 1 right, 2 down.
    int enterDirection() const;
    void SetEnterDirection(int dir);
    void ArrowBtnClick();

    void ItemListIO(int mode);
    void CalcSheetTotals();
    void AppDt0Click();
    void DelDt0Click();
    void DuplicateRow();
    void ToggleSupplied();
    void RenumberRows();
    void SmBtn0Click();
    void sCloseClick();
    void SlCalcClick();

    // Commands through dialogs.
    void sF5BtnClick();
    void sF6BtnClick();
    void sF8BtnClick();
    void SmLabrClick();
    void rSCostClick();
    // The labour summary of the sheet (workbench page 1); without head-count
    // rows it offers the labour count first.
    void sPepleClick();
    void slExclClick();
    void prtBn0Click();
    // Formula mode on and off (Tag 77 of TagLabel).
    void sNoBtnClick();
    // A double click on the row at grid row `row`: marks it in move mode,
    // edits a ratio row, opens the breakdown of a 'D' row otherwise.
    void GrdSlstDblClick(int row);
    // Moving rows: F9 enters or leaves move mode; the move button cuts the
    // marked rows, then places them before the current row.
    void MoveModeKey();
    void CpyPstClick();
    void rIndexClick();
    void Help1Click();
    // 0 normal, 1 move, 2 formula.
    void SetToolMode(int mode);
    // The sheet's mode: 0 normal, 1 marking, 2 rows cut, 77 formula.
    int mode() const;

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;
    void reject() override;
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    QToolButton *toolButton(const char *name, const QString &caption, const QString &hint, bool enabled);
    // Stores the edits typed into the grid; false when the database refused.
    bool storePending();
    // Recalculates the sheet and writes its totals into the work type's
    // line; false when either failed (told).
    bool writeTotalsUp();
    boqforms::MoveModeView moveView();
    void syncGrid(int column = -1);
    QString kindOfCurrent() const;
    bool modeOn() const;
    void refreshAt(std::optional<int> order);
    // After a dialog that may have written rows: read them and recalculate.
    void afterDialog(std::optional<int> order = std::nullopt);
    // F5 (page 0) and F6 (page 1): the base-data picker on this sheet.
    void openPicker(int page);
    // The labour count (line-entry dialog page 1) with `dlgTag`; true when it
    // rebuilt the rows.
    // The workbench on `page` over the sheet, sClose flat meanwhile.
    void openWorkbench(int page, const QString &title);
    void setMode(int mode);
    // The recalculation from the rows the grid holds, as typed into it or
    // as just read: only the rows that changed are shown again.
    void recalcFromGrid();
    // False when the recalculation failed (told): the totals are not known.
    bool recalculate(bool fromGrid);
    // The totals a close sends up: worked out again only when the rows
    // changed since the last recalculation. False when that failed (told).
    bool totalsForClose();
    void showFormulaColumns(bool formula);
    int currentOrder() const;

    boq::SheetScope scope_;
    rollup::LevelTotals totals_;
    std::unique_ptr<SheetTotalsWatch> totalsWatch_;
    // The breakdown lines of the last recalculation from the grid, until the
    // rows are read again.
    boq::KeptLines keptLines_;
    int parentLevel_ = 0;
    bool shown_ = false;
    bool closing_ = false;
    std::unique_ptr<sheet::RowMover> mover_;
    boqforms::ItemListCommands *commands_ = nullptr;
    std::unique_ptr<boqforms::ItemGridKeys> keys_;
    // The grid's editing and selection as the sheet opened, for normal mode.
    boqforms::GridManner normalManner_;
};

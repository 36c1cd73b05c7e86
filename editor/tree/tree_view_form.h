#pragma once
// TTreVewf: the work-breakdown tree window. Page 1 shows the whole BOQ as a
// tree of work types beside the item grid of the selected work type; page 0
// lists the breakdowns the BOQ uses. While the window exists its path text
// (the status bar's second panel) is the scope of every item operation.
//
// Both pages send their lists to Excel and to the print dialog. The item
// grid shares the item sheet's commands (pickers, ratio rows, labour count,
// bulk adjustment, formula mode) and its move mode; a breakdown opens in the
// breakdown workbench, the labour summary of the selected work type too
// (through the program's openers). While the grid is in a mode (moving rows
// or formula mode) the tree keeps its node: cut rows are never lost to a
// node change, and closing the window puts them back where they stood.

#include "forms_common.h"
#include "tree_items.h"
#include "work_tree.h"

#include <QDialog>

#include <memory>

class QLabel;
class QLineEdit;
class QStackedWidget;
class QStandardItem;
class QStandardItemModel;
class QTableView;
class QToolButton;
class QTreeView;
class TArrowButton;
class TDBNavigator;
class TInPutf;
class TLabelE;
namespace boqforms {
class ItemGridKeys;
class ItemListCommands;
}
namespace sheet {
class RowMover;
}

class TTreVewf : public QDialog {
    Q_OBJECT
public:
    // `page` 0: breakdown list; 1: tree and item grid.
    explicit TTreVewf(QWidget *owner = nullptr, int page = 1);
    ~TTreVewf() override;

    void setProjectName(const QString &name);

    // ---- controls ----
    QWidget *TpLabel = nullptr;
    QLabel *TopLabel = nullptr;
    QStackedWidget *nPage = nullptr;
    QToolButton *mExit0 = nullptr;
    // page 1
    QWidget *ToPnl1 = nullptr;
    QToolButton *TreOutBtn = nullptr, *TreZomBtn = nullptr, *TreTmpBtn = nullptr, *TerVewApp = nullptr,
                *TerVewEdit = nullptr, *TerVewDel = nullptr, *gCopy = nullptr, *gPast = nullptr;
    QToolButton *AppDt1 = nullptr, *DelDt1 = nullptr, *sF5Btn = nullptr, *sF6Btn = nullptr, *sF8Btn = nullptr,
                *SmLabr = nullptr, *SlCalc = nullptr, *rSCost = nullptr, *SmBtn1 = nullptr, *sNoBtn = nullptr,
                *sPeple = nullptr, *slExcl = nullptr, *prtBn1 = nullptr, *HlpBtn1 = nullptr, *sClose1 = nullptr,
                *CpyPst = nullptr;
    TLabelE *TagLabel = nullptr;   // "자료이동"; its Tag holds the grid's mode
    TDBNavigator *DBNav1 = nullptr;   // off in move and formula mode
    QLabel *DrPnl = nullptr;
    TArrowButton *ArrowBtn = nullptr;
    QWidget *TrVewPnl = nullptr;
    QTreeView *TrView = nullptr;
    QLabel *mgBar0 = nullptr, *mgBar1 = nullptr;   // the status bar's two panels
    QTableView *GrdSlst = nullptr;
    QLineEdit *LPCST11 = nullptr, *LLCST11 = nullptr, *LSCST11 = nullptr, *LCSTTAL = nullptr;
    // page 0
    QToolButton *dBtn = nullptr, *slExl0 = nullptr, *prtBn0 = nullptr, *HlpBtn0 = nullptr, *sClose0 = nullptr;
    QTableView *GrdDeaA = nullptr;
    TDBNavigator *DBNav0 = nullptr;

    // ---- state ----
    // The path text of the selected node.
    QString pathText() const;
    bool copyPending() const;
    int enterDirection() const;
    // The item grid's mode: 0 normal, 1 marking rows to move, 2 rows cut and
    // waiting to be placed, 77 formula mode.
    int mode() const;
    const boqtree::TreeItemSession &session() const { return *session_; }

    // ---- operations ----
    void BuildTree();
    void SetEnterDirection(int dir);
    void EnableTreeCommands(bool on);
    void RecalcTreeItems(bool toFirst, bool fromGrid = false);
    // SyncTreeItems(1) and (2): store the grid and purge unused breakdowns.
    bool StoreTreeItems();

    // ---- handlers ----
    void TrViewClick();
    void TreOutBtnClick();
    void TreZomBtnClick();
    void ArrowBtnClick();
    void TerVewAppClick();
    void TerVewEditClick();
    void TerVewDelClick();
    void gCopyClick();
    void gPastClick();
    void AppDt1Click();
    void DelDt1Click();
    void SlCalcClick();
    void SmBtn1Click();
    // 0 normal, 1 moving, 2 formula.
    void SetToolMode(int toolMode);
    // 산출: formula mode on and off.
    void sNoBtnClick();
    // F9: move mode on and off; the move button cuts the marked rows, then
    // places them before the current row.
    void MoveModeKey();
    void CpyPstClick();
    // Alt+Z: a typed copy of the current row's name, specification and unit.
    void DuplicateRow();
    // F3: the supplied-material toggle of the current row.
    void ToggleSupplied();
    // Alt+R: the list's rows numbered 1..n.
    void RenumberRows();
    void sClose1Click();
    // A double click on an item: the breakdown of a 'D' row in the workbench.
    void GrdSlstDblClick();
    void sPepleClick();
    void prtBn1Click();
    // Page 0: the breakdown of the current line (dBtn and a double click),
    // and the print of the breakdown table.
    void GrdDeaADblClick();
    void prtBn0Click();

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;
    void reject() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *buildTreePage();
    QWidget *buildListPage();
    QStandardItem *currentItem() const;
    boqtree::TreeTarget currentTarget() const;
    // False, after telling the user, for a work type whose codes the path
    // cannot carry: no tree command acts on it.
    bool addressable() const;
    // No copied branch is pending any more: C is up, P down, the tree's size
    // buttons work again.
    void endCopy();
    void selectItem(QStandardItem *item);
    void showTotals(const rollup::LevelTotals &totals);
    void enableItemTools(bool on);
    void setTreeWidth(int width);
    void syncGrid(int column = -1);
    bool gridEditing() const;
    QString kindOfCurrent() const;
    // Opens the line dialog for the tree; `write` runs on "확인".
    bool runLineDialog(TInPutf &dialog, const std::function<bool()> &write);
    void afterStructureChange();
    // The workbench on `page` over this window at `place`.
    void openWorkbench(int page, const QRect &place, const QString &title);
    void setMode(int mode);
    bool modeOn() const { return mode() != 0; }
    boqforms::MoveModeView moveView();
    int currentOrder() const;
    void refreshAt(std::optional<int> order);

    std::unique_ptr<boqtree::TreeItemSession> session_;
    boqforms::ItemListCommands *commands_ = nullptr;
    std::unique_ptr<boqforms::ItemGridKeys> keys_;
    // The move mode of the list shown (made when it is first entered).
    std::unique_ptr<sheet::RowMover> mover_;
    boqforms::GridManner normalManner_;
    bool itemsEditable_ = false;
    QStandardItemModel *model_ = nullptr;
    QString projectName_;
    int page_ = 1;
    bool shown_ = false;
    bool closing_ = false;
    bool selecting_ = false;
    bool dragging_ = false;
    QPoint dragOffset_;
};

// The open tree window (nullptr when none).
extern TTreVewf *TreVewf;

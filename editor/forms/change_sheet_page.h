#pragma once
// Page 1 ("Sht1") of the item sheet: the item rows of one work type of the
// change BOQ. The main grid edits the after-change side, the one-line grid
// above it the initial side of the current row, the strip below it shows the
// row's differences and the totals bar both sides with their difference.
// The sheet's rules live in the change-sheet logic; this page wires keys,
// buttons and dialogs to them and writes the totals into the parent row when
// the sheet closes.

#include "forms_common.h"
#include "item_sheet.h"
#include "rollup_rules.h"
#include "sheet_totals_watch.h"

#include <QWidget>

#include <memory>
#include <set>

class CurrentRowGrid;
class QKeyEvent;
class QLabel;
class QTableView;
class QToolButton;
class TArrowButton;
class TDBNavigator;
class TLabelE;
class TSlstFm;

namespace boq {
class ChangeTotalsBar;
struct KeptSides;
}
namespace boqforms {
class ItemGridKeys;
struct MoveModeView;
}
namespace sheet {
class RowMover;
}

class TChangeSheetPage : public QWidget {
    Q_OBJECT
public:
    TChangeSheetPage(TSlstFm *sheet, const boq::SheetScope &scope, int parentLevel, QWidget *parent);
    ~TChangeSheetPage() override;

    QToolButton *AppDt1 = nullptr, *DelDt1 = nullptr, *cF5Btn = nullptr, *cF6Btn = nullptr, *cF8Btn = nullptr,
                *CmLabr = nullptr, *ScCalc = nullptr, *rcCost = nullptr, *SmBtn1 = nullptr, *clExcl = nullptr,
                *prtBn1 = nullptr, *CpcPst = nullptr, *sClose1 = nullptr;
    TLabelE *TagLabeC = nullptr;
    QLabel *DcPnl = nullptr;
    TArrowButton *ArrowBnc = nullptr;
    QWidget *TopPnl1B = nullptr;
    TDBNavigator *DBNav1 = nullptr;
    CurrentRowGrid *tScstGrd = nullptr;
    QTableView *GrdScst = nullptr;
    CurrentRowGrid *bScstGrd = nullptr;
    boq::ChangeTotalsBar *totalsBar = nullptr;

    const rollup::ChangeLevelTotals &totals() const { return totals_; }

    // Enter direction: 1 right, 2 down.
    int enterDirection() const;
    void SetEnterDirection(int dir);

    // What showing the sheet on this page does.
    void showSheet();
    // 0 opens the rows; 1 stores them and closes the sheet; 2 stores them
    // and saves the change BOQ.
    void ChangeListIO(int mode);
    // The close of the sheet: false while cut rows cannot be put back.
    bool closeSheet();

    void CalcChangeSheetTotals();
    void AppDt1Click();
    void DelDt1Click();
    // Alt+Z: a typed copy of the current row's name, specification and unit
    // (no ratio row); the cursor stays on the row copied.
    void DuplicateRow();
    void ToggleSupplied();
    void RenumberRows();
    void SmBtn1Click();
    void ScCalcClick();
    void cF5BtnClick();
    void cF6BtnClick();
    void cF8BtnClick();
    void SmLabrClick();
    void rSCostClick();
    void clExclClick();
    void prtBn1Click();
    // F12: the price-source choice.
    void PriceSourceKey();
    void GrdScstDblClick(int row);
    void MoveModeKey();
    void CpcPstClick();
    // 0 normal, 1 move.
    void SetToolMode(int mode);
    int mode() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QToolButton *toolButton(const char *name, const QString &caption, const QString &hint);
    bool storePending();
    // Recalculates the sheet and writes both sides' totals into the work
    // type's line; false when either failed (told).
    bool writeTotalsUp();
    boqforms::MoveModeView moveView();
    void syncGrid(int column = -1);
    void refreshAt(std::optional<int> order);
    void afterDialog(std::optional<int> order = std::nullopt);
    bool modeOn() const { return mode() != 0; }
    bool sumRow() const;
    int currentOrder() const;
    std::set<int> selectedOrders() const;
    void setMode(int mode);
    // The recalculation from the rows the grid holds, as typed into it: only
    // the rows that changed are shown again; the whole sheet is read again
    // when the grid does not hold it as stored.
    void recalcFromGrid();
    // False when the recalculation failed (told): the totals are not known.
    bool recalculate(bool fromGrid);
    // As the item sheet's: worked out again only when the rows changed.
    bool totalsForClose();
    // The Enter of the main grid's column `column` once the editor stored its text.
    void mainEnter(int column);
    void initialEnter(int column);
    bool mainKey(const QKeyEvent *k);
    // `editing`: the key was typed into the grid's open cell editor.
    bool initialKey(const QKeyEvent *k, bool editing);

    TSlstFm *sheet_;
    boq::SheetScope scope_;
    int parentLevel_ = 0;
    rollup::ChangeLevelTotals totals_;
    // Each side as its last recalculation left it: an Enter on one side
    // leaves the other to keep its rows and totals.
    std::unique_ptr<boq::KeptSides> keptSides_;
    std::unique_ptr<SheetTotalsWatch> totalsWatch_;
    std::unique_ptr<sheet::RowMover> mover_;
    boqforms::GridManner normalManner_;
    std::unique_ptr<boqforms::ItemGridKeys> keys_;
};

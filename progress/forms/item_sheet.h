#pragma once
// The module's item sheet: the items of one work type with their contract,
// previous and this payment's quantities and prices; this payment is typed
// into the grid, the contract and previous quantities into their strips.
// Closing it writes its totals into the work type it belongs to.
#include "progress_services.h"

#include <QDialog>

#include <memory>

class QLabel;
class QLineEdit;
class QTimer;
class QToolButton;
class THDBGrid;

class TDBNavigator;
class Dataset;

namespace boqforms {
class ItemGridKeys;
}

namespace progress {

class ColumnStrip;
class TfmstUntf;

class TSlstFm : public QDialog {
    Q_OBJECT
public:
    // `level`: 0 items of the current top row, 1 of the current middle row,
    // 2 of the current small row.
    TSlstFm(QWidget *owner, int level);
    ~TSlstFm() override;

    QLabel *LsNo, *LjName, *TagLabeM;
    // The Enter direction in words; a click on it turns it as the arrow does.
    QToolButton *DmPnl;
    QToolButton *AppDt2, *DelDt2, *AlMnus, *SmCalc, *SmBtn2, *mlExcl, *ptBtn2, *CpmPst, *sClose, *HelpBtn, *ArrowBnm;
    THDBGrid *GrdSmst;
    TDBNavigator *DBNav = nullptr;      // off while rows are moved
    QLineEdit *tSmstGrd1, *tSmstGrd2;   // contract and previous quantity of the current item
    // The current item's figures over and under the grid's quantity, amount
    // and ratio columns: contract (quantity, material, labour, expense,
    // total, order), previous (the same with the ratio before the order),
    // and cumulative (quantity, the four amounts, the ratio). The quantities
    // of the first two are typed into tSmstGrd1 and tSmstGrd2, which stand
    // in their strips.
    ColumnStrip *tSmstAmt1, *tSmstAmt2, *bSmstGrd;
    QLineEdit *totals[4][5] = {};        // contract, previous, this payment, cumulative

    ItemScope scope() const;
    int moveMode() const { return moveMode_; }
    int enterDirection() const { return direction_; }

    void SetEnterDirection(int d);
    // Stores what was typed and refills the sheet's sums and totals; a
    // refused recalculation has told why and stops the command it is part of
    // (FailureAlreadyShown), the sheet showing what it showed.
    void RecalcItemTotals();
    void AppDt2Click();
    void DelDt2Click();
    void AlMnusClick();
    void SmBtn2Click();
    void RenumberItems(int stayOn);
    void ToggleMove();           // F9
    void CpmPstClick();          // cut, then paste
    void sCloseClick();
    // The items to a workbook; the print dialog on page 0.
    void mlExclClick();
    void ptBtn2Click();
    // Esc, the close box and every other rejection ask as the close button does.
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool filterEvent(QObject *watched, QEvent *event); // eventFilter's work, as one command

private:
    void SetItemMoveMode(int m);
    void quantityEntered(QLineEdit *edit, const char16_t *field);
    void updateStrips();
    void applyPending();
    // Cut rows back, what was typed stored and the totals written into the
    // work type above: what a close must do before the sheet goes.
    void storeForClose();
    // What Enter does in the grid once the cell's value is in the row.
    void enterFollowUp(int column);
    // F11 in a text column: the chosen special character appended to the cell.
    void AppendSpecialChar();
    TfmstUntf *mainWindow() const;
    int level_;
    int direction_ = 2;
    int moveMode_ = 0;
    bool opened_ = false;
    bool recalculating_ = false;
    QTimer *recalcTimer_ = nullptr;     // the recalculation after a value typed into the grid
    Twelve totals_{};
    std::vector<ProgressRow> cut_;
    std::unique_ptr<boqforms::ItemGridKeys> keys_;
};

// The current row of `owner` (the work type above a sheet or list) takes
// `totals`, and the document changes; a refused write has been told and
// stops the command. The window of the work type reads the row again once
// the sheet or list is gone.
void CarryTotalsTo(Dataset &owner, const Twelve &totals);

} // namespace progress

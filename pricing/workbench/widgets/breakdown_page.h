#pragma once
// The breakdown pages of the workbench: page 0 edits the lines of the
// current item's breakdown and writes its totals into every item priced by
// it on close; page 3 shows one entry of the breakdown list, read only, and
// sends it to Excel. The lines are the work data module's Tdtail; every
// command stores pending edits first and then runs as one transaction.

#include "breakdown_lines.h"

#include <QWidget>

class QLabel;
class QToolButton;
class TArrowButton;
class TDBNavigator;
class THDBGrid;

class BreakdownPage : public QWidget {
    Q_OBJECT
public:
    BreakdownPage(bool editable, QWidget *parent = nullptr);
    // A page that goes away with lines cut and not pasted puts them back.
    ~BreakdownPage() override;

    // Opens Tdtail on the breakdown, recalculates (page 3 without storing)
    // and shows the totals.
    bool Load(const workbench::BreakdownKey &key);
    const workbench::BreakdownKey &key() const { return key_; }
    const workbench::LineTotals &totals() const { return totals_; }
    bool editable() const { return editable_; }

    // Commands of page 0 (each does nothing on page 3).
    void dlCalcClick();
    void AppDt0Click();
    void DelDt0Click();
    void ToggleSupplied();          // F3
    void DuplicateLine();           // Alt+Z
    void RenumberLines();           // Alt+R
    void rIndexClick();
    void sF5BtnClick();
    void sF6BtnClick();
    void sF8BtnClick();
    void GrdDetailDblClick();
    void SmLabrClick();
    void rSCostClick();
    // sClose0: stores the lines, writes the totals into the items; true when
    // the window may close.
    bool WriteBackBreakdown();
    // The Enter direction of the line grid: 1 right, 2 down (any other value:
    // down), shown on page 0 by DrPnl and ArrowBtn, which toggle it.
    void SetArrowDirection(int direction);
    int arrowDirection() const { return arrowTag_; }
    void ArrowBtnClick();
    QLabel *DrPnl = nullptr;
    TArrowButton *ArrowBtn = nullptr;
    // Page 0's help button; the window shows the page's help.
    QToolButton *HlpBtn0 = nullptr;
    // Enter in the line grid: stores the line, recalculates after a quantity
    // or price and moves on by the column and the Enter direction.
    void EnterWalk();
    // Move mode (F9): 0 off, 1 marking, 2 lines cut; CpyPst cuts the marked
    // lines, then pastes them before the current line.
    void ToggleMoveMode();
    void CpyPstClick();
    int moveState() const { return moveState_; }
    // Cut lines still waiting go back to their places; true when none waits.
    bool PutBackWaitingLines();
    QLabel *TagLabel = nullptr;
    QToolButton *CpyPst = nullptr;
    // Page 3's Excel button.
    void slExl3Click();

    THDBGrid *GrdDetail = nullptr;   // the grid of either page
    TDBNavigator *DBNav = nullptr;   // DBNav0 on page 0, DBNav3 on page 3; off in move mode
    QLabel *totalLabel(int i) const { return totalsShown_[i]; }
    QToolButton *AppDt0 = nullptr, *DelDt0 = nullptr, *sF5Btn = nullptr, *sF6Btn = nullptr, *sF8Btn = nullptr,
                *SmLabr = nullptr, *dlCalc = nullptr, *rSCost = nullptr, *rIndex = nullptr, *slExl3 = nullptr,
                *sClose = nullptr;

Q_SIGNALS:
    void closeRequested(bool writtenBack);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool filterEvent(QObject *watched, QEvent *event); // eventFilter's work, as one command

private:
    bool storePending();
    void reload(int order);
    int currentOrder() const;
    bool empty() const;
    void showTotals();
    // Recalculates when a dialog changed the document since `changes`.
    void recalcIfChangedSince(quint64 changes);

    bool editable_;
    workbench::BreakdownKey key_;
    workbench::LineTotals totals_;
    QLabel *totalsShown_[4] = {};
    int arrowTag_ = 2;
    int moveState_ = 0;
    workbench::CutLines cut_;
    void SetMoveMode(bool on);
};

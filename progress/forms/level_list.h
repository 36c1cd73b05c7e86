#pragma once
// The middle (TBlstFm) and small (TFlstFm) work-type lists of the module:
// twins one level apart. Closing one writes its totals into the row above.
#include "list_window.h"

class QToolButton;

namespace progress {

class TLevelListFm : public TProgressListWindow {
    Q_OBJECT
public:
    // level 1: the middle list of the current top row; 2: the small list of
    // the current middle row.
    TLevelListFm(QWidget *owner, int level);

    QToolButton *AppBtnm, *EdtBtm, *DelBtm, *BmstCalc, *SumBtm, *ExclBtn, *prtBtn2, *HelpBtn, *sClose;

    ListScope scope() const override;
    void ShowTotals() override;
    // "금액정렬": the work types of the list from the level below.
    void BmstCalcClick();
    // The list and the sheets below it to a workbook; the print dialog on page 0.
    void ExclBtnClick();
    void prtBtn2Click();

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;
    void OpenNextLevel() override;

private:
    // The list's sum rows refilled and its twelve totals.
    Twelve rollUp();
    int level_;
    bool opened_ = false;
};

class TBlstFm : public TLevelListFm {
    Q_OBJECT
public:
    explicit TBlstFm(QWidget *owner) : TLevelListFm(owner, 1) {}
};

class TFlstFm : public TLevelListFm {
    Q_OBJECT
public:
    explicit TFlstFm(QWidget *owner) : TLevelListFm(owner, 2) {}
};

} // namespace progress

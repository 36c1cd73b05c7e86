#pragma once
// TSlstFm: the item sheet, the leaf editor of the BOQ. It edits the item
// rows of one work type in the grid GrdSlst, keeps its footer totals through
// the sheet recalculation, and writes them into the parent work-type row when
// it closes. Page 0 is the BOQ; page 1 (the change BOQ) comes with the
// change-BOQ editor. The commands through the base-data picker, the ratio,
// labour and adjustment dialogs, formula mode and moving rows are not here
// yet: their buttons are disabled and their keys do nothing.

#include "item_sheet.h"

#include <QDialog>

class QLineEdit;
class QLabel;
class QStackedWidget;
class QTableView;
class QToolButton;
class TArrowButton;
class TLabelE;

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
    QLabel *DrPnl = nullptr;
    TArrowButton *ArrowBtn = nullptr;
    QLineEdit *LPCST11 = nullptr, *LLCST11 = nullptr, *LSCST11 = nullptr, *LCSTTAL = nullptr;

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

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;
    void reject() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QToolButton *toolButton(const char *name, const QString &caption, const QString &hint, bool enabled);
    // Stores the edits typed into the grid; false when the database refused.
    bool storePending();
    void syncGrid(int column = -1);
    void enterWalk();
    QString kindOfCurrent() const;
    bool modeOn() const;
    void refreshAt(std::optional<int> order);

    boq::SheetScope scope_;
    rollup::LevelTotals totals_;
    int parentLevel_ = 0;
    bool shown_ = false;
    bool closing_ = false;
};

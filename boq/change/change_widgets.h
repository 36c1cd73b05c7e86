#pragma once
// Widgets of the change pages: the change line of the line-entry dialog
// (both price columns, their totals, the difference, Enter running down the
// before column to the remark) and the totals bar (before, after, 증감).
// They hold no database work: the form reads entry() on "확인" and calls
// AddChangeLine / EditChangeLine, and feeds setTotals() from the list's or
// sheet's totals.

#include "change_line.h"
#include "rollup_rules.h"

#include <QWidget>

class QButtonGroup;
class TBitCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;

namespace boq {

class ChangeLinePage : public QWidget {
    Q_OBJECT
public:
    explicit ChangeLinePage(QWidget *parent = nullptr);

    // Loads the fields; `level` 2 hides the sub-level box (a small work type
    // keeps the SUB it was loaded with); `kindEditable` false disables the
    // kind and the sub-level box (a work type with rows below it).
    void setEntry(const ChangeLineEntry &entry, int level, bool kindEditable);
    ChangeLineEntry entry() const;

    QButtonGroup *cGbun = nullptr;
    QGroupBox *gJcPnl = nullptr;
    TBitCheckBox *gJcChk = nullptr;
    QLineEdit *cEditName = nullptr, *cEditNo = nullptr;
    QLineEdit *cEditCST11 = nullptr, *cEditCST21 = nullptr, *cEditCST31 = nullptr, *cEditCSTOT = nullptr;
    QLineEdit *cEditCST1c = nullptr, *cEditCST2c = nullptr, *cEditCST3c = nullptr, *cEditCSTOc = nullptr;
    QLineEdit *cEditEtc = nullptr, *cEditBigo = nullptr;
    QPushButton *mOk8 = nullptr, *mVode8 = nullptr;

Q_SIGNALS:
    // "확인", or Enter in the remark or the difference field.
    void confirmed();
    // "취소" or Esc.
    void cancelled();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void cEditCST11Change();
    void cEditCST1cChange();
    void cEditCSTOTChange();
    void cGbunClick();
    QLineEdit *fieldOfTag(int tag) const;
    ChangeLineEntry current() const;
    bool loading_ = false;
    bool subVisible_ = true;
};

// The totals bar of a change page: "변경전금액", "변경후금액" and "증감".
class ChangeTotalsBar : public QWidget {
    Q_OBJECT
public:
    explicit ChangeTotalsBar(QWidget *parent = nullptr);
    // Shows the totals (whole units) and their difference.
    void setTotals(const rollup::ChangeLevelTotals &totals);
    const rollup::ChangeLevelTotals &totals() const { return totals_; }

    QLineEdit *cLCST12A = nullptr, *cLCST22A = nullptr, *cLCST32A = nullptr, *cLCSTotA = nullptr;
    QLineEdit *cLCST12B = nullptr, *cLCST22B = nullptr, *cLCST32B = nullptr, *cLCSTotB = nullptr;
    QLineEdit *cLCSTBGo = nullptr;

private:
    rollup::ChangeLevelTotals totals_;
};

// A whole-unit amount as the change pages show it ("1,234", "-1,234").
QString ChangeAmountText(Money value);

} // namespace boq

#pragma once
// The module's entry dialog: page 0 adds or edits an other-content row of a
// work-type list (amounts typed in), page 1 is the sum-row menu that adds a
// 소계, 계 or 합계 row to the list being worked on.
#include "progress_services.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QToolButton;

namespace progress {

class TInPutf : public QDialog {
    Q_OBJECT
public:
    TInPutf(QWidget *owner, int page);

    // What the opener sets before showing it.
    QLabel *TopTitle = nullptr;
    QLineEdit *EmName = nullptr;
    // Contract, previous, this payment: material, labour, expense, total;
    // then the computed cumulative line.
    QLineEdit *EmCstr1, *EmCstr2, *EmCstr3, *EmCstr;
    QLineEdit *EmCstrA1, *EmCstrA2, *EmCstrA3, *EmCstrA;
    QLineEdit *EmCstrB1, *EmCstrB2, *EmCstrB3, *EmCstrB;
    QLineEdit *EmCstrT1, *EmCstrT2, *EmCstrT3, *EmCstrT;
    QLineEdit *EmBiul = nullptr;
    QPushButton *OkBtn0, *VodeBt0, *BtnbSum1, *BtnbSum2, *BtnbSum3;
    QToolButton *mExit0 = nullptr;   // closes, as 취소 does

    // Places page 0 centred in `frame`, 500 × 280 or as wide as its amounts need.
    void placeIn(const QRect &frame);
    void setAmounts(const Twelve &amounts);
    Twelve amounts() const;
    // The list the dialog adds to (set by the opener).
    ListScope scope;
    int currentOrder = 0;     // ODRF of the current row of that list
    QByteArray currentKey;    // the row edited on page 0 with DlgTag 2
    // What it did: the order of an added row, 0 when nothing was added.
    int addedOrder = 0;

    void OkBtn0Click();
    void BtnbSum1Click(int kind, const QString &caption);
    void EmCstrTChange();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void partChanged(int line);
    QStackedWidget *pages_;
    int page_;
    bool updating_ = false;
};

// The money value of an amount edit (thousands separators allowed).
Money EditMoney(const QLineEdit *edit);
void SetEditMoney(QLineEdit *edit, Money value);

} // namespace progress

#pragma once
// Pages 1 (premium rate) and 2 (bulk adjustment) of the line-entry dialog
// TInPutf, as widgets its notebook hosts. Each page runs its command through
// the GUI-free logic and asks the dialog to close through `closeRequested`.

#include "bulk_adjust.h"
#include "premium_labour.h"

#include <QWidget>

#include <functional>

class QButtonGroup;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TSdLabel;

namespace db {
class Database;
}

// The value of a whole-number currency edit: blanks and thousands separators
// ignored, an empty field 0; nullopt for a text that is not a number.
std::optional<Money> CurrencyEditValue(const QString &text);

// Page 1 ("Shet1"): the premium rate and the labour rows of one list.
class TPremiumPage : public QWidget {
    Q_OBJECT
public:
    explicit TPremiumPage(QWidget *parent = nullptr);

    TSdLabel *SdLabel2 = nullptr;
    QLabel *Label16 = nullptr;
    QLineEdit *RatEdt = nullptr;
    QPushButton *mOk1 = nullptr;
    QPushButton *mVode1 = nullptr;

    // The list the page works on (DlgTag, scope, insert point); the rate
    // comes from RatEdt.
    void setTarget(const sheet::PremiumRequest &target) { m_target = target; }
    // The base database; without one the shared base-data connection serves.
    void setBaseDatabase(db::Database *base) { m_base = base; }

    void mOk1Click();

Q_SIGNALS:
    void closeRequested();

protected:
    void showEvent(QShowEvent *event) override;

private:
    sheet::PremiumRequest m_target;
    db::Database *m_base = nullptr;
};

// Page 2 ("Shet2"): one percentage applied to many rows.
class TBulkPage : public QWidget {
    Q_OBJECT
public:
    explicit TBulkPage(QWidget *parent = nullptr);

    QGroupBox *BulGrup = nullptr;
    QButtonGroup *BulGrupItems = nullptr;
    QLineEdit *EdtBiul = nullptr;
    QLabel *Label1 = nullptr;
    QPushButton *mOk2 = nullptr;

    // The scope as the caller's DlgTag and open windows give it (nullopt:
    // a mode the page does not know), the list or breakdown, the marked rows.
    void setTarget(std::optional<sheet::AdjustScope> scope, const sheet::BulkRequest &target);
    // Re-prices the breakdowns after a whole-BOQ run; by default the shared
    // roll-up routine on the work connection.
    void setRecalcBreakdowns(std::function<bool()> recalc) { m_recalc = std::move(recalc); }

    void mOk2Click();

Q_SIGNALS:
    void closeRequested();

protected:
    void showEvent(QShowEvent *event) override;

private:
    std::optional<sheet::AdjustScope> m_scope;
    sheet::BulkRequest m_target;
    std::function<bool()> m_recalc;
};

#pragma once
// TInStanf: inserts a specification (page 0) or a base breakdown (page 1) of
// the picked name into the caller's list. TEtcUntf: the breakdown viewer
// (page 0) and the applied-quantity prompt (page 1).

#include "form_helpers.h"
#include "insertion.h"

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>

#include <functional>
#include <optional>

class TInStanf : public QDialog {
    Q_OBJECT
public:
    explicit TInStanf(QWidget *parent = nullptr);
    ~TInStanf() override;

    // The picked name; selects page 1 for a breakdown name, 0 otherwise.
    void setName(const pricing::NameEntry &name);
    std::function<std::optional<pricing::ListPlace>()> placeSource;
    std::function<void(int order)> onInserted;

    QLabel *TopLabel, *TopTitle;
    QToolButton *mExit0, *iconBtn;
    QPushButton *fmwidth, *InDtalBtn;
    QStackedWidget *nPage;
    pricing_forms::PickGrid *pStanG, *dStanG;

    void pStanGDblClick();    // inserts the current entry
    void InDtalBtnClick();    // opens the breakdown viewer
    void fmwidthClick();      // widens or narrows the dialog

    const QVector<pricing::SpecEntry> &specs() const { return m_specs; }
    const QVector<pricing::BreakdownEntry> &breakdowns() const { return m_breakdowns; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void load();

    pricing::NameEntry m_name;
    QVector<pricing::SpecEntry> m_specs;
    QVector<pricing::BreakdownEntry> m_breakdowns;
    bool m_loaded = false;
};

class TEtcUntf : public QDialog {
    Q_OBJECT
public:
    explicit TEtcUntf(QWidget *parent = nullptr);
    ~TEtcUntf() override;

    // Page 0: the lines of breakdown `pcode3` of `name`; page 1: the prompt.
    void showBreakdown(const pricing::NameEntry &name, int pcode3);
    void showPrompt();

    QLabel *TopLabel;
    QToolButton *mExit;
    QStackedWidget *nPage;
    pricing_forms::PickGrid *detaileG;
    QLineEdit *LCSTPTm, *LCSTPLm, *LCSTPCm, *LCSTTOT;
    QLineEdit *DegaNo;
    QPushButton *mOk1, *mVode1;

    void mOk1Click(); // AppliedQty := DegaNo, DlgTag := 999, close

    const pricing::BreakdownView &view() const { return m_view; }

private:
    pricing::BreakdownView m_view;
};

extern TInStanf *InStanf;
extern TEtcUntf *EtcUntf;

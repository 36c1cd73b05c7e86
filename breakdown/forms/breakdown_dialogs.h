#pragma once
// The breakdown editor's dialogs: the base-data picker with its ratio page,
// the insertion dialog with the breakdown viewer, and the small dialog of
// the applied quantity and the head count.

#include "breakdown_editor.h"
#include "form_helpers.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>

#include <optional>

namespace sumbro {

// Applied quantity (page 0) and head count (page 1).
class TinPUntf : public QDialog {
    Q_OBJECT
public:
    TinPUntf(BreakdownEditor &editor, int page, QWidget *parent = nullptr);

    QStackedWidget *nPage;
    QLineEdit *DegaNo, *RbtEdt;
    QPushButton *mOk0, *mOk1;
    // The confirmed applied quantity; none when cancelled.
    std::optional<Money> appliedQty() const { return applied_; }

private:
    void mOk0Click();
    void mOk1Click();

    BreakdownEditor &editor_;
    std::optional<Money> applied_;
};

// The viewer of one base breakdown's lines ("내역").
class TsEtcUntf : public QDialog {
    Q_OBJECT
public:
    TsEtcUntf(const ViewerLines &lines, const QString &label, QWidget *parent = nullptr);
    pricing_forms::PickGrid *detaileG;
    QLineEdit *totals[4];
};

// Specifications (page 0) or base breakdowns (page 1) of one name.
class TsInStanf : public QDialog {
    Q_OBJECT
public:
    TsInStanf(BreakdownEditor &editor, const pricing::NameEntry &name, QWidget *parent = nullptr);

    QStackedWidget *nPage;
    pricing_forms::PickGrid *pStanG, *dStanG;
    QPushButton *InDtalBtn, *fmwidth;
    QVector<pricing::SpecEntry> specs;
    QVector<BreakdownListRow> breakdowns;

    // Places the dialog by the editor window (x, y, width, height) and the
    // picker that owns it; the width toggle keeps the right edge, the
    // viewer goes by the picker.
    void place(const QRect &editor);
    void pStanGDblClick();
    void InDtalBtnClick();

private:
    // The dialog's width narrow (specifications) or widened (a breakdown's
    // four prices): the designed width, or more where the grid's columns
    // need it.
    int shownWidth(bool wide) const;

    BreakdownEditor &editor_;
    pricing::NameEntry name_;
    QRect picker_;   // the owner's frame when the dialog was made
};

// The base-data picker: names (page 0), labour trades (page 1), ratio (page 2).
class TsInBsDtf : public QDialog {
    Q_OBJECT
public:
    TsInBsDtf(BreakdownEditor &editor, int page, QWidget *parent = nullptr);

    QStackedWidget *nPage;
    // The close button at the top right; page 0's beside the search field
    // (hidden while the insertion dialog is open) and the kind panel's.
    QToolButton *mExit0, *mNamExit;
    QPushButton *sClose0;
    // page 0
    QLineEdit *sName, *KindCmb;
    QPushButton *KindCmbButton;   // shows the kind panel
    QComboBox *GKndCmb;
    pricing_forms::PickGrid *pNameG, *pKindG;
    QWidget *KindPnl;
    int KindFilter = 0;
    QVector<pricing::NameEntry> names;
    QVector<pricing::KindEntry> kinds;
    // page 1
    pricing_forms::PickGrid *LaborG;
    QVector<pricing::TradeEntry> trades;
    // page 2
    QComboBox *EtRname, *EtRstan;
    QLineEdit *EtRate;
    QButtonGroup *GrupRte;
    pricing_forms::PickGrid *detaileR;
    QPushButton *mOk2;
    std::optional<int> ratioOdrf;   // the ratio line edited; none for a new one

    void GKndCmbChange();
    void pNameGDblClick();
    void LaborGDblClick();
    // Page 2 opened on a new ratio (none) or on ratio line `odrf`.
    void PrepareRatio(std::optional<int> odrf);
    void mOk2Click();
    void CancelRatio();
    // The close buttons: the ratio's cancel on page 2; on page 0 the kind
    // panel is closed first; then the picker.
    void mExit0Click();
    void mNamExitClick();
    // Closing the picker closes an insertion dialog open over it.
    void done(int result) override;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void loadRatioLines();
    QDialog *insertion_ = nullptr;

    BreakdownEditor &editor_;
};

} // namespace sumbro

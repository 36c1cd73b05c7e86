#pragma once
// TInBsDtf: the base-data form. Pages 0 and 1 pick base data (names, then
// the insertion dialog) and labour trades into the caller's list; pages 2
// and 3 enter or edit a ratio row of a BOQ or change-BOQ list.
//
// The caller names its list by a ListPlace source, asked afresh at every
// pick (the current row moves as rows are inserted), and is told of every
// inserted row so that it can refresh its dataset. Without a source the form
// is in the manager use: nothing is picked.

#include "base_picker.h"
#include "form_helpers.h"
#include "list_place.h"
#include "ratio_entry.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QStatusBar>

#include <functional>
#include <optional>

class TInBsDtf : public QDialog {
    Q_OBJECT
public:
    explicit TInBsDtf(QWidget *parent = nullptr);
    ~TInBsDtf() override;

    // ---- set by the caller before showing -----------------------------------
    std::function<std::optional<pricing::ListPlace>()> placeSource;
    // Called after a row was written, with its order number.
    std::function<void(int order)> onInserted;
    // Edit mode of pages 2 and 3 (DlgTag 2): the ratio row being edited.
    std::optional<int> ratioEditOrder;

    QLabel *TopTitle;
    QToolButton *mExit0;
    QStackedWidget *nPage;
    // Page 0. mColBar00 is the search bar (also TpPnl00), TpPnl0 the kind bar.
    QWidget *mColBar00, *TpPnl0;
    QLineEdit *mName;
    QPushButton *sNameButton, *DtApp0, *DtEdit0, *DtDel0, *mClose0, *StanBtn;
    QLineEdit *KindCmb;
    QToolButton *KindCmbButton;
    QComboBox *GKndCmb;
    pricing_forms::PickGrid *pNameG;
    QWidget *KindPnl;
    QLabel *mKindLabel;
    QToolButton *mNamExit;
    pricing_forms::PickGrid *pKindG;
    // Page 1.
    QPushButton *DtApp1, *DtEdit1, *DtDel1, *sClose1;
    pricing_forms::PickGrid *LaborG;
    QStatusBar *Msgbar;
    QLabel *MsgPanel0, *MsgPanel1;
    // Pages 2 and 3 share their controls (EcRname ... are the same widgets).
    QComboBox *EtRname, *EtRstan;
    QLineEdit *EtRate;
    QButtonGroup *GrupRte;
    QPushButton *mOk2, *mVode2;
    pricing_forms::PickGrid *detaileR;

    int SelKindCode = 0;

    // The notebook page: 0 names, 1 trades, 2 ratio row of the BOQ, 3 of the change BOQ.
    void setPage(int page);
    int page() const { return m_page; }

    // ---- operations ------------------------------------------------------------
    void GKndCmbChange();          // reloads the name list
    void KindCmbButtonClick();     // opens the kind panel
    void pKindGDblClick();         // chooses the kind under the cursor
    void mNamExitClick();          // closes the kind panel
    void pNameGDblClick();         // picks the current name
    void LaborGDblClick();         // picks the current trade
    void mExit0Click();
    void detaileRDblClick();       // toggles the mark of a ratio candidate
    void mOk2Click();              // applies the ratio row (pages 2 and 3)
    void mVode2Click();            // cancels the ratio entry

    // ---- upkeep of the base data (both uses) ----------------------------------
    void DtApp0Click();            // add a kind (kind panel shown) or a name
    void DtEdit0Click();           // edit the current kind or name
    void DtDel0Click();            // delete the current kind or name
    void DtApp1Click();            // add a labour trade
    void DtEdit1Click();           // edit the current trade
    void DtDel1Click();            // delete the current trade
    void StanBtnClick();           // the specification editor of the current name
    void SetKindMoveMode(bool on); // F9 in the kind grid
    void MoveKind();               // Enter in the kind grid in the move mode
    bool kindMoveMode() const { return mKindLabel->property("Tag").toInt() == 1; }
    const QVector<pricing::KindEntry> &kinds() const { return m_kinds; }
    // The ratio fields as the caller presets them.
    void setRatioFields(const QString &name, const QString &basis, Money percent, pricing::RatioColumn column);

    const QVector<pricing::NameEntry> &names() const { return m_names; }
    const QVector<pricing::TradeEntry> &trades() const { return m_trades; }

    // Opens the insertion dialog on `name` (replaceable so that a caller or
    // a test can drive it).
    std::function<void(const pricing::NameEntry &name)> openInsertion;

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildPage0();
    void buildPage1();
    void buildRatioPage();
    void prepare();
    void loadKinds();
    void loadTrades();
    void loadCandidates();
    bool pickerUse() const;
    std::optional<pricing::ListPlace> currentPlace() const;
    void showInsertionDialog(const pricing::NameEntry &name);
    void reloadKindsAt(int row);
    void reloadNamesAt(int row);
    void reloadTradesOn(int code);
    void reloadNamesOn(int kind, int code);
    void fillKindCombo(QComboBox *combo, const QString &current);
    QRect entryOwner() const;
    bool gridKeys(QKeyEvent *event, int grid);

    QVector<pricing::NameEntry> m_names;
    QVector<pricing::KindEntry> m_kinds;
    QVector<pricing::TradeEntry> m_trades;
    QVector<pricing::RatioCandidate> m_candidates;
    bool m_prepared = false;
    // The insertion dialog while it is open over page 0; closing the form
    // closes it first.
    QDialog *m_insertion = nullptr;
    bool m_ratioDone = false;
    int m_page = 0;
};

// The open base-data form (set while it exists).
extern TInBsDtf *InBsDtf;

// The main window's buttons "기초자료관리" (page 0: kinds, names,
// specifications and prices) and "인건비관리" (page 1: labour trades): the
// base-data form placed under the main window, shown modally and freed.
void OpenBaseDataManager(QWidget *mainWindow, int page);

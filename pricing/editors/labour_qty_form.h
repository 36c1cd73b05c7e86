#pragma once
// TinPutUntf: the companion window of the specification editor. Page 0
// keeps the standard labour quantities of one specification (held until
// the editor's save writes them); page 1
// copies one price column of the editor's list into another by a
// percentage.

#include "base_picker.h"
#include "form_helpers.h"
#include "labour_quantity.h"
#include "spec_list.h"

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QStatusBar>

class QAction;
class QButtonGroup;
class QTableWidget;

class TinPutUntf : public QDialog {
    Q_OBJECT
public:
    explicit TinPutUntf(QWidget *parent = nullptr);
    ~TinPutUntf() override;

    // Page 0 on the specification `spec` (CurrentSpecCode := its code).
    void showLabour(const pricing::SpecKey &spec);
    // Page 1 on the editor's list.
    void showPriceCopy(QVector<pricing::SpecRow> *rows);

    QLabel *TopLabel;
    QToolButton *mExit;
    QStackedWidget *nPage;
    // Page 0.
    QTableWidget *PeoplG;
    QPushButton *DtApp0, *DtDel0, *sClose0;
    QWidget *LbrPnel;
    QToolButton *mLbrExit;
    pricing_forms::PickGrid *LbrGrd;
    QStatusBar *sMsgbar;
    QLabel *sMsgPanel0, *sMsgPanel1;
    // The grid's popup menu PpupMu: Ctrl+Y and Ctrl+W.
    QAction *TmpCpy = nullptr, *TmpPaste = nullptr;
    // Page 1.
    QButtonGroup *sRdio, *tRdio;
    QLineEdit *mRct;
    QPushButton *mOk1, *mVode1;

    void DtApp0Click();     // shows the trade picker
    void LbrGrdDblClick();  // adds the trade under the cursor
    void mLbrExitClick();   // hides the picker
    void DtDel0Click();     // deletes the current row after asking
    void TmpCpyClick();     // Ctrl+Y: the rows into the buffer file
    void TmpPasteClick();   // Ctrl+W: the buffer's rows into this specification
    void sClose0Click();
    void mOk1Click();       // the price-column copy

    const QVector<pricing::LabourQtyRow> &rows() const { return m_rows; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *buildLabourPage();
    QWidget *buildCopyPage();
    // Reads the trades and, when the server gave them, the rows; a failure
    // is told once. False when the trades could not be read.
    bool readLists();
    // Reads the rows again; a failure is told unless `tell` is false.
    void reload(int keepRow, bool tell = true);
    void storeQuantity(int row);

    pricing::SpecKey m_spec;
    QVector<pricing::LabourQtyRow> m_rows;
    QVector<pricing::TradeEntry> m_trades;
    bool m_tradesRead = false;
    QVector<pricing::SpecRow> *m_list = nullptr;
    bool m_filling = false;
};

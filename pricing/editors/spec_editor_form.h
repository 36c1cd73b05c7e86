#pragma once
// TStanUntf: what the price book holds under one name. Page 0 (materials
// and equipment): the specifications with their three prices, edited in
// memory; the save button writes what was changed. Page 1 (breakdown
// names): the base breakdowns, added and edited by the breakdown editor
// library and deleted here.

#include "breakdown_call.h"
#include "form_helpers.h"
#include "insertion.h"
#include "spec_list.h"
#include "string_grid.h"

#include <QDialog>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>

#include <functional>

class TDBNavigator;

class TStanUntf : public QDialog {
    Q_OBJECT
public:
    explicit TStanUntf(QWidget *parent = nullptr);
    ~TStanUntf() override;

    // The name worked on; its category picks the page (1 breakdowns, else 0).
    void setName(const pricing::NameEntry &name);
    // The base-data window puts its kind and name lists back on their rows
    // after a commit (the window's lists are read again).
    std::function<void()> restoreLists;
    // The left edge of the base-data window lies right of the screen's middle.
    bool managerOnRight = false;
    // The clipboard the breakdown editor answers on (the system's by default).
    pricing::ClipboardAccess clipboard;

    QLabel *TpLabel, *TopLabel;
    QToolButton *mExit;
    QStackedWidget *nPage;
    // Page 0.
    THStringGrid *pStang;
    QPushButton *AppDt, *DelDt, *DtApp0, *DanGa, *sClose0, *downBtn, *Rightbtn;
    QLabel *TagLabel;
    TDBNavigator *DBNavi0;   // over the specifications; off in move mode
    QWidget *nPnel0;
    // Page 1.
    pricing_forms::PickGrid *dStang;
    QPushButton *DtApp, *DtEdit, *DtDel, *sClose1;
    TDBNavigator *DBNavi1;

    // Page 0.
    void AppDtClick();        // F2
    void DelDtClick();        // Del
    void DtApp0Click();       // standard labour quantities of the current row
    void DanGaClick();        // the price-column copy
    void RightbtnClick(int tag);
    void sClose0Click();      // save and close
    void toggleMoveMode();    // F9
    void placeMarked();       // Enter in the move mode
    void RenumberSpecs();     // Alt+R
    void duplicateRow();      // Alt+Z
    // Page 1.
    void DtAppClick();
    void DtEditClick();
    void DtDelClick();

    pricing::SpecList &specs() { return m_specs; }
    const QVector<pricing::BreakdownEntry> &breakdowns() const { return m_breakdowns; }
    // Enter moves right (1) or down (0).
    int enterDirection() const { return m_direction; }

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *buildSpecPage();
    QWidget *buildBreakdownPage();
    // Reads the list (a failure is told); true when it was read.
    bool readSpecs();
    bool listRead();
    void fillGrid(int row, int column = 1);
    void readCell(QTableWidgetItem *item);
    int currentRow() const;
    void ReloadBreakdownList(int row);
    void callEditor(int mode);
    void restore();
    // Enter goes right (1) or down (0); the panel shows that direction's button.
    void showDirection(int tag);

    pricing::NameEntry m_name;
    pricing::SpecList m_specs;
    QVector<pricing::BreakdownEntry> m_breakdowns;
    bool m_shown = false;
    bool m_filling = false;
    bool m_saved = false;
    int m_direction = 0;
};

extern TStanUntf *StanUntf;

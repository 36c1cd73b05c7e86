#pragma once
// What the top-level window and the middle and small lists of the module
// have in common: a read-only grid of one work-type list with this
// payment's amounts, strips with the current row's contract, previous and
// cumulative amounts, the list totals in four lines, and the commands on the
// list (other-content rows, sum rows, delete, move, renumber, drill-down).
#include "progress_services.h"

#include <QDialog>

class QHBoxLayout;
class QLabel;
class QLineEdit;
class QToolButton;
class QWidget;
class TDBNavigator;
class THDBGrid;
class Dataset;
class DatasetModel;

namespace progress {

class ColumnStrip;

class TProgressListWindow : public QDialog {
    Q_OBJECT
public:
    TProgressListWindow(QWidget *owner, Dataset &list, DatasetModel &model);

    THDBGrid *grid = nullptr;
    QLabel *TagLabeM = nullptr;       // "[이동]" while move mode is on
    QWidget *ToPnl2 = nullptr;        // the tool panel, disabled in move mode
    QLabel *mLabel = nullptr;         // title label
    QLabel *LsNo = nullptr, *LjName = nullptr;
    // Navigator (first, prior, next, last) at the right of the tool panel.
    // Disabled with the tool panel in move mode.
    TDBNavigator *DBNav = nullptr;
    // The four total lines: material, labour, expense, total, ratio.
    QLineEdit *totals[4][5] = {};

    Dataset &list() const { return list_; }
    // The list the window shows.
    virtual ListScope scope() const = 0;
    bool moveMode() const;

    // Commands (also the keys of the grid).
    void AddOtherRow();      // F2
    void EditRow();          // F3
    void DeleteRow();        // Del
    void SumMenu();          // F10
    void ToggleMoveMode();   // F9
    void PlaceMarked();      // Enter in move mode
    void Renumber();         // Alt+R
    void DrillDown();        // Enter, double click
    // Refills the list's sum rows and the totals panel from the roll-up. A
    // refused roll-up has told why and stops the command it is part of
    // (FailureAlreadyShown); the list shows what it showed.
    virtual void ShowTotals() = 0;
    // Ins: the edit mode, reported over the status link.
    virtual void SendEditMode();
    // Append mode, reported as "추가" over the status link.
    virtual void SwitchToAppend();

    // Esc anywhere in the window, the close box and every other rejection
    // go through the window's quit path.
    void reject() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool filterEvent(QObject *watched, QEvent *event); // eventFilter's work, as one command
    void showEvent(QShowEvent *event) override;
    // Closes the window past the quit path (the quit path's last step).
    void closeNow() { closing_ = true; QDialog::reject(); closing_ = false; }
    // Fills the totals panel from a list's twelve totals.
    void FillTotals(const Twelve &totals);
    // The totals the panel shows.
    const Twelve &shownTotals() const { return shownTotals_; }
    // Opens the next level for the current row (a work type).
    virtual void OpenNextLevel() = 0;
    // The frame the child windows are placed by (the main window's).
    virtual QRect mainFrame() const;
    virtual void Quit() { closeNow(); }
    virtual bool extraKey(QKeyEvent *) { return false; }
    void reopenOn(int order);
    QToolButton *AddTool(const QString &name, const QString &caption, const QString &hint);
    // A button at the right of the tool panel, after the navigator.
    QToolButton *AddNavTool(const QString &name, const QString &caption, const QString &hint);
    // The title row: a window's own buttons there come after the move mark,
    // so the mark never lies under them.
    QHBoxLayout *titleRow() const { return titleRow_; }

private:
    void updateStrips();
    QHBoxLayout *navRow_ = nullptr;
    QHBoxLayout *titleRow_ = nullptr;
    Twelve shownTotals_{};
    bool closing_ = false;
    Dataset &list_;
    ColumnStrip *contractStrip_ = nullptr, *previousStrip_ = nullptr, *cumulativeStrip_ = nullptr;
};

} // namespace progress

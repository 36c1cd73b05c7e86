#pragma once
// The window of the base breakdown editor: the spec and unit of the
// breakdown, its lines in a grid, the totals and the tool buttons.

#include "breakdown_editor.h"
#include "dataset_model.h"
#include "db_grid.h"
#include "record_navigator.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace sumbro {

class TnmuUntf : public QDialog {
    Q_OBJECT
public:
    TnmuUntf(BreakdownEditor &editor, QWidget *parent = nullptr);
    ~TnmuUntf() override;

    // Opens the breakdown (empties the clipboard first); false when a
    // database could not be attached (the user was told).
    bool FormShow();

    QLineEdit *EdSpec, *EdUnit;
    THDBGrid *detaileG;
    DatasetModel *model;
    QPushButton *rdtSum, *sF5Btn, *sF6Btn, *sF8Btn, *PelBtn, *DelBtn, *CopyPast, *mOk0, *sClose0, *mExit;
    TDBNavigator *DBNav;   // on the lines; off in move mode
    QLabel *TagLabel;
    QLineEdit *LCSTPTm, *LCSTPLm, *LCSTPCm, *LCSTTOT;

    void rdtSumClick();
    void sF5BtnClick();
    void sF6BtnClick();
    void sF8BtnClick();
    void PelBtnClick();
    void DtDelClick();
    void mOk0Click();
    void sClose0Click();
    void mExitClick();
    void CopyPastClick();
    void ToggleMoveMode();
    void SetUiMode(int mode);
    // The transfer file of cut lines: the program's one transfer file.
    static QString TransferFile();
    // The window at `wanted`'s place, 958 pixels wide, and a dialog of the
    // editor at its place, each moved into the screen where it would stand
    // partly off it.
    void PlaceEditor(const QRect &wanted);
    void PlaceDialog(QWidget *dialog, const QRect &wanted);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void showTotals();
    void gridDoubleClick();
    // The keys of the window's fields and grid; true when one was taken.
    bool keyCommand(QObject *watched, QEvent *event);
    void editRatio(std::optional<int> odrf);
    void openPicker(int page);
    // A quantity typed and committed: recompute; Enter moves to the next line.
    void quantityEntered(bool moveOn);

    BreakdownEditor &editor_;
    bool closing_ = false;
    bool quantityTyped_ = false;
    // A committed quantity waits for its recalculation; Enter confirmed it.
    bool recalcPending_ = false;
    bool enterConfirmed_ = false;
};

} // namespace sumbro

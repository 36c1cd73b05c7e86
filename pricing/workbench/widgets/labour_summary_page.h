#pragma once
// The labour-summary page of the breakdown workbench: the labour basis sheet
// of one item list, its premium rates editable in whole per cent, the
// column totals kept up to date and stored for the labour report; the close
// button writes changed rates back into the list.

#include "labour_summary.h"
#include "string_grid.h"

#include <QPushButton>
#include <QWidget>

class LabourSummaryPage : public QWidget {
    Q_OBJECT
public:
    static constexpr int kRateColumn = 4;

    explicit LabourSummaryPage(QWidget *parent = nullptr);

    // Builds the sheet of `branch` and shows it, the rate of the first row
    // selected.
    bool Build(const rollup::ItemScope &branch);

    const workbench::LabourSummary &summary() const { return summary_; }
    THStringGrid *grid() const { return grid_; }
    QPushButton *closeButton() const { return close_; }

Q_SIGNALS:
    // The close button wrote the changed rates back: the window may close.
    void closeRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showSheet();
    void rateEntered(int row);

    workbench::LabourSummary summary_;
    THStringGrid *grid_;
    QPushButton *close_;
    bool filling_ = false;
};

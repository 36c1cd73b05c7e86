#pragma once
// The material-price-comparison page of the breakdown workbench: one row per
// material specification of the BOQ, read only; Delete removes a row from
// the comparison after asking; printing saves the comparison for the report.

#include "price_comparison.h"
#include "string_grid.h"

#include <QPushButton>
#include <QWidget>

class PriceComparisonPage : public QWidget {
    Q_OBJECT
public:
    explicit PriceComparisonPage(QWidget *parent = nullptr);

    // Takes the price-source names as column titles and builds the comparison.
    bool Build();
    // Writes the comparison for the price report (what the print button does
    // before it opens the print dialog).
    bool SaveForPrint() { return comparison_.Save(); }

    const workbench::PriceComparison &comparison() const { return comparison_; }
    THStringGrid *grid() const { return grid_; }
    QPushButton *closeButton() const { return close_; }

Q_SIGNALS:
    void closeRequested();
    // Alt+P and Alt+E: the print and Excel commands of the page.
    void printRequested();
    void exportRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showRows();

    workbench::PriceComparison comparison_;
    THStringGrid *grid_;
    QPushButton *close_;
};

#pragma once
// The cost-statement page of the breakdown workbench: the statement of the
// BOQ (one amount column) or of the change BOQ (before, after, difference)
// as an editable string grid with its reset, recalc, formula and close
// buttons. What the grid shows is the statement's working copy; the reports
// read its cells.

#include "cost_statement.h"
#include "string_grid.h"

#include <QPushButton>
#include <QWidget>

#include <functional>

class CostStatementPage : public QWidget {
    Q_OBJECT
public:
    // `totals` gives the totals rows 1, 5 and 9 take (page 4: the BOQ's;
    // page 5: before the change), `afterTotals` page 5's after the change;
    // both are asked when they are needed.
    CostStatementPage(workbench::CostStatementGrid::Page page, std::function<workbench::CostTotals()> totals,
                      std::function<workbench::CostTotals()> afterTotals = {}, QWidget *parent = nullptr);

    // Loads (and when needed builds) the stored statement.
    bool Load();
    // Stores the statement (page 4 with its template) when it was edited.
    bool Store();
    // Typed into since it was loaded or last stored.
    bool edited() const { return !(statement_ == stored_); }

    const workbench::CostStatementGrid &statement() const { return statement_; }
    THStringGrid *grid() const { return grid_; }
    bool formulaShown() const { return formulaShown_; }

    QPushButton *resetButton() const { return reset_; }
    QPushButton *recalcButton() const { return recalc_; }
    QPushButton *formulaButton() const { return formula_; }
    QPushButton *closeButton() const { return close_; }

Q_SIGNALS:
    // The close button stored the statement: the window may close.
    void closeRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showStatement();
    void recalc();
    void enterPressed(int row);
    void toggleFormula();
    void applyWidths();
    int statementRow(int gridRow) const { return gridRow + 1; }

    workbench::CostStatementGrid statement_;
    workbench::CostStatementGrid stored_;   // the statement as loaded or last stored
    std::function<workbench::CostTotals()> totals_, afterTotals_;
    THStringGrid *grid_;
    QPushButton *reset_, *recalc_, *formula_, *close_;
    bool formulaShown_ = false;
    bool filling_ = false;
};

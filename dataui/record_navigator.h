#pragma once
// The record navigator of the list and sheet windows: four tool buttons that
// move a dataset's current row to the first, prior, next and last row.
//
// A typed value is never lost by moving: the open cell editor of the
// window's grid is committed by the grid commit rule first, and a value the
// model refused keeps the navigator where it is. The buttons follow the
// dataset: first and prior are off on the first row, next and last on the
// last, all four on an empty or closed dataset. Disabling the navigator
// itself (a window's move or formula mode) disables all four.

#include "dataset.h"

#include <QPointer>
#include <QWidget>

#include <array>
#include <functional>

class QAbstractItemView;
class QToolButton;

class TDBNavigator : public QWidget
{
    Q_OBJECT
public:
    enum Button { First, Prior, Next, Last };

    explicit TDBNavigator(QWidget *parent = nullptr, const QString &name = {});

    // The dataset the buttons move; null detaches it.
    void setDataset(Dataset *dataset);
    Dataset *dataset() const { return m_dataset; }
    // The grid whose open editor is committed before each move (the other
    // committing grids of the window are committed as well). Without a
    // dataset the buttons move the grid's own current row (a string grid),
    // and the view commits its editor as the row changes.
    void setGrid(QAbstractItemView *grid);
    // Runs after every move, so the window can bring its grid and panels to
    // the new current row.
    void setAfterMove(std::function<void()> afterMove) { m_afterMove = std::move(afterMove); }

    QToolButton *button(Button which) const { return m_buttons[which]; }
    // Commits the grid's editor and moves; false when nothing moved.
    bool move(Button which);

private:
    void updateButtons();
    // Rows and the current row of what the buttons move; -1 when none.
    int rowCount() const;
    int currentRow() const;

    QPointer<Dataset> m_dataset;
    QPointer<QAbstractItemView> m_grid;
    std::function<void()> m_afterMove;
    std::array<QToolButton *, 4> m_buttons{};
    QList<QMetaObject::Connection> m_links, m_gridLinks;
};

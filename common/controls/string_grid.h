#pragma once
// The string grid of the cost-statement forms: a table of texts that opens
// its cell editor on the first Hangul composition.

#include <QLineEdit>
#include <QStyledItemDelegate>
#include <QTableWidget>

#include "hangul_grid_base.h"

// The cell editor: a plain line edit that composes Hangul inside the cell.
class THInplaceEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit THInplaceEdit(QWidget *parent = nullptr);
};

class THStringGrid : public HangulGridBase<QTableWidget>
{
    Q_OBJECT
public:
    explicit THStringGrid(QWidget *parent = nullptr);
    THStringGrid(int rows, int columns, QWidget *parent = nullptr);

    // The text of a cell, addressed column first; an empty cell reads "".
    QString cell(int col, int row) const;
    void setCell(int col, int row, const QString &text);
};

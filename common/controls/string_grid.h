#pragma once
// The string grid of the cost-statement forms: a table of texts that opens
// its cell editor on the first Hangul composition.

#include <QLineEdit>
#include <QStyledItemDelegate>
#include <QTableWidget>

#include "hangul_input.h"

// The cell editor: a plain line edit that composes Hangul inside the cell.
class THInplaceEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit THInplaceEdit(QWidget *parent = nullptr);
};

class THStringGrid : public QTableWidget
{
    Q_OBJECT
public:
    explicit THStringGrid(QWidget *parent = nullptr);
    THStringGrid(int rows, int columns, QWidget *parent = nullptr);

    // The text of a cell, addressed column first; an empty cell reads "".
    QString cell(int col, int row) const;
    void setCell(int col, int row, const QString &text);

    bool isReadOnly() const { return m_readOnly; }
    void setReadOnly(bool on) { m_readOnly = on; }
    bool canEditCell(const QModelIndex &index) const;
    // True while a cell editor is open.
    bool isEditing() const { return state() == EditingState; }
    // Opens the editor on the current cell when it may be edited.
    bool ShowEditor() { return edit(currentIndex(), AllEditTriggers, nullptr); }

protected:
    void inputMethodEvent(QInputMethodEvent *event) override;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
    bool edit(const QModelIndex &index, EditTrigger trigger, QEvent *event) override;
    void keyboardSearch(const QString &) override {}

private:
    void init();

    bool m_readOnly = false;
    CompositionStart m_compositionStart;
};

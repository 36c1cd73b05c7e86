/*
 * Builds the text grid from HangulGridBase over QTableWidget and a delegate that supplies its cell
 * editors. The constructor passes the two-byte limit to the base, which cuts the first composition
 * with it, while the delegate applies LimitCellEditorBytes to each editor it creates.
 */
#include "string_grid.h"

#include "byte_limit.h"
#include "grid_commit.h"

namespace {

// The string grid hands exactly one syllable (two bytes) to its editor.
constexpr int kCompositionBytes = 2;

class THInplaceDelegate : public GridCommitDelegate
{
public:
    using GridCommitDelegate::GridCommitDelegate;

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const override
    {
        auto *editor = new THInplaceEdit(parent);
        LimitCellEditorBytes(editor, index);
        return editor;
    }
    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        // The cast relies on createEditor returning nothing but THInplaceEdit.
        static_cast<THInplaceEdit *>(editor)->setText(index.data(Qt::EditRole).toString());
    }
};

} // namespace

THInplaceEdit::THInplaceEdit(QWidget *parent)
    : QLineEdit(parent)
{
    setFrame(false);
    setTextMargins(2, 0, 2, 0);
}

THStringGrid::THStringGrid(QWidget *parent)
    : THStringGrid(0, 0, parent)
{
}

THStringGrid::THStringGrid(int rows, int columns, QWidget *parent)
    : HangulGridBase<QTableWidget>(kCompositionBytes, rows, columns, parent)
{
    setItemDelegate(new THInplaceDelegate(this));
    GridCommit::of(this);
}

QString THStringGrid::cell(int col, int row) const
{
    // QTableWidget addresses cells row first, so the arguments swap here; a cell never filled has
    // no item.
    const QTableWidgetItem *it = item(row, col);
    return it ? it->text() : QString();
}

void THStringGrid::setCell(int col, int row, const QString &text)
{
    // Reusing the item keeps its flags and formatting; a new item becomes the table's property.
    if (QTableWidgetItem *it = item(row, col))
        it->setText(text);
    else
        setItem(row, col, new QTableWidgetItem(text));
}

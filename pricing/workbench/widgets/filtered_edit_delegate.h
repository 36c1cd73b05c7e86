#pragma once
// Cell editors of the workbench's string grids whose typing the page checks:
// each editor gets the page as its event filter, so a key the cell does not
// take never reaches it.

#include "column_fit.h"
#include "string_grid.h"

class FilteredEditDelegate : public NumberFitDelegate {
public:
    FilteredEditDelegate(QObject *filter, QObject *parent) : NumberFitDelegate(parent), filter_(filter) {}

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        auto *edit = new THInplaceEdit(parent);
        edit->installEventFilter(filter_);
        return edit;
    }
    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        static_cast<THInplaceEdit *>(editor)->setText(index.data(Qt::EditRole).toString());
    }
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        const QString text = static_cast<THInplaceEdit *>(editor)->text();
        if (index.data(Qt::EditRole).toString() != text) model->setData(index, text, Qt::EditRole);
    }

private:
    QObject *filter_;
};

#pragma once
// Cell editors of the workbench's string grids whose typing the page checks:
// each editor gets the page as its event filter, so a key the cell does not
// take never reaches it. A cell whose item answers a stored width
// (cp949::kStoredBytesRole) holds no more, counted on the form `storedText`
// gives the cell's text where it is stored (the text itself when none).

#include "byte_limit.h"
#include "column_fit.h"
#include "cp949.h"
#include "string_grid.h"

class FilteredEditDelegate : public NumberFitDelegate {
public:
    using StoredText = std::function<QString(int column, const QString &text)>;
    FilteredEditDelegate(QObject *filter, QObject *parent, StoredText storedText = {})
        : NumberFitDelegate(parent), filter_(filter), storedText_(std::move(storedText)) {}

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const override
    {
        auto *edit = new THInplaceEdit(parent);
        edit->installEventFilter(filter_);
        if (const int bytes = index.data(cp949::kStoredBytesRole).toInt(); bytes > 0) {
            StoredForm form;
            if (storedText_) form = [f = storedText_, c = index.column()](const QString &t) { return f(c, t); };
            LimitEditBytes(edit, bytes, std::move(form));
        }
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
    StoredText storedText_;
};

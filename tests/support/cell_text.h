#pragma once
// What a grid cell draws, for the tests that look at screens: the text and
// whether the cell shows all of it, measured as the style lays the cell out
// in the font the grid's delegate draws it with.

#include "column_fit.h"

#include <QAbstractItemView>
#include <QStyle>
#include <QStyleOptionViewItem>

namespace testing_support {

inline bool ShownWhole(QAbstractItemView *view, const QModelIndex &index, QString *shown = nullptr,
                       QFont *font = nullptr)
{
    QStyleOptionViewItem opt;
    opt.initFrom(view->viewport());
    opt.widget = view;
    opt.font = view->font();
    opt.fontMetrics = view->fontMetrics();
    opt.rect = view->visualRect(index);
    if (auto *fit = qobject_cast<NumberFitDelegate *>(view->itemDelegateForIndex(index))) {
        opt = fit->shownOption(opt, index);
    } else {
        opt.features |= QStyleOptionViewItem::HasDisplay;
        opt.text = index.data().toString();
    }
    if (shown) *shown = opt.text;
    if (font) *font = opt.font;
    return view->style()->sizeFromContents(QStyle::CT_ItemViewItem, &opt, QSize(), view).width() <= opt.rect.width();
}

} // namespace testing_support

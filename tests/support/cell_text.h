#pragma once
// What a grid cell draws, for the tests that look at screens: the text and
// whether the cell shows all of it, measured as the style lays the cell out
// in the font the grid's delegate draws it with.

#include "column_fit.h"

#include <QAbstractItemView>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTableView>
#include <QTextDocument>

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

// Every text of `window` a person cannot read whole: a cell of a visible grid
// narrower than what its delegate draws, a label or a field narrower than its
// text in the font it draws it with. Each is named by its widget, cell and text.
inline QStringList CutTexts(QWidget *window)
{
    QStringList cut;
    const auto name = [](const QWidget *w) {
        return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
    };
    for (QTableView *view : window->findChildren<QTableView *>()) {
        if (!view->isVisibleTo(window) || !view->model()) continue;
        const QAbstractItemModel *model = view->model();
        for (int r = 0; r < model->rowCount(); ++r) {
            if (view->isRowHidden(r)) continue;
            for (int c = 0; c < model->columnCount(); ++c) {
                // A column one pixel wide is one a window hides by its width.
                if (view->isColumnHidden(c) || view->columnWidth(c) <= 1) continue;
                QString shown;
                if (!ShownWhole(view, model->index(r, c), &shown) && !shown.trimmed().isEmpty())
                    cut << QStringLiteral("%1[%2,%3] '%4'").arg(name(view)).arg(r).arg(c).arg(shown);
            }
        }
    }
    for (QLabel *label : window->findChildren<QLabel *>()) {
        const QString text = label->text();
        if (!label->isVisibleTo(window) || text.trimmed().isEmpty() || label->wordWrap() || text.contains(u'\n') ||
            Qt::mightBeRichText(text))
            continue;
        auto *fit = qobject_cast<NumberFitLabel *>(label);
        const QFont font = fit ? fit->shownFont() : label->font();
        const int room = label->contentsRect().width() - 2 * label->margin() - qMax(0, label->indent());
        if (QFontMetrics(font).horizontalAdvance(text) > room)
            cut << QStringLiteral("%1 '%2'").arg(name(label), text);
    }
    for (QLineEdit *field : window->findChildren<QLineEdit *>()) {
        const QString text = field->text();
        if (!field->isVisibleTo(window) || text.isEmpty() || field->echoMode() != QLineEdit::Normal) continue;
        if (FieldWidthFor(field, text) > field->width())
            cut << QStringLiteral("%1 '%2'").arg(name(field), text);
    }
    return cut;
}

// The same as one line per text, for a failure message.
inline std::string CutTextsOf(QWidget *window) { return CutTexts(window).join(u'\n').toStdString(); }

} // namespace testing_support

#pragma once
// The frame every workbench page shares: its buttons in a bar above the
// grid, the close button at the right end.

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

#include <initializer_list>

// A button the window adds to a page's bar: after the page's own buttons,
// before the close button.
inline void AddPageTool(QWidget *page, QWidget *tool)
{
    auto *layout = qobject_cast<QVBoxLayout *>(page->layout());
    auto *bar = layout ? qobject_cast<QHBoxLayout *>(layout->itemAt(0)->layout()) : nullptr;
    if (!bar) return;
    // The page's own buttons end at the stretch; what sits right of it (a
    // navigator, the close button) stays at the right end.
    int at = bar->count() - 1;
    for (int i = 0; i < bar->count(); ++i)
        if (bar->itemAt(i)->spacerItem()) {
            at = i;
            break;
        }
    bar->insertWidget(at, tool);
}

inline void LayOutPage(QWidget *page, QWidget *grid, std::initializer_list<QPushButton *> buttons, QPushButton *close)
{
    // Return belongs to the grid: a value typed into a cell ends there and
    // never presses a button of the window (closing it, say) on its way out.
    for (QPushButton *b : buttons) b->setAutoDefault(false);
    close->setAutoDefault(false);
    auto *bar = new QHBoxLayout;
    for (QPushButton *b : buttons) bar->addWidget(b);
    bar->addStretch();
    bar->addWidget(close);
    auto *layout = new QVBoxLayout(page);
    layout->addLayout(bar);
    layout->addWidget(grid);
}

// The page's navigator: at the right end, before the close button.
inline void AddPageNavigator(QWidget *page, QWidget *navigator)
{
    auto *layout = qobject_cast<QVBoxLayout *>(page->layout());
    auto *bar = layout ? qobject_cast<QHBoxLayout *>(layout->itemAt(0)->layout()) : nullptr;
    if (bar) bar->insertWidget(bar->count() - 1, navigator);
}

#pragma once
// The frame every workbench page shares: its buttons in a bar above the
// grid, the close button at the right end.

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

#include <initializer_list>

inline void LayOutPage(QWidget *page, QWidget *grid, std::initializer_list<QPushButton *> buttons, QPushButton *close)
{
    auto *bar = new QHBoxLayout;
    for (QPushButton *b : buttons) bar->addWidget(b);
    bar->addStretch();
    bar->addWidget(close);
    auto *layout = new QVBoxLayout(page);
    layout->addLayout(bar);
    layout->addWidget(grid);
}

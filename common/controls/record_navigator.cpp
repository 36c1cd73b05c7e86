#include "record_navigator.h"

#include "dataset.h"
#include "grid_commit.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>

#include <algorithm>

TDBNavigator::TDBNavigator(QWidget *parent, const QString &name) : QWidget(parent)
{
    setObjectName(name);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    struct Face {
        const char *name, *caption, *hint;
    };
    static const Face faces[4] = {{"NavFirst", "|◀", "처음 자료"},
                                  {"NavPrior", "◀", "이전 자료"},
                                  {"NavNext", "▶", "다음 자료"},
                                  {"NavLast", "▶|", "마지막 자료"}};
    for (int i = 0; i < 4; ++i) {
        auto *b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(faces[i].name));
        b->setText(QString::fromUtf8(faces[i].caption));
        b->setToolTip(QString::fromUtf8(faces[i].hint));
        b->setAutoRaise(true);
        // As narrow as its arrow: the navigator shares full tool bars.
        b->setFixedWidth(std::max(18, b->fontMetrics().horizontalAdvance(b->text()) + 8));
        // The grid keeps the focus, so its editor and keys stay where they were.
        b->setFocusPolicy(Qt::NoFocus);
        row->addWidget(b);
        m_buttons[i] = b;
        connect(b, &QToolButton::clicked, this, [this, i] { move(Button(i)); });
    }
    updateButtons();
}

void TDBNavigator::setDataset(Dataset *dataset)
{
    for (const auto &link : std::as_const(m_links)) disconnect(link);
    m_links.clear();
    m_dataset = dataset;
    if (dataset) {
        const auto refresh = [this] { updateButtons(); };
        m_links << connect(dataset, &Dataset::currentRowChanged, this, refresh)
                << connect(dataset, &Dataset::resetDone, this, refresh)
                << connect(dataset, &Dataset::rowInserted, this, refresh)
                << connect(dataset, &Dataset::rowRemoved, this, refresh);
    }
    updateButtons();
}

bool TDBNavigator::move(Button which)
{
    if (!isEnabled() || !m_dataset || !m_dataset->isOpen() || m_dataset->isEmpty()) return false;
    // A plain edit of the window (a strip over the current row) finishes
    // while its row is still current: it writes on losing the focus, which
    // the buttons never take.
    if (auto *edit = qobject_cast<QLineEdit *>(QApplication::focusWidget()); edit && edit->window() == window()) {
        bool cellEditor = false;
        for (QWidget *w = edit->parentWidget(); w && !cellEditor; w = w->parentWidget())
            cellEditor = qobject_cast<QAbstractItemView *>(w) != nullptr;
        if (!cellEditor) edit->clearFocus();
    }
    // The window's other grids (a one-row strip over the same dataset) keep
    // what was typed into them too.
    if (m_grid && !GridCommit::of(m_grid)->commit()) return false;
    if (!GridCommit::commitAll(window())) return false;
    // The commit may have closed, emptied or refilled the dataset.
    if (!m_dataset || !m_dataset->isOpen() || m_dataset->isEmpty()) return false;
    switch (which) {
    case First: m_dataset->first(); break;
    case Prior: m_dataset->prior(); break;
    case Next: m_dataset->next(); break;
    case Last: m_dataset->last(); break;
    }
    updateButtons();
    if (m_afterMove) m_afterMove();
    return true;
}

void TDBNavigator::updateButtons()
{
    const bool rows = m_dataset && m_dataset->isOpen() && !m_dataset->isEmpty();
    const int at = rows ? m_dataset->recNo() : -1;
    const int last = rows ? m_dataset->rowCount() - 1 : -1;
    m_buttons[First]->setEnabled(rows && at > 0);
    m_buttons[Prior]->setEnabled(rows && at > 0);
    m_buttons[Next]->setEnabled(rows && at < last);
    m_buttons[Last]->setEnabled(rows && at < last);
}

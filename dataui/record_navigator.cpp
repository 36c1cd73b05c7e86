#include "record_navigator.h"

#include "dataset.h"
#include "grid_commit.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHBoxLayout>
#include <QItemSelectionModel>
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

void TDBNavigator::setGrid(QAbstractItemView *grid)
{
    for (const auto &link : std::as_const(m_gridLinks)) disconnect(link);
    m_gridLinks.clear();
    m_grid = grid;
    if (grid && grid->model() && grid->selectionModel()) {
        const auto refresh = [this] { updateButtons(); };
        QAbstractItemModel *model = grid->model();
        m_gridLinks << connect(grid->selectionModel(), &QItemSelectionModel::currentChanged, this, refresh)
                    << connect(model, &QAbstractItemModel::rowsInserted, this, refresh)
                    << connect(model, &QAbstractItemModel::rowsRemoved, this, refresh)
                    << connect(model, &QAbstractItemModel::modelReset, this, refresh);
    }
    updateButtons();
}

int TDBNavigator::rowCount() const
{
    if (m_dataset) return m_dataset->isOpen() ? m_dataset->rowCount() : 0;
    return m_grid && m_grid->model() ? m_grid->model()->rowCount() : 0;
}

int TDBNavigator::currentRow() const
{
    if (rowCount() == 0) return -1;
    if (m_dataset) return m_dataset->recNo();
    return std::max(0, m_grid->currentIndex().row());
}

bool TDBNavigator::move(Button which)
{
    if (!isEnabled() || rowCount() == 0) return false;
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
    // Only a grid's own rule commits: attaching one would put a plain
    // delegate in place of the grid's.
    if (m_grid)
        if (auto *rule = m_grid->findChild<GridCommit *>(QString(), Qt::FindDirectChildrenOnly); rule && !rule->commit())
            return false;
    if (!GridCommit::commitAll(window())) return false;
    // The commit may have closed, emptied or refilled the rows.
    if (rowCount() == 0) return false;
    if (!m_dataset) {
        const int last = rowCount() - 1;
        const int at = currentRow();
        const int to = which == First ? 0 : which == Prior ? std::max(0, at - 1) : which == Next ? std::min(last, at + 1) : last;
        const int column = std::max(0, m_grid->currentIndex().column());
        m_grid->setCurrentIndex(m_grid->model()->index(to, column));
        m_grid->scrollTo(m_grid->currentIndex());
        updateButtons();
        if (m_afterMove) m_afterMove();
        return true;
    }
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
    const bool rows = rowCount() > 0;
    const int at = currentRow();
    const int last = rowCount() - 1;
    m_buttons[First]->setEnabled(rows && at > 0);
    m_buttons[Prior]->setEnabled(rows && at > 0);
    m_buttons[Next]->setEnabled(rows && at < last);
    m_buttons[Last]->setEnabled(rows && at < last);
}

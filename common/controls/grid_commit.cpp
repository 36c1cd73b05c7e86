#include "grid_commit.h"

#include "byte_limit.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QKeyEvent>
#include <QLineEdit>

bool IsConfirmKey(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Tab || key == Qt::Key_Backtab;
}

bool IsCommandKey(const QKeyEvent *key)
{
    return (key->key() >= Qt::Key_F1 && key->key() <= Qt::Key_F12) ||
           ((key->modifiers() & Qt::AltModifier) && key->key() != Qt::Key_Alt);
}

namespace {

bool IsTab(int key) { return key == Qt::Key_Tab || key == Qt::Key_Backtab; }

// Ctrl and Alt make a command of Enter (an ellipsis button, a menu), not a
// confirmation.
bool PlainConfirm(const QKeyEvent *k)
{
    return IsConfirmKey(k->key()) && !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
}

} // namespace

// ---- GridCommitDelegate -------------------------------------------------------

GridCommitDelegate::GridCommitDelegate(QAbstractItemView *view)
    : NumberFitDelegate(view)
    , m_view(view)
{
}

QWidget *GridCommitDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                                         const QModelIndex &index) const
{
    // A number is typed as text and the dataset reads it in full: Qt's own
    // spin box would round a quantity such as 1.755 to two places.
    switch (index.data(Qt::EditRole).typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong: {
        auto *e = new QLineEdit(parent);
        e->setFrame(false);
        const QVariant align = index.data(Qt::TextAlignmentRole);
        if (align.isValid()) e->setAlignment(Qt::Alignment(align.toInt()));
        return e;
    }
    default: {
        QWidget *editor = QStyledItemDelegate::createEditor(parent, option, index);
        LimitCellEditorBytes(editor, index);
        return editor;
    }
    }
}

void GridCommitDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    m_taken = writeValue(editor, model, index);
    if (m_taken) Q_EMIT valueCommitted(index);
}

bool GridCommitDelegate::writeValue(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    if (auto *e = qobject_cast<QLineEdit *>(editor)) {
        if (index.data(Qt::EditRole).toString() == e->text()) return true;
        return model->setData(index, e->text(), Qt::EditRole);
    }
    QStyledItemDelegate::setModelData(editor, model, index);
    return true;
}

void GridCommitDelegate::closeWithoutCommit(QWidget *editor, EndEditHint hint)
{
    Q_EMIT closeEditor(editor, hint);
}

bool GridCommitDelegate::eventFilter(QObject *object, QEvent *event)
{
    // The editor's confirming keys commit at once, not from the event queue:
    // whatever the window does next sees the typed value.
    if (event->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(event);
        if (GridCommit::of(m_view)->editorKeyDropped(k)) return true;
        if (PlainConfirm(k)) {
            GridCommit::of(m_view)->confirm(k->key());
            return true;
        }
        // The key goes on to the grid and its window once the value is in.
        if (IsCommandKey(k)) {
            if (!GridCommit::of(m_view)->commit()) return false;
            // An Alt+letter carries its letter: the closed editor would take
            // it as typed text and the command would never run.
            if (k->text().isEmpty() || !k->text().at(0).isPrint()) return false;
            QKeyEvent onGrid(k->type(), k->key(), k->modifiers(), k->text(), k->isAutoRepeat(), k->count());
            QCoreApplication::sendEvent(m_view, &onGrid);
            return true;
        }
    }
    return QStyledItemDelegate::eventFilter(object, event);
}

// ---- GridCommit ---------------------------------------------------------------

GridCommit::GridCommit(QAbstractItemView *view)
    : QObject(view)
    , m_view(view)
{
    if (!qobject_cast<GridCommitDelegate *>(view->itemDelegate())) view->setItemDelegate(new GridCommitDelegate(view));
    view->installEventFilter(this);
}

GridCommit *GridCommit::of(QAbstractItemView *view)
{
    if (auto *rule = view->findChild<GridCommit *>(QString(), Qt::FindDirectChildrenOnly)) return rule;
    return new GridCommit(view);
}

GridCommitDelegate *GridCommit::delegate() const
{
    return qobject_cast<GridCommitDelegate *>(m_view->itemDelegate());
}

QWidget *GridCommit::openEditor() const
{
    // A closed editor is hidden at once and freed later.
    QWidget *editor = m_view->indexWidget(m_view->currentIndex());
    return editor && !editor->isHidden() ? editor : nullptr;
}

bool GridCommit::commit()
{
    QWidget *editor = openEditor();
    GridCommitDelegate *d = delegate();
    if (!editor || !d || !m_view->model()) return true;
    d->setModelData(editor, m_view->model(), m_view->currentIndex());
    if (!d->lastCommitTaken()) return false;
    d->closeWithoutCommit(editor);
    return true;
}

bool GridCommit::commitAll(QWidget *window)
{
    bool ok = true;
    for (QAbstractItemView *view : window->findChildren<QAbstractItemView *>())
        if (auto *rule = view->findChild<GridCommit *>(QString(), Qt::FindDirectChildrenOnly)) ok = rule->commit() && ok;
    return ok;
}

void GridCommit::confirm(int key)
{
    // A follow-up that opens a dialog or moves the cursor must not run again
    // from a key it caused itself.
    if (m_walking || !commit()) return;
    if (m_walk) {
        m_walking = true;
        const bool handled = m_walk(key);
        m_walking = false;
        if (handled) return;
    }
    if (!IsTab(key)) return;
    // No follow-up of its own: Tab moves one cell on as in any grid.
    QKeyEvent tab(QEvent::KeyPress, key, key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
    m_walking = true;
    QCoreApplication::sendEvent(m_view, &tab);
    m_walking = false;
}

void GridCommit::guard(QWidget *window)
{
    for (QAbstractButton *b : window->findChildren<QAbstractButton *>())
        connect(b, &QAbstractButton::pressed, this, [this] { commit(); });
    window->installEventFilter(this);
}

bool GridCommit::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_view) {
        if (event->type() == QEvent::Close) commit();
        return QObject::eventFilter(watched, event);
    }
    if (event->type() == QEvent::KeyPress && !m_walking && m_walk && PlainConfirm(static_cast<QKeyEvent *>(event)) &&
        !editing()) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        m_walking = true;
        const bool handled = m_walk(key);
        m_walking = false;
        if (handled) return true;
    }
    return QObject::eventFilter(watched, event);
}

/*
 * Carries a composition from a view that holds the keyboard focus into the cell editor opened for
 * it, and implements the pick-list search. CompositionStart::inputMethodEvent drives the
 * hand-over: the first event opens the editor under a FocusKeeper and delivers a cut copy from
 * CompositionHandOver, later events are forwarded as they are, and finish() ends the arrangement
 * on a commit or a cancel. m_editor is the state that links these calls, and while it is set and
 * not hidden the same editor also answers input-method queries.
 */
#include "hangul_input.h"

#include "cp949.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QLineEdit>

std::unique_ptr<QInputMethodEvent> CompositionHandOver(const QInputMethodEvent &event, int maxPreeditBytes)
{
    const QString preedit = cp949::cutToWidth(event.preeditString(), maxPreeditBytes);
    const int n = int(preedit.size());
    QList<QInputMethodEvent::Attribute> attributes;
    for (QInputMethodEvent::Attribute a : event.attributes()) {
        if (a.type == QInputMethodEvent::TextFormat) {
            // Attribute positions refer to the uncut text, so they are clipped to its new length
            // n. With n = 1, a format covering 0 to 2 shrinks to 0 to 1, and one starting at 1 is
            // dropped as empty.
            const int start = std::min(a.start, n);
            const int end = std::min(a.start + a.length, n);
            if (end <= start) continue;
            a.start = start;
            a.length = end - start;
        } else if (a.type == QInputMethodEvent::Cursor) {
            a.start = std::min(a.start, n);
        }
        attributes.append(a);
    }
    auto out = std::make_unique<QInputMethodEvent>(preedit, attributes);
    out->setCommitString(event.commitString(), event.replacementStart(), event.replacementLength());
    return out;
}

namespace {

// Watches the view's viewport while an editor opens and makes the new editor
// hand any focus it is given to the view, so the view keeps the keyboard.
class FocusKeeper : public QObject
{
public:
    FocusKeeper(QWidget *viewport, QWidget *view)
        : m_viewport(viewport)
        , m_view(view)
    {
        m_viewport->installEventFilter(this);
    }
    // The keeper acts only within its scope, so editors opened later keep their own focus. The
    // viewport must outlive it.
    ~FocusKeeper() override { m_viewport->removeEventFilter(this); }

    // Stays null when the new editor already has a focus proxy; inputMethodEvent then looks for
    // the focused widget instead.
    QPointer<QWidget> editor;

    bool eventFilter(QObject *, QEvent *e) override
    {
        // An editor is polished when it is shown, before it takes the focus.
        if (e->type() == QEvent::ChildPolished && !editor) {
            auto *w = qobject_cast<QWidget *>(static_cast<QChildEvent *>(e)->child());
            if (w && !w->isWindow() && !w->focusProxy()) {
                w->setFocusProxy(m_view);
                editor = w;
            }
        }
        return false;
    }

private:
    QWidget *m_viewport;
    QWidget *m_view;
};

bool composes(const QInputMethodEvent &e)
{
    return !e.preeditString().isEmpty() && e.commitString().isEmpty();
}

} // namespace

CompositionStart::CompositionStart(QAbstractItemView *view, int maxPreeditBytes)
    : m_view(view)
    , m_maxPreeditBytes(maxPreeditBytes)
{
}

CompositionStart::~CompositionStart() = default;

QWidget *CompositionStart::composingEditor() const
{
    // A view hides an editor it closes and deletes it later, so a non-null pointer alone does not
    // mean the editor is still in use.
    return m_editor && !m_editor->isHidden() ? m_editor.data() : nullptr;
}

void CompositionStart::finish()
{
    QWidget *editor = composingEditor();
    // Cleared before the focus moves, so whatever setFocus triggers finds no composition in
    // progress.
    m_editor = nullptr;
    if (!editor) return;
    // With the proxy still in place, setFocus below would send the focus back to the view.
    editor->setFocusProxy(nullptr);
    // The editor takes over the keyboard from the view, not from a widget the
    // user has moved to meanwhile.
    if (m_view->hasFocus() || !m_view->isActiveWindow()) editor->setFocus(Qt::OtherFocusReason);
}

CompositionStart::Outcome CompositionStart::inputMethodEvent(QInputMethodEvent *event, bool editing,
                                                            const std::function<bool()> &openEditor)
{
    if (QWidget *editor = composingEditor()) {
        // The syllable goes on in the editor.
        QCoreApplication::sendEvent(editor, event);
        if (event->commitString().isEmpty() && event->preeditString().isEmpty()) {
            // Given up: the cell's own text comes back.
            const QModelIndex current = m_view->currentIndex();
            if (QAbstractItemDelegate *d = m_view->itemDelegateForIndex(current)) d->setEditorData(editor, current);
            if (auto *le = qobject_cast<QLineEdit *>(editor)) le->selectAll();
            finish();
        } else if (!event->commitString().isEmpty()) {
            finish();
        }
        return Taken;
    }
    m_editor = nullptr;
    if (editing) return PassOn;
    if (event->preeditString().isEmpty() && event->commitString().isEmpty()) return Refused;

    QPointer<QWidget> editor;
    {
        // The keeper has to be watching before openEditor runs, because the editor is polished
        // during that call.
        FocusKeeper keeper(m_view->viewport(), m_view);
        const bool opened = openEditor();
        editor = keeper.editor;
        if (!opened) {
            // An editor may have been caught although opening reported failure; it must not go on
            // diverting its focus to the view.
            if (editor) editor->setFocusProxy(nullptr);
            return Refused;
        }
    }
    const auto handOver = CompositionHandOver(*event, m_maxPreeditBytes);
    if (!editor) {
        // An editor with a focus proxy of its own has taken the keyboard.
        QWidget *focused = m_view->focusWidget();
        if (!focused || focused == m_view) return Refused;
        QCoreApplication::sendEvent(focused, handOver.get());
        return Taken;
    }
    // Set before the event is delivered, so queries the input method makes meanwhile are answered
    // by the editor.
    m_editor = editor;
    QCoreApplication::sendEvent(editor, handOver.get());
    // A first event that already brings committed text leaves nothing to wait for, so the editor
    // gets the focus at once.
    if (!composes(*handOver)) finish();
    return Taken;
}

bool CompositionStart::inputMethodQuery(Qt::InputMethodQuery query, QVariant &answer) const
{
    QWidget *editor = composingEditor();
    if (!editor) return false;
    answer = editor->inputMethodQuery(query);
    const QPoint offset = editor->mapTo(m_view, QPoint(0, 0));
    switch (query) {
    case Qt::ImCursorRectangle:
    case Qt::ImAnchorRectangle:
    case Qt::ImInputItemClipRectangle:
        // The editor answers in its own coordinates. For an editor at (40, 60) in the view, a
        // cursor at x = 5 is reported at x = 45, which keeps the candidate window beside the text.
        answer = answer.toRectF().translated(offset);
        break;
    default:
        break;
    }
    return true;
}

QString IncrementalSearch::type(QChar ch, qint64 nowMs)
{
    // After a key at 1000, one at 3000 still extends the text and one at 3001 starts anew. The
    // time is updated even when the text is full and the character is dropped.
    if (nowMs - m_lastMs > kResetMs) m_text.clear();
    m_lastMs = nowMs;
    if (m_text.size() < kMaxLength) m_text.append(ch);
    return m_text;
}

int FindItemStartingWith(const QStringList &items, const QString &prefix)
{
    // Every string starts with an empty prefix, so without this check the first item would match.
    if (prefix.isEmpty()) return -1;
    for (int i = 0; i < items.size(); ++i)
        if (items.at(i).startsWith(prefix, Qt::CaseInsensitive)) return i;
    return -1;
}

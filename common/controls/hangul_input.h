#pragma once
// Hangul input in grids: a syllable arrives as an input-method composition
// before any key reaches the grid, so the grids open their cell editor on the
// first composition and hand the syllable over to it. Also the incremental
// search of the grids' pick lists.

#include <QInputMethodEvent>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <limits>

class QAbstractItemView;

// A copy of `event` whose text being composed is cut to `maxPreeditBytes`
// CP949 bytes (never half a syllable); the committed text is kept whole.
std::unique_ptr<QInputMethodEvent> CompositionHandOver(const QInputMethodEvent &event, int maxPreeditBytes);

// Starts a view's cell editor on the first composition. Moving the keyboard
// focus would make the input method finish the syllable half-typed, so the
// view keeps the focus while the syllable is composed and passes the
// composition on to the editor; once the syllable is committed (or the
// composition given up) the editor takes the focus.
class CompositionStart
{
public:
    CompositionStart(QAbstractItemView *view, int maxPreeditBytes);
    ~CompositionStart();

    enum Outcome {
        PassOn,   // the view is editing already: its own handling applies
        Taken,    // the editor has the composition
        Refused,  // no text, or the cell may not be edited: nothing is typed
    };
    // Handles an input-method event that reached the view. `openEditor` opens
    // the editor on the current cell or refuses.
    Outcome inputMethodEvent(QInputMethodEvent *event, bool editing, const std::function<bool()> &openEditor);
    // The editor that receives a composition still in progress, if any.
    QWidget *composingEditor() const;
    // The editor's answer to a query while composing, in the view's coordinates.
    bool inputMethodQuery(Qt::InputMethodQuery query, QVariant &answer) const;

private:
    void finish();

    QAbstractItemView *m_view;
    int m_maxPreeditBytes;
    QPointer<QWidget> m_editor;
};

// Type-ahead of a pick list: characters typed within two seconds of each
// other build one search text of at most 32 characters.
class IncrementalSearch
{
public:
    static constexpr qint64 kResetMs = 2000;
    static constexpr int kMaxLength = 32;

    // Adds a typed character at time `nowMs`; returns the search text.
    QString type(QChar ch, qint64 nowMs);
    void clear() { m_text.clear(); }
    QString text() const { return m_text; }

private:
    QString m_text;
    qint64 m_lastMs = std::numeric_limits<qint64>::min() / 2;
};

// Index of the first item that begins with `prefix` (ignoring case); -1 when none.
int FindItemStartingWith(const QStringList &items, const QString &prefix);

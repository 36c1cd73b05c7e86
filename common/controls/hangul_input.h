#pragma once
// Hangul input in grids: a syllable arrives as an input-method composition
// before any key reaches the grid, so the grids open their cell editor on the
// first composition and hand the syllable over to it. Also the incremental
// search of the grids' pick lists.

#include <QInputMethodEvent>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <limits>

class QAbstractItemView;

// A copy of `event` whose text being composed is cut to `maxPreeditBytes`
// CP949 bytes (never half a syllable); the committed text is kept whole.
std::unique_ptr<QInputMethodEvent> CompositionHandOver(const QInputMethodEvent &event, int maxPreeditBytes);

// For a view that is not editing: when `event` carries text, runs
// `openEditor` (which opens the editor on the current cell, or refuses) and
// sends the handed-over composition to the new editor. Returns true when an
// editor took the composition.
bool OpenEditorOnComposition(QAbstractItemView *view, const QInputMethodEvent &event, int maxPreeditBytes,
                             const std::function<bool()> &openEditor);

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

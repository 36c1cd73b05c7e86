#include "hangul_input.h"

#include "cp949.h"

#include <QAbstractItemView>
#include <QCoreApplication>

std::unique_ptr<QInputMethodEvent> CompositionHandOver(const QInputMethodEvent &event, int maxPreeditBytes)
{
    const QString preedit = cp949::cutToWidth(event.preeditString(), maxPreeditBytes);
    const int n = int(preedit.size());
    QList<QInputMethodEvent::Attribute> attributes;
    for (QInputMethodEvent::Attribute a : event.attributes()) {
        if (a.type == QInputMethodEvent::TextFormat) {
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

bool OpenEditorOnComposition(QAbstractItemView *view, const QInputMethodEvent &event, int maxPreeditBytes,
                             const std::function<bool()> &openEditor)
{
    if (event.preeditString().isEmpty() && event.commitString().isEmpty()) return false;
    if (!openEditor()) return false;
    // The editor takes the focus when it opens.
    QWidget *editor = view->focusWidget();
    if (!editor || editor == view || !view->isAncestorOf(editor)) return false;
    if (editor->focusProxy()) editor = editor->focusProxy();
    const auto handOver = CompositionHandOver(event, maxPreeditBytes);
    QCoreApplication::sendEvent(editor, handOver.get());
    return true;
}

QString IncrementalSearch::type(QChar ch, qint64 nowMs)
{
    if (nowMs - m_lastMs > kResetMs) m_text.clear();
    m_lastMs = nowMs;
    if (m_text.size() < kMaxLength) m_text.append(ch);
    return m_text;
}

int FindItemStartingWith(const QStringList &items, const QString &prefix)
{
    if (prefix.isEmpty()) return -1;
    for (int i = 0; i < items.size(); ++i)
        if (items.at(i).startsWith(prefix, Qt::CaseInsensitive)) return i;
    return -1;
}

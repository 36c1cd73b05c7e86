/*
 * Decides whether a document differs from its file by comparing a running change count with the
 * count at the last save. The count is the latest attached source's own plus `forgotten_`, which
 * makes up for changes a source let go of or that an earlier source counted. `marked_` carries a
 * changed state the count cannot show. Saves, source switches and commits all go through
 * `countNow()`, which also refreshes `lastCount_`.
 */
#include "work_document.h"

#include <exception>

void UnreadableTexts::keep(const QString &text, const QByteArray &bytes)
{
    const auto it = bytes_.constFind(text);
    if (it == bytes_.cend()) {
        bytes_.insert(text, bytes);
        return;
    }
    if (*it == bytes) return;
    // The empty entry stays as a sign of conflict, so a later read of either byte run cannot bring
    // one back.
    bytes_[text] = QByteArray();
    if (!unkept_.contains(text)) unkept_ << text;
}

WorkDocument::WorkDocument(Kind kind, QObject *parent) : QObject(parent), kind_(kind) {}

void WorkDocument::setWorkFileName(const QString &name)
{
    if (name == fileName_) return;
    fileName_ = name;
    Q_EMIT fileNameChanged(name);
}

quint64 WorkDocument::countNow() const
{
    if (const ChangeSource *s = source(); s && s->count) {
        try {
            lastCount_ = forgotten_ + s->count();
        } catch (const std::exception &) {
            // The database cannot answer now: the last count stands.
        }
    }
    return lastCount_;
}

bool WorkDocument::WorkModified() const { return countNow() != savedAt_ || marked_; }

quint64 WorkDocument::changeCount() const { return countNow(); }

bool WorkDocument::differsFromFile(const QString &projectName) const
{
    return WorkModified() || projectName != savedProjectName_;
}

void WorkDocument::markSaved(const QString &projectName)
{
    // Set before the signals go out, so listeners that ask `differsFromFile` see the new name.
    savedProjectName_ = projectName;
    setModified(false);
    Q_EMIT saved();
}

void WorkDocument::setModified(bool modified)
{
    const bool was = WorkModified();
    if (const ChangeSource *s = source(); !modified && s && s->forget) {
        // The counted changes are the file's now; letting them go keeps the
        // count the database keeps small.
        forgetting_ = true;
        try {
            // With 5 counted and 5 forgotten, the source restarts at 0 and the sum stays 5. If
            // forgetting throws, the sum is untouched and the baseline below still takes in the
            // counted changes.
            forgotten_ += s->forget();
        } catch (const std::exception &) {
        }
        forgetting_ = false;
    }
    savedAt_ = countNow();
    marked_ = modified;
    if (was != modified) Q_EMIT changed();
}

void WorkDocument::rebase(const std::function<void()> &switchSource)
{
    const bool was = WorkModified();
    switchSource();
    // The new source counts on top of the last known total: after 7, a source at 0 gives 7 again.
    // The baseline moves there too, so unsaved changes survive only through `marked_`.
    forgotten_ = lastCount_;
    savedAt_ = countNow();
    marked_ = was;
}

void WorkDocument::attachChanges(const void *owner, ChangeSource source)
{
    rebase([&] { sources_.emplace_back(owner, std::move(source)); });
}

void WorkDocument::detachChanges(const void *owner)
{
    // Removing the latest source lets the one attached before it count again.
    rebase([&] { std::erase_if(sources_, [owner](const auto &s) { return s.first == owner; }); });
}

void WorkDocument::committed()
{
    if (forgetting_) return;   // its own letting go, counted when it ends
    const quint64 before = lastCount_;
    if (countNow() != before) Q_EMIT changed();
}

QString UnsavedGoOnQuestion(Replacing command)
{
    switch (command) {
    case Replacing::New: return QStringLiteral("저장하지 않았습니다. 그래도 신규작업을 하겠습니까?");
    case Replacing::Open: return QStringLiteral("저장하지 않았습니다. 그래도 파일을 열겠습니까?");
    // Quit shares the return below the switch, which also gives every path a result.
    case Replacing::Quit: break;
    }
    return QStringLiteral("저장하지 않았습니다. 그래도 종료하겠습니까?");
}

WorkDocument &BoqDocument()
{
    static WorkDocument document(WorkDocument::Kind::Boq);
    return document;
}

WorkDocument &ProgressDocument()
{
    static WorkDocument document(WorkDocument::Kind::Progress);
    return document;
}

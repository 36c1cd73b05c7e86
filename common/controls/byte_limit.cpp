#include "byte_limit.h"

#include "cp949.h"

#include <QLineEdit>
#include <QModelIndex>

#include <algorithm>
#include <memory>

bool FitsBytes(const QString &text, int maxBytes, const StoredForm &storedForm)
{
    return cp949::width(storedForm ? storedForm(text) : text) <= maxBytes;
}

namespace {

// The largest n in [0, most] for which `fits(n)` holds, `fits` holding for
// fewer characters whenever it holds for more. Found by halving, so a paste
// of tens of thousands of characters is measured a few dozen times, not once
// for every character it loses.
template <typename Fits>
int LargestFitting(int most, const Fits &fits)
{
    int lo = 0, hi = most;
    while (lo < hi) {
        const int mid = lo + (hi - lo + 1) / 2;
        if (fits(mid)) lo = mid;
        else hi = mid - 1;
    }
    return lo;
}

// `n` moved back off the middle of a surrogate pair of `text` at `from`.
int WholeCharacters(const QString &text, int from, int n)
{
    return n > 0 && text[from + n - 1].isHighSurrogate() ? n - 1 : n;
}

} // namespace

QString FitEditedText(const QString &previous, const QString &text, int cursor, int maxBytes,
                      const StoredForm &storedForm, int *newCursor)
{
    int pos = std::clamp(cursor, 0, int(text.size()));
    const int inserted = int(text.size() - previous.size());
    const int start = pos - inserted;
    QString fitted;
    // An insertion just before the cursor: drop its own last characters, so
    // the text the user had stays whole.
    if (inserted > 0 && start >= 0 && text.left(start) + text.mid(pos) == previous) {
        const QString head = text.left(start), tail = text.mid(pos);
        int kept = LargestFitting(inserted, [&](int n) {
            return FitsBytes(head + text.mid(start, n) + tail, maxBytes, storedForm);
        });
        kept = WholeCharacters(text, start, kept);
        fitted = head + text.mid(start, kept) + tail;
        pos = start + kept;
    } else {
        fitted = text;
    }
    if (!FitsBytes(fitted, maxBytes, storedForm)) {
        const int kept = LargestFitting(int(fitted.size()), [&](int n) {
            return FitsBytes(fitted.left(n), maxBytes, storedForm);
        });
        fitted.truncate(WholeCharacters(fitted, 0, kept));
    }
    if (newCursor) *newCursor = std::min(pos, int(fitted.size()));
    return fitted;
}

void LimitEditBytes(QLineEdit *edit, int maxBytes, StoredForm storedForm)
{
    auto last = std::make_shared<QString>();
    auto apply = [edit, maxBytes, storedForm, last](const QString &text) {
        if (!FitsBytes(text, maxBytes, storedForm)) {
            int cursor = 0;
            const QString fitted = FitEditedText(*last, text, edit->cursorPosition(), maxBytes, storedForm, &cursor);
            *last = fitted;
            edit->setText(fitted);  // comes back here, and fits
            edit->setCursorPosition(cursor);
            return;
        }
        *last = text;
    };
    QObject::connect(edit, &QLineEdit::textChanged, edit, apply);
    apply(edit->text());
}

void LimitCellEditorBytes(QWidget *editor, const QModelIndex &index)
{
    auto *edit = qobject_cast<QLineEdit *>(editor);
    const int maxBytes = index.data(cp949::kStoredBytesRole).toInt();
    if (edit && maxBytes > 0) LimitEditBytes(edit, maxBytes);
}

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

QString FitEditedText(const QString &previous, const QString &text, int cursor, int maxBytes,
                      const StoredForm &storedForm, int *newCursor)
{
    QString fitted = text;
    int pos = std::clamp(cursor, 0, int(text.size()));
    const int inserted = int(text.size() - previous.size());
    const int start = pos - inserted;
    // An insertion just before the cursor: drop its own last characters, so
    // the text the user had stays whole.
    if (inserted > 0 && start >= 0 && text.left(start) + text.mid(pos) == previous) {
        while (pos > start && !FitsBytes(fitted, maxBytes, storedForm)) {
            fitted.remove(pos - 1, 1);
            --pos;
        }
    }
    while (!fitted.isEmpty() && !FitsBytes(fitted, maxBytes, storedForm)) fitted.chop(1);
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

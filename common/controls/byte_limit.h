#pragma once
// The one width rule of entry fields: a field holds at most its column's
// width in code-page-949 bytes (a Hangul syllable takes two), counted on the
// form in which its text is stored, so what the user sees is what the
// configuration file and the database keep. Typing past the width is
// refused; a pasted text keeps the part that fits.

#include <QString>

#include <functional>

class QLineEdit;
class QModelIndex;
class QWidget;

// The stored form of a field's text (a telephone number's "(0031)..." for
// one); the text itself when none is given.
using StoredForm = std::function<QString(const QString &)>;

// True when `text` in its stored form fits `maxBytes`.
bool FitsBytes(const QString &text, int maxBytes, const StoredForm &storedForm = {});

// `text`, the result of an edit of `previous` that left the cursor at
// `cursor`, made to fit: characters the edit inserted are dropped from the
// end of the insertion, else characters from the end of the text. The
// cursor after the cut goes to `*newCursor`.
QString FitEditedText(const QString &previous, const QString &text, int cursor, int maxBytes,
                      const StoredForm &storedForm, int *newCursor);

// Applies the rule to `edit`, from now on and to its present text.
void LimitEditBytes(QLineEdit *edit, int maxBytes, StoredForm storedForm = {});

// Applies the rule to a grid's cell editor by the stored width its model
// answers for `index` (cp949::kStoredBytesRole); other editors are left as
// they are.
void LimitCellEditorBytes(QWidget *editor, const QModelIndex &index);

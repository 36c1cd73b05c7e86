#pragma once
// The open document of a window family: the BOQ or change BOQ of the
// estimating program, or the progress-payment document of its module. One
// object per document for the whole run, in the shared library of program
// values, so the module libraries the program loads see the program's own.
//
// It owns what the document is (its file name and kind, the project name it
// was read or written with, the texts of its file the program cannot show)
// and whether it differs from its file. Whether
// its rows changed is the work database's to tell: every committed write
// that changes a value of the document's tables, through any statement or
// attachment, is counted there (see WorkConnection::keepDocument); the
// document compares that count with the one it was opened or saved at.
// Windows ask it, and listen to it, instead of keeping copies.

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <utility>
#include <vector>

// The texts of a document's file that code page 949 cannot read (they show
// U+FFFD), each with the bytes it was read from: the record layer keeps them
// as it reads the document (and the transfer files written from it) and
// gives a text the user did not edit its bytes back when it writes, so
// nothing a file held is lost because this program cannot show it. Texts
// are kept by content, so a row keeps its bytes through moves, copies and
// the transfer file; a text read from two different byte runs gets none,
// since either run could be the wrong one.
class UnreadableTexts {
public:
    // `text` was read from `bytes`.
    void keep(const QString &text, const QByteArray &bytes);
    // The bytes `text` was read from; empty when none or more than one.
    QByteArray bytesOf(const QString &text) const { return bytes_.value(text); }
    // The texts read since the last call whose bytes cannot be kept, because
    // the same text was also read from other bytes.
    QStringList takeUnkept() { return std::exchange(unkept_, {}); }

private:
    QHash<QString, QByteArray> bytes_;
    QStringList unkept_;
};

class WorkDocument : public QObject {
    Q_OBJECT
public:
    enum class Kind { Boq, Change, Progress };

    // Where the committed changes of the document's rows are counted: the
    // count so far, and a way to forget the counted ones (a save) that
    // returns how many it forgot. Both may throw; a failed count keeps the
    // last one known.
    struct ChangeSource {
        std::function<quint64()> count;
        std::function<quint64()> forget;
    };

    explicit WorkDocument(Kind kind, QObject *parent = nullptr);

    Kind kind() const { return kind_; }
    void setKind(Kind kind) { kind_ = kind; }

    // Full name of the document's file; the untitled name while it has none.
    QString WorkFileName() const { return fileName_; }
    void setWorkFileName(const QString &name);

    // The document's rows differ from its file: a committed change since it
    // was created, opened or saved (or one set by setModified).
    bool WorkModified() const;
    // Committed changing writes so far: a step tells whether it changed the
    // document by comparing the count before and after.
    quint64 changeCount() const;

    // The project name the document was created, read or written with; the
    // file header keeps it outside the rows.
    QString savedProjectName() const { return savedProjectName_; }
    // The document differs from its file: its rows (WorkModified) or a
    // project name other than the one it was read or written with.
    bool differsFromFile(const QString &projectName) const;

    // The document was created, read or written with `projectName`: nothing
    // of it is unsaved. Tells the listeners (saved).
    void markSaved(const QString &projectName);
    // Sets the changed state without a save: true marks a change the rows do
    // not show; false takes the rows as they stand for the file's.
    void setModified(bool modified);

    // The unreadable texts of the document's file. A document read from a
    // file or begun empty gets its own (setUnreadableTexts), never those of
    // the document it replaces.
    UnreadableTexts &unreadableTexts() { return texts_; }
    void setUnreadableTexts(UnreadableTexts texts) { texts_ = std::move(texts); }

    // The work database connections (`owner`) that count the changes of the
    // document's rows: the latest attached counts while it stays; a
    // document without one keeps its state as last known.
    void attachChanges(const void *owner, ChangeSource source);
    void detachChanges(const void *owner);
    // A transaction of the counting connection was committed: the listeners
    // are told when it changed the document.
    void committed();

Q_SIGNALS:
    // The changed state or the change count moved.
    void changed();
    // The document was created, read or written (markSaved).
    void saved();
    void fileNameChanged(const QString &name);

private:
    quint64 countNow() const;
    const ChangeSource *source() const { return sources_.empty() ? nullptr : &sources_.back().second; }
    // Another connection counts from here on: what it counts is new, the
    // state so far stays.
    void rebase(const std::function<void()> &switchSource);

    Kind kind_;
    QString fileName_;
    QString savedProjectName_;
    UnreadableTexts texts_;
    std::vector<std::pair<const void *, ChangeSource>> sources_;
    // The count at the last open or save; changes counted before it are the
    // file's. `forgotten_` keeps the counts a save let go of, so the change
    // count only grows.
    quint64 savedAt_ = 0;
    quint64 forgotten_ = 0;
    mutable quint64 lastCount_ = 0;
    // A change the count does not show: set by setModified, or carried over
    // from a connection that went away with changes unsaved.
    bool marked_ = false;
    bool forgetting_ = false;
};

// The command that replaces or closes a document, and the question it asks
// when the changed document could not be saved first (the save-as dialog was
// cancelled, the save failed): yes goes on without saving.
enum class Replacing { Quit, New, Open };
QString UnsavedGoOnQuestion(Replacing command);

// The BOQ or change BOQ open in the estimating program.
WorkDocument &BoqDocument();
// The progress-payment document open in its module.
WorkDocument &ProgressDocument();

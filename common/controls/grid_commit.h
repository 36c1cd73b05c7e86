#pragma once
// The one rule by which every grid keeps what was typed into it.
//
// A cell editor's text reaches the model before anything else happens:
// Enter, Tab, a click elsewhere, a button of the window, a command key, a
// dialog opening and the window closing all commit the open editor first
// (the model posts it to its dataset), and only then does the window run
// its follow-up (the recalculation, the Enter walk). The follow-up of a key
// runs once per key press, whether the key was pressed in the editor or on
// the grid itself.

#include "column_fit.h"

#include <QPointer>
#include <QStyledItemDelegate>

#include <functional>

class QAbstractItemView;
class QKeyEvent;

// The delegate of a committing grid. Its editors confirm on Enter and Tab
// synchronously: the value is in the model before the window's follow-up.
class GridCommitDelegate : public NumberFitDelegate
{
    Q_OBJECT
public:
    explicit GridCommitDelegate(QAbstractItemView *view);

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;

    // Whether the model took the last value given to it.
    bool lastCommitTaken() const { return m_taken; }
    // Closes `editor` without a further commit.
    void closeWithoutCommit(QWidget *editor, EndEditHint hint = NoHint);

Q_SIGNALS:
    // A value typed into `index`'s editor reached the model.
    void valueCommitted(const QModelIndex &index) const;

protected:
    bool eventFilter(QObject *object, QEvent *event) override;
    // Writes the editor's value; false when the model refused it.
    virtual bool writeValue(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const;

private:
    QAbstractItemView *m_view;
    mutable bool m_taken = true;
};

class GridCommit : public QObject
{
    Q_OBJECT
public:
    // What the window does after a confirming key (Enter, Return, Tab,
    // Backtab) once the value is in the model; false leaves the key to the
    // grid's default.
    using KeyWalk = std::function<bool(int key)>;

    // The rule of `view`, attached on first use. A view whose delegate is no
    // GridCommitDelegate gets a plain one.
    static GridCommit *of(QAbstractItemView *view);

    QAbstractItemView *view() const { return m_view; }
    // True while a cell editor is open.
    bool editing() const { return openEditor() != nullptr; }

    // Commits the open cell editor into the model and closes it. True when no
    // editor was open or the model took the value; a refused value leaves
    // the editor open with the typed text.
    bool commit();
    // Commits the open editors of every grid inside `window`.
    static bool commitAll(QWidget *window);

    // The window's follow-up of a confirming key. Without one, Enter stays on
    // the cell and Tab moves one cell on.
    void setKeyWalk(KeyWalk walk) { m_walk = std::move(walk); }
    // Confirms the cell: commit, close the editor, then the follow-up.
    void confirm(int key);

    // Keys typed into an open cell editor pass `filter` before the editor
    // sees them; true drops the key.
    using EditorKeys = std::function<bool(const QKeyEvent *key)>;
    void setEditorKeys(EditorKeys filter) { m_editorKeys = std::move(filter); }
    bool editorKeyDropped(const QKeyEvent *key) const { return m_editorKeys && m_editorKeys(key); }

    // Every button of `window` commits the grid when it is pressed, before
    // its command runs; closing the window commits too.
    void guard(QWidget *window);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit GridCommit(QAbstractItemView *view);
    QWidget *openEditor() const;
    GridCommitDelegate *delegate() const;

    QAbstractItemView *m_view;
    KeyWalk m_walk;
    EditorKeys m_editorKeys;
    bool m_walking = false;
};

// True for Enter, Return, Tab and Backtab.
bool IsConfirmKey(int key);
// True for the keys that run a window's command (F1-F12, Alt with any key):
// pressed in an editor they commit it before the command sees them.
bool IsCommandKey(const QKeyEvent *key);

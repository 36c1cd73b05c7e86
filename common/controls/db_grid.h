#pragma once
// The data grid of the editing forms: a table view over any item model that
// opens its cell editor on the first Hangul composition, with per-column
// read-only flags, ellipsis buttons, pick lists and lookup lists.

#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QTableView>

#include "grid_commit.h"
#include "hangul_grid_base.h"

#include <functional>

class THDBGrid;

enum class TEditStyle { Simple, Ellipsis, PickList, DataList };

// What a column of the grid offers its editor.
struct THDBGridColumn {
    bool readOnly = false;
    bool ellipsis = false;        // a "..." button that fires editButtonClick
    QStringList pickList;         // fixed choices of the cell
    int dropDownRows = 7;
    // A lookup: the list shows `lookupResultColumn` of `lookupModel`; the
    // choice writes the row's `lookupKeyColumn` value into column `keyColumn`
    // of the grid's model.
    QAbstractItemModel *lookupModel = nullptr;
    int lookupKeyColumn = 0;
    int lookupResultColumn = 1;
    int keyColumn = -1;
};

// The editor's style for a column: ellipsis first, then a lookup whose key
// can be written, then a pick list, else a plain edit.
TEditStyle EditStyleFor(const THDBGridColumn &column, bool gridWritable, bool keyWritable);

// The drop-down list of a pick-list or lookup cell. It takes the keyboard
// while open: typed characters search, Enter accepts, Esc cancels.
class THPopupListBox : public QListWidget
{
    Q_OBJECT
public:
    explicit THPopupListBox(QWidget *parent = nullptr);

    // Milliseconds clock for the type-ahead (replaceable in tests).
    void setClock(std::function<qint64()> clock) { m_clock = std::move(clock); }
    QString searchText() const { return m_search.text(); }
    void resetSearch() { m_search.clear(); }
    // Hides the list and reports whether its selection is taken.
    void CloseList(bool accept);

Q_SIGNALS:
    // The list closed; `accept` when its selection is to be taken.
    void closeUp(bool accept);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void typeChar(QChar ch);

    IncrementalSearch m_search;
    std::function<qint64()> m_clock;
    bool m_finishing = false;
};

// The cell editor of THDBGrid.
class THDBGridInplaceEdit : public QLineEdit
{
    Q_OBJECT
public:
    THDBGridInplaceEdit(THDBGrid *grid, const QModelIndex &index, QWidget *parent);

    TEditStyle editStyle() const { return m_style; }
    void setEditStyle(TEditStyle style);
    int buttonWidth() const { return m_buttonWidth; }
    bool listVisible() const { return m_list && m_list->isVisible(); }
    THPopupListBox *activeList() const { return m_list; }

    void DropDown();
    void CloseUp(bool accept);

Q_SIGNALS:
    // A choice from the list was written into the cell.
    void listAccepted();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    QRect buttonRect() const;
    bool overButton(const QPoint &pos) const;
    QStringList listItems() const;

    QPointer<THDBGrid> m_grid;
    QPersistentModelIndex m_index;
    TEditStyle m_style = TEditStyle::Simple;
    int m_buttonWidth = 16;
    THPopupListBox *m_list = nullptr;
    bool m_pressed = false;
    bool m_tracking = false;
};

class THDBGridDelegate : public GridCommitDelegate
{
    Q_OBJECT
public:
    explicit THDBGridDelegate(THDBGrid *grid);

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

protected:
    bool eventFilter(QObject *object, QEvent *event) override;
    bool writeValue(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;

private:
    THDBGrid *m_grid;
};

class THDBGrid : public HangulGridBase<QTableView>
{
    Q_OBJECT
public:
    explicit THDBGrid(QWidget *parent = nullptr);

    THDBGridColumn columnSettings(int column) const;
    void setColumnSettings(int column, const THDBGridColumn &settings);

    // True when the cell may be edited: the grid, the column and the model allow it.
    bool canEditCell(const QModelIndex &index) const override;
    // The editor of the current cell while the grid is editing.
    THDBGridInplaceEdit *inplaceEditor() const;
    TEditStyle editStyleAt(const QModelIndex &index) const;

    // Called by the editor's button and by Ctrl+Enter in an ellipsis cell.
    void EditButtonClick();

    // The grid's commit rule: the open editor reaches the model before any
    // follow-up (see GridCommit).
    GridCommit *commitRule() { return GridCommit::of(this); }
    bool CommitEdit() { return commitRule()->commit(); }

    // Which typed characters a cell takes (all when unset): typing refused
    // here neither opens the editor nor reaches it.
    using CharFilter = std::function<bool(const QModelIndex &cell, QChar ch)>;
    void setCharFilter(CharFilter filter) { m_charFilter = std::move(filter); }
    bool acceptsChar(const QModelIndex &cell, QChar ch) const { return !m_charFilter || m_charFilter(cell, ch); }

Q_SIGNALS:
    void editButtonClick(const QModelIndex &index);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    QHash<int, THDBGridColumn> m_columns;
    CharFilter m_charFilter;
};

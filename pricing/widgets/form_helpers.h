#pragma once
// Small pieces the pricing dialogs share: a grid over a plain item model,
// the title bar of a window without a system caption, money cells.

#include "db_grid.h"
#include "money.h"

#include <QDialog>
#include <QLabel>
#include <QStandardItemModel>
#include <QToolButton>
#include <QVBoxLayout>

#include <functional>

class QKeyEvent;

namespace pricing_forms {

// Runs one command of a window, so that nothing it throws leaves an event
// handler: a failure is told in Korean (a lost server as such; the engine's
// text goes to the log) and the window stays as it is, typed values and all.
bool RunCommand(const std::function<void()> &command);
// The slot that runs `method` of `object` as one command.
template <typename T>
auto Command(T *object, void (T::*method)())
{
    return [object, method] { RunCommand([object, method] { (object->*method)(); }); };
}

// A read-only grid with its own model and column titles; Enter and a double
// click both call `pick`, Esc calls `escape`; each runs as one command.
class PickGrid : public THDBGrid {
    Q_OBJECT
public:
    PickGrid(const QStringList &titles, QWidget *parent = nullptr);
    QStandardItemModel *model() const { return m_model; }
    // Replaces the rows; each row a list of cell texts.
    void setRows(const QVector<QStringList> &rows, const QVector<int> &rightAligned = {});
    int currentRowIndex() const;
    void setCurrentRowIndex(int row);
    // Paints row `row` with `colour` (invalid: the grid's own).
    void setRowColour(int row, const QColor &colour);
    // The width the columns need, the last one as given or as its longest
    // text needs, however wide it is stretched now.
    int neededWidth() const;

    std::function<void()> pick;
    std::function<void()> escape;
    // Sees every key first; true when it took the key.
    std::function<bool(QKeyEvent *event)> keys;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void updateGeometries() override;

private:
    // Gives the last column the room the others leave, but never less than
    // the width it was given nor than its longest text: where the room ends
    // the grid scrolls instead of cutting it.
    void stretchLastColumn();

    QStandardItemModel *m_model;
    int m_lastGiven = 0;       // the width the last column was given
    int m_lastText = 0;        // what its longest text needs
    bool m_stretching = false;
};

// Shows a modal dialog; replaceable so that tests can drive the dialogs
// without a modal loop. Returns the dialog's result.
using DialogRunner = std::function<int(QDialog &dialog)>;
DialogRunner SetDialogRunner(DialogRunner runner);
int RunDialog(QDialog &dialog);
// Shows a dialog over the modal window that owns it and waits until it
// closes, without blocking the owner: the owner's close buttons stay live
// (the owner closes the dialog with itself), so the caller must keep the
// owner's other controls from acting meanwhile. Goes through the same
// replaceable runner as RunDialog.
int RunOwnedDialog(QDialog &dialog);

// Money with thousands separators, no decimals unless it has some
// (up to `decimals`).
QString MoneyCell(Money value, int decimals = 0);

// The pricing windows have no system title bar: their own title label
// drags them. Returns the window's main layout.
QVBoxLayout *FramelessLayout(QWidget *window);
// Keeps a push button as narrow as its caption: the style's minimum width
// for push buttons would make a bar of them wider than the narrow windows
// that carry them.
void NarrowButton(QAbstractButton *button);

// The dark-blue title label of the pricing windows. While the local base
// database stands in for a server that could not be found, its right end
// carries the mark LocalBaseMarkText().
QLabel *MakeTitle(const QString &text, QWidget *parent);
QString LocalBaseMarkText();
// The caption bar of a pricing dialog: a dark-blue strip named "TpLabel"
// that drags the dialog, holding `widgets` (the one at `stretch` takes the
// room left) and at its right end the close button `mExit0`, which rejects
// the dialog as Esc does: a mouse-only user can always close it.
QWidget *MakeCaptionBar(QDialog *dialog, const QList<QWidget *> &widgets, int stretch);

// The window's hidden help item "도움말(Help)": F1 anywhere in `window` shows
// the help page `page` names at that moment; a window part without a page
// (an empty name) beeps. Returns the item, to wire a help button to it.
QAction *AddHelpKey(QWidget *window, std::function<QString()> page);

// Alt+B (the data browser) and Alt+C (the calculator), the keys every
// pricing grid passes to the outside tools; true when `event` was one.
bool ToolLaunchKey(const QKeyEvent *event);

} // namespace pricing_forms

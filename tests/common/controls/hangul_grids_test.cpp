// The grids open their editor on the first Hangul composition, so the first
// syllable typed into a cell is not lost; and their pick lists.
#include "db_grid.h"
#include "hangul_input.h"
#include "string_grid.h"

#include <QApplication>
#include <QClipboard>
#include <QStandardItemModel>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// sendEvent delivers at once and returns after the widget has handled the event. That is why the
// tests can check the grid on the line after a call, with no real input method and no event loop.
void sendPreedit(QWidget *to, const QString &text)
{
    QList<QInputMethodEvent::Attribute> attrs;
    // The cursor stands behind the last composed character; its length of 1 is a flag that makes
    // it visible, not a width. For "한글" the attribute starts at 2.
    attrs << QInputMethodEvent::Attribute(QInputMethodEvent::Cursor, int(text.size()), 1, QVariant());
    QInputMethodEvent e(text, attrs);
    QCoreApplication::sendEvent(to, &e);
}

// An event with a commit string and an empty preedit ends a composition: the composed text goes
// away and the committed text is put in its place.
void sendCommit(QWidget *to, const QString &text)
{
    QInputMethodEvent e;
    e.setCommitString(text);
    QCoreApplication::sendEvent(to, &e);
}

// Records the input-method events that reach line edits.
class ImRecorder : public QObject
{
public:
    // Both lists grow by one entry per event, empty strings included. Comparing preedits with a
    // one-entry list therefore also proves that exactly one event arrived.
    QStringList preedits, commits;
    bool eventFilter(QObject *o, QEvent *e) override
    {
        // Installed on the application, the filter also sees the event sent to the grid itself.
        // The cast drops that one, since a grid is not a line edit; what remains is what the grid
        // passed on.
        if (e->type() == QEvent::InputMethod && qobject_cast<QLineEdit *>(o)) {
            auto *im = static_cast<QInputMethodEvent *>(e);
            preedits << im->preeditString();
            commits << im->commitString();
        }
        // False lets the event go on to its receiver, so recording does not change what is tested.
        return false;
    }
};

// Members are destroyed in reverse order: the window goes first and deletes the grid, its child,
// and the model goes last. Keep the model above the window, so that it outlives the view that
// shows it.
struct GridFixture {
    QStandardItemModel model{3, 3};
    QWidget window;
    THDBGrid *grid = new THDBGrid(&window);

    GridFixture()
    {
        window.resize(400, 200);
        grid->setGeometry(0, 0, 400, 200);
        // item(r, c) returns null for a cell that was never set, and the tests dereference it. So
        // each of the nine cells gets an item with empty text.
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) model.setItem(r, c, new QStandardItem(QString()));
        grid->setModel(&model);
        window.show();
        window.activateWindow();
        // setFocus makes the grid the application's focus widget only in an active window. The
        // window is therefore shown and activated before the grid asks for the focus.
        QApplication::setActiveWindow(&window);
        (void)QTest::qWaitForWindowExposed(&window);
        grid->setFocus();
        // The tests work on this cell: setColumnSettings(1, ...) applies to its column and
        // model.item(1, 1) reads it back.
        grid->setCurrentIndex(model.index(1, 1));
    }
    QWidget *focus() const { return grid->focusWidget(); }
};

} // namespace

// Editing can be refused by the grid, the column, the item's own flags or the edit triggers, and
// one of them is enough. Each case builds its own fixture, so a block set in one cannot reach the
// next.
TEST(HangulGrid, CompositionOpensTheEditorOnlyOnAnEditableCell)
{
    enum Block { None, GridReadOnly, ColumnReadOnly, ItemReadOnly, NoTriggers };
    const struct {
        Block block;
        bool opens;
    } cases[] = {{None, true}, {GridReadOnly, false}, {ColumnReadOnly, false}, {ItemReadOnly, false}, {NoTriggers, false}};
    for (const auto &c : cases) {
        GridFixture f;
        switch (c.block) {
        case None: break;
        case GridReadOnly: f.grid->setReadOnly(true); break;
        case ColumnReadOnly: {
            THDBGridColumn col;
            col.readOnly = true;
            f.grid->setColumnSettings(1, col);
            break;
        }
        case ItemReadOnly: f.model.item(1, 1)->setEditable(false); break;
        case NoTriggers: f.grid->setEditTriggers(QAbstractItemView::NoEditTriggers); break;
        }
        sendPreedit(f.grid, (QStringLiteral("한")));
        // The streamed value is the number of the enum entry, from 0 for None to 4 for NoTriggers,
        // and tells which case failed.
        EXPECT_EQ(f.grid->isEditing(), c.opens) << c.block;
        if (!c.opens) {
            // Nothing typed anywhere, and keys do not type either.
            QTest::keyClicks(f.grid, QStringLiteral("a"));
            EXPECT_FALSE(f.grid->isEditing()) << c.block;
            EXPECT_EQ(f.model.item(1, 1)->text(), QString()) << c.block;
        }
    }
}

TEST(HangulGrid, FirstSyllableIsComposedInTheCellAndKept)
{
    GridFixture f;
    // The later checks that the keyboard stays with the grid mean something only if the grid has
    // it now, so the test stops here otherwise.
    ASSERT_EQ(QApplication::focusWidget(), f.grid);
    ImRecorder rec;
    // The recorder is installed just for the first preedit. Events of the later steps do not reach
    // it, so one entry is the right result.
    qApp->installEventFilter(&rec);
    sendPreedit(f.grid, QStringLiteral("ㅎ"));
    qApp->removeEventFilter(&rec);
    THDBGridInplaceEdit *editor = f.grid->inplaceEditor();
    // Null means that no editor is open. The test has to stop here, because the pointer is used
    // from now on.
    ASSERT_NE(editor, nullptr);
    ASSERT_EQ(rec.preedits, QStringList{QStringLiteral("ㅎ")}) << "the editor got the composition";
    // The grid keeps the keyboard while the syllable is composed: moving it
    // would make the input method finish the syllable half-typed.
    EXPECT_EQ(QApplication::focusWidget(), f.grid);

    // The syllable shows in the cell while it is composed.
    const QImage empty = [&] {
        THDBGridInplaceEdit blank(f.grid, f.model.index(1, 1), nullptr);
        blank.resize(editor->size());
        return blank.grab().toImage();
    }();
    EXPECT_NE(editor->grab().toImage(), empty);

    // The composition goes on through the grid and ends in the cell; then the
    // editor has the keyboard.
    sendPreedit(f.grid, QStringLiteral("하"));
    EXPECT_EQ(QApplication::focusWidget(), f.grid);
    // The commit still goes to the grid, which has the focus until the syllable is finished. It
    // must reach the editor's text, and after it the focus moves to the editor.
    sendCommit(f.grid, QStringLiteral("한"));
    EXPECT_EQ(editor->text(), QStringLiteral("한"));
    EXPECT_EQ(QApplication::focusWidget(), editor);
    // The editor now has the keyboard, so the next syllable is sent to it directly. It is added to
    // the first one: "한" and "글" make "한글".
    sendCommit(editor, QStringLiteral("글"));
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();  // the edit is stored after the key
    EXPECT_EQ(f.model.item(1, 1)->text(), QStringLiteral("한글"));
}

TEST(HangulGrid, GivenUpCompositionLeavesTheCellsText)
{
    GridFixture f;
    // The cell needs a text of its own here: a composition that is finished replaces it, one that
    // is given up must bring it back.
    f.model.item(1, 1)->setText(QStringLiteral("기존"));
    sendPreedit(f.grid, QStringLiteral("ㄱ"));
    THDBGridInplaceEdit *editor = f.grid->inplaceEditor();
    ASSERT_NE(editor, nullptr);
    // A default event has neither preedit nor commit text. Sent during a composition, it means
    // that the composition was dropped; the editor stays open with the old text and takes the
    // focus.
    QInputMethodEvent cancel;
    QCoreApplication::sendEvent(f.grid, &cancel);
    EXPECT_EQ(editor->text(), QStringLiteral("기존"));
    EXPECT_EQ(QApplication::focusWidget(), editor);
    EXPECT_TRUE(f.grid->isEditing());
}

// A commit can come without a preedit before it. The grid has to open the editor for it and pass
// the text on, as it does for a composition.
TEST(HangulGrid, CommittedTextAlsoOpensTheEditor)
{
    GridFixture f;
    sendCommit(f.grid, (QStringLiteral("가")));
    THDBGridInplaceEdit *editor = f.grid->inplaceEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), QStringLiteral("가"));

    // An empty event (a composition cancelled) opens nothing.
    GridFixture g;
    // This needs a second grid: the first one is editing already, so isEditing would be true there
    // whatever the event did.
    QInputMethodEvent empty;
    QCoreApplication::sendEvent(g.grid, &empty);
    EXPECT_FALSE(g.grid->isEditing());
}

TEST(HangulGrid, HandOverIsCutToWholeCharacters)
{
    const struct {
        QString preedit;
        // The limit counts bytes, two for a Hangul syllable and one for an ASCII letter. "한글날"
        // with 4 keeps two syllables (2 + 2), as the third would make 6. "a한" with 2 keeps just
        // "a", as the syllable would make 3 and is not split.
        int maxBytes;
        QString handed;
    } cases[] = {
        {QStringLiteral("한"), 4, QStringLiteral("한")},
        {QStringLiteral("한글날"), 4, QStringLiteral("한글")},
        {QStringLiteral("한글"), 2, QStringLiteral("한")},
        {QStringLiteral("a한"), 2, QStringLiteral("a")},
        {QStringLiteral("ab"), 2, QStringLiteral("ab")},
    };
    for (const auto &c : cases) {
        QList<QInputMethodEvent::Attribute> attrs;
        // Both attributes are made for the uncut text. With "한글날" the cursor is at 3 and the
        // format covers 3 characters, while two are handed over, so both have to be cut back as
        // well.
        attrs << QInputMethodEvent::Attribute(QInputMethodEvent::Cursor, int(c.preedit.size()), 1, QVariant())
              << QInputMethodEvent::Attribute(QInputMethodEvent::TextFormat, 0, int(c.preedit.size()), QVariant());
        QInputMethodEvent in(c.preedit, attrs);
        // Committed text does not count against the limit: "앞" and "한글" together take 6 bytes, yet
        // both come through a limit of 4.
        in.setCommitString(QStringLiteral("앞"));
        const auto out = CompositionHandOver(in, c.maxBytes);
        EXPECT_EQ(out->preeditString(), c.handed) << c.preedit.toStdString();
        EXPECT_EQ(out->commitString(), QStringLiteral("앞"));
        // A format must end within the handed text, so its length is added to its start. For the
        // cursor the length is the visibility flag; adding it would wrongly fail a cursor placed
        // right after the last character.
        for (const auto &a : out->attributes()) EXPECT_LE(a.start + (a.type == QInputMethodEvent::TextFormat ? a.length : 0), c.handed.size());
    }
}

TEST(HangulGrid, StringGridHandsOverOneSyllable)
{
    QWidget window;
    THStringGrid *grid = new THStringGrid(4, 3, &window);
    window.resize(400, 200);
    grid->setGeometry(0, 0, 400, 200);
    // cell and setCell take the column first and then the row, the reverse of setCurrentCell. Cell
    // (2, 1) here is the one that setCurrentCell(1, 2) selects below.
    grid->setCell(2, 1, QStringLiteral("기존"));
    EXPECT_EQ(grid->cell(2, 1), QStringLiteral("기존"));
    // A cell that was never written reads as an empty string.
    EXPECT_EQ(grid->cell(0, 0), QString());
    window.show();
    (void)QTest::qWaitForWindowExposed(&window);
    grid->setCurrentCell(1, 2);  // row 1, column 2

    ImRecorder rec;
    qApp->installEventFilter(&rec);
    sendPreedit(grid, QStringLiteral("한글"));
    qApp->removeEventFilter(&rec);
    ASSERT_TRUE(grid->isEditing());
    // Two syllables were composed on the grid and the editor must receive the first alone, in a
    // single event.
    EXPECT_EQ(rec.preedits, QStringList{QStringLiteral("한")});

    // The editor is looked up among the children of the viewport. There must be exactly one before
    // front() is used.
    const auto editors = grid->viewport()->findChildren<THInplaceEdit *>();
    ASSERT_EQ(editors.size(), 1);
    THInplaceEdit *editor = editors.front();
    sendCommit(grid, QStringLiteral("한"));
    EXPECT_EQ(editor->text(), QStringLiteral("한"));
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();
    // As with a typed key, the syllable replaces what the cell held.
    EXPECT_EQ(grid->cell(2, 1), QStringLiteral("한"));

    // A read-only string grid takes nothing.
    grid->setReadOnly(true);
    // Row 3, column 0, read back below as cell(0, 3). Moving to another cell keeps the earlier
    // edit out of the check.
    grid->setCurrentCell(3, 0);
    sendPreedit(grid, QStringLiteral("가"));
    EXPECT_FALSE(grid->isEditing());
    EXPECT_EQ(grid->cell(0, 3), QString());
}

TEST(HangulGrid, CtrlVOnACellTypesTheClipboardIntoIt)
{
    enum Block { None, ColumnReadOnly, FilterRefusesDigits };
    const struct {
        const char *name;
        QString clipboard;
        Block block;
        QString stored;   // the cell after Enter
    } cases[] = {
        {"Hangul name", QStringLiteral("레미콘"), None, QStringLiteral("레미콘")},
        {"a spreadsheet cell ends in a line break", QStringLiteral("25-24-150\r\n"), None, QStringLiteral("25-24-150")},
        {"only the first line", QStringLiteral("이형철근\nSD400"), None, QStringLiteral("이형철근")},
        {"read-only cell", QStringLiteral("레미콘"), ColumnReadOnly, QStringLiteral("기존")},
        {"refused as typed keys are", QStringLiteral("12.5"), FilterRefusesDigits, QStringLiteral("기존")},
    };
    // The cell starts with "기존" in each case. A refused paste then shows as the old text still
    // standing, an accepted one as the old text gone.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        GridFixture f;
        f.model.item(1, 1)->setText(QStringLiteral("기존"));
        if (c.block == ColumnReadOnly) {
            THDBGridColumn col;
            col.readOnly = true;
            f.grid->setColumnSettings(1, col);
        }
        // The filter returns true for a character it lets in. "12.5" is to be refused as a whole,
        // with no editor opened, although its point would pass.
        if (c.block == FilterRefusesDigits) f.grid->setCharFilter([](const QModelIndex &, QChar ch) { return !ch.isDigit(); });
        // The clipboard is shared by the whole application, so it is filled anew for each case and
        // no result depends on an earlier one.
        QGuiApplication::clipboard()->setText(c.clipboard);
        QTest::keyClick(f.grid, Qt::Key_V, Qt::ControlModifier);
        // No editor is the expected outcome for the two blocked cases, hence an if and not an
        // assertion. An editor that does open must belong to a None case.
        if (THDBGridInplaceEdit *editor = f.grid->inplaceEditor()) {
            EXPECT_EQ(c.block, None);
            // This is checked before Enter: the line break of "25-24-150\r\n" must be gone when
            // the text enters the editor, not just when it is stored.
            EXPECT_EQ(editor->text(), c.stored) << "the pasted text replaces what the cell held";
            QTest::keyClick(editor, Qt::Key_Return);
        }
        // Runs for the blocked cases too, so that a write put off until later would still be seen
        // in the cell.
        QCoreApplication::processEvents();
        EXPECT_EQ(f.model.item(1, 1)->text(), c.stored);
    }

    // The cost-statement grid as well.
    QWidget window;
    THStringGrid *grid = new THStringGrid(4, 3, &window);
    grid->setGeometry(0, 0, 400, 200);
    window.show();
    (void)QTest::qWaitForWindowExposed(&window);
    grid->setFocus();
    grid->setCurrentCell(1, 1);
    QGuiApplication::clipboard()->setText(QStringLiteral("간접노무비"));
    QTest::keyClick(grid, Qt::Key_V, Qt::ControlModifier);
    const auto editors = grid->viewport()->findChildren<THInplaceEdit *>();
    ASSERT_EQ(editors.size(), 1);
    QTest::keyClick(editors.front(), Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(grid->cell(1, 1), QStringLiteral("간접노무비"));
}

TEST(IncrementalSearch, TypedWithinTwoSecondsBuildsOneText)
{
    IncrementalSearch s;
    // The time in milliseconds is passed in, so the test does not wait. The gap counts from the
    // previous character, not from the first: 't' at 4500 comes 3500 after 'b' but 2000 after 'e',
    // and still joins.
    EXPECT_EQ(s.type('b', 1000), QStringLiteral("b"));
    EXPECT_EQ(s.type('e', 2500), QStringLiteral("be"));
    EXPECT_EQ(s.type('t', 4500), QStringLiteral("bet"));   // exactly 2000 ms: still one search
    EXPECT_EQ(s.type('c', 6501), QStringLiteral("c"));     // over two seconds: a new search
    // The text already holds "c", and 7000 is within two seconds of 6501, so 41 characters are
    // offered to one search. It must stop growing at kMaxLength.
    for (int i = 0; i < 40; ++i) s.type('x', 7000);
    EXPECT_EQ(s.text().size(), IncrementalSearch::kMaxLength);
    // The next key has the same time as the last one. The gap could not start a new search, so the
    // fresh text comes from clear() alone.
    s.clear();
    EXPECT_EQ(s.type('a', 7000), QStringLiteral("a"));

    // Matching ignores case and takes the first hit: "bet" finds "Beta" at 1, and "bett" goes on
    // to "betty" at 2. An empty prefix gives -1, not the first item.
    const QStringList items{QStringLiteral("alpha"), QStringLiteral("Beta"), QStringLiteral("betty"), QStringLiteral("가나")};
    const struct {
        QString prefix;
        int index;
    } cases[] = {{QStringLiteral("b"), 1}, {QStringLiteral("bet"), 1}, {QStringLiteral("bett"), 2},
                 {QStringLiteral("가"), 3}, {QStringLiteral("z"), -1}, {QString(), -1}};
    for (const auto &c : cases) EXPECT_EQ(FindItemStartingWith(items, c.prefix), c.index) << c.prefix.toStdString();
}

TEST(HangulGrid, PickListCellOpensItsListOnABlankAndSearches)
{
    GridFixture f;
    THDBGridColumn col;
    col.pickList = QStringList{QStringLiteral("alpha"), QStringLiteral("bravo"), QStringLiteral("bret"),
                               QStringLiteral("charlie")};
    f.grid->setColumnSettings(1, col);
    f.model.item(1, 1)->setText(QStringLiteral("alpha"));
    // A blank typed on the grid opens the cell's editor and its list.
    QTest::keyClick(f.grid, Qt::Key_Space);
    THDBGridInplaceEdit *editor = f.grid->inplaceEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->editStyle(), TEditStyle::PickList);
    EXPECT_TRUE(editor->listVisible());
    EXPECT_EQ(editor->text(), QStringLiteral("alpha"));
    // False closes the list without taking the selected row; the lookup test below passes true to
    // take it.
    editor->CloseUp(false);

    QTest::keyClick(editor, Qt::Key_Space);
    EXPECT_TRUE(editor->listVisible());
    EXPECT_EQ(editor->text(), QStringLiteral("alpha")) << "no blank typed";
    // The test keeps this pointer over several closings and openings, so the editor has to reuse
    // the same list object.
    THPopupListBox *list = editor->activeList();
    EXPECT_EQ(list->currentRow(), 0) << "the current value is selected";

    qint64 now = 10000;
    // The clock reads now by reference, so raising the variable moves the list's time without
    // waiting.
    list->setClock([&] { return now; });
    // The keys come at 10000, 10500 and 11000, within one search. "b" and "br" fit "bravo" first;
    // "bre" fits only "bret", row 2.
    for (QChar ch : QStringLiteral("bre")) {
        QTest::keyClick(list, ch.toLatin1());
        now += 500;
    }
    EXPECT_EQ(list->currentRow(), 2);
    now += 2500;  // a pause starts a new search
    // The time is now 14000, three seconds after the 'e'. If the key were added to the old text,
    // "brec" would match nothing.
    QTest::keyClick(list, 'c');
    EXPECT_EQ(list->currentRow(), 3);

    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_FALSE(editor->listVisible());
    EXPECT_EQ(editor->text(), QStringLiteral("charlie"));
    // Read without processEvents before it: a choice from the list goes into the model directly,
    // unlike typed text, which is stored after the Enter key.
    EXPECT_EQ(f.model.item(1, 1)->text(), QStringLiteral("charlie")) << "the choice is written at once";

    // A click on an item takes it; a release outside the list takes nothing.
    QTest::keyClick(editor, Qt::Key_Space);
    ASSERT_TRUE(editor->listVisible());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualItemRect(list->item(1)).center());
    EXPECT_FALSE(editor->listVisible());
    EXPECT_EQ(editor->text(), QStringLiteral("bravo"));
    QTest::keyClick(editor, Qt::Key_Space);
    // There is no press before this release, and the point lies outside the viewport. The list
    // closes and the value stays.
    QTest::mouseRelease(list->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(-5, -5));
    EXPECT_FALSE(editor->listVisible());
    EXPECT_EQ(editor->text(), QStringLiteral("bravo"));
    // Puts "charlie" back, so that the Esc step starts from a value other than the one it selects.
    QTest::keyClick(editor, Qt::Key_Space);
    list->setCurrentRow(3);
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_EQ(editor->text(), QStringLiteral("charlie"));

    // Esc closes without taking the choice.
    QTest::keyClick(editor, Qt::Key_Down, Qt::AltModifier);
    ASSERT_TRUE(editor->listVisible());
    // Row 0 is "alpha", not the cell's value. If Esc took the choice, the text would change.
    list->setCurrentRow(0);
    QTest::keyClick(list, Qt::Key_Escape);
    EXPECT_FALSE(editor->listVisible());
    EXPECT_EQ(editor->text(), QStringLiteral("charlie"));
}

TEST(HangulGrid, EllipsisCellFiresItsButtonOnCtrlEnter)
{
    GridFixture f;
    THDBGridColumn col;
    col.ellipsis = true;
    f.grid->setColumnSettings(1, col);
    int clicks = 0;
    // The signal carries the cell's index, and the check inside runs for both ways of firing it.
    QObject::connect(f.grid, &THDBGrid::editButtonClick, [&](const QModelIndex &i) {
        ++clicks;
        EXPECT_EQ(i, f.model.index(1, 1));
    });
    ASSERT_TRUE(f.grid->ShowEditor());
    THDBGridInplaceEdit *editor = f.grid->inplaceEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->editStyle(), TEditStyle::Ellipsis);
    // Enter alone stores and ends an edit in the tests above. With Ctrl it has to fire the button
    // and leave the editor open.
    QTest::keyClick(editor, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(f.grid->isEditing()) << "the edit goes on";

    // The button in the right-hand strip clicks too.
    const QPoint button(editor->width() - editor->buttonWidth() / 2, editor->height() / 2);
    QTest::mouseClick(editor, Qt::LeftButton, Qt::NoModifier, button);
    EXPECT_EQ(clicks, 2);
}

TEST(HangulGrid, LookupCellWritesTheChosenKey)
{
    GridFixture f;
    // Each row holds a key in column 0 and the name shown for it in column 1.
    QStandardItemModel trades(2, 2);
    trades.setItem(0, 0, new QStandardItem(QStringLiteral("K1")));
    trades.setItem(0, 1, new QStandardItem(QStringLiteral("보통인부")));
    trades.setItem(1, 0, new QStandardItem(QStringLiteral("K2")));
    trades.setItem(1, 1, new QStandardItem(QStringLiteral("특별인부")));
    THDBGridColumn col;
    col.lookupModel = &trades;
    // This is a column of the grid's own model, not of the lookup model: the chosen key is written
    // there, beside the name in column 1.
    col.keyColumn = 2;
    f.grid->setColumnSettings(1, col);
    f.model.item(1, 2)->setText(QStringLiteral("K1"));
    f.model.item(1, 1)->setText(QStringLiteral("보통인부"));

    // A lookup column gets its list only when both flags are true. If either is false, the cell
    // falls back to a plain editor.
    EXPECT_EQ(EditStyleFor(col, true, true), TEditStyle::DataList);
    EXPECT_EQ(EditStyleFor(col, true, false), TEditStyle::Simple) << "a key that cannot be written";
    EXPECT_EQ(EditStyleFor(col, false, true), TEditStyle::Simple);

    ASSERT_TRUE(f.grid->ShowEditor());
    THDBGridInplaceEdit *editor = f.grid->inplaceEditor();
    ASSERT_NE(editor, nullptr);
    ASSERT_EQ(editor->editStyle(), TEditStyle::DataList);
    editor->DropDown();
    ASSERT_TRUE(editor->listVisible());
    // The list opens on the row of the current value, K1. Row 1 is chosen next, so a key that was
    // not written would show.
    EXPECT_EQ(editor->activeList()->currentRow(), 0);
    editor->activeList()->setCurrentRow(1);
    // Taking the row changes two places: its key goes into column 2 of the model, its name into
    // the editor.
    editor->CloseUp(true);
    EXPECT_EQ(f.model.item(1, 2)->text(), QStringLiteral("K2"));
    EXPECT_EQ(editor->text(), QStringLiteral("특별인부"));
}

// The commit rule of the grids: a typed value reaches the model before the
// window's follow-up of the key, whichever way the edit ends, and the
// follow-up runs once per key press.
#include "byte_limit.h"
#include "cp949.h"
#include "db_grid.h"
#include "grid_commit.h"
#include "modal_script.h"
#include "string_grid.h"

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// A model that refuses texts starting with "x", as a dataset refuses a
// text that is no number.
class PickyModel : public QStandardItemModel
{
public:
    using QStandardItemModel::QStandardItemModel;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override
    {
        if (value.toString().startsWith(u'x')) return false;
        return QStandardItemModel::setData(index, value, role);
    }
};

QLineEdit *OpenEditor(QAbstractItemView *grid)
{
    for (QLineEdit *e : grid->viewport()->findChildren<QLineEdit *>())
        if (e->isVisible()) return e;
    return nullptr;
}

} // namespace

TEST(GridCommit, TypedValueIsInTheModelBeforeTheFollowUp)
{
    enum class End { Enter, Tab, Button, CommandKey, Close };
    struct Case {
        const char *name;
        bool stringGrid;
        End end;
        const char *typed;
        const char *stored;   // the model's value when the follow-up runs / after
        int walks;            // follow-ups run
        bool editorOpen;      // after the edit ended
    };
    const Case cases[] = {
        {"Enter, data grid", false, End::Enter, "100", "100", 1, false},
        {"Enter, string grid", true, End::Enter, "100", "100", 1, false},
        {"Tab, data grid", false, End::Tab, "7", "7", 1, false},
        {"a button of the window", false, End::Button, "12", "12", 0, false},
        {"a command key", false, End::CommandKey, "5", "5", 0, false},
        {"the window closing", true, End::Close, "9", "9", 0, false},
        {"a refused value", false, End::Enter, "x1", "1", 0, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        auto *button = new QToolButton(&window);
        layout->addWidget(button);
        QAbstractItemView *grid = nullptr;
        PickyModel model(2, 2);
        for (int r = 0; r < 2; ++r)
            for (int col = 0; col < 2; ++col) model.setItem(r, col, new QStandardItem(QStringLiteral("1")));
        if (c.stringGrid) {
            auto *g = new THStringGrid(2, 2, &window);
            for (int r = 0; r < 2; ++r)
                for (int col = 0; col < 2; ++col) g->setCell(col, r, QStringLiteral("1"));
            grid = g;
        } else {
            auto *g = new THDBGrid(&window);
            g->setModel(&model);
            grid = g;
        }
        layout->addWidget(grid);
        GridCommit *rule = GridCommit::of(grid);
        int walks = 0;
        QString seen;
        rule->setKeyWalk([&](int) {
            ++walks;
            seen = grid->model()->index(0, 0).data().toString();
            return true;
        });
        rule->guard(&window);
        QString atClick;
        QObject::connect(button, &QToolButton::clicked, [&] { atClick = grid->model()->index(0, 0).data().toString(); });
        window.show();
        QApplication::setActiveWindow(&window);
        grid->setCurrentIndex(grid->model()->index(0, 0));
        grid->setFocus();
        const QString typed = QString::fromLatin1(c.typed);
        QTest::keyClicks(grid, typed.left(1));
        QLineEdit *editor = OpenEditor(grid);
        ASSERT_NE(editor, nullptr);
        QTest::keyClicks(editor, typed.mid(1));
        switch (c.end) {
        case End::Enter: QTest::keyClick(editor, Qt::Key_Return); break;
        case End::Tab: QTest::keyClick(editor, Qt::Key_Tab); break;
        case End::Button: QTest::mouseClick(button, Qt::LeftButton); break;
        case End::CommandKey: QTest::keyClick(editor, Qt::Key_F5); break;
        case End::Close: window.close(); break;
        }
        QTest::qWait(10);
        EXPECT_EQ(walks, c.walks) << "the follow-up runs once per key press";
        EXPECT_EQ(grid->model()->index(0, 0).data().toString(), QString::fromLatin1(c.stored));
        if (c.walks) {
            EXPECT_EQ(seen, QString::fromLatin1(c.stored)) << "the follow-up saw the old value";
        }
        if (c.end == End::Button) {
            EXPECT_EQ(atClick, QString::fromLatin1(c.stored)) << "the command saw the old value";
        }
        EXPECT_EQ(OpenEditor(grid) != nullptr, c.editorOpen);
        if (c.editorOpen) {
            EXPECT_EQ(OpenEditor(grid)->text(), typed) << "a refused text is not thrown away";
            QTest::keyClick(OpenEditor(grid), Qt::Key_Escape);
        }
    }
}

TEST(GridCommit, EnterOnTheGridRunsTheFollowUpAndTabMovesWithoutOne)
{
    THDBGrid grid;
    QStandardItemModel model(2, 3);
    grid.setModel(&model);
    grid.show();
    QApplication::setActiveWindow(&grid);
    grid.setCurrentIndex(model.index(0, 0));
    // Without a follow-up Tab moves one cell on, as in any grid.
    QTest::keyClicks(&grid, QStringLiteral("4"));
    ASSERT_NE(OpenEditor(&grid), nullptr);
    QTest::keyClick(OpenEditor(&grid), Qt::Key_Tab);
    EXPECT_EQ(model.index(0, 0).data().toString(), QStringLiteral("4"));
    EXPECT_EQ(grid.currentIndex().column(), 1);
    // With one, Enter pressed on the grid itself runs it once.
    if (QLineEdit *e = OpenEditor(&grid)) QTest::keyClick(e, Qt::Key_Escape);
    int walks = 0;
    grid.commitRule()->setKeyWalk([&](int key) {
        walks += key == Qt::Key_Return;
        return true;
    });
    QTest::keyClick(&grid, Qt::Key_Return);
    EXPECT_EQ(walks, 1);
}

// A plain view under the rule edits numbers as text: Qt's own editors would
// round a double to two places or cap an integer.
TEST(GridCommit, NumberCellsKeepEveryTypedDigit)
{
    struct Case {
        const char *name;
        QVariant start;
        const char *typed;
        double stored;
    };
    const Case cases[] = {
        {"a quantity of three places", QVariant(1.5), "1.755", 1.755},
        {"a negative amount", QVariant(0.0), "-12345.678", -12345.678},
        {"an integer column", QVariant(qlonglong(3)), "40000000000", 40000000000.0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTableView view;
        QStandardItemModel model(1, 1);
        auto *item = new QStandardItem;
        item->setData(c.start, Qt::EditRole);
        model.setItem(0, 0, item);
        view.setModel(&model);
        GridCommit::of(&view);
        view.show();
        QApplication::setActiveWindow(&view);
        view.setCurrentIndex(model.index(0, 0));
        view.setFocus();
        QTest::keyClick(&view, Qt::Key_F2);
        QLineEdit *editor = OpenEditor(&view);
        ASSERT_NE(editor, nullptr) << "a number cell opens a text editor";
        EXPECT_EQ(editor->text(), c.start.toString());
        editor->selectAll();
        QTest::keyClicks(editor, QString::fromLatin1(c.typed));
        QTest::keyClick(editor, Qt::Key_Return);
        QTest::qWait(10);
        EXPECT_DOUBLE_EQ(model.index(0, 0).data(Qt::EditRole).toDouble(), c.stored);
    }
}

// A text cell whose model names its stored width holds no more in its
// editor, typed or pasted, so the model keeps what the editor showed.
TEST(GridCommit, TextCellsHoldTheirStoredWidthTypedOrPasted)
{
    enum class Grid { Plain, Data, String };
    struct Case {
        const char *name;
        Grid grid;
        QString typed, pasted;   // the first typed character opens the editor
        QString stored;
        bool composed = false;   // the pasted text comes as an input method's commit
    };
    const Case cases[] = {
        {"typed into a data grid", Grid::Data, QStringLiteral("abcdefgh"), {}, QStringLiteral("abcdef")},
        {"pasted into a data grid", Grid::Data, QStringLiteral("a"), QStringLiteral("가나다라"), QStringLiteral("a가나")},
        {"pasted into a plain view", Grid::Plain, QStringLiteral("x"), QStringLiteral("123456789"), QStringLiteral("x12345")},
        {"pasted into a string grid", Grid::String, QStringLiteral("가"), QStringLiteral("나다라"), QStringLiteral("가나다")},
        {"composed into a data grid", Grid::Data, QStringLiteral("ab"), QStringLiteral("가나다"), QStringLiteral("ab가나"), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        QStandardItemModel model(1, 1);
        auto *item = new QStandardItem;
        item->setData(6, cp949::kStoredBytesRole);
        model.setItem(0, 0, item);
        QAbstractItemView *grid = nullptr;
        if (c.grid == Grid::String) {
            auto *g = new THStringGrid(1, 1, &window);
            g->setCell(0, 0, QString());
            g->item(0, 0)->setData(cp949::kStoredBytesRole, 6);
            grid = g;
        } else {
            grid = c.grid == Grid::Data ? new THDBGrid(&window) : new QTableView(&window);
            grid->setModel(&model);
            grid->setEditTriggers(grid->editTriggers() | QAbstractItemView::AnyKeyPressed);
            GridCommit::of(grid);
        }
        layout->addWidget(grid);
        window.show();
        QApplication::setActiveWindow(&window);
        grid->setCurrentIndex(grid->model()->index(0, 0));
        grid->setFocus();
        TypeText(grid, c.typed.left(1));
        QLineEdit *editor = OpenEditor(grid);
        ASSERT_NE(editor, nullptr);
        TypeText(editor, c.typed.mid(1));
        if (c.composed) {
            QInputMethodEvent commit;
            commit.setCommitString(c.pasted);
            QApplication::sendEvent(editor, &commit);
        } else if (!c.pasted.isEmpty()) {
            QApplication::clipboard()->setText(c.pasted);
            QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
        }
        EXPECT_EQ(editor->text(), c.stored);
        QTest::keyClick(editor, Qt::Key_Return);
        QTest::qWait(10);
        EXPECT_EQ(grid->model()->index(0, 0).data().toString(), c.stored);
    }
}

// A paste far over the width is cut in one go: its stored form is measured a
// few dozen times, not once for every character the cut drops (32,767
// syllables froze the window for seconds). What is kept is the same as
// before: the head of the paste, at the cursor, the typed text around it whole.
TEST(ByteLimit, LongPasteIsCutInOneGo)
{
    const struct {
        const char *name;
        QString typed;      // the cursor is put back to `cursorAt` before the paste
        int cursorAt;
        QString pasteHead;  // before 32,767 syllables
        QString kept;
        int cursorAfter;
    } cases[] = {
        {"into an empty field", {}, 0, {}, QString(15, QChar(0xAC00)), 15},
        {"between typed texts", QStringLiteral("ab"), 1, {}, QStringLiteral("a") + QString(14, QChar(0xAC00)) + u'b', 15},
        {"keeping a surrogate pair whole", QStringLiteral("ab"), 2,
         QString(13, QChar(0xAC00)) + u'x' + QString::fromUcs4(U"\U0001F600"),
         QStringLiteral("ab") + QString(13, QChar(0xAC00)) + u'x' + QString::fromUcs4(U"\U0001F600"), 18},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QLineEdit edit;
        int measured = 0;
        LimitEditBytes(&edit, 30, [&measured](const QString &text) {
            ++measured;
            return text;
        });
        edit.setText(c.typed);
        edit.setCursorPosition(c.cursorAt);
        measured = 0;
        edit.insert(c.pasteHead + QString(32767, QChar(0xAC00)));
        EXPECT_EQ(edit.text(), c.kept);
        EXPECT_EQ(edit.cursorPosition(), c.cursorAfter);
        EXPECT_TRUE(FitsBytes(edit.text(), 30));
        EXPECT_LT(measured, 100);
    }
}

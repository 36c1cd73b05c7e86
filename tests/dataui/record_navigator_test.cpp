// The record navigator: which buttons a row position allows, an empty or
// closed dataset, a disabled navigator, and a typed value committed before
// the move.
#include "db_grid.h"
#include "dataset.h"
#include "dataset_model.h"
#include "record_navigator.h"
#include "fake_store.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <array>
#include <gtest/gtest.h>

namespace {

// Clicks a TDBNavigator with real mouse events over a Dataset filled from a FakeStore, then checks
// the current row, the enabled buttons and the stored values. Rows fills the store before the
// dataset is attached and opened, and setDataset then ties the navigator to it. The later tests
// put an editor beside the navigator, where order matters: the typed value has to reach its row
// before the record number changes.
FieldDef Col(const char *name, FieldType type)
{
    FieldDef f;
    f.name = QString::fromLatin1(name);
    f.type = type;
    f.width = 10;
    return f;
}

// `rows` fixed rows in a dataset, opened unless `open` is false.
struct Rows {
    FakeStore store;
    // Declared after the store, so it is destroyed first and the pointer handed over in the
    // constructor stays valid for the dataset's whole life.
    Dataset ds{QStringLiteral("T")};
    explicit Rows(int rows, bool open = true)
    {
        store.columns = {Col("DB_KEY", FieldType::Blob), Col("NAME", FieldType::Text), Col("INO", FieldType::Double)};
        // Record numbers start at 0 but values at 1: record 0 holds INO 1 and record 2 holds INO
        // 3, figures the later tests compare against.
        for (int i = 1; i <= rows; ++i)
            store.rows.push_back({QVariant(QByteArray::number(i)), QVariant(QStringLiteral("r%1").arg(i)), QVariant(double(i))});
        ds.setStore(&store);
        ds.setTableSelect(QStringLiteral("NDTAIL"));
        if (open) ds.open();
    }
};

// enabled state of first, prior, next, last
std::array<bool, 4> Enabled(const TDBNavigator &nav)
{
    std::array<bool, 4> on{};
    // The cast relies on the Button values 0 to 3 standing for first, prior, next and last in that
    // order.
    for (int i = 0; i < 4; ++i) on[i] = nav.button(TDBNavigator::Button(i))->isEnabled();
    return on;
}

} // namespace

TEST(RecordNavigator, ButtonsFollowTheCurrentRow)
{
    using B = TDBNavigator::Button;
    struct Case {
        const char *name;
        int rows;
        bool open;
        int startAt;         // -1: as opened
        int click;           // -1: no click
        int rowAfter;        // -1: no current row
        std::array<bool, 4> enabled;
        int moves;           // after-move callbacks
    };
    // Prior and first go off at record 0, next and last at the final record; a single row is both
    // ends at once, so all four are off.
    const Case cases[] = {
        {"first row", 3, true, 0, -1, 0, {false, false, true, true}, 0},
        {"middle row", 3, true, 1, -1, 1, {true, true, true, true}, 0},
        {"last row", 3, true, 2, -1, 2, {true, true, false, false}, 0},
        {"one row", 1, true, 0, -1, 0, {false, false, false, false}, 0},
        {"empty dataset", 0, true, -1, B::Next, -1, {false, false, false, false}, 0},
        {"closed dataset", 3, false, -1, B::Last, -1, {false, false, false, false}, 0},
        {"next from the first", 3, true, 0, B::Next, 1, {true, true, true, true}, 1},
        {"last from the first", 3, true, 0, B::Last, 2, {true, true, false, false}, 1},
        {"prior from the last", 3, true, 2, B::Prior, 1, {true, true, true, true}, 1},
        {"first from the last", 3, true, 2, B::First, 0, {false, false, true, true}, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Built closed so that the navigator is attached before the dataset opens: its buttons
        // have to follow the opening, not just the state found in setDataset.
        Rows rows(c.rows, false);
        Dataset &ds = rows.ds;
        TDBNavigator nav(nullptr, QStringLiteral("DBNav0"));
        int moves = 0;
        nav.setAfterMove([&moves] { ++moves; });
        nav.setDataset(&ds);
        if (c.open) ds.open();
        // Moves the dataset directly, past the navigator, so the callback count stays 0 unless a
        // click follows.
        if (c.startAt >= 0) ds.setRecNo(c.startAt);
        // A disabled button swallows the click, which is why the empty and closed cases expect no
        // move and no callback.
        if (c.click >= 0) QTest::mouseClick(nav.button(B(c.click)), Qt::LeftButton);
        EXPECT_EQ(ds.isOpen() ? ds.recNo() : -1, c.rowAfter);
        EXPECT_EQ(Enabled(nav), c.enabled);
        EXPECT_EQ(moves, c.moves);
    }
}

TEST(RecordNavigator, ClosingOrDisablingTurnsEveryButtonOff)
{
    Rows rows(3);
    Dataset &ds = rows.ds;
    // On the middle of three rows all four buttons would be on, so one found off is off because of
    // the disabling or the closing.
    ds.setRecNo(1);
    TDBNavigator nav(nullptr, QStringLiteral("DBNav1"));
    nav.setDataset(&ds);
    EXPECT_EQ(nav.button(TDBNavigator::Next)->objectName(), QStringLiteral("NavNext"));
    // A window's move mode disables the whole navigator: no click moves.
    nav.setEnabled(false);
    EXPECT_FALSE(nav.button(TDBNavigator::Next)->isEnabled());
    // A direct call has to refuse as well, since it does not pass through the disabled button.
    EXPECT_FALSE(nav.move(TDBNavigator::Next));
    EXPECT_EQ(ds.recNo(), 1);
    // Enabled again first: buttons inside a disabled parent report disabled anyway, and the closed
    // dataset would prove nothing.
    nav.setEnabled(true);
    ds.close();
    EXPECT_EQ(Enabled(nav), (std::array<bool, 4>{false, false, false, false}));
}

TEST(RecordNavigator, TypedValueIsStoredBeforeTheMove)
{
    struct Case {
        const char *name;
        const char *typed;
        double stored;       // INO of row 0 afterwards
        int rowAfter;
    };
    // INO of row 0 starts at 1. 42 replaces it and the move goes on to row 1; "abc" leaves the 1
    // in place and holds the cursor on row 0.
    const Case cases[] = {
        {"a number", "42", 42, 1},
        {"a value the dataset refuses", "abc", 1, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Rows rows(3);
        Dataset &ds = rows.ds;
        DatasetModel model(&ds);
        model.setColumns({GridColumn(QStringLiteral("NAME"), QStringLiteral("명칭"), 10),
                          GridColumn(QStringLiteral("INO"), QStringLiteral("수량"), 8)});
        // Declared after the dataset and the model, so the window and its child grid and navigator
        // go before the objects they point to.
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        auto *nav = new TDBNavigator(&window, QStringLiteral("DBNav0"));
        layout->addWidget(nav);
        auto *grid = new THDBGrid(&window);
        grid->setModel(&model);
        layout->addWidget(grid);
        nav->setDataset(&ds);
        nav->setGrid(grid);
        nav->setAfterMove([&] { grid->setCurrentIndex(model.index(ds.recNo(), 1)); });
        window.show();
        (void)QTest::qWaitForWindowExposed(&window);
        grid->setCurrentIndex(model.index(0, 1));
        grid->setFocus();
        // This key only opens the cell editor; the case's own text is typed further down.
        QTest::keyClicks(grid, QStringLiteral("4"));
        QApplication::processEvents();
        QLineEdit *editor = nullptr;
        for (QLineEdit *e : grid->viewport()->findChildren<QLineEdit *>())
            if (e->isVisible()) editor = e;
        ASSERT_NE(editor, nullptr);
        // Without the selection the opening "4" would stay in front and "42" would be stored as
        // 442.
        editor->selectAll();
        QTest::keyClicks(editor, QString::fromLatin1(c.typed));
        QTest::mouseClick(nav->button(TDBNavigator::Next), Qt::LeftButton);
        QTest::qWait(10);
        // Reads row 0 by number, because the current record may already be row 1.
        EXPECT_DOUBLE_EQ(ds.valueAt(0, ds.fieldIndex(u"INO")).toDouble(), c.stored);
        EXPECT_EQ(ds.recNo(), c.rowAfter);
    }
}

TEST(RecordNavigator, AStripEditFinishesOnItsOwnRow)
{
    // A line edit over the current row writes when it loses the focus, as
    // the windows' quantity strips do.
    Rows rows(3);
    Dataset &ds = rows.ds;
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *nav = new TDBNavigator(&window, QStringLiteral("DBNav"));
    auto *strip = new QLineEdit(&window);
    layout->addWidget(nav);
    layout->addWidget(strip);
    nav->setDataset(&ds);
    // setValue writes to whichever row is current when the signal arrives. Were the move to come
    // first, the 9 would land on row 2.
    QObject::connect(strip, &QLineEdit::editingFinished, [&] {
        ds.setValue(u"INO", strip->text().toDouble());
        ds.post();
    });
    window.show();
    // The strip can only gain and lose the keyboard focus properly in an active window.
    QApplication::setActiveWindow(&window);
    (void)QTest::qWaitForWindowExposed(&window);
    strip->setFocus();
    QTest::keyClicks(strip, QStringLiteral("9"));
    QTest::mouseClick(nav->button(TDBNavigator::Last), Qt::LeftButton);
    EXPECT_EQ(ds.recNo(), 2);
    EXPECT_DOUBLE_EQ(ds.valueAt(0, ds.fieldIndex(u"INO")).toDouble(), 9);
    // Row 2 still holding its seeded 3 shows that the edit did not follow the cursor.
    EXPECT_DOUBLE_EQ(ds.valueAt(2, ds.fieldIndex(u"INO")).toDouble(), 3);
}

// The row buffer of the dataset: navigation, events, pending edits and the
// statements they turn into, filters and the table model, on fixed rows.
#include "dataset.h"
#include "dataset_model.h"
#include "fake_store.h"
#include "locate.h"
#include "money.h"

#include <gtest/gtest.h>

namespace {

// Builds a column description; a column is nullable unless told otherwise, and width 0 is for
// types where no length matters here.
FieldDef col(const char *name, FieldType t, int width = 0, bool nullable = true)
{
    FieldDef f;
    f.name = QString::fromLatin1(name);
    f.type = t;
    f.width = width;
    f.nullable = nullable;
    return f;
}

// Five rows to work on: ACODE 1 to 5, NAME r1 to r5, INO in steps of 1.5, TAG alternating S and T
// starting with S. The dataset keeps a pointer to the store, so the store is declared first and
// destroyed last.
struct BufferTest : ::testing::Test {
    FakeStore store;
    Dataset ds{QStringLiteral("T")};

    void SetUp() override
    {
        // Row values below follow this column order. DB_KEY comes first because the select
        // statement puts the row identity ahead of the table's own columns.
        store.columns = {col("DB_KEY", FieldType::Blob), col("ACODE", FieldType::Integer, 0, false),
                         col("NAME", FieldType::Text, 6), col("INO", FieldType::Double),
                         col("TAG", FieldType::FixedText, 1)};
        for (int i = 1; i <= 5; ++i)
            store.rows.push_back({QVariant(QByteArray::number(i)), QVariant(qint64(i)),
                                  QVariant(QStringLiteral("r%1").arg(i)), QVariant(double(i) * 1.5),
                                  QVariant(QString::fromLatin1(i % 2 ? "S" : "T"))});
        ds.setStore(&store);
        ds.setTableSelect(QStringLiteral("NDTAIL"), QStringLiteral("ABFS = ?"), {QStringLiteral("S")},
                          QStringLiteral("ODRF"));
    }
};

TEST_F(BufferTest, StatementCarriesRowIdentityAndBoundValues)
{
    ds.open();
    // The store returns its five rows whatever the condition says, so this checks the text and
    // parameters sent, not filtering by the database.
    EXPECT_EQ(store.lastSql, "SELECT T.RDB$DB_KEY, T.* FROM NDTAIL T WHERE ABFS = ? ORDER BY ODRF");
    EXPECT_EQ(store.lastParams, QVariantList{QStringLiteral("S")});
    // The identity column is not counted as a field: ACODE is field 0 and NAME field 1, found
    // whatever the case of the name.
    EXPECT_EQ(ds.storedFieldCount(), 4);
    EXPECT_EQ(ds.fieldIndex(u"name"), 1);
    EXPECT_EQ(ds.rowKey(2), QByteArray("3"));
}

TEST_F(BufferTest, NavigationAndBookmarks)
{
    ds.open();
    EXPECT_EQ(ds.recNo(), 0);
    int walked = 0;
    for (ds.first(); !ds.eof(); ds.next()) ++walked;
    EXPECT_EQ(walked, 5);
    // Running past the end leaves the last row current, so its values can still be read while eof
    // is true.
    EXPECT_EQ(ds.asInt(u"ACODE"), 5);
    ds.setRecNo(2);
    // The bookmark is taken on ACODE 3 and must lead back there after the move to the first row.
    const auto mark = ds.bookmark();
    ds.first();
    ASSERT_TRUE(ds.gotoBookmark(mark));
    EXPECT_EQ(ds.asInt(u"ACODE"), 3);
    EXPECT_TRUE(ds.locate(u"NAME", QStringLiteral("r4")));
    EXPECT_EQ(ds.recNo(), 3);
    // A search that finds nothing leaves the current row alone; callers can rely on the position
    // after a miss.
    EXPECT_FALSE(ds.locate(u"NAME", QStringLiteral("zz")));
    EXPECT_EQ(ds.recNo(), 3);
}

// Makes one update, one delete and one insert in that order, then checks the single batch they
// become. Deletes go first, then updates, then inserts, whatever the order of editing.
TEST_F(BufferTest, PendingEditsBecomeStatementsByRowIdentity)
{
    ds.open();
    ds.setRecNo(1);
    ds.setValue(u"INO", 7.25);
    ds.setValue(u"NAME", QStringLiteral("가나다라"));   // 8 bytes into a 6-byte field
    ds.post();
    // The text is cut at a whole character: three syllables fill the 6 bytes.
    EXPECT_EQ(ds.text(u"NAME"), QStringLiteral("가나다"));
    // Record numbers count from 0, so this is the row with ACODE 4 and key "4".
    ds.setRecNo(3);
    ds.remove();
    ds.append();
    ds.setValue(u"ACODE", 9);
    ds.post();
    EXPECT_EQ(ds.pendingCount(), 3);
    ds.applyUpdates();
    ASSERT_EQ(store.batches.size(), 1);
    const auto &b = store.batches[0];
    ASSERT_EQ(b.size(), 3);
    // A delete requires the row as read; an update the columns it changes.
    EXPECT_EQ(b[0].sql, "DELETE FROM NDTAIL WHERE RDB$DB_KEY = ? AND ACODE = ? AND NAME = ? AND INO = ? AND TAG = ?");
    // The values after the key are those read, INO being 4 * 1.5 = 6.0.
    EXPECT_EQ(b[0].params, (QVariantList{QByteArray("4"), qint64(4), QStringLiteral("r4"), 6.0, QStringLiteral("T")}));
    // SET follows the column order, not the order of editing: INO was set first but NAME leads.
    EXPECT_EQ(b[1].sql, "UPDATE NDTAIL SET NAME = ?, INO = ? WHERE RDB$DB_KEY = ? AND NAME = ? AND INO = ?");
    // New values come first, then the key, then the old values "r2" and 3.0. If another writer had
    // changed either column, the condition would match no row.
    EXPECT_EQ(b[1].params, (QVariantList{QStringLiteral("가나다"), 7.25, QByteArray("2"), QStringLiteral("r2"), 3.0}));
    EXPECT_EQ(b[2].sql, "INSERT INTO NDTAIL (ACODE, NAME, INO, TAG) VALUES (?, ?, ?, ?) RETURNING RDB$DB_KEY");
    EXPECT_TRUE(b[2].returnsKey);
    EXPECT_EQ(ds.pendingCount(), 0);
    // The key handed back by the insert becomes the new row's identity, which later edits need.
    EXPECT_EQ(ds.rowKey(ds.rowCount() - 1), QByteArray("1000"));
}

TEST_F(BufferTest, NewRowsWithoutFetchedIdentityMustBeReadAgainBeforeEditing)
{
    // Without fetched keys the insert has no RETURNING clause, so after applying, the dataset has
    // no identity to address the new row by.
    ds.setFetchNewKeys(false);
    ds.open();
    ds.append();
    ds.setValue(u"ACODE", 9);
    ds.post();
    ds.applyUpdates();
    ASSERT_EQ(store.batches.size(), 1);
    EXPECT_EQ(store.batches[0][0].sql, "INSERT INTO NDTAIL (ACODE, NAME, INO, TAG) VALUES (?, ?, ?, ?)");
    ds.setValue(u"INO", 2.0);
    ds.post();
    EXPECT_THROW(ds.applyUpdates(), DatasetError);
    // The refusal comes before anything reaches the store, so the batch count stays at the one
    // insert.
    EXPECT_EQ(store.batches.size(), 1);
}

TEST_F(BufferTest, FailedApplyKeepsEveryEditPending)
{
    ds.open();
    ds.setValue(u"INO", 1.0);
    ds.post();
    // The store refuses the batch, and the edit must survive so that the same applyUpdates call
    // can be repeated once writing works again.
    store.failWrites = true;
    EXPECT_THROW(ds.applyUpdates(), DatasetError);
    EXPECT_EQ(ds.pendingCount(), 1);
    store.failWrites = false;
    ds.applyUpdates();
    EXPECT_EQ(ds.pendingCount(), 0);
}

TEST_F(BufferTest, EditBackToTheReadValueIsNoChange)
{
    ds.open();
    ds.setValue(u"INO", 99.0);
    ds.post();
    // 1.5 is what the first row held when read. Changes are measured against that value, not
    // against the last posted 99.0, so no batch is sent at all.
    ds.setValue(u"INO", 1.5);
    ds.post();
    ds.applyUpdates();
    EXPECT_TRUE(store.batches.isEmpty());
}

TEST_F(BufferTest, RowEventsRunInOrderAndAThrowStopsTheOperation)
{
    ds.open();
    QStringList seen;
    ds.beforeInsert = [&](Dataset &) { seen << "beforeInsert"; };
    // Handlers may set fields themselves. This one supplies ACODE, which is not nullable and would
    // otherwise stop the post.
    ds.onNewRecord = [&](Dataset &d) {
        seen << "newRecord";
        d.setValue(u"ACODE", 42);
    };
    ds.beforePost = [&](Dataset &d) {
        seen << "beforePost";
        // Runs within post, before the values are accepted: the 4.0 set below ends up as 8.0.
        d.setValue(u"INO", d.asDouble(u"INO") * 2);
    };
    ds.setRecNo(2);
    ds.insert();
    // The new row takes the place of the current one, pushing it down, so the record number stays
    // 2.
    EXPECT_EQ(ds.recNo(), 2);
    ds.setValue(u"INO", 4.0);
    ds.post();
    EXPECT_EQ(seen, (QStringList{"beforeInsert", "newRecord", "beforePost"}));
    EXPECT_EQ(ds.asInt(u"ACODE"), 42);
    EXPECT_EQ(ds.asDouble(u"INO"), 8.0);
    EXPECT_EQ(ds.rowCount(), 6);

    // A throwing handler vetoes the operation: the row stays for remove, and append adds none.
    ds.beforeDelete = [](Dataset &) { throw DatasetError(QStringLiteral("no")); };
    EXPECT_THROW(ds.remove(), DatasetError);
    EXPECT_EQ(ds.rowCount(), 6);
    ds.beforeInsert = [](Dataset &) { throw DatasetError(QStringLiteral("no")); };
    EXPECT_THROW(ds.append(), DatasetError);
    EXPECT_EQ(ds.rowCount(), 6);
    // A vetoed append must not leave the dataset in an insert state, or the next edit would go to
    // a row that does not exist.
    EXPECT_EQ(ds.state(), Dataset::State::Browse);
}

TEST_F(BufferTest, NotNullFieldsMustBeSetBeforePost)
{
    ds.open();
    ds.append();
    // ACODE is the only column declared not nullable. The failed post keeps the new row open, so
    // the value can be supplied and post called again.
    EXPECT_THROW(ds.post(), DatasetError);
    ds.setValue(u"ACODE", 1);
    EXPECT_NO_THROW(ds.post());
}

TEST_F(BufferTest, CalculatedFieldsAndFilters)
{
    // Calculated fields are added before open. They are computed from the row asked about and
    // found by name like stored ones, regardless of case.
    ds.addCalcField(QStringLiteral("odrNo"), FieldType::Integer, 3,
                    [](const RowRef &r) { return QVariant(r.recordNumber()); });
    ds.addCalcField(QStringLiteral("twice"), FieldType::Money, 0,
                    [](const RowRef &r) { return QVariant::fromValue(r.asMoney(u"INO") + r.asMoney(u"INO")); });
    ds.open();
    ds.last();
    // Record numbers given to calculated fields count from 1, unlike recNo, which counts from 0.
    EXPECT_EQ(ds.asInt(u"ODRNO"), 5);
    // The fifth row holds 7.5, and 7.5 + 7.5 = 15.
    EXPECT_EQ(ds.asMoney(u"twice"), Money::fromUnits(15));
    // Setting a filter does not apply it; setFiltered switches it on and off. Rows 2 and 4 carry
    // T, so two remain.
    ds.setFilter([](const RowRef &r) { return r.text(u"TAG") == QLatin1String("T"); });
    ds.setFiltered(true);
    EXPECT_EQ(ds.rowCount(), 2);
    // The numbering follows the rows shown, so the first match is 1 although it is the second row
    // held. The row that was current carries S and is hidden.
    EXPECT_EQ(ds.asInt(u"odrNo"), 1);
    ds.setFiltered(false);
    EXPECT_EQ(ds.rowCount(), 5);
}

// The ACODE of every row shown, in order.
std::vector<int> shownCodes(Dataset &ds)
{
    std::vector<int> codes;
    // The walk moves the current row and leaves it on the last one shown; callers that need
    // another position must set it afterwards.
    for (ds.first(); !ds.eof(); ds.next()) codes.push_back(ds.asInt(u"ACODE"));
    return codes;
}

TEST_F(BufferTest, RowRangeShowsAStretchOfTheRowsReadAndAFilterWithinIt)
{
    ds.addCalcField(QStringLiteral("odrNo"), FieldType::Integer, 3,
                    [](const RowRef &r) { return QVariant(r.recordNumber()); });
    ds.open();
    DatasetModel model(&ds);
    int resets = 0, scrolls = 0;
    QObject::connect(&ds, &Dataset::resetDone, [&] { ++resets; });
    ds.afterScroll = [&](Dataset &) { ++scrolls; };
    ds.setRecNo(4);
    // The range is half open and counts from 0 over the rows held: 1 to 4 shows rows 1, 2 and 3,
    // that is ACODE 2, 3 and 4.
    ds.setRowRange(1, 4);
    EXPECT_TRUE(ds.hasRowRange());
    // Connected models get one reset for the whole change instead of a removal per row.
    EXPECT_EQ(resets, 1);
    EXPECT_EQ(scrolls, 2);   // the row left for the range's first
    EXPECT_EQ(model.rowCount(), 3);
    EXPECT_EQ(ds.asInt(u"ACODE"), 2);
    EXPECT_EQ(ds.asInt(u"odrNo"), 1);
    EXPECT_EQ(shownCodes(ds), (std::vector<int>{2, 3, 4}));
    // Rows outside the range are hidden, not dropped.
    EXPECT_EQ(ds.heldRowCount(), 5);

    struct Case {
        int first, last;
        std::vector<int> shown;
    };
    // Bounds are clipped to the rows held: 4 to 9 leaves row 4, -2 to 2 leaves rows 0 and 1.
    // Reversed, empty or wholly outside bounds show nothing. A new range counts from the rows
    // held, not from the previous range, so the cases are independent.
    for (const Case &c : {Case{0, 0, {}}, Case{4, 9, {5}}, Case{3, 1, {}}, Case{-2, 2, {1, 2}}, Case{7, 9, {}}}) {
        ds.setRowRange(c.first, c.last);
        EXPECT_EQ(shownCodes(ds), c.shown) << c.first << ".." << c.last;
        EXPECT_EQ(ds.isEmpty(), c.shown.empty());
    }

    ds.setRowRange(1, 5);
    ds.setFilter([](const RowRef &r) { return r.text(u"TAG") == QLatin1String("S"); });
    ds.setFiltered(true);
    // The range gives ACODE 2 to 5 and the filter keeps the S rows, 3 and 5. Cancelling the range
    // leaves the filter on, which brings back row 1 only.
    EXPECT_EQ(shownCodes(ds), (std::vector<int>{3, 5}));
    ds.cancelRowRange();
    EXPECT_EQ(shownCodes(ds), (std::vector<int>{1, 3, 5}));
    ds.setFiltered(false);
    ds.setRowRange(2, 3);
    ds.refresh();   // read again: the range ends
    EXPECT_FALSE(ds.hasRowRange());
    EXPECT_EQ(ds.rowCount(), 5);
}

TEST_F(BufferTest, RowsAddedAndRemovedInARangeBelongToIt)
{
    ds.open();
    ds.setRowRange(1, 3);   // ACODE 2, 3
    // Appending goes to the end of the range, behind ACODE 3, and not behind the last row held.
    // The range grows with it.
    ds.append();
    ds.setValue(u"ACODE", 8);
    ds.post();
    ds.first();
    // Inserting at the range's first row stays inside the range instead of falling just before it.
    ds.insert();
    ds.setValue(u"ACODE", 7);
    ds.post();
    EXPECT_EQ(shownCodes(ds), (std::vector<int>{7, 2, 3, 8}));
    // The rows are now 7, 2, 3, 8, so number 2 is ACODE 3.
    ds.setRecNo(2);
    ds.remove();
    EXPECT_EQ(shownCodes(ds), (std::vector<int>{7, 2, 8}));
    ds.append();
    ds.cancel();   // a new row given up leaves no trace
    EXPECT_EQ(shownCodes(ds), (std::vector<int>{7, 2, 8}));
    ds.cancelUpdates();   // the new rows go; the deleted row is read again
    // Bringing back the deleted row takes a fresh read, which ends the range, so the count is
    // again the full five.
    EXPECT_EQ(ds.rowCount(), 5);

    ds.setRowRange(3, 5);   // ACODE 4, 5
    ds.append();
    ds.setValue(u"ACODE", 9);
    ds.post();
    // Two new rows are now pending, one made in another range than the current one. Giving them up
    // must move the range bounds back by the rows that vanish.
    ds.setRowRange(0, 2);
    ds.insert();   // before the range's first row
    ds.setValue(u"ACODE", 6);
    ds.post();
    ds.cancelUpdates();
    // With no deletion pending nothing is read again, so the range survives.
    EXPECT_EQ(shownCodes(ds), (std::vector<int>{1, 2}));
    ds.setRowRange(3, 5);
    EXPECT_EQ(shownCodes(ds), (std::vector<int>{4, 5}));
    ds.append();
    ds.setValue(u"ACODE", 9);
    ds.post();
    // Applying turns the new row into an ordinary one, which keeps its place and stays in the
    // range.
    ds.applyUpdates();
    ASSERT_EQ(store.batches.size(), 1);
    EXPECT_EQ(shownCodes(ds), (std::vector<int>{4, 5, 9}));
    ds.cancelRowRange();
    EXPECT_EQ(shownCodes(ds), (std::vector<int>{1, 2, 3, 4, 5, 9}));
}

TEST_F(BufferTest, FieldsAreFoundByNameAfterTheColumnsChange)
{
    ds.open();
    const QString name = QStringLiteral("Name");
    EXPECT_EQ(ds.fieldIndex(u"NAME"), 1);
    EXPECT_EQ(ds.fieldIndex(name), 1);
    // Index 0 is the identity column, so this swaps ACODE and NAME; the rows are swapped alike to
    // keep values under their columns.
    std::swap(store.columns[1], store.columns[2]);
    for (auto &r : store.rows) std::swap(r[1], r[2]);
    ds.open();
    // The same literal and the same QString are looked up again on purpose: a position remembered
    // from the first open would still say 1.
    EXPECT_EQ(ds.fieldIndex(u"NAME"), 0);
    EXPECT_EQ(ds.fieldIndex(name), 0);
    EXPECT_EQ(ds.text(u"NAME"), QStringLiteral("r1"));
    EXPECT_EQ(ds.fieldIndex(u"ACODE"), 1);
    EXPECT_EQ(ds.fieldIndex(u"NOPE"), -1);
}

TEST_F(BufferTest, ModelShowsColumnsAndEditsThrough)
{
    ds.addCalcField(QStringLiteral("odrNo"), FieldType::Integer, 3,
                    [](const RowRef &r) { return QVariant(r.recordNumber()); });
    int posts = 0;
    ds.beforePost = [&](Dataset &) { ++posts; };
    ds.open();
    DatasetModel model(&ds);
    // A column gives its field, heading, width, read-only flag and an optional formatter for the
    // shown text; the ones left out take defaults.
    model.setColumns({{QStringLiteral("odrNo"), QStringLiteral("No")},
                      {QStringLiteral("NAME"), QStringLiteral("명칭"), 30},
                      {QStringLiteral("INO"), QStringLiteral("수량"), 0, false,
                       [](const QVariant &v, const RowRef &) { return QString::number(v.toDouble(), 'f', 2); }},
                      {QStringLiteral("TAG"), QStringLiteral("구분"), 0, true}});
    EXPECT_EQ(model.rowCount(), 5);
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("명칭"));
    EXPECT_EQ(model.columnWidth(1), 30);
    // No width was given for TAG, so the field's own width of 1 is used.
    EXPECT_EQ(model.columnWidth(3), 1);
    EXPECT_EQ(model.data(model.index(1, 2)).toString(), QStringLiteral("3.00"));
    // Neither the calculated column nor the one marked read-only may be edited.
    EXPECT_FALSE(model.flags(model.index(0, 0)) & Qt::ItemIsEditable);
    EXPECT_FALSE(model.flags(model.index(0, 3)) & Qt::ItemIsEditable);
    // An edit in the model runs through the dataset: it moves to the row, sets the value and
    // posts, so beforePost runs once and the row counts as modified.
    ASSERT_TRUE(model.setData(model.index(3, 2), 2.5));
    EXPECT_EQ(posts, 1);
    EXPECT_EQ(ds.recNo(), 3);
    EXPECT_EQ(ds.rowStatus(3), Dataset::RowStatus::Modified);
    EXPECT_EQ(model.data(model.index(3, 2)).toString(), QStringLiteral("2.50"));
    // A typed number is taken as text; a text that is no number is refused
    // with a message and the quantity stays as it was.
    struct Typed { const char *text; bool taken; const char *shown; };
    const Typed typed[] = {{"3.25", true, "3.25"}, {"1,5", false, "3.25"}, {"12a", false, "3.25"},
                           {" 4 ", true, "4.00"},
                           // beyond the money range: refused, never stored to saturate or wrap later
                           {"1000000000000000", false, "4.00"}, {"-1e20", false, "4.00"},
                           {"", true, "0.00"}};
    // The entries build on one another: a refused text must show what the last accepted one left,
    // as "12a" still shows 3.25. A success also clears the message of an earlier refusal.
    for (const Typed &t : typed) {
        EXPECT_EQ(model.setData(model.index(3, 2), QString::fromLatin1(t.text)), t.taken) << t.text;
        EXPECT_EQ(model.lastError().isEmpty(), t.taken) << t.text;
        EXPECT_EQ(model.data(model.index(3, 2)).toString(), QString::fromLatin1(t.shown)) << t.text;
    }
    EXPECT_EQ(ds.value(u"INO"), QVariant(0.0));   // an emptied number is 0
    // A computed value that left the range (a marked money value, or the
    // double it becomes) is refused naming the column in Korean; the row
    // keeps what it held.
    for (const QVariant &computed : {QVariant::fromValue(Money::max()), QVariant(Money::min().toDouble())}) {
        ds.setRecNo(3);
        try {
            ds.setValue(u"INO", computed);
            ADD_FAILURE() << "a value beyond the range was taken";
        } catch (const MoneyRangeError &e) {
            // The message uses the heading 수량, not the field name INO.
            EXPECT_TRUE(e.message().startsWith(QStringLiteral("수량 값이 너무 커서"))) << e.message().toStdString();
        }
        // Ends any edit the refused value left open, so the next round starts from the stored 0.
        ds.cancel();
        EXPECT_EQ(ds.value(u"INO"), QVariant(0.0));
    }
    ds.append();
    // The model counts a new row as soon as it is appended, before it is posted, and loses it
    // again on cancel.
    EXPECT_EQ(model.rowCount(), 6);
    ds.cancel();
    EXPECT_EQ(model.rowCount(), 5);
}

TEST_F(BufferTest, LocateRowCases)
{
    // A closed or null dataset is answered with false, so callers need no check of their own.
    EXPECT_FALSE(LocateRow(&ds, QStringLiteral("NAME"), QStringLiteral("r2")));   // closed
    EXPECT_FALSE(LocateRow(nullptr, QStringLiteral("NAME"), QStringLiteral("r2")));
    ds.open();
    ds.setRecNo(4);
    struct Case { const char *field, *value; bool found; int row; };
    // The cases run in sequence: a miss expects the row the previous case found. The search covers
    // the rows before the current one too, as it starts from row 4 and finds r2 at row 1.
    const Case cases[] = {
        {"NAME", "r2", true, 1},
        {"NOSUCH", "r2", false, 1},
        {"ACODE", "3", true, 2},
        {"INO", "6", true, 3},     // 4 × 1.5 reads as "6"
        {"NAME", "R2", false, 3},  // texts compare exactly
    };
    for (const Case &c : cases) {
        EXPECT_EQ(LocateRow(&ds, QString::fromLatin1(c.field), QString::fromLatin1(c.value)), c.found) << c.field;
        EXPECT_EQ(ds.recNo(), c.row) << c.field;
    }
    // Both fields must match in the same row. S and 5 meet in the last row; T and 5 each occur,
    // but never together, so the second search fails and stays put.
    EXPECT_TRUE(LocateRow2(&ds, QStringLiteral("TAG"), QStringLiteral("ACODE"), QStringLiteral("S"),
                           QStringLiteral("5")));
    EXPECT_EQ(ds.recNo(), 4);
    EXPECT_FALSE(LocateRow2(&ds, QStringLiteral("TAG"), QStringLiteral("ACODE"), QStringLiteral("T"),
                            QStringLiteral("5")));
    EXPECT_EQ(ds.recNo(), 4);
}

} // namespace

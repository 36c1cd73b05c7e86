// The data browser's window over a stand-in source: tables listed, rows
// shown read-only, failures told in the window instead of ending it.
#include "data_browser.h"

#include <QListWidget>
#include <QStandardItemModel>
#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// Notes each table in asked before a failure can be thrown, so a test sees what the window tried
// to read. Listing and reading have separate flags because they fail at different steps.
struct FakeSource : TableSource {
    QStringList names{QStringLiteral("NDTAIL"), QStringLiteral("NCHNUS")};
    bool failTables = false;
    bool failRows = false;
    QStringList asked;

    QStringList tables() override
    {
        if (failTables) throw std::runtime_error("connection lost");
        return names;
    }
    TableRows rows(const QString &table, int limit) override
    {
        asked << table;
        if (failRows) throw std::runtime_error("no access");
        TableRows r;
        r.columns = {QStringLiteral("ABFS"), QStringLiteral("INO"), QStringLiteral("PNAME")};
        // Covers the kinds of cell the window must show: text, a fraction, a null and a whole
        // number.
        r.rows = {{QStringLiteral("A"), 12.5, QVariant()}, {QStringLiteral("S"), qlonglong(3), QStringLiteral("레미콘")}};
        // Only the second table claims more rows, so the status line is tested both without and
        // with its note about the limit.
        r.more = table == u"NCHNUS";
        // EXPECT and not ASSERT: gtest's ASSERT macros return without a value, which does not
        // compile in a function that returns one.
        EXPECT_EQ(limit, DataBrowserDialog::kRowLimit);
        return r;
    }
};

} // namespace

TEST(DataBrowser, ListsTablesAndShowsTheFirstOnesRows)
{
    FakeSource src;
    DataBrowserDialog dlg(src);
    ASSERT_EQ(dlg.tableList()->count(), 2);
    // The constructor alone has selected the first table and read it exactly once; the dialog has
    // not been shown.
    EXPECT_EQ(src.asked, QStringList{QStringLiteral("NDTAIL")});
    QStandardItemModel *m = dlg.rowModel();
    ASSERT_EQ(m->rowCount(), 2);
    ASSERT_EQ(m->columnCount(), 3);
    EXPECT_EQ(m->headerData(2, Qt::Horizontal).toString(), QStringLiteral("PNAME"));
    EXPECT_EQ(m->item(0, 1)->text(), QStringLiteral("12.5"));
    EXPECT_TRUE(m->item(0, 1)->textAlignment() & Qt::AlignRight);
    EXPECT_EQ(m->item(0, 2)->text(), QString()); // NULL
    EXPECT_EQ(m->item(1, 2)->text(), QStringLiteral("레미콘"));
    EXPECT_FALSE(m->item(1, 2)->textAlignment() & Qt::AlignRight);
    EXPECT_EQ(dlg.statusText(), QStringLiteral("NDTAIL: 2행"));

    // Changing the current row is enough to load the other table. The note follows the more flag,
    // not the count, since only two rows came back.
    dlg.tableList()->setCurrentRow(1);
    EXPECT_EQ(dlg.statusText(), QStringLiteral("NCHNUS: 2행 (처음 5,000행만 보입니다)"));
}

TEST(DataBrowser, TellsFailuresInItsStatusLine)
{
    struct Case {
        const char *what;
        bool failTables, failRows, empty;
        QString status;
    };
    const Case cases[] = {
        {"tables cannot be listed", true, false, false, QStringLiteral("자료를 읽지 못했습니다: connection lost")},
        {"rows cannot be read", false, true, false, QStringLiteral("자료를 읽지 못했습니다: no access")},
        {"no tables", false, false, true, QStringLiteral("열람할 테이블이 없습니다.")},
    };
    for (const Case &c : cases) {
        FakeSource src;
        src.failTables = c.failTables;
        src.failRows = c.failRows;
        if (c.empty) src.names.clear();
        // Both failures are thrown while the constructor runs, so it has to catch them itself;
        // otherwise there would be no dialog left to ask for its status.
        DataBrowserDialog dlg(src);
        EXPECT_EQ(dlg.statusText(), c.status) << c.what;
        EXPECT_EQ(dlg.rowModel()->rowCount(), 0) << c.what;
    }
}

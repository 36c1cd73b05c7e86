#pragma once
// A work database with the shared connection, the base database attached
// beside it, and helpers to lay out and read back item lists.
#include "databases.h"
#include "firebird.h"
#include "money.h"
#include "program_values.h"
#include "sheet_rows.h"
#include "stored_rows.h"
#include "user_message.h"
#include "work_database.h"

#include <QStringList>
#include <gtest/gtest.h>

#include <vector>

// A money value from its plain decimal text.
inline Money m(const char *text) { return *Money::parse(text); }

struct MessageLog {
    QStringList texts;
    bool answer = true;   // to questions
    MessageLog()
    {
        m_old = SetMessageHandler([this](MsgKind kind, const QString &text, const QString &) {
            texts << text;
            return kind == MsgKind::Confirm ? answer : true;
        });
        m_oldBeep = SetBeepHandler([](int, int) {});
    }
    ~MessageLog()
    {
        SetMessageHandler(m_old);
        SetBeepHandler(m_oldBeep);
    }

private:
    MessageHandler m_old;
    BeepHandler m_oldBeep;
};

class SheetDb : public ::testing::Test {
protected:
    void SetUp() override
    {
        testing_support::installDatabases();
        work.connect();
        base.attach(testing_support::baseDbPath());
        DlgTag = 0;
        BoqDocument().setModified(false);
    }
    void TearDown() override { base.detach(); }

    // A row of an item list (ABFS 'S') or a breakdown line.
    static ChangeRow item(const boq::SheetScope &s, const QString &tag, int odrf, const QString &name = "품목",
                          double ino = 1)
    {
        ChangeRow r = stored_rows::ItemRow<ChangeRow>(s.acode, s.bcode, s.scode, "", odrf, ino, 0);
        r.TAG = tag;
        r.NAME = name;
        r.CNO = ino;
        return r;
    }

    void put(sheet::Page page, const ChangeRow &row)
    {
        work.transaction().ensureStarted();
        stored_rows::Insert(work.database(), work.transaction(), boq::TableName(page), row);
    }
    void commit() { ASSERT_TRUE(CommitWork()); }

    std::vector<ChangeRow> rows(sheet::Page page, const QString &where, const QVariantList &params = {},
                                const QString &order = "ODRF")
    {
        work.transaction().ensureStarted();
        std::vector<ChangeRow> out =
            stored_rows::ReadChange(work.database(), work.transaction(), where, params, order, boq::TableName(page));
        work.transaction().commit();
        return out;
    }

    // Base data: a trade (name and day rate; an empty name or a negative rate
    // leaves that base row out) and the trade's person-days per unit of a
    // specification.
    void trade(int lcode, const QString &name, double dayRate)
    {
        test_sql::InOwnTransaction(base, [&](db::Transaction &tr) {
            base.executeImmediate(tr, "delete from PSTAN where PCODE1=0 and PCODE2=1 and PCODE3=?", {lcode});
            base.executeImmediate(tr, "delete from PCOSTA where PCODE1=0 and PCODE2=1 and PCODE3=?", {lcode});
            if (!name.isEmpty())
                base.executeImmediate(tr, "insert into PSTAN values (0, 1, ?, ?, '인', '', 'T', 'F', ?)",
                                      {lcode, name, lcode});
            if (dayRate >= 0)
                base.executeImmediate(tr, "insert into PCOSTA (PCODE1, PCODE2, PCODE3, LCOST) values (0, 1, ?, ?)",
                                      {lcode, dayRate});
        });
    }
    void needs(int c1, int c2, int c3, int lcode, double perUnit)
    {
        test_sql::Exec(base, "insert into PNOMU values (?, ?, ?, ?, ?, 'T')", {lcode, perUnit, c1, c2, c3});
    }

    WorkConnection work;
    db::Database base;
    MessageLog messages;
};

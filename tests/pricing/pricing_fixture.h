#pragma once
// A work database with an open document and the generated base database,
// with a few base rows of our own for the edges the sample data lacks.
#include "base_module.h"
#include "databases.h"
#include "list_place.h"
#include "message_recorder.h"
#include "program_values.h"
#include "stored_rows.h"
#include "test_sql.h"
#include "work_database.h"

#include <QVariantList>
#include <QVector>
#include <gtest/gtest.h>

namespace pricing_test {

inline const char *kBaseFixture[] = {
    // A material whose first source has no price, one with cents, a hidden name.
    "insert into PNAME values (5, 1, '테스트자재', '테스트%자재', 0, 1, 'F')",
    "insert into PNAME values (5, 2, '다른자재', '테스트X자재', 0, 2, 'F')",
    "insert into PNAME values (5, 3, '숨긴자재', '숨긴자재', 0, 3, 'M')",
    "insert into PNAME values (5, 4, '긴색인', '가나다라마바사아자차카타파하가나다라마바사아자차카', 0, 4, 'F')",
    "insert into PSTAN values (5, 1, 1, 'A0', 'EA', '비고', 'F', 'F', 1)",
    "insert into PSTAN values (5, 1, 2, 'B', 'EA', '', 'F', 'F', 2)",
    "insert into PSTAN values (5, 1, 3, '숨김', 'EA', '', 'M', 'F', 3)",
    "insert into PCOSTA values (5, 1, 1, 0, 1200, 1100, 0, 0, 0, 0, '1', '2', '')",
    "insert into PCOSTA values (5, 1, 2, 1234.56, 0, 0, 0, 0, 0, 0, '3', '4', '')",
    // A trade without a price row.
    "insert into PSTAN values (0, 1, 9, '무단가공', '인', '메모', 'T', 'F', 9)",
    // A breakdown whose ratio line carries the rate of the labour line.
    "insert into PNAME values (3, 3, '테스트 대가', '테스트대가', 1, 3, 'F')",
    "insert into PSTAN values (3, 3, 1, '규격1', 'M2', '', 'F', 'F', 1)",
    "insert into PSTAN values (3, 3, 2, '비율만', 'M2', '', 'F', 'F', 2)",
    "insert into DETAIL values (3, 3, 1, 'x', 'x', 'x', 0.81, 0,0,0, 0,0,0, 0,0,0, 0, 5, 1, 2, 'P', 1)",
    "insert into DETAIL values (3, 3, 1, 'x', 'x', 'x', 0.5, 0,0,0.03, 0,0,0, 0,0,0, 0, 0, 1, 3, 'L', 2)",
    "insert into DETAIL values (3, 3, 1, '공구손료', '인력품의 3%', '식', 1, 0,0,0.03, 0,0,0, 0,0,0, 1, 0, 0, 0, 'R', 3)",
    "insert into DETAIL values (3, 3, 2, '공구손료', '비율', '식', 1, 0,0,0.03, 0,0,0, 0,0,0, 1, 0, 0, 0, 'R', 1)",
};

class PricingDb : public ::testing::Test {
protected:
    void SetUp() override
    {
        testing_support::installDatabases();
        work.connect();
        ASSERT_TRUE(base.OpenBaseDb(testing_support::baseDbPath()));
        test_sql::ExecAll(base.iDatabase(), kBaseFixture);
        BoqDocument().setModified(false);
        InsertMode = false;
    }

    static QVector<QVariantList> rows(const QString &sql, const QVariantList &params = {})
    {
        return test_sql::Values(RunSql(false, sql, params));
    }
    static int count(const QString &sql, const QVariantList &params = {}) { return rows(sql, params).value(0).value(0).toInt(); }

    // Writes an item row of a list directly, as the sheet would have it: the
    // texts it does not name are NULL.
    static void putRow(const QString &table, int a, int b, int s, int odrf, const QString &tag, const QString &name,
                       const QString &abfs = QStringLiteral("S"))
    {
        stored_rows::TableRow row = stored_rows::ItemEntry(a, b, s, tag, odrf, name);
        row.abfs = abfs;
        ASSERT_TRUE(stored_rows::FillWork(table, {row}, stored_rows::UnsetText::Null));
    }

    // Makes the work database refuse to insert NDTAIL rows that meet
    // `condition` (on NEW), as a full disk or a lost connection would.
    void refuseInserts(const QString &condition)
    {
        test_sql::FailOn(work.database(), QStringLiteral("NDTAIL"), QStringLiteral("INSERT"), condition);
    }

    static pricing::ListPlace sheet(int a, int b = 0, int s = 0, pricing::Target t = pricing::Target::BoqSheet)
    {
        pricing::ListPlace p;
        p.target = t;
        p.acode = a; p.bcode = b; p.scode = s;
        return p;
    }

    WorkConnection work;
    TdBMf base;
    MessageRecorder messages;
};

} // namespace pricing_test

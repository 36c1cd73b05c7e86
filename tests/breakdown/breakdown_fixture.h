/*
 * Seeds the two databases the breakdown editor works on and gives tests short ways to open the
 * editor and read back what it did. SetUp installs the databases and runs kBase against the base
 * one; a test then adds its lines to the work DETAIL with putLine, and open() comes after that
 * because the editor loads its lines while opening. The reading helpers attach a connection of
 * their own per call, so they see what the editor has committed, not what sits in its grid.
 */
#pragma once
// A base database with a breakdown name of our own (its components, trades'
// standard quantities and two base breakdowns) and a work database whose
// DETAIL holds the lines of that name, as the specification editor leaves it
// before it calls the breakdown editor.
#include "breakdown_editor.h"
#include "databases.h"
#include "message_recorder.h"
#include "stored_rows.h"

#include "firebird.h"
#include "ini_access.h"
#include "test_sql.h"

#include <QVariantList>
#include <QVector>
#include <gtest/gtest.h>

namespace breakdown_test {

// The DETAIL rows carry quantity and rates but no price: the three codes before the tag point to
// the priced row, so 9, 2, 1 leads to the 500 / 0 / 450 in PCOSTA. Changing a price here shifts
// expected totals in the tests; breakdown 2, for one, is worth 1.5 x 500 + 1234.5, cut to 1984.
inline const char *kBase[] = {
    "insert into PNAME values (9, 1, '테스트대가', '테스트대가', 1, 1, 'F')",
    "insert into PNAME values (9, 2, '테스트철물', '테스트철물', 0, 2, 'F')",
    "insert into PNAME values (9, 3, '테스트장비', '테스트장비', 2, 3, 'F')",
    "insert into PSTAN values (9, 2, 1, 'A형', 'EA', '', 'F', 'F', 1)",
    "insert into PSTAN values (9, 2, 2, 'B형', 'EA', '', 'F', 'F', 2)",
    "insert into PSTAN values (9, 3, 1, '1톤', 'HR', '', 'F', 'F', 1)",
    "insert into PCOSTA values (9, 2, 1, 500, 0, 450, 0, 0, 0, 0, '', '', '')",
    "insert into PCOSTA values (9, 2, 2, 1234.56, 0, 0, 0, 0, 0, 0, '', '', '')",
    "insert into PCOSTA values (9, 3, 1, 0, 0, 0, 0, 3000, 0, 0, '', '', '')",
    // Breakdown 1: A형 x2, a labour line and a 3 % tool ratio on material.
    "insert into PSTAN values (9, 1, 1, '기존', 'M2', '', 'T', 'F', 1)",
    "insert into PCOSTA values (9, 1, 1, 0, 0, 0, 0, 0, 0, 0, '', '', '')",
    "insert into DETAIL values (9, 1, 1, '테스트철물', 'A형', 'EA', 2, 0.03,0,0, 0,0,0, 0,0,0, 0, 9, 2, 1, 'P', 1)",
    "insert into DETAIL values (9, 1, 1, '인    건    비      [품]', '보통인부', '인', 0.5, 0.03,0,0, 0,0,0, 0,0,0, 0, 0, 1, 1, 'L', 2)",
    "insert into DETAIL values (9, 1, 1, '공  구  손  료', '인건비의 %', '식', 1, 0.03,0,0, 0,0,0, 0,0,0, 1, 0, 0, 0, 'R', 3)",
    "insert into PNOMU values (1, 0.5, 9, 1, 1, 'T')",
    // Breakdown 2: A형 1.5 and B형 1.
    "insert into PSTAN values (9, 1, 2, '다른', 'M2', '', 'T', 'F', 2)",
    "insert into DETAIL values (9, 1, 2, '테스트철물', 'A형', 'EA', 1.5, 0,0,0, 0,0,0, 0,0,0, 0, 9, 2, 1, 'P', 1)",
    "insert into DETAIL values (9, 1, 2, '테스트철물', 'B형', 'EA', 1, 0,0,0, 0,0,0, 0,0,0, 0, 9, 2, 2, 'P', 2)",
};

// A line of the work copy: code, tag, ODRF, name, quantity, prices.
struct Line {
    // Tests fill Line by position, so a new field belongs at the end and needs a default. The
    // other two key parts are not here: putLine fixes them at 9 and 1.
    int pcode3;
    const char *tag;
    int odrf;
    const char *name;
    // Three source prices for material, from which the editor chooses one by Kind, and the wage
    // for labour lines.
    double ino, pcsta, pcstb, pcstc, lcost;
    int icd1, icd2, icd3;
    // A fraction, 0.03 for 3 %. On a component it puts the line into the ratio of slot 1; on the
    // ratio line itself it is the rate to apply.
    double prt1 = 0;
    // Slot of a ratio line, counted from 1; 0 on lines that are not ratios.
    int nort = 0;
    const char *stan = "";
};

class BreakdownDb : public ::testing::Test {
protected:
    // The databases must be in place before kBase can run. Kind is reset to 0 because it lives in
    // an ini file and a test that sets another value would otherwise change the prices of the next
    // one.
    void SetUp() override
    {
        testing_support::installDatabases();
        exec(testing_support::baseDbPath(), kBase);
        WriteIniInt(QStringLiteral("JaxoNCfg.ini"), QStringLiteral("자료선택"), QStringLiteral("Kind"), 0);
    }

    static void exec(const QString &path, std::span<const char *const> sqls)
    {
        db::Database d;
        d.attach(path);
        test_sql::ExecAll(d, sqls);
    }
    static void execOn(const QString &path, const QString &sql, const QVariantList &params = {})
    {
        db::Database d;
        d.attach(path);
        test_sql::Exec(d, sql, params);
    }
    // A query without rows gives an empty vector, so callers that expect one value read it with
    // value(0).value(0), which yields an invalid QVariant instead of an index error.
    static QVector<QVariantList> rowsOn(const QString &path, const QString &sql, const QVariantList &params = {})
    {
        db::Database d;
        d.attach(path);
        return test_sql::Values(d, sql, params);
    }
    static QVector<QVariantList> base(const QString &sql, const QVariantList &params = {})
    {
        return rowsOn(testing_support::baseDbPath(), sql, params);
    }
    static QVector<QVariantList> work(const QString &sql, const QVariantList &params = {})
    {
        return rowsOn(testing_support::workDbPath(), sql, params);
    }

    // A line of the work copy, as the caller's copy holds it.
    static void putLine(const Line &l)
    {
        // Of the nine rates just the first can be set from a Line. The tag is plain ASCII, while
        // names and specifications hold Hangul and need the UTF-8 conversion.
        const stored_rows::TableRow row{.tag = QString::fromLatin1(l.tag), .a = 9, .b = 1, .s = l.pcode3,
                                        .odrf = l.odrf, .name = QString::fromUtf8(l.name), .ino = l.ino,
                                        .p11 = l.pcsta, .l11 = l.lcost, .unit = QStringLiteral("EA"),
                                        .stan = QString::fromUtf8(l.stan),
                                        .icd1 = l.icd1, .icd2 = l.icd2, .icd3 = l.icd3, .nort = l.nort,
                                        .prt1 = l.prt1, .pcstb = l.pcstb, .pcstc = l.pcstc};
        db::Database d;
        d.attach(testing_support::workDbPath());
        test_sql::InOwnTransaction(d, [&](db::Transaction &tr) { stored_rows::FillDetail(d, tr, {row}); });
    }
    // The caller's copy of breakdown 1 of the fixture.
    static void putBreakdownOne()
    {
        // The wage is 100000 here, but 161858 when the labour line is priced from the base. Totals
        // therefore show which source was used: 0.5 x 100000 = 50000 against 80929.
        putLine({1, "P", 1, "테스트철물", 2, 500, 0, 450, 0, 9, 2, 1, 0.03});
        putLine({1, "L", 2, "인    건    비      [품]", 0.5, 0, 0, 0, 100000, 0, 1, 1, 0.03});
        putLine({1, "R", 3, "공  구  손  료", 1, 0, 0, 0, 0, 0, 0, 0, 0.03, 1, "인건비의 %"});
    }

    // The spec and unit passed here are the opening names that Save later compares with. A failed
    // Open is reported with EXPECT, since gtest's ASSERT macros cannot be used in a function that
    // returns a value.
    std::unique_ptr<sumbro::BreakdownEditor> open(sumbro::EditorMode mode, int pcode3, const QString &spec = {},
                                                  const QString &unit = {})
    {
        sumbro::EditorArgs a;
        a.mode = mode;
        a.pcode1 = 9; a.pcode2 = 1; a.pcode3 = pcode3;
        a.baseDbPath = testing_support::baseDbPath();
        a.spec = spec; a.unit = unit;
        auto e = std::make_unique<sumbro::BreakdownEditor>(module, a);
        EXPECT_TRUE(e->Open());
        return e;
    }

    // Reads the rows in grid order without sorting, so a wrong order shows up as well as a wrong
    // number.
    static QVector<int> orders(sumbro::BreakdownEditor &e, const char *field = "ODRF")
    {
        QVector<int> out;
        for (int i = 0; i < e.Tdetaile.rowCount(); ++i)
            out << e.Tdetaile.valueAt(i, e.Tdetaile.fieldIndex(QString::fromLatin1(field))).toInt();
        return out;
    }
    static QStringList names(sumbro::BreakdownEditor &e)
    {
        QStringList out;
        for (int i = 0; i < e.Tdetaile.rowCount(); ++i) out << e.Tdetaile.textAt(i, e.Tdetaile.fieldIndex(u"PNAME"));
        return out;
    }

    // Records the texts and captions of messages, which lets tests check refusals and failures by
    // their exact wording.
    MessageRecorder messages;
    sumbro::TdBMf module;
};

} // namespace breakdown_test

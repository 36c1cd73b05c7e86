// Opening the base database and bringing older layouts up to date.
#include "base_database.h"
#include "cp949.h"
#include "databases.h"
#include "message_recorder.h"
#include "sql_script.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

// A file that can't be opened gives a null string instead of an error, so a wrong JAXO_SOURCE_DIR
// shows up only later, when the tables of the script are needed.
QString readSource(const QString &relative)
{
    QFile f(QString::fromLocal8Bit(qgetenv("JAXO_SOURCE_DIR")) + u'/' + relative);
    if (!f.open(QIODevice::ReadOnly)) return QString();
    return QString::fromUtf8(f.readAll());
}

// The base tables as an older program left them: no PUSER, no PRGM_VER, and
// the tables (and PNAME's column) that the current layout no longer has.
const char *kOldLayout = R"(
  drop table PUSER;
  drop table PRGM_VER;
  alter table PNAME add PGUBN char(1);
  insert into PNAME values (1, 1, '레미콘', '레미콘', 0, 1, 'F', 'A');
)";
// These tables go together with PNAME's PGUBN column: in the cases below the column disappears
// exactly where this script has run or the database was current already.
const char *kOldCostTables = R"(
  create table ZCOSTA (PCODE1 integer, PCST double precision);
  create table ZCOSTB (PCODE1 integer, PCST double precision);
  create table ZCOSTC (PCODE1 integer, PCST double precision);
  create table ZCOSTD (PCODE1 integer, PCST double precision);
  create table ZCOSTE (PCODE1 integer, PCST double precision);
)";
// The list starts at PCOSTB because PCOSTA still belongs to the current layout; the sample data
// test reads its prices from it.
const char *kOldPriceTables = R"(
  create table PCOSTB (PCODE1 integer, PCST double precision);
  create table PCOSTC (PCODE1 integer, PCST double precision);
  create table PCOSTD (PCODE1 integer, PCST double precision);
  create table PCOSTE (PCODE1 integer, PCST double precision);
)";

// Replaces the base database by one built from base.sql and then the given scripts, in their
// order. kOldLayout drops and alters tables that base.sql creates, so it can't run earlier. The
// caller must have closed its own connection to the file first.
void makeBaseDb(const QStringList &scripts)
{
    QDir().mkpath(testing_support::programFolder() + "DbData");
    QFile::remove(testing_support::baseDbPath());
    db::Database d;
    d.create(testing_support::baseDbPath());
    db::RunSqlScript(d, readSource("data/db/sql/base.sql"));
    for (const QString &s : scripts) db::RunSqlScript(d, s);
}

// The text is written as CP949 bytes, not UTF-8. ASSERT_TRUE leaves only this function when the
// file can't be opened; the calling test goes on.
void writeConfig(const QString &text)
{
    QFile f(testing_support::programFolder() + "JaxoNCfg.ini");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(cp949::encode(text));
}

// Each test starts from databases installed anew and without a configuration file, so the company
// one test writes to JaxoNCfg.ini can't reach the PUSER row of another. Message boxes and beeps
// end up in the recorder, where the tests compare them.
class BaseDb : public ::testing::Test {
protected:
    void SetUp() override
    {
        testing_support::installDatabases();
        QFile::remove(testing_support::programFolder() + "JaxoNCfg.ini");
    }

    bool has(const QString &table) { return !base.TableMissing(table); }
    // Runs through the connection's own iBTmp query, so a result still held there is replaced.
    // Column 0 of the first row is enough, as an ungrouped count gives exactly one row.
    int count(const QString &sql, const QVariantList &params = {})
    {
        base.iBTmp().setSql(sql);
        base.iBTmp().open(params);
        return base.iBTmp().toInt(0);
    }
    // Asks the engine's system table. Firebird stores unquoted names in upper case, so the
    // literals must be upper case too.
    bool pnameHasPgubn()
    {
        return count("select count(*) from RDB$RELATION_FIELDS where RDB$RELATION_NAME = 'PNAME' "
                     "and RDB$FIELD_NAME = 'PGUBN'") > 0;
    }

    BaseConnection base;
    MessageRecorder messages;
};

TEST_F(BaseDb, LayoutsAreBroughtUpToDateInOneCall)
{
    // Read together, the cases show what the upgrade depends on. Both old table groups lead to
    // PRGM_VER with its row; ZCOSTA alone gives the table but no row; PCOSTB alone shows the
    // failure caption, leaves PRGM_VER missing and keeps PGUBN. OpenBaseDb returns true in all
    // four.
    struct Case {
        const char *name;
        QStringList fixture;          // empty: the generated, current database
        QStringList captions;         // message boxes shown
        int versionRows;              // rows of PRGM_VER afterwards, -1 when it stays missing
        bool pgubn;                   // PNAME keeps its old column (it goes with ZCOSTA)
    } cases[] = {
        {"current database: only connects", {}, {}, 1, false},
        {"old layout with ZCOSTA and PCOSTB", {kOldLayout, kOldCostTables, kOldPriceTables}, {}, 1, false},
        {"PCOSTB without ZCOSTA and PRGM_VER", {kOldLayout, kOldPriceTables}, {QStringLiteral(" 변경실패")}, -1, true},
        {"ZCOSTA without PCOSTB", {kOldLayout, kOldCostTables}, {}, 0, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The previous round left base attached to this very file, which makeBaseDb is about to
        // delete and create again.
        base.disconnect();
        if (!c.fixture.isEmpty()) makeBaseDb(c.fixture);
        messages.captions.clear();

        // The layout is checked only after this one call. The first case has no fixture, so it
        // opens the database that SetUp installed.
        ASSERT_TRUE(base.OpenBaseDb(testing_support::baseDbPath(), false));
        EXPECT_EQ(messages.captions, c.captions);
        EXPECT_EQ(messages.beeps, 0);
        // Nothing left active to hold the engine's garbage collection back.
        EXPECT_FALSE(base.iTranstion().active());
        // OpenBaseDb has left no transaction active, so the queries below get one here; the commit
        // further down ends it again.
        base.iTranstion().ensureStarted();
        // All nine names are checked in every case, also where the fixture didn't create them: the
        // result must not depend on which old tables were there.
        for (const char *gone : {"ZCOSTA", "ZCOSTB", "ZCOSTC", "ZCOSTD", "ZCOSTE", "PCOSTB", "PCOSTC", "PCOSTD", "PCOSTE"})
            EXPECT_FALSE(has(gone)) << gone;
        EXPECT_EQ(pnameHasPgubn(), c.pgubn);
        ASSERT_TRUE(has("PUSER"));
        EXPECT_EQ(count("select count(*) from PUSER where MCD = 1"), 1);
        if (c.versionRows < 0) {
            EXPECT_FALSE(has("PRGM_VER"));
        } else {
            ASSERT_TRUE(has("PRGM_VER"));
            EXPECT_EQ(count("select count(*) from PRGM_VER"), c.versionRows);
            if (c.versionRows == 1) {
                EXPECT_EQ(count("select count(*) from PRGM_VER where VERGBN = 3.5 and V_DATE = '2008.08.13'"), 1);
            }
        }
        // Ended before the second call, so that the active() check after it tells about OpenBaseDb
        // and not about this test's own transaction.
        base.iTranstion().commit();

        // A second call finds nothing to do.
        messages.captions.clear();
        // Called while still connected. In the PCOSTB case this also shows that the failure
        // caption isn't repeated, though PRGM_VER is still missing.
        ASSERT_TRUE(base.OpenBaseDb(testing_support::baseDbPath(), false));
        EXPECT_EQ(messages.captions, QStringList());
        EXPECT_FALSE(base.iTranstion().active());
        base.iTranstion().ensureStarted();
        // Counted without the MCD filter, so a second user row under any number would show.
        EXPECT_EQ(count("select count(*) from PUSER"), 1);
        base.iTranstion().commit();
    }
}

TEST_F(BaseDb, NewUserRowTakesTheConfiguredCompanyCutToItsColumns)
{
    // kOldLayout drops PUSER, so OpenBaseDb has to create the row. The configuration must be
    // written before that call, as this is when its values are taken over.
    makeBaseDb({kOldLayout});
    // 41 CP949 bytes of company name; the cut may not split a syllable.
    writeConfig(QStringLiteral("[등록]\r\nfSangho=K건설주식회사가나다라마바사아자차카타\r\nfTel=02-123-4567\r\n"
                               "fBcost=조달청가격\r\n[자료선택]\r\nKind=3\r\n"));
    ASSERT_TRUE(base.OpenBaseDb(testing_support::baseDbPath(), false));
    base.iBTmp().setSql("select SANGHO, MTEL, ANCOST, BNCOST, CNCOST, CKIND, DJUSER, MNAME from PUSER");
    base.iBTmp().open();
    ASSERT_FALSE(base.iBTmp().eof());
    EXPECT_EQ(base.iBTmp().text("SANGHO"), QStringLiteral("K건설주식회사가나다라마바사아"));
    // One byte for the K and 14 syllables of two bytes make 29. A fifteenth syllable would end at
    // byte 31.
    EXPECT_EQ(cp949::width(base.iBTmp().text("SANGHO")), 29);
    EXPECT_EQ(base.iBTmp().text("MTEL"), QStringLiteral("02-123-4567"));
    // The configuration names only fBcost, so ANCOST and CNCOST show the defaults around the one
    // configured value.
    EXPECT_EQ(base.iBTmp().text("ANCOST"), QStringLiteral("물가자료"));
    EXPECT_EQ(base.iBTmp().text("BNCOST"), QStringLiteral("조달청가격"));
    EXPECT_EQ(base.iBTmp().text("CNCOST"), QStringLiteral("시중단가"));
    EXPECT_EQ(base.iBTmp().toInt("CKIND"), 3);
    EXPECT_EQ(base.iBTmp().toInt("DJUSER"), 0);
    EXPECT_EQ(base.iBTmp().text("MNAME"), QString());
}

TEST_F(BaseDb, UnreachableDatabaseGivesTheLocalOrLanMessage)
{
    struct Case {
        bool lan;
        QString text;
    } cases[] = {
        {false, QStringLiteral(" 기초 데이타베이스 파일에 문제가 있습니다.")},
        {true, QStringLiteral(" 서브 컴퓨터에 Firebird Server가 작동하지 않고 있습니다.")},
    };
    for (const Case &c : cases) {
        // The recorder keeps adding, so both fields are reset for each case; otherwise the second
        // would also see the message and the beep of the first.
        messages.texts.clear();
        messages.beeps = 0;
        // The path is the same missing local file in both cases: the wording follows the lan flag,
        // not the form of the path.
        EXPECT_FALSE(base.OpenBaseDb(testing_support::programFolder() + "DbData/NONE.GDB", c.lan));
        EXPECT_EQ(messages.texts, QStringList{c.text});
        EXPECT_EQ(messages.beeps, 1);
        EXPECT_FALSE(base.iDatabase().connected());
    }
}

TEST_F(BaseDb, SharedRoutinesUseTheLatestConnectionAndWorkDbPathIsSet)
{
    // The free functions take no connection; they work on the fixture's base, the last one
    // constructed, which is why base is connected afterwards.
    EXPECT_TRUE(OpenBaseDb(testing_support::baseDbPath()));
    EXPECT_TRUE(base.iDatabase().connected());
    EXPECT_FALSE(TableMissing("PSTAN"));
    // NDTAIL is a table of the work database, so the base database must report it missing.
    EXPECT_TRUE(TableMissing("NDTAIL"));
    EXPECT_EQ(base.mDatabasePath(), testing_support::workDbPath());
    // The work path is known as soon as the base is open, but the work database is attached only
    // by connectWork().
    EXPECT_FALSE(base.mDatabase().connected());
    base.connectWork();
    EXPECT_TRUE(base.mDatabase().connected());
}

TEST_F(BaseDb, SampleDataPricesItemsAtOnce)
{
    ASSERT_TRUE(base.OpenBaseDb(testing_support::baseDbPath(), false));
    base.iTranstion().ensureStarted();
    // Every specification has its price row; trades have day rates; both
    // sample breakdowns have material, labour and ratio lines.
    EXPECT_EQ(count("select count(*) from PSTAN s where not exists (select 1 from PCOSTA c where "
                    "c.PCODE1 = s.PCODE1 and c.PCODE2 = s.PCODE2 and c.PCODE3 = s.PCODE3)"),
              0);
    EXPECT_EQ(count("select count(*) from PSTAN s join PCOSTA c on c.PCODE1 = s.PCODE1 and "
                    "c.PCODE2 = s.PCODE2 and c.PCODE3 = s.PCODE3 where s.TAG = 'T' and s.PCODE1 = 0 "
                    "and s.PCODE2 = 1 and c.LCOST > 0"),
              5);
    for (const char *tag : {"P", "L", "R"})
        EXPECT_EQ(count("select count(distinct PCODE3) from DETAIL where PCODE1 = 3 and TAG = ?", {tag}), 1) << tag;
    EXPECT_EQ(count("select count(distinct PCODE2) from DETAIL where PCODE1 = 3 and TAG = 'R'"), 2);
    EXPECT_GT(count("select count(*) from PNOMU where TAG = 'T'"), 0);
}

// The sample texts are written as literals, past the layer's cut: each must
// fit its column in CP949 bytes.
TEST_F(BaseDb, SampleTextsFitTheirColumnsInCp949Bytes)
{
    // Attached directly instead of through OpenBaseDb, so no layout update runs before the texts
    // are read.
    db::Database &d = base.iDatabase();
    d.attach(testing_support::baseDbPath());
    db::Transaction t(d);
    t.start();
    for (const char *table : {"PKIND", "PNAME", "PSTAN", "PCOSTA", "DETAIL", "PNOMU", "PUSER", "PRGM_VER"}) {
        db::Statement s(d, t, QStringLiteral("select * from %1").arg(QLatin1String(table)));
        db::Cursor c = s.open(t);
        while (c.next()) {
            for (int i = 0; i < c.columnCount(); ++i) {
                const db::Column &col = c.columns()[i];
                // Numeric columns have no character length and are skipped. In a UTF-8 database
                // the engine counts characters, so it would take ten syllables into a varchar(10)
                // although they need 20 CP949 bytes; this check finds such a text.
                if (col.charLength > 0 && !c.isNull(i)) {
                    EXPECT_LE(cp949::width(c.text(i)), col.charLength) << table << "." << qPrintable(col.name)
                                                                      << " " << qPrintable(c.text(i));
                }
            }
        }
    }
}

} // namespace

// The settings dialog: the saving of company data and price settings into
// the base database and the configuration file, the backup and restore
// hand-over, the reset of base data, and the dialog's own rules.
#include "base_database.h"
#include "config_file.h"
#include "databases.h"
#include "ini_access.h"
#include "message_box.h"
#include "program_folder.h"
#include "program_values.h"
#include "settings_dialog.h"
#include "settings_logic.h"
#include "test_sql.h"
#include "test_support.h"
#include "text_helpers.h"

#include <QApplication>
#include <QButtonGroup>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <deque>
#include <functional>

namespace {

// Records every message and answers questions from a queue ("no" when it
// runs dry).
struct Answerer {
    QStringList told;
    QStringList captions;
    std::deque<bool> answers;
    MessageHandler oldCore;
    MessageHandler oldBoxes;
    Answerer()
    {
        auto h = [this](MsgKind kind, const QString &text, const QString &caption) {
            told << text;
            captions << caption;
            if (kind != MsgKind::Confirm) return true;
            if (answers.empty()) return false;
            const bool a = answers.front();
            answers.pop_front();
            return a;
        };
        oldCore = SetMessageHandler(h);
        oldBoxes = SetMsgBoxAnswerer(h);
    }
    ~Answerer()
    {
        SetMessageHandler(oldCore);
        SetMsgBoxAnswerer(oldBoxes);
    }
};

QString ini(const QString &section, const QString &key)
{
    return ReadIniStr(ConfigIniName, section, key, QStringLiteral("<none>"));
}

class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        testing_support::resetProgramFolder();
        testing_support::installDatabases();
        BaseDbPath = testing_support::baseDbPath();
        LanMode = false;
        DlgTag = 0;
    }
    void TearDown() override { conn.disconnect(); }

    int count(const QString &sql)
    {
        conn.OpenBaseDb(BaseDbPath, false);
        conn.iTranstion().ensureStarted();
        db::Query &q = conn.iBTmp();
        q.setSql(sql);
        q.open();
        const int n = q.toInt(0);
        q.close();
        conn.iTranstion().commit();
        return n;
    }
    QString puser(const char *column)
    {
        conn.OpenBaseDb(BaseDbPath, false);
        conn.iTranstion().ensureStarted();
        db::Query &q = conn.iBTmp();
        q.setSql(QStringLiteral("select %1 from PUSER where MCD = 1").arg(QString::fromLatin1(column)));
        q.open();
        const QString v = q.eof() ? QStringLiteral("<no row>") : q.text(0);
        q.close();
        conn.iTranstion().commit();
        return v;
    }

    BaseConnection conn;
};

CfgFields sampleFields()
{
    CfgFields f;
    f.sangho = QStringLiteral("켈모건설");
    f.name = QStringLiteral("홍길동");
    f.tel = QStringLiteral("02-123-4567");
    f.uptea = QStringLiteral("건설");
    f.upjog = QStringLiteral("토목");
    f.sano = QStringLiteral("123-45-67890");
    f.addr = QStringLiteral("서울시");
    f.mem = {QStringLiteral("명판1"), QString(), QStringLiteral("  대표  이사 "), QString(), QStringLiteral("끝")};
    f.acost = QStringLiteral("물가");
    f.bcost = QStringLiteral("가격");
    f.ccost = QStringLiteral("시중");
    f.kind = 3;
    return f;
}

} // namespace

TEST_F(SettingsTest, FieldsReadTheirDefaultsWithoutAConfigurationFile)
{
    const CfgFields f = ReadCfgFields();
    EXPECT_EQ(f.acost, QStringLiteral("물가자료"));
    EXPECT_EQ(f.bcost, QStringLiteral("가격정보"));
    EXPECT_EQ(f.ccost, QStringLiteral("시중단가"));
    EXPECT_EQ(f.kind, 0);
    EXPECT_EQ(f.subDrve, ConfigFilePath());
    EXPECT_EQ(f.backupPath, DefaultBackupFolder());
    EXPECT_TRUE(f.sangho.isEmpty());
    EXPECT_EQ(PriceKindEntries(f.acost, f.bcost, f.ccost),
              (QStringList{f.acost, f.bcost, f.ccost, QStringLiteral("최저단가"), QStringLiteral("최고단가")}));
}

TEST_F(SettingsTest, SavingWritesTheUserRowAndTheFileAndKeepsNameplateBlanks)
{
    Answerer answers;
    const CfgFields f = sampleFields();
    ASSERT_TRUE(SaveUserSettings(f, &conn));
    EXPECT_TRUE(answers.told.isEmpty());

    const QString storedTel = EditToTel(4, f.tel);
    EXPECT_EQ(puser("SANGHO"), f.sangho);
    EXPECT_EQ(puser("MTEL"), storedTel);
    EXPECT_EQ(puser("BSNO"), QStringLiteral("123-45-67890"));
    EXPECT_EQ(puser("CNCOST"), QStringLiteral("시중"));
    EXPECT_EQ(puser("CKIND"), QStringLiteral("3"));

    EXPECT_EQ(ini(QStringLiteral("등록"), QStringLiteral("fTel")), storedTel);
    EXPECT_EQ(ini(QStringLiteral("등록"), QStringLiteral("fSangho")), f.sangho);
    EXPECT_EQ(ini(QStringLiteral("명판"), QStringLiteral("eMem3")), QStringLiteral("??대표??이사?"));
    EXPECT_EQ(ini(QStringLiteral("자료선택"), QStringLiteral("Kind")), QStringLiteral("3"));

    // Reopened, the fields show what was entered.
    const CfgFields back = ReadCfgFields();
    EXPECT_EQ(back.mem[2], f.mem[2]);
    EXPECT_EQ(back.tel, TelToEdit(storedTel));
    EXPECT_EQ(back.kind, 3);
}

TEST_F(SettingsTest, AValueWiderThanItsColumnIsRefusedAndNothingWritten)
{
    struct Case {
        const char *what;
        std::function<void(CfgFields &)> change;
        const char *field;
    };
    const Case cases[] = {
        // Stored as "( 031)12345-6789": 16 bytes for a 15-byte column.
        {"telephone", [](CfgFields &f) { f.tel = QStringLiteral("031-1234-56789"); }, "전화번호"},
        {"company name", [](CfgFields &f) { f.sangho = QString(14, QChar(u'가')); }, "상호"},
        {"nameplate", [](CfgFields &f) { f.mem[4] = QString(46, QChar(u'x')); }, "인쇄 명판"},
    };
    const QString telBefore = puser("MTEL");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Answerer answers;
        CfgFields f = sampleFields();
        c.change(f);
        EXPECT_FALSE(SaveUserSettings(f, &conn));
        ASSERT_EQ(answers.told.size(), 1);
        EXPECT_TRUE(answers.told.first().startsWith(QString::fromUtf8(c.field))) << answers.told.first().toStdString();
        EXPECT_FALSE(QFile::exists(ConfigFilePath()));
        EXPECT_EQ(puser("MTEL"), telBefore);
    }

    // The longest number that fits is kept the same in both places.
    Answerer answers;
    CfgFields f = sampleFields();
    f.tel = QStringLiteral("031-1234-5678");
    ASSERT_TRUE(SaveUserSettings(f, &conn));
    EXPECT_EQ(puser("MTEL"), QStringLiteral("( 031)1234-5678"));
    EXPECT_EQ(ini(QStringLiteral("등록"), QStringLiteral("fTel")), puser("MTEL"));
}

TEST_F(SettingsTest, SavingAddsAUserRowThatWentMissing)
{
    conn.OpenBaseDb(BaseDbPath, false);
    conn.iTranstion().ensureStarted();
    conn.iBQury().setSql(QStringLiteral("delete from PUSER"));
    conn.iBQury().execute();
    conn.iTranstion().commit();
    ASSERT_TRUE(SaveUserSettings(sampleFields(), &conn));
    EXPECT_EQ(count(QStringLiteral("select count(*) from PUSER")), 1);
    EXPECT_EQ(puser("MNAME"), QStringLiteral("홍길동"));
}

TEST_F(SettingsTest, UnreachableBaseDatabaseLeavesTheFileUnchanged)
{
    Answerer answers;
    BaseDbPath = testing_support::programFolder() + QStringLiteral("DbData/MISSING.GDB");
    EXPECT_FALSE(SaveUserSettings(sampleFields(), &conn));
    ASSERT_FALSE(answers.told.isEmpty());
    EXPECT_EQ(answers.told.constLast(), SaveFailedMsg);
    EXPECT_EQ(answers.captions.constLast(), SaveFailedCaption);
    EXPECT_FALSE(QFile::exists(ConfigFilePath()));
}

namespace {
struct ZipRecorder {
    QStringList calls;
    BackupHooks hooks()
    {
        BackupHooks h;
        h.runZip = [this](int mode, const QString &ini) { calls << QStringLiteral("zip %1 %2").arg(mode).arg(ini); return true; };
        h.disconnectBase = [this] { calls << QStringLiteral("disconnect"); };
        return h;
    }
};
} // namespace

TEST_F(SettingsTest, BackupAsksNothingAndHandsTheListOver)
{
    Answerer answers;
    ZipRecorder zip;
    const QString folder = testing_support::programFolder() + QStringLiteral("Bak/");
    EXPECT_EQ(RunBackupOrRestore(0, folder, zip.hooks()), BackupOutcome::BackupRun);
    EXPECT_TRUE(answers.told.isEmpty());
    EXPECT_EQ(zip.calls, QStringList{QStringLiteral("zip 0 JaxoNCfg.ini")});
    EXPECT_EQ(ini(QStringLiteral("ZipList"), QStringLiteral("ZiptDir")), folder);
    EXPECT_EQ(ini(QStringLiteral("ZipList"), QStringLiteral("ZipName")), QStringLiteral("JaxoWinDb.Zip"));
    EXPECT_EQ(ini(QStringLiteral("ZipList"), QStringLiteral("ZipFiles")), DataPath(QStringLiteral("DbData/")) + QStringLiteral("*.gdb;"));
    EXPECT_EQ(ini(QStringLiteral("백업폴더"), QStringLiteral("fbPath")), folder);
}

TEST_F(SettingsTest, SettingsThatCannotBeWrittenStopTheBackupAndAreToldOnce)
{
    const QString folder = testing_support::programFolder() + QStringLiteral("Bak/");
    QFile::remove(ConfigFilePath());
    // A configuration file that cannot be read is never written over.
    ASSERT_TRUE(QDir().mkpath(ConfigFilePath()));
    for (int mode : {0, 1}) {
        SCOPED_TRACE(mode);
        Answerer answers;
        ZipRecorder zip;
        EXPECT_EQ(RunBackupOrRestore(mode, folder, zip.hooks()), BackupOutcome::SettingsNotWritten);
        ASSERT_EQ(answers.told.size(), 1);
        EXPECT_TRUE(answers.told[0].startsWith(QStringLiteral("설정 파일을 읽을 수 없습니다: ") + ConfigFilePath() + u'\n'))
            << answers.told[0].toStdString();
        EXPECT_TRUE(zip.calls.isEmpty());
    }
    QDir(ConfigFilePath()).removeRecursively();
}

TEST_F(SettingsTest, RestoreAsksTwiceAndClosesTheBaseDatabaseFirst)
{
    const QString folder = testing_support::programFolder() + QStringLiteral("Bak/");
    QDir().mkpath(folder);
    struct Case {
        const char *what;
        bool archive;
        std::deque<bool> answers;
        BackupOutcome outcome;
        QStringList calls;
        bool zipListWritten;
    };
    const Case cases[] = {
        {"no archive", false, {}, BackupOutcome::NoArchive, {}, false},
        {"first question declined", true, {false}, BackupOutcome::Cancelled, {}, false},
        {"second question declined", true, {true, false}, BackupOutcome::Cancelled, {}, true},
        {"both confirmed", true, {true, true}, BackupOutcome::RestoreRun,
         {QStringLiteral("disconnect"), QStringLiteral("zip 1 JaxoNCfg.ini")}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(ConfigFilePath());
        QFile::remove(folder + BackupArchiveName);
        if (c.archive) {
            QFile a(folder + BackupArchiveName);
            ASSERT_TRUE(a.open(QIODevice::WriteOnly));
        }
        Answerer answers;
        answers.answers = c.answers;
        ZipRecorder zip;
        EXPECT_EQ(RunBackupOrRestore(1, folder, zip.hooks()), c.outcome);
        EXPECT_EQ(zip.calls, c.calls);
        if (!c.archive) {
            EXPECT_EQ(answers.told, QStringList{NoBackupArchiveMsg});
        } else {
            EXPECT_EQ(answers.told.constFirst(), RestoreConfirmMsg);
        }
        if (c.answers.size() == 2) {
            EXPECT_EQ(answers.told.constLast(), RestoreConfirmAgainMsg);
        }
        EXPECT_EQ(ini(QStringLiteral("ZipList"), QStringLiteral("ZipsDir")),
                  c.zipListWritten ? DataPath(QStringLiteral("DbData/")) : QStringLiteral("<none>"));
    }
}

TEST_F(SettingsTest, ResetEmptiesTheChosenPartOnlyAfterConfirmation)
{
    const int stanAll = count(QStringLiteral("select count(*) from PSTAN"));
    const int stanLabour = count(QStringLiteral("select count(*) from PSTAN where PCODE1 = 0"));
    const int detailOther = count(QStringLiteral("select count(*) from DETAIL where TAG <> 'L'"));
    ASSERT_GT(stanLabour, 0);
    ASSERT_GT(stanAll, stanLabour);
    ASSERT_GT(count(QStringLiteral("select count(*) from PNOMU")), 0);
    {
        Answerer declined;
        EXPECT_FALSE(ConfirmAndResetBaseData(1, &conn));
        EXPECT_EQ(declined.told, QStringList{ResetConfirmMsg});
        EXPECT_EQ(count(QStringLiteral("select count(*) from PSTAN")), stanAll);
    }
    {
        Answerer yes;
        yes.answers = {true};
        EXPECT_TRUE(ConfirmAndResetBaseData(1, &conn));
    }
    EXPECT_EQ(count(QStringLiteral("select count(*) from PSTAN where PCODE1 = 0")), 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from PSTAN")), stanAll - stanLabour);
    EXPECT_EQ(count(QStringLiteral("select count(*) from PNOMU")), 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from DETAIL where TAG = 'L'")), 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from DETAIL")), detailOther);

    {
        Answerer yes;
        yes.answers = {true};
        EXPECT_TRUE(ConfirmAndResetBaseData(0, &conn));
    }
    for (const char *table : {"PNOMU", "DETAIL", "PNAME", "PKIND", "PSTAN", "PCOSTA"})
        EXPECT_EQ(count(QStringLiteral("select count(*) from %1").arg(QString::fromLatin1(table))), 0) << table;
}

TEST_F(SettingsTest, AResetThatFailsTakesEveryDeletionBackAndIsToldOnce)
{
    const int stanAll = count(QStringLiteral("select count(*) from PSTAN"));
    const int pnomu = count(QStringLiteral("select count(*) from PNOMU"));
    ASSERT_GT(pnomu, 0);
    if (conn.iTranstion().active()) conn.iTranstion().commit();
    // PNOMU goes first; the refusal comes after it.
    test_sql::FailOn(conn.iDatabase(), QStringLiteral("PSTAN"), QStringLiteral("DELETE"), QStringLiteral("1 = 1"));
    {
        Answerer yes;
        yes.answers = {true};
        EXPECT_FALSE(ConfirmAndResetBaseData(1, &conn));
        EXPECT_EQ(yes.told, (QStringList{ResetConfirmMsg, ResetFailedMsg}));
        EXPECT_EQ(yes.captions.constLast(), ResetFailedCaption);
    }
    EXPECT_EQ(count(QStringLiteral("select count(*) from PNOMU")), pnomu);
    EXPECT_EQ(count(QStringLiteral("select count(*) from PSTAN")), stanAll);
}

TEST(SettingsKeys, TelephoneKeysAndByteWidths)
{
    for (QChar c : QStringLiteral("0123456789-")) EXPECT_TRUE(TelKeyAccepted(c));
    EXPECT_TRUE(TelKeyAccepted(QChar(8)));
    EXPECT_TRUE(TelKeyAccepted(QChar(13)));
    for (QChar c : QStringLiteral("a )(가.")) EXPECT_FALSE(TelKeyAccepted(c)) << int(c.unicode());
    EXPECT_EQ(LimitToWidth(QStringLiteral("가나다"), 5), QStringLiteral("가나"));
    EXPECT_EQ(LimitToWidth(QStringLiteral("ab가"), 4), QStringLiteral("ab가"));
    EXPECT_EQ(LimitToWidth(QStringLiteral("ab가"), 3), QStringLiteral("ab"));
    EXPECT_EQ(CfgHelpPage(0), QStringLiteral("cfgshet1.htm"));
    EXPECT_EQ(CfgHelpPage(1), QStringLiteral("cfgshet3.htm"));
    EXPECT_EQ(CfgHelpPage(3), QStringLiteral("cfgshet5.htm"));
}

TEST_F(SettingsTest, DialogFieldRulesLanModeFolderPickerAndHelp)
{
    TCfgUntf dlg;
    dlg.fill(ReadCfgFields());
    dlg.show();
    dlg.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg));
    EXPECT_EQ(CfgUntf, &dlg);

    // The business number keeps its separators; an empty one stays empty.
    EXPECT_TRUE(dlg.fields().sano.isEmpty());
    dlg.SanoEdt->setText(QStringLiteral("1234567890"));
    EXPECT_EQ(dlg.fields().sano, QStringLiteral("123-45-67890"));

    // F1 opens the help page of the active tab.
    QStringList pages;
    dlg.helpPage = [&](const QString &p) { pages << p; };
    for (int tab : {0, 1, 2, 3}) {
        dlg.pControl->setCurrentIndex(tab);
        QTest::keyClick(&dlg, Qt::Key_F1);
    }
    EXPECT_EQ(pages, (QStringList{"cfgshet1.htm", "cfgshet3.htm", "cfgshet4.htm", "cfgshet5.htm"}));
    dlg.pControl->setCurrentIndex(0);

    // The telephone field takes digits and "-" only; Enter moves on.
    dlg.TelEdt->clear();
    dlg.TelEdt->setFocus();
    QTest::keyClicks(dlg.TelEdt, QStringLiteral("02a-1 23)-45"));
    EXPECT_EQ(dlg.TelEdt->text(), QStringLiteral("02-123-45"));
    QTest::keyClick(dlg.TelEdt, Qt::Key_Return);
    EXPECT_EQ(dlg.focusWidget(), dlg.UpteaEdt);
    // It holds what fits its column as stored ("( 031)1234-5678", 15
    // bytes): the last digit of a longer number is refused, also typed in
    // the middle.
    dlg.TelEdt->clear();
    dlg.TelEdt->setFocus();
    QTest::keyClicks(dlg.TelEdt, QStringLiteral("031-1234-56789"));
    EXPECT_EQ(dlg.TelEdt->text(), QStringLiteral("031-1234-5678"));
    dlg.TelEdt->setCursorPosition(4);
    QTest::keyClicks(dlg.TelEdt, QStringLiteral("9"));
    EXPECT_EQ(dlg.TelEdt->text(), QStringLiteral("031-1234-5678"));
    EXPECT_EQ(StoredTel(dlg.fields().tel), QStringLiteral("( 031)1234-5678"));

    // Widths count bytes: the company name holds at most 26.
    dlg.SanghoEdt->clear();
    QTest::keyClicks(dlg.SanghoEdt, QString(30, QChar(u'x')));
    EXPECT_EQ(dlg.SanghoEdt->text().size(), 26);
    dlg.SanghoEdt->setText(QString(14, QChar(u'가')));
    EXPECT_EQ(dlg.SanghoEdt->text(), QString(13, QChar(u'가')));

    dlg.setLanMode(true);
    for (QWidget *w : std::initializer_list<QWidget *>{dlg.PathEdt, dlg.msOk3, dlg.msOk4, dlg.BakGbnBox, dlg.packGbnBox})
        EXPECT_FALSE(w->isEnabled());
    EXPECT_TRUE(dlg.msOk0->isEnabled());
    dlg.setLanMode(false);
    EXPECT_TRUE(dlg.msOk3->isEnabled());

    // The folder picker: cancelled leaves the path, a choice replaces it.
    const QString before = dlg.PathEdt->text();
    QString clipboardAtCall;
    QString answer = QStringLiteral("NonDir");
    dlg.folderPicker = [&](int, int, int, int, const QString &current) {
        clipboardAtCall = QGuiApplication::clipboard()->text();
        EXPECT_EQ(current, before);
        QGuiApplication::clipboard()->setText(answer);
        return true;
    };
    dlg.PathEdtButtonClick();
    EXPECT_EQ(clipboardAtCall, QStringLiteral("자료백업"));
    EXPECT_EQ(dlg.PathEdt->text(), before);
    answer = QStringLiteral("/data/backups/");
    dlg.PathEdtButtonClick();
    EXPECT_EQ(dlg.PathEdt->text(), answer);
    // A picker that could not run leaves the path as it is.
    dlg.folderPicker = [](int, int, int, int, const QString &) { return false; };
    dlg.PathEdtButtonClick();
    EXPECT_EQ(dlg.PathEdt->text(), answer);
}

TEST_F(SettingsTest, TheDialogKeepsItsHeightWithEveryFieldInView)
{
    QSize size;
    int needed = 0;
    QStringList outside;
    OpenSettingsDialog(nullptr, {}, [&](TCfgUntf &dlg) {
        QTimer::singleShot(0, &dlg, [&] {
            size = dlg.size();
            needed = dlg.layout()->minimumSize().height();
            for (int tab = 0; tab < dlg.pControl->count(); ++tab) {
                dlg.pControl->setCurrentIndex(tab);
                QCoreApplication::processEvents();
                for (QWidget *w : dlg.pControl->currentWidget()->findChildren<QWidget *>()) {
                    if (!w->isVisible()) continue;
                    const QRect r(w->mapTo(&dlg, QPoint(0, 0)), w->size());
                    if (!dlg.rect().contains(r)) outside << w->metaObject()->className() + QStringLiteral(" ") + w->objectName();
                }
            }
            dlg.reject();
        });
    });
    EXPECT_EQ(size, QSize(460, 437));
    EXPECT_LE(needed, 437);
    EXPECT_TRUE(outside.isEmpty()) << outside.join(u',').toStdString();
}

TEST_F(SettingsTest, ServerPathStepOnlyFromThePriceTab)
{
    struct Case { int tab; bool stepRuns; };
    for (const Case c : {Case{0, false}, Case{1, true}}) {
        SCOPED_TRACE(c.tab);
        QStringList steps;
        Answerer answers;
        const bool relocate = OpenSettingsDialog(nullptr, [&](const QString &field) {
            steps << field;
            DlgTag = 99;
        }, [&](TCfgUntf &dlg) {
            EXPECT_EQ(dlg.TopTitle->text(), QStringLiteral("      프로그램작업자환경설정"));
            EXPECT_EQ(dlg.KndCmb->count(), 5);
            dlg.SubDrve->setText(QStringLiteral("\\\\HOST\\Prog\\JaxoNCfg.ini"));
            dlg.SanghoEdt->setText(QStringLiteral("새상호"));
            dlg.pControl->setCurrentIndex(c.tab);
            QTimer::singleShot(0, &dlg, [&dlg, tab = c.tab] {
                (tab == 0 ? dlg.msOk1 : dlg.msOk0)->click();
            });
        });
        EXPECT_TRUE(answers.told.isEmpty()) << answers.told.join('|').toStdString();
        EXPECT_EQ(relocate, c.stepRuns);
        EXPECT_EQ(steps, c.stepRuns ? QStringList{QStringLiteral("\\\\HOST\\Prog\\JaxoNCfg.ini")} : QStringList{});
        EXPECT_EQ(ini(QStringLiteral("등록"), QStringLiteral("fSangho")), QStringLiteral("새상호"));
        // Only the server-path step stores the server path.
        EXPECT_EQ(ini(QStringLiteral("서브PC"), QStringLiteral("fSerDv")), QStringLiteral("<none>"));
        EXPECT_EQ(CfgUntf, nullptr);
    }
    // The backup folder is made when the dialog opens.
    EXPECT_TRUE(QFileInfo(DefaultBackupFolder()).isDir());
}

TEST_F(SettingsTest, EnterInAFieldNeitherAppliesNorClosesTheDialog)
{
    Answerer answers;
    QStringList stillOpen;
    const bool relocate = OpenSettingsDialog(nullptr, [](const QString &) { DlgTag = 99; }, [&](TCfgUntf &dlg) {
        QTimer::singleShot(0, &dlg, [&] {
            const struct {
                const char *name;
                int tab;
                QLineEdit *field;
                const char *typed;
            } fields[] = {{"상호", 0, dlg.SanghoEdt, "abc"}, {"전화번호", 0, dlg.TelEdt, "02-123"},
                          {"주소", 0, dlg.AddrEdt, "x"},     {"명판", 0, dlg.eMem1, "y"},
                          {"단가명칭", 1, dlg.AcostEdt, "z"}, {"기초자료경로", 1, dlg.SubDrve, "/s"},
                          {"백업경로", 2, dlg.PathEdt, "/b/"}};
            for (const auto &f : fields) {
                dlg.pControl->setCurrentIndex(f.tab);
                f.field->setFocus();
                QTest::keyClicks(f.field, QString::fromLatin1(f.typed));
                QTest::keyClick(f.field, Qt::Key_Return);
                QCoreApplication::processEvents();
                if (dlg.isVisible()) stillOpen << QString::fromUtf8(f.name);
            }
            // The telephone's Enter moves on to the next field.
            dlg.pControl->setCurrentIndex(0);
            dlg.TelEdt->setFocus();
            QTest::keyClick(dlg.TelEdt, Qt::Key_Return);
            EXPECT_EQ(dlg.focusWidget(), dlg.UpteaEdt);
            if (dlg.isVisible()) dlg.mExit0Click();
        });
    });
    EXPECT_EQ(stillOpen.size(), 7) << stillOpen.join('|').toStdString();
    EXPECT_FALSE(relocate) << "no server-path step ran";
    EXPECT_TRUE(answers.told.isEmpty()) << answers.told.join('|').toStdString();
    EXPECT_EQ(ini(QStringLiteral("등록"), QStringLiteral("fSangho")), QStringLiteral("<none>")) << "nothing applied";
}

TEST_F(SettingsTest, TheDialogOpensWithTheKeyboardInItsFirstField)
{
    Answerer answers;
    QString typed;
    OpenSettingsDialog(nullptr, {}, [&](TCfgUntf &dlg) {
        QTimer::singleShot(0, &dlg, [&] {
            QWidget *focus = dlg.focusWidget();
            if (focus) QTest::keyClicks(focus, QStringLiteral("ab"));
            typed = dlg.SanghoEdt->text();
            dlg.mExit0Click();
        });
    });
    EXPECT_TRUE(typed.endsWith(QStringLiteral("ab"))) << typed.toStdString();
}

TEST_F(SettingsTest, PriceTabApplyWithAnEmptyServerPathGoesLocal)
{
    LanMode = true;
    Answerer answers;
    const bool relocate = OpenSettingsDialog(nullptr, {}, [](TCfgUntf &dlg) {
        // In LAN mode the backup and reset controls are off.
        EXPECT_FALSE(dlg.msOk3->isEnabled());
        EXPECT_FALSE(dlg.msOk4->isEnabled());
        dlg.SubDrve->setText(QStringLiteral("   "));
        dlg.pControl->setCurrentWidget(dlg.TabSheet0);
        QTimer::singleShot(0, &dlg, [&dlg] { dlg.msOk0->click(); });
    });
    EXPECT_TRUE(relocate);
    EXPECT_EQ(DlgTag, 99);
    EXPECT_FALSE(LanMode);
    EXPECT_EQ(ini(QStringLiteral("서브PC"), QStringLiteral("fSerDv")), ConfigFilePath());
    EXPECT_EQ(ini(QStringLiteral("작업폴더"), QStringLiteral("dBase")), ConfigFilePath());
}

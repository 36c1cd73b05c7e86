// The Firebird server's entries follow from the server program's path; a
// second set-up with the same path changes nothing.
#include "db_server_setup.h"
#include "test_support.h"

#include <QFileInfo>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// The keys are kept as UTF-16 text; these copies serve both for building the expected entries and
// for reading the store.
const QString kInstances = QString::fromUtf16(kDbServerInstanceKey);
const QString kRun = QString::fromUtf16(kDbServerRunKey);
const QString kFirewall = QString::fromUtf16(kDbServerFirewallKey);

RegistryEntry instance(const char *folder) { return {kInstances, QStringLiteral("DefaultInstance"), QString::fromUtf8(folder)}; }
RegistryEntry run(const char *cmd) { return {kRun, QStringLiteral("InterBaseServer"), QString::fromUtf8(cmd)}; }
RegistryEntry firewall(const char *name)
{
    // The port stands both in the entry's name and at the start of its data; only the last part
    // follows from the path.
    return {kFirewall, QStringLiteral("3050:TCP"), QStringLiteral("3050:TCP:*:Enabled:") + QString::fromUtf8(name)};
}

// Gives 0 when the file is not there. The test below takes an unchanged number to mean that the
// store was not replaced by a newly written file.
ino_t inodeOf(const QString &path)
{
    struct stat st {};
    return ::stat(path.toLocal8Bit().constData(), &st) == 0 ? st.st_ino : 0;
}

} // namespace

TEST(DbServerEntries, FollowFromTheServerProgramPath)
{
    struct Case {
        const char *exe;
        QList<RegistryEntry> want;
    };
    // Dropping the program name and its folder gives the installation folder, whose last part
    // names the firewall entry. From /opt/firebird/bin/fbserver come /opt/firebird and "firebird".
    // Both kinds of slash separate, also mixed in one path, and the start command is the path as
    // given, without outer blanks, plus its switches.
    const Case cases[] = {
        {"C:\\Program Files\\Firebird\\Firebird_2_5\\bin\\fbserver.exe",
         {instance("C:\\Program Files\\Firebird\\Firebird_2_5"),
          run("C:\\Program Files\\Firebird\\Firebird_2_5\\bin\\fbserver.exe -a -n"), firewall("Firebird_2_5")}},
        {"/opt/firebird/bin/fbserver",
         {instance("/opt/firebird"), run("/opt/firebird/bin/fbserver -a -n"), firewall("firebird")}},
        {"D:/Firebird/Firebird_3_0\\bin\\firebird.exe",
         {instance("D:/Firebird/Firebird_3_0"), run("D:/Firebird/Firebird_3_0\\bin\\firebird.exe -a -n"), firewall("Firebird_3_0")}},
        // Blanks around a setting do not become part of the entries.
        {"  /usr/lib/firebird/3.0/bin/fbguard \t",
         {instance("/usr/lib/firebird/3.0"), run("/usr/lib/firebird/3.0/bin/fbguard -a -n"), firewall("3.0")}},
        // No installation folder above the program's own folder: only the
        // start entry can be computed.
        {"C:\\bin\\fbserver.exe", {run("C:\\bin\\fbserver.exe -a -n")}},
        {"/bin/fbserver", {run("/bin/fbserver -a -n")}},
        {"fbserver", {run("fbserver -a -n")}},
        {"", {}},
        {"   ", {}},
    };
    // Compares whole lists, so the order of the entries counts as well.
    for (const Case &c : cases) EXPECT_EQ(DbServerEntries(QString::fromUtf8(c.exe)), c.want) << c.exe;
}

class DbServerSetup : public ::testing::Test {
protected:
    void SetUp() override { testing_support::resetProgramFolder(); }
    Registry reg;
    const QString exe = QStringLiteral("/opt/firebird/bin/fbserver");
};

TEST_F(DbServerSetup, StoresTheEntriesAndLeavesMatchingOnesAlone)
{
    // The result is the number of entries changed, here all three in an empty store.
    EXPECT_EQ(SetupDbServer(reg, exe, false), 3);
    for (const RegistryEntry &e : DbServerEntries(exe))
        EXPECT_EQ(reg.readString(RegRoot::LocalMachine, e.key, e.name), e.data) << e.name.toStdString();

    const ino_t before = inodeOf(reg.filePath());
    // Without this a missing file would give 0 both times and the comparison below would pass for
    // nothing.
    ASSERT_NE(before, 0u);
    EXPECT_EQ(SetupDbServer(reg, exe, false), 0);
    EXPECT_EQ(inodeOf(reg.filePath()), before) << "the store was rewritten";

    // Only what differs is written again.
    EXPECT_EQ(SetupDbServer(reg, QStringLiteral("/opt/firebird/bin/firebird"), false), 1);
    // The new program lies in the same installation folder, so the instance and firewall entries
    // already match and only the start command changes.
    EXPECT_EQ(reg.readString(RegRoot::LocalMachine, kRun, QStringLiteral("InterBaseServer")),
              QStringLiteral("/opt/firebird/bin/firebird -a -n"));
}

TEST_F(DbServerSetup, WithoutAPathNothingIsWritten)
{
    EXPECT_EQ(SetupDbServer(reg, QString(), false), 0);
    // Not even an empty store file may appear.
    EXPECT_FALSE(QFileInfo::exists(reg.filePath()));
}

TEST_F(DbServerSetup, OnTheVistaFamilyOnlyTheOldStartEntryGoes)
{
    // Stores all three first, as on an older system, so that the next call has a start entry to
    // remove.
    ASSERT_EQ(SetupDbServer(reg, exe, false), 3);
    // A removal counts as a change like a write does; the last call finds nothing left to remove
    // and returns 0.
    EXPECT_EQ(SetupDbServer(reg, exe, true), 1);
    EXPECT_FALSE(reg.valueExists(RegRoot::LocalMachine, kRun, QStringLiteral("InterBaseServer")));
    EXPECT_TRUE(reg.valueExists(RegRoot::LocalMachine, kInstances, QStringLiteral("DefaultInstance")));
    EXPECT_TRUE(reg.valueExists(RegRoot::LocalMachine, kFirewall, QStringLiteral("3050:TCP")));
    EXPECT_EQ(SetupDbServer(reg, exe, true), 0);
}

TEST_F(DbServerSetup, AnUnwritableStoreIsSkippedSilently)
{
    // The path runs through JaxoReg.json as if it were a folder, but the block below creates it as
    // a file, so no store can be made there.
    Registry blocked(testing_support::programFolder() + QStringLiteral("JaxoReg.json/inner/JaxoReg.json"));
    {
        QFile f(testing_support::programFolder() + QStringLiteral("JaxoReg.json"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // A write that fails is not counted, and the caller learns of it only by the 0.
    EXPECT_EQ(SetupDbServer(blocked, exe, false), 0);
}

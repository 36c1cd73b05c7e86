// The program's own key-value store: values survive a new reader, keys and
// names match without regard to case, a damaged file is kept aside, and two
// writers never lose each other's change.
#include "test_support.h"
#include "registry.h"
#include "update_hand_over.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <thread>

namespace {

class RegistryTest : public ::testing::Test {
protected:
    // Gives each test a store without the values of the test before.
    void SetUp() override { testing_support::resetProgramFolder(); }
};

// The leading backslash is one of several accepted spellings; the tests below mix it with others.
const QString kKey = QStringLiteral("\\SOFTWARE\\KelmorSft\\ZipList");

} // namespace

TEST_F(RegistryTest, LivesInTheProgramFolder)
{
    EXPECT_EQ(Registry::defaultFilePath(), testing_support::programFolder() + QStringLiteral("JaxoReg.json"));
    Registry reg;
    ASSERT_TRUE(reg.writeString(RegRoot::LocalMachine, kKey, QStringLiteral("fInifile"), QStringLiteral("JaxoNCfg.ini")));
    EXPECT_TRUE(QFileInfo::exists(Registry::defaultFilePath()));
}

TEST_F(RegistryTest, ValuesSurviveANewReader)
{
    {
        // The inner block ends the writing object, so the values read afterwards can only come
        // from the file.
        Registry reg;
        ASSERT_TRUE(reg.writeString(RegRoot::LocalMachine, kKey, QStringLiteral("exefile"), QStringLiteral("/opt/견적/JaxoWnt")));
        // The smallest 32-bit number, written as a difference because 2147483648 does not fit an
        // int before the sign is applied.
        ASSERT_TRUE(reg.writeInteger(RegRoot::LocalMachine, kKey, QStringLiteral("Count"), -2147483647 - 1));
        // Same key and name under the other root; both values must stand side by side.
        ASSERT_TRUE(reg.writeInteger(RegRoot::CurrentUser, kKey, QStringLiteral("Count"), 7));
    }
    Registry reg;
    EXPECT_EQ(reg.readString(RegRoot::LocalMachine, kKey, QStringLiteral("exefile")), QStringLiteral("/opt/견적/JaxoWnt"));
    EXPECT_EQ(reg.readInteger(RegRoot::LocalMachine, kKey, QStringLiteral("Count")), -2147483647 - 1);
    EXPECT_EQ(reg.readInteger(RegRoot::CurrentUser, kKey, QStringLiteral("Count")), 7);
    // The other type and missing names read as nothing.
    EXPECT_EQ(reg.readInteger(RegRoot::LocalMachine, kKey, QStringLiteral("exefile")), std::nullopt);
    // An integer is not turned into text on reading, just as the text above is not read as a
    // number.
    EXPECT_EQ(reg.readString(RegRoot::LocalMachine, kKey, QStringLiteral("Count")), std::nullopt);
    EXPECT_EQ(reg.readString(RegRoot::LocalMachine, kKey, QStringLiteral("missing")), std::nullopt);
    // Stored under the other root only; reading does not fall back from one root to the other.
    EXPECT_EQ(reg.readString(RegRoot::CurrentUser, kKey, QStringLiteral("exefile")), std::nullopt);
}

TEST_F(RegistryTest, KeysAndNamesMatchWithoutCaseAndStraySeparators)
{
    Registry reg;
    ASSERT_TRUE(reg.writeString(RegRoot::LocalMachine, kKey, QStringLiteral("fInifile"), QStringLiteral("a")));
    const QString spellings[] = {
        QStringLiteral("SOFTWARE\\KelmorSft\\ZipList"),
        QStringLiteral("\\software\\kelmorsft\\ziplist\\"),
        QStringLiteral("\\\\SOFTWARE\\\\KelmorSft\\ZipList"),
    };
    // The three spellings leave out the leading separator, change the case and add one at the end,
    // or double some in between. The value's name is asked for in capitals at the same time.
    for (const QString &k : spellings) {
        EXPECT_EQ(reg.readString(RegRoot::LocalMachine, k, QStringLiteral("FINIFILE")), QStringLiteral("a")) << k.toStdString();
        EXPECT_TRUE(reg.keyExists(RegRoot::LocalMachine, k)) << k.toStdString();
    }
    // Writing under another spelling replaces the value instead of adding one.
    ASSERT_TRUE(reg.writeString(RegRoot::LocalMachine, spellings[1], QStringLiteral("finifile"), QStringLiteral("b")));
    // One name, still in the spelling of the first write although the second used small letters.
    EXPECT_EQ(reg.valueNames(RegRoot::LocalMachine, kKey), QStringList{QStringLiteral("fInifile")});
    EXPECT_EQ(reg.readString(RegRoot::LocalMachine, kKey, QStringLiteral("fInifile")), QStringLiteral("b"));
    // The root holds no values.
    EXPECT_FALSE(reg.writeString(RegRoot::LocalMachine, QStringLiteral("\\"), QStringLiteral("x"), QStringLiteral("y")));
}

TEST_F(RegistryTest, KeysNestAndDeleteWithWhatIsBelow)
{
    Registry reg;
    // Creates the missing keys above as well, so A exists without having been asked for.
    ASSERT_TRUE(reg.createKey(RegRoot::LocalMachine, QStringLiteral("\\SOFTWARE\\A\\B")));
    EXPECT_TRUE(reg.keyExists(RegRoot::LocalMachine, QStringLiteral("\\SOFTWARE\\A")));
    EXPECT_TRUE(reg.keyExists(RegRoot::LocalMachine, QStringLiteral("\\SOFTWARE\\A\\B")));
    // AB is not there yet, and neither A nor its sub-key may be taken for it.
    EXPECT_FALSE(reg.keyExists(RegRoot::LocalMachine, QStringLiteral("\\SOFTWARE\\AB")));
    EXPECT_FALSE(reg.keyExists(RegRoot::CurrentUser, QStringLiteral("\\SOFTWARE\\A")));
    ASSERT_TRUE(reg.writeString(RegRoot::LocalMachine, QStringLiteral("\\SOFTWARE\\A\\B"), QStringLiteral("v"), QStringLiteral("1")));
    ASSERT_TRUE(reg.writeString(RegRoot::LocalMachine, QStringLiteral("\\SOFTWARE\\AB"), QStringLiteral("v"), QStringLiteral("2")));

    ASSERT_TRUE(reg.deleteValue(RegRoot::LocalMachine, QStringLiteral("\\SOFTWARE\\A\\B"), QStringLiteral("v")));
    EXPECT_FALSE(reg.valueExists(RegRoot::LocalMachine, QStringLiteral("\\SOFTWARE\\A\\B"), QStringLiteral("v")));
    // Removing its last value leaves the key itself in place.
    EXPECT_TRUE(reg.keyExists(RegRoot::LocalMachine, QStringLiteral("\\SOFTWARE\\A\\B")));
    // Deleting a name that was never there counts as success, since the wanted state is reached.
    EXPECT_TRUE(reg.deleteValue(RegRoot::LocalMachine, QStringLiteral("\\SOFTWARE\\A\\B"), QStringLiteral("never")));

    // Takes B along, the key below it.
    ASSERT_TRUE(reg.deleteKey(RegRoot::LocalMachine, QStringLiteral("\\SOFTWARE\\A")));
    EXPECT_FALSE(reg.keyExists(RegRoot::LocalMachine, QStringLiteral("\\SOFTWARE\\A\\B")));
    // A key that only shares the beginning of the name stays.
    EXPECT_EQ(reg.readString(RegRoot::LocalMachine, QStringLiteral("\\SOFTWARE\\AB"), QStringLiteral("v")), QStringLiteral("2"));
}

TEST_F(RegistryTest, ADamagedFileIsKeptAsideBeforeANewOneStarts)
{
    // Begins like a JSON object but is none, so the file is there and yet can't be parsed.
    const QByteArray garbage("{ not a store");
    {
        QFile f(Registry::defaultFilePath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(garbage);
    }
    Registry reg;
    // To a reader the damaged store looks empty; no error comes out.
    EXPECT_EQ(reg.readString(RegRoot::LocalMachine, kKey, QStringLiteral("fInifile")), std::nullopt);
    // The write succeeds all the same, and the damaged file must have been moved aside by then, or
    // its contents would be lost under the new store.
    ASSERT_TRUE(reg.writeString(RegRoot::LocalMachine, kKey, QStringLiteral("fInifile"), QStringLiteral("JaxoNCfg.ini")));
    EXPECT_EQ(reg.readString(RegRoot::LocalMachine, kKey, QStringLiteral("fInifile")), QStringLiteral("JaxoNCfg.ini"));
    QFile bad(Registry::defaultFilePath() + QStringLiteral(".bad"));
    ASSERT_TRUE(bad.open(QIODevice::ReadOnly));
    // Byte for byte the old contents, so that something can still be recovered by hand.
    EXPECT_EQ(bad.readAll(), garbage);
}

TEST_F(RegistryTest, AStoreThatCannotBeWrittenReportsFailureAndStaysAsItWas)
{
    // A file where the store's folder should be: nothing can be created there.
    const QString blocker = testing_support::programFolder() + QStringLiteral("blocker");
    {
        QFile f(blocker);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // The path uses the blocker as a folder, so neither the store nor anything beside it can be
    // created.
    Registry reg(blocker + QStringLiteral("/JaxoReg.json"));
    EXPECT_FALSE(reg.writeString(RegRoot::LocalMachine, kKey, QStringLiteral("a"), QStringLiteral("b")));
    EXPECT_FALSE(reg.createKey(RegRoot::LocalMachine, kKey));
    // The failed write must not linger in memory as if it had been stored.
    EXPECT_EQ(reg.readString(RegRoot::LocalMachine, kKey, QStringLiteral("a")), std::nullopt);
}

TEST_F(RegistryTest, TwoWritersKeepEachOthersValues)
{
    constexpr int kEach = 40;
    // Each thread has an object of its own, so the two meet only at the file. Every write has to
    // read, change and save the store as one step; otherwise one thread would save over a value
    // the other had just added.
    auto writer = [](const QString &prefix) {
        Registry reg;
        for (int i = 0; i < kEach; ++i)
            reg.writeInteger(RegRoot::LocalMachine, kKey, prefix + QString::number(i), i);
    };
    // The prefixes keep the names apart: a0 to a39 and b0 to b39.
    std::thread a(writer, QStringLiteral("a"));
    std::thread b(writer, QStringLiteral("b"));
    a.join();
    b.join();
    Registry reg;
    // All 80 names must be there. The threads ignore the results of their writes, so a failed
    // write shows up here as well as a lost one.
    EXPECT_EQ(reg.valueNames(RegRoot::LocalMachine, kKey).size(), 2 * kEach);
    // A lock file left behind could hold up the next writer.
    EXPECT_FALSE(QFileInfo::exists(Registry::defaultFilePath() + QStringLiteral(".lock")));
}

TEST_F(RegistryTest, UpdateHandOverReadsBackAndDefaultsToEmpty)
{
    // Nothing has been stored yet; missing values come back as empty texts and not as an error.
    UpdateHandOver none = ReadUpdateHandOver();
    EXPECT_TRUE(none.iniFile.isEmpty());
    EXPECT_TRUE(none.exeFile.isEmpty());
    Registry reg;
    // Reading opens the key with creation allowed.
    EXPECT_TRUE(reg.keyExists(RegRoot::LocalMachine, kKey));

    // Each value is written by a call of its own, and the second must leave the first in place.
    ASSERT_TRUE(WriteUpdateHandOverValue(kUpdateIniFileValue, QStringLiteral("JaxoNCfg.ini")));
    ASSERT_TRUE(WriteUpdateHandOverValue(kUpdateExeFileValue, QStringLiteral("/opt/jaxo/JaxoWnt")));
    const UpdateHandOver h = ReadUpdateHandOver();
    EXPECT_EQ(h.iniFile, QStringLiteral("JaxoNCfg.ini"));
    EXPECT_EQ(h.exeFile, QStringLiteral("/opt/jaxo/JaxoWnt"));
    // Read past the hand-over functions, with key and name spelled out, since other readers of the
    // store depend on exactly this place.
    EXPECT_EQ(reg.readString(RegRoot::LocalMachine, QStringLiteral("\\SOFTWARE\\KelmorSft\\ZipList"), QStringLiteral("fInifile")),
              QStringLiteral("JaxoNCfg.ini"));
}

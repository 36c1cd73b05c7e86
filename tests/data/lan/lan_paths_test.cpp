// Path arithmetic of LAN mode.
#include "lan_paths.h"

#include <gtest/gtest.h>

namespace {

// Checks the string rules of LAN mode on tables of inputs and expected results. NetworkIniPath
// builds the network form of a path and may drop a drive letter after the host; ChooseServerPath
// uses the same form for a typed field and decides between local and LAN. The server's two
// settings are cut into host and folder and joined again into the path of the base database.
TEST(NetworkIniPath, DropsOnlyAOneCharacterComponentAfterTheHost)
{
    const struct { const char *in, *out; } cases[] = {
        {"HOST\\Prog\\JaxoNCfg.ini", "\\\\HOST\\Prog\\JaxoNCfg.ini"},
        {"HOST\\c\\Prog\\JaxoNCfg.ini", "\\\\HOST\\Prog\\JaxoNCfg.ini"},
        {"HOST\\c\\d\\JaxoNCfg.ini", "\\\\HOST\\c\\d\\JaxoNCfg.ini"},   // the component after is one character too
        {"HOST\\c\\", "\\\\HOST\\"},                                    // nothing after the drive letter
        {"HOST", "\\\\HOST"},                                           // no separator at all
        {"", "\\\\"},
        {"192.168.0.5\\d\\작업\\JaxoNCfg.ini", "\\\\192.168.0.5\\작업\\JaxoNCfg.ini"},
        // Positions count bytes: a Hangul syllable takes two.
        {"HOST\\c\\가\\x", "\\\\HOST\\가\\x"},
        {"HOST\\가\\d\\x", "\\\\HOST\\가\\d\\x"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(NetworkIniPath(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}

TEST(ChooseServerPath, TypedPathsAndTheLocalChoice)
{
    const QString own = QStringLiteral("/opt/jaxo/JaxoNCfg.ini");
    // Trailing blanks are cut first, and what is then empty or equals the own path in any case is
    // local. The own path is stored in its original spelling, not as typed.
    const struct { const char *field; bool lan; const char *stored; } cases[] = {
        {"\\\\HOST\\Prog\\JaxoNCfg.ini", true, "\\\\HOST\\Prog\\JaxoNCfg.ini"},
        {"\\\\HOST\\c\\Prog\\JaxoNCfg.ini  ", true, "\\\\HOST\\Prog\\JaxoNCfg.ini"},
        {"\\\\HOST\\c\\d\\JaxoNCfg.ini", true, "\\\\HOST\\c\\d\\JaxoNCfg.ini"},
        {"/mnt/server/jaxo/JaxoNCfg.ini", true, "/mnt/server/jaxo/JaxoNCfg.ini"},
        {"", false, "/opt/jaxo/JaxoNCfg.ini"},
        {"    ", false, "/opt/jaxo/JaxoNCfg.ini"},
        {"/OPT/Jaxo/jaxoncfg.INI ", false, "/opt/jaxo/JaxoNCfg.ini"},
    };
    for (const auto &c : cases) {
        const ServerPathChoice got = ChooseServerPath(QString::fromUtf8(c.field), own);
        EXPECT_EQ(got.lanMode, c.lan) << c.field;
        EXPECT_EQ(got.fSerDv, QString::fromUtf8(c.stored)) << c.field;
    }
}

TEST(LanSetting, OwnFileInAnyLatinCaseIsLocal)
{
    const QString own = QStringLiteral("/home/견적/JaxoNCfg.ini");
    EXPECT_FALSE(IsLanSetting(own, own));
    EXPECT_FALSE(IsLanSetting(QStringLiteral("/HOME/견적/jaxoncfg.ini"), own));
    // An empty setting does not name the own file, so it counts as LAN.
    EXPECT_TRUE(IsLanSetting(QString(), own));
    EXPECT_TRUE(IsLanSetting(QStringLiteral("\\\\HOST\\Prog\\JaxoNCfg.ini"), own));
}

TEST(LanSetting, ServerSettingsMakeTheConnectionPath)
{
    const struct { const char *pcip, *dBase, *prefix, *full, *lookup; } cases[] = {
        {"192.168.0.5 10.0.0.7 ", "/opt/jaxo/JaxoNCfg.ini  ", "192.168.0.5:/opt/jaxo/",
         "192.168.0.5:/opt/jaxo/DbData/JAXOWDATA.GDB", "192.168.0.5"},
        {"127.0.0.1/3051 ", "/srv/j/JaxoNCfg.ini", "127.0.0.1/3051:/srv/j/",
         "127.0.0.1/3051:/srv/j/DbData/JAXOWDATA.GDB", "127.0.0.1"},
        {"server ", "C:\\Prog\\JaxoNCfg.ini", "server:C:\\Prog\\", "server:C:\\Prog\\DbData\\JAXOWDATA.GDB", "server"},
        {"00.00.00.00", "subDir.ini", "00.00.00.00:", "00.00.00.00:DbData/JAXOWDATA.GDB", "00.00.00.00"},
        {"   ", "", ":", ":DbData/JAXOWDATA.GDB", ""},
    };
    for (const auto &c : cases) {
        const QString host = ServerHostPart(QString::fromUtf8(c.pcip));
        const QString folder = ServerFolderPart(QString::fromUtf8(c.dBase));
        EXPECT_EQ(LanBaseDbPrefix(host, folder), QString::fromUtf8(c.prefix)) << c.pcip;
        EXPECT_EQ(LanBaseDbPrefix(host, folder) + LanBaseDbFilePart(folder), QString::fromUtf8(c.full)) << c.pcip;
        EXPECT_EQ(LookupNameOf(host), QString::fromUtf8(c.lookup)) << c.pcip;
    }
}

} // namespace

/*
 * Checks the mapping from a Windows version record to a one-byte code, the Vista-family test on
 * such codes, and the list of this PC's IPv4 addresses. The mapping gets hand-made records, so it
 * needs no Windows; the calls without arguments ask the running system and expect no record. The
 * live address check skips itself when there is nothing to list.
 */
#include "system_info.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

TEST(SystemInfo, WindowsVersionCodes)
{
    using R = OsVersionRecord;
    struct Case { R record; uint8_t code; };
    // Code 0 means not recognised, which includes 6.3 and 10.0. The long build number of the first
    // 4.90 row carries 4 and 90 in its upper bytes; its low 16 bits hold 3000, which gives 7,
    // while 2999 gives 0.
    const Case cases[] = {
        {{R::Win32s, 3, 1, 0, {}}, 1},
        {{R::Windows9x, 4, 0, 950, {}}, 3},
        {{R::Windows9x, 4, 0, 1111, QStringLiteral(" B")}, 4},
        {{R::Windows9x, 4, 0, 1212, QStringLiteral(" C")}, 3},
        {{R::Windows9x, 4, 10, 1998, {}}, 5},
        {{R::Windows9x, 4, 10, 2222, QStringLiteral(" A ")}, 6},
        {{R::Windows9x, 4, 90, (4u << 24) | (90u << 16) | 3000u, {}}, 7},
        {{R::Windows9x, 4, 90, 2999, {}}, 0},
        {{R::Windows9x, 4, 3, 0, {}}, 2},
        {{R::WindowsNT, 3, 51, 1057, {}}, 9},
        {{R::WindowsNT, 4, 0, 1381, {}}, 10},
        {{R::WindowsNT, 5, 0, 2195, {}}, 11},
        {{R::WindowsNT, 5, 1, 2600, {}}, 12},
        {{R::WindowsNT, 5, 2, 3790, {}}, 13},
        {{R::WindowsNT, 5, 3, 0, {}}, 8},
        {{R::WindowsNT, 6, 0, 6000, {}}, 14},
        {{R::WindowsNT, 6, 1, 7601, {}}, 15},
        {{R::WindowsNT, 6, 2, 9200, {}}, 16},
        {{R::WindowsNT, 6, 3, 9600, {}}, 0},
        {{R::WindowsNT, 10, 0, 19045, {}}, 0},
        {{R::WindowsNT, 2, 0, 0, {}}, 0},
        {{7, 1, 0, 0, {}}, 0},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(GetWinVersion(c.record), c.code)
            << c.record.platformId << " " << c.record.major << "." << c.record.minor;
    }
    for (int code = 0; code <= 16; ++code)
        EXPECT_EQ(IsVistaFamily(uint8_t(code)), code >= 14) << code;
}

TEST(SystemInfo, NoWindowsRecordHere)
{
    EXPECT_FALSE(CurrentOsVersion());
    // No record gives code 0, which lies below 14 and so outside the Vista family.
    EXPECT_EQ(GetWinVersion(), 0);
    EXPECT_FALSE(IsVistaFamily());
}

TEST(SystemInfo, AddressListFormat)
{
    // The highest byte comes first: 0xC0 A8 00 05 reads 192.168.0.5.
    EXPECT_EQ(FormatIPv4List({0xC0A80005u, 0x0A000002u}), QStringLiteral("192.168.0.5 10.0.0.2 "));
    EXPECT_EQ(FormatIPv4List({}), QString());

    // The live list: dotted IPv4 addresses, each followed by one blank.
    const QString live = GetLocalIPs();
    if (live.isEmpty()) GTEST_SKIP() << "the host name has no IPv4 address here";
    EXPECT_TRUE(live.endsWith(u' '));
    const QRegularExpression dotted(QStringLiteral("^(\\d{1,3}\\.){3}\\d{1,3} $"));
    for (const QString &a : live.split(u' ', Qt::SkipEmptyParts)) {
        // Splitting took the blank away, and the pattern demands one at the end.
        EXPECT_TRUE(dotted.match(a + u' ').hasMatch()) << a.toStdString();
        // Other PCs of the LAN reach this one by these addresses (a Debian
        // host name usually resolves to 127.0.1.1 alone).
        EXPECT_FALSE(a.startsWith(QStringLiteral("127."))) << a.toStdString();
    }
    EXPECT_FALSE(live.contains(QStringLiteral("  ")));
}

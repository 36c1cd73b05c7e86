/*
 * Tests the INI text class in memory, without touching the disk: bytes go in through fromBytes,
 * lookups or writes follow, and toBytes shows the result. Lookups ignore ASCII case and
 * surrounding blanks, while writes change one line and keep the remaining bytes. Integers are
 * accepted only as whole decimal numbers that fit an int. Names that could not be read back are
 * refused before anything changes.
 */
#include "ini_file.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

// "[등록]" and friends in code page 949, written out so that the test does
// not lean on the converter it would otherwise share with the code.
const QByteArray kFixture =
    "; \xBC\xB3\xC1\xA4 file\r\n"                      // "; 설정 file"
    "[\xB5\xEE\xB7\xCF]\r\n"                            // [등록]
    "fSangho =  \xC7\xD1\xB1\xB9\xB0\xC7\xBC\xB3  \r\n" // 한국건설, blanks around
    "FNAME=\r\n"
    "fTel=first\r\n"
    "fTel=second\r\n"
    "\r\n"
    "[\x81\x41]\r\n"                                    // 갂: trail byte 'A'
    "k=lead-A\r\n"
    "[\x81\x61]\r\n"                                    // 갵: trail byte 'a'
    "k=lead-a\r\n"
    "  [ ZipList ]  \r\n"
    "ZipFiles=/x/DbData/*.gdb;\r\n"
    "eq=a=b\r\n"
    "no equals here\r\n"
    "\t; k2=comment\r\n"
    "tab\t=\tvalue\t\r\n";

TEST(IniFile, LooksUpSectionsAndKeysAsWindowsProfilesDo)
{
    const IniFile ini = IniFile::fromBytes(kFixture);
    struct Case {
        QString section, key;
        // Empty means that the key is absent, which differs from a key with an empty value: the
        // first yields the default, the second an empty string.
        std::optional<QString> expected;
    };
    // The sections 갂 and 갵 differ only in their second byte, 0x41 against 0x61, the codes of A and
    // a. Ignoring case byte by byte would merge them and return lead-A for both.
    const Case cases[] = {
        {"등록", "fsangho", QStringLiteral("한국건설")},     // case-insensitive key, trimmed value
        {"등록", "fName", QString("")},                        // present but empty: not the default
        {"등록", "fTel", QString("first")},                    // the first of repeated keys
        {"등록", "fAddr", std::nullopt},
        {"없음", "fTel", std::nullopt},
        {"갂", "k", QString("lead-A")},                        // trail bytes compare exactly
        {"갵", "k", QString("lead-a")},
        {"ziplist", "ZIPFILES", QString("/x/DbData/*.gdb;")},  // blanks around the header
        {"ZipList", "eq", QString("a=b")},
        {"ZipList", "no equals here", std::nullopt},
        {"ZipList", "; k2", std::nullopt},
        {"ZipList", "k2", std::nullopt},
        {"ZipList", "tab", QString("value")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE((c.section + u'/' + c.key).toStdString());
        EXPECT_EQ(ini.value(c.section, c.key), c.expected);
        EXPECT_EQ(ini.readString(c.section, c.key, "dflt"), c.expected.value_or("dflt"));
    }
    EXPECT_EQ(ini.sectionNames(), QStringList({"등록", "갂", "갵", "ZipList"}));
    // Names come back in file order with their own spelling, and a repeated key is listed each
    // time.
    EXPECT_EQ(ini.keyNames("등록"), QStringList({"fSangho", "FNAME", "fTel", "fTel"}));
    EXPECT_EQ(ini.toBytes(), kFixture); // nothing changes by reading
}

TEST(IniFile, WritesInPlaceAndKeepsEverythingElse)
{
    struct Case {
        const char *name;
        QByteArray before;
        QString section, key, value;
        QByteArray after;
    };
    // Has a comment, a blank line and a second section around the place of the change, so that any
    // damage to them shows.
    const QByteArray twoSections = "; c\r\n[A]\r\nk=1\r\n\r\n[B]\r\nx=2\r\n";
    // A new key goes after the last key of its section, or straight below the header when there is
    // none. Added lines take the line end the file uses, and CRLF in an empty file; a last line
    // without an end gets one first. In a value each CR and each LF turns into one blank, so
    // "a\n[B]\r\nb" is stored as "a [B]  b" and cannot open a section.
    const Case cases[] = {
        {"existing key, spelling kept", twoSections, "a", "K", "9", "; c\r\n[A]\r\nk=9\r\n\r\n[B]\r\nx=2\r\n"},
        {"new key after the last key of its section", twoSections, "A", "new", "v",
         "; c\r\n[A]\r\nk=1\r\nnew=v\r\n\r\n[B]\r\nx=2\r\n"},
        {"new section at the end", twoSections, "C", "z", "3", twoSections + "[C]\r\nz=3\r\n"},
        {"LF file stays LF", "[A]\nk=1\n", "A", "j", "2", "[A]\nk=1\nj=2\n"},
        {"last line without line end, new section", "[A]\r\nk=1", "B", "x", "1", "[A]\r\nk=1\r\n[B]\r\nx=1\r\n"},
        {"last line without line end, new key", "[A]\r\nk=1", "A", "j", "2", "[A]\r\nk=1\r\nj=2\r\n"},
        {"new file is CRLF", "", "A", "k", "v", "[A]\r\nk=v\r\n"},
        {"section without keys", "[A]\r\n; note\r\n[B]\r\n", "A", "k", "1", "[A]\r\nk=1\r\n; note\r\n[B]\r\n"},
        {"mixed line ends kept per line", "[A]\nk=1\r\nm=2\n", "A", "k", "3", "[A]\nk=3\r\nm=2\n"},
        {"a line break in a value cannot add lines", "[A]\r\n", "A", "k", "a\n[B]\r\nb", "[A]\r\nk=a [B]  b\r\n"},
        {"Korean names byte-exact", "", QStringLiteral("등록"), "fAcost", QStringLiteral("물가자료"),
         "[\xB5\xEE\xB7\xCF]\r\nfAcost=\xB9\xB0\xB0\xA1\xC0\xDA\xB7\xE1\r\n"},
        {"Korean key", "[FormTopLft]\r\n", "FormTopLft", QStringLiteral("합계Top"), "220",
         "[FormTopLft]\r\n\xC7\xD5\xB0\xE8Top=220\r\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        IniFile ini = IniFile::fromBytes(c.before);
        ini.writeString(c.section, c.key, c.value);
        EXPECT_EQ(ini.toBytes(), c.after);
    }
}

TEST(IniFile, IntegersAreStrictDecimals)
{
    struct Case {
        const char *text;
        std::optional<int> expected;
    };
    // The lowest int is written as -2147483647 - 1 because the literal 2147483648 does not fit an
    // int. One step beyond either end is refused, not clamped, and a number followed by other text
    // is refused as a whole.
    const Case cases[] = {
        {"12", 12},          {" 7 ", 7},         {"-3", -3},        {"+4", 4},
        {"0", 0},            {"2147483647", 2147483647},            {"-2147483648", -2147483647 - 1},
        {"2147483648", {}},  {"-2147483649", {}}, {"99999999999999999999", {}},
        {"12abc", {}},       {"", {}},           {"-", {}},         {"abc", {}},
        {"0x10", {}},        {"1 2", {}},        {"1.5", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(IniFile::parseInt(c.text), c.expected);
        // The default -77 occurs in no row, so a fallback cannot be mistaken for a parsed value.
        IniFile ini = IniFile::fromBytes(QByteArray("[S]\r\nn=") + c.text + "\r\n");
        EXPECT_EQ(ini.readInt("S", "n", -77), c.expected.value_or(-77));
    }
    // Starts from an object with no content, so the write has to create the section as well.
    IniFile ini;
    ini.writeInt("S", "n", -15);
    EXPECT_EQ(ini.toBytes(), "[S]\r\nn=-15\r\n");
    EXPECT_EQ(ini.readInt("S", "missing", 2), 2);
}

TEST(IniFile, RefusesNamesThatWouldBreakTheFile)
{
    struct Case {
        QByteArray section, key;
    };
    // Each name would be read back as something else: "]" ends the header early, "=" ends the key,
    // a leading "[" or ";" makes the line a header or a comment, and a line break splits it. Outer
    // blanks are trimmed on reading, so " a" would not be found again.
    const Case cases[] = {
        {"", "k"}, {"a]b", "k"}, {"a\nb", "k"}, {" a", "k"},
        {"S", ""}, {"S", "a=b"}, {"S", "[k"}, {"S", ";k"}, {"S", "k\r"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE((c.section + '/' + c.key).toStdString());
        IniFile ini;
        EXPECT_THROW(ini.setRawValue(c.section, c.key, "v"), std::invalid_argument);
        // Not even the section header may be left behind by a refused write.
        EXPECT_TRUE(ini.toBytes().isEmpty());
    }
}

} // namespace

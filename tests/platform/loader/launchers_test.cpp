// The launchers place the tools around the main window, pass their texts
// in CP949, and leave the clipboard alone when the tool cannot run.
#include "test_support.h"
#include "program_values.h"
#include "tool_launchers.h"
#include "tool_test_support.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <gtest/gtest.h>

using namespace tool_test;

namespace {

class Launchers : public ::testing::Test {
protected:
    void SetUp() override
    {
        testing_support::resetProgramFolder();
        for (const char *name : {"PageView.so", "InfoPane.so", "DataView.so", "JaxoCalc.so", "FolderPick.so",
                                 "KelmorZip.so", "SymbolPick.so"})
            install(fixturePath(), QString::fromLatin1(name));
        // Keeps a call noted by an earlier test from passing for one of this test's.
        clearCall();
        // A fixed window and caption value make the expected places plain numbers; only the parts
        // taken from the screen size vary by machine. The previous frame function comes back as
        // the result and is kept for TearDown.
        old_ = SetMainWindowFrame([] { return QRect(100, 200, 800, 600); });
        oldAdjust_ = CaptionAdjust;
        CaptionAdjust = 20;
    }
    void TearDown() override
    {
        // Both settings are global to the process, so later tests would otherwise inherit this
        // window.
        SetMainWindowFrame(std::move(old_));
        CaptionAdjust = oldAdjust_;
    }

    static QSize screen() { return QGuiApplication::primaryScreen()->geometry().size(); }

    MainWindowFrame old_;
    uint8_t oldAdjust_ = 0;
};

} // namespace

TEST_F(Launchers, HelpPagesSitBesideTheMainWindow)
{
    // The page is 580 wide and 85 less than the screen high. Its top is 200 + 50 - 20 = 230 from
    // the window's top and the caption value. Beside the right edge it starts at 100 + 800 - 583 =
    // 317, beside the left edge at 100 + 5 = 105.
    const QString h = QString::number(screen().height() - 85);
    struct Case {
        const char *what;
        std::function<bool()> launch;
        QString webServer;
        QString want;
    };
    // With a web server set, the page name goes behind the server and the help folder, with a
    // single "/" between them whether or not the setting ends in one.
    const Case cases[] = {
        {"page beside the right edge", [] { return ShowHelpPage(QStringLiteral("cfgshet1.htm")); },
         QStringLiteral("http://help.example"),
         QStringLiteral("ShowPage|230|317|") + h + QStringLiteral("|580|http://help.example/help/jaxownt/cfgshet1.htm")},
        {"main window's page beside the left edge", [] { return ShowMainHelpPage(); },
         QStringLiteral("http://help.example"),
         QStringLiteral("ShowPage|230|105|") + h + QStringLiteral("|580|http://help.example/help/jaxownt/jaxownt.htm")},
        {"a setting ending in \"/\"", [] { return ShowHelpPage(QStringLiteral("cms01.htm")); },
         QStringLiteral("https://help.example/"),
         QStringLiteral("ShowPage|230|317|") + h + QStringLiteral("|580|https://help.example/help/jaxownt/cms01.htm")},
        {"no web server: the page name alone", [] { return ShowHelpPage(QStringLiteral("flst01.htm")); },
         QString(), QStringLiteral("ShowPage|230|317|") + h + QStringLiteral("|580|flst01.htm")},
    };
    for (const Case &c : cases) {
        setWebServer(c.webServer);
        // A new one for each case, so a tone or message is charged to the launch that caused it.
        Feedback fb;
        EXPECT_TRUE(c.launch()) << c.what;
        EXPECT_EQ(lastCall(), c.want) << c.what;
        EXPECT_TRUE(fb.events.isEmpty()) << c.what;
    }
}

TEST_F(Launchers, WithoutAMainWindowTheScreenStandsInForIt)
{
    SetMainWindowFrame(nullptr);
    // With the screen as the window, the top is 0 + 50 - 6 = 44 and the left edge is the screen's
    // width less 583.
    CaptionAdjust = 6;
    ASSERT_TRUE(ShowHelpPage(QStringLiteral("x.htm")));
    EXPECT_EQ(lastCall(), QStringLiteral("ShowPage|44|%1|%2|580|x.htm").arg(screen().width() - 583).arg(screen().height() - 85));
}

TEST_F(Launchers, PassTheirPlacesAndTexts)
{
    EXPECT_TRUE(CallDataBrowser());
    EXPECT_EQ(lastCall(), QStringLiteral("BrowseData|150|50|%1|%2").arg(screen().height() - 250).arg(screen().width() - 100));

    EXPECT_TRUE(CallCalculator());
    EXPECT_EQ(lastCall(), QStringLiteral("ShowCalculator"));

    // Korean letters and a blank in the folder must come back unchanged from the trip through the
    // tool's encoding.
    EXPECT_TRUE(CallFolderPicker(180, 250, 540, 296, QStringLiteral("/자료/견적 백업")));
    EXPECT_EQ(lastCall(), QStringLiteral("PickFolder|180|250|540|296|/자료/견적 백업"));

    EXPECT_TRUE(RunZipDll(1, QStringLiteral("JaxoNCfg.ini")));
    EXPECT_EQ(lastCall(), QStringLiteral("kZipdll|1|JaxoNCfg.ini"));
}

TEST_F(Launchers, TheAboutBoxSoundsItsToneWhetherItLoadsOrNot)
{
    {
        Feedback fb;
        EXPECT_TRUE(ShowAboutBox());
        EXPECT_EQ(fb.events, QStringList{QStringLiteral("beep 750 25")});
        EXPECT_EQ(lastCall(), QStringLiteral("ShowInfo|변경: 2018년10월11일 |Project: 견적관리시스템 JaxoNet 21c Ver 4.9"));
    }
    // Takes away just this tool, so the second call fails at loading.
    QFile::remove(testing_support::programFolder() + QStringLiteral("InfoPane.so"));
    {
        Feedback fb;
        EXPECT_FALSE(ShowAboutBox());
        // The tone comes first and once; the failed load adds only its message.
        EXPECT_EQ(fb.events, (QStringList{QStringLiteral("beep 750 25"),
                                          QStringLiteral("info: InfoPane.so 파일에 문제가 있거나 Dll 파일을 찾을 수 없습니다")}));
    }
}

TEST_F(Launchers, AToolThatCannotRunLeavesTheClipboardAsItWas)
{
    // Known contents to compare with after each of the failures below.
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    {
        // The stand-in has no PickSymbol entry.
        Feedback fb;
        EXPECT_FALSE(CallSpecialChar());
        // The library itself loads here, so there is just the one message about the entry.
        EXPECT_EQ(fb.events.size(), 1);
    }
    {
        // What the clipboard held before is no choice of the tool's.
        Feedback fb;
        // No value, and not "before": text already on the clipboard must not be returned as if the
        // user had picked it.
        EXPECT_EQ(PickSpecialChar(), std::nullopt);
        EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
    }
    QFile::remove(testing_support::programFolder() + QStringLiteral("FolderPick.so"));
    {
        Feedback fb;
        EXPECT_FALSE(CallFolderPicker(0, 0, 100, 296, QStringLiteral("/자료")));
        EXPECT_EQ(fb.events, (QStringList{QStringLiteral("beep 750 25"),
                                          QStringLiteral("info: FolderPick.so 파일에 문제가 있거나 Dll 파일을 찾을 수 없습니다")}));
    }
    // Covers the failed folder picker as well, whose library could not be loaded at all.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
}

// The call of the breakdown editor library through a stand-in library.
#include "breakdown_call.h"
#include "pricing_fixture.h"
#include "program_folder.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>

using namespace pricing;
using namespace pricing_test;

namespace {

class BreakdownCall : public PricingDb {
protected:
    void SetUp() override
    {
        // The base class goes first. The folder is set next because wksumbro.txt is a relative
        // path; removing it and the library keeps one test from seeing what another left.
        PricingDb::SetUp();
        QDir::setCurrent(ProgramFolder());
        QFile::remove(QStringLiteral("wksumbro.txt"));
        QFile::remove(ProgramPath(QString::fromLatin1(kBreakdownEditorLib)));
    }
    static void installStandIn()
    {
        // A failed ASSERT leaves just this helper, not the test that called it.
        ASSERT_TRUE(QFile::copy(QStringLiteral(STAND_IN_SUMBRO), ProgramPath(QString::fromLatin1(kBreakdownEditorLib))));
    }
    static QString callRecord()
    {
        QFile f(QStringLiteral("wksumbro.txt"));
        // A missing record reads as an empty string, the same as an empty file.
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    ClipboardAccess clipboard{[] { return QGuiApplication::clipboard()->text(); },
                              [] { QGuiApplication::clipboard()->clear(); }};
};

} // namespace

TEST_F(BreakdownCall, AMissingLibraryIsToldAndNothingIsCalled)
{
    EXPECT_EQ(CallBreakdownEditor({}, clipboard, false), BreakdownCallResult::NotCalled);
    EXPECT_EQ(messages.texts, QStringList{QStringLiteral("sumbro.so 파일에 문제가 있거나 Dll 파일을 찾을 수 없습니다")});
    EXPECT_EQ(messages.beeps, 1);
}

TEST_F(BreakdownCall, OnlyASaveOfTheEditorLeavesTheTokenAndCommits)
{
    installStandIn();
    BreakdownEditorArgs edit{126, 10, 494, 2, 3, 1, 1, QStringLiteral("base.fdb"), QStringLiteral("save"),
                             QStringLiteral("M3")};
    // Counts the runs of the callback passed as the last argument; one call of the editor must run
    // it once.
    int hints = 0;
    EXPECT_EQ(CallBreakdownEditor(edit, clipboard, true, [&] { ++hints; }), BreakdownCallResult::Saved);
    EXPECT_EQ(hints, 1);
    EXPECT_EQ(callRecord(), QStringLiteral("126 10 494 2 3 1 1|base.fdb|save|M3"));
    EXPECT_TRUE(QGuiApplication::clipboard()->text().isEmpty());

    // A token left from before does not count: the editor clears it.
    QGuiApplication::clipboard()->setText(QString::fromLatin1(kBreakdownSavedToken));
    edit.spec = QStringLiteral("closed");
    EXPECT_EQ(CallBreakdownEditor(edit, clipboard, true), BreakdownCallResult::NotSaved);

    // A new breakdown passes no specification and no unit.
    qputenv("STAND_IN_SAVE", "1");
    BreakdownEditorArgs add{0, 0, 0, 1, 3, 3, NextBreakdownCode(3, 3), QStringLiteral("base.fdb"),
                            QStringLiteral("ignored"), QStringLiteral("ignored")};
    EXPECT_EQ(CallBreakdownEditor(add, clipboard, false), BreakdownCallResult::Saved);
    qunsetenv("STAND_IN_SAVE");
    // The last 3 is the code from NextBreakdownCode, and neither "ignored" has got through.
    EXPECT_EQ(callRecord(), QStringLiteral("0 0 0 1 3 3 3|base.fdb|<null>|<null>"));
    EXPECT_TRUE(messages.texts.isEmpty());
}

// The loader takes a library from the program folder only, tells the user
// (tone first) when it cannot, reports a missing entry by number, and frees
// the library after the call.
#include "test_support.h"
#include "tool_library.h"
#include "tool_test_support.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <dlfcn.h>

using namespace tool_test;

namespace {

class Loader : public ::testing::Test {
protected:
    // Libraries left by an earlier test would make the "missing" cases load.
    void SetUp() override { testing_support::resetProgramFolder(); }
};

// RTLD_NOLOAD hands out a handle only if the library is already in memory. That handle counts as
// one more use, so it is closed again; otherwise the check itself would keep the library loaded.
bool stillLoaded(const QString &path)
{
    void *h = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_NOLOAD);
    if (h) dlclose(h);
    return h != nullptr;
}

// The tone comes before the message, and the name appears exactly as the caller gave it, even when
// it is empty or a full path.
QStringList loadFailure(const QString &name)
{
    return {QStringLiteral("beep 750 25"),
            QStringLiteral("info: ") + name + QStringLiteral(" 파일에 문제가 있거나 Dll 파일을 찾을 수 없습니다")};
}

} // namespace

TEST_F(Loader, RefusesWhatIsNotAFileOfTheProgramFolder)
{
    // A library beside the test, one in a sub-folder and a damaged one.
    QDir(testing_support::programFolder()).mkdir(QStringLiteral("sub"));
    // A library that would load, so a refusal can only come from its place below the folder.
    install(fixturePath(), QStringLiteral("sub/Fixture.so"));
    {
        // The inner block closes the file, so the text is on disk before the loader tries it.
        QFile f(testing_support::programFolder() + QStringLiteral("Damaged.so"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not a library");
    }
    const QString names[] = {
        QStringLiteral("PageView.so"),          // missing
        QStringLiteral("Damaged.so"),           // there, but no library
        fixturePath(),                          // a full path elsewhere
        QStringLiteral("sub/Fixture.so"),       // below the program folder
        QStringLiteral("../Fixture.so"),
        QStringLiteral("sub\\Fixture.so"),
        QString(),
    };
    for (const QString &name : names) {
        // Must exist before the library object, whose constructor already sounds the tone and
        // shows the message.
        Feedback fb;
        ToolLibrary lib(name);
        EXPECT_FALSE(lib.isLoaded()) << name.toStdString();
        EXPECT_EQ(fb.events, loadFailure(name)) << name.toStdString();
    }
}

TEST_F(Loader, NeverTakesALibraryFromTheCurrentFolder)
{
    QTemporaryDir here;
    QFile::copy(fixturePath(), here.path() + QStringLiteral("/Fixture.so"));
    const QString before = QDir::currentPath();
    // The current folder belongs to the whole process. It is put back right after the call, ahead
    // of the checks, so that a failure can't leave later tests in a folder that is about to
    // vanish.
    ASSERT_TRUE(QDir::setCurrent(here.path()));
    Feedback fb;
    int value = 0;
    const bool called = CallToolEntry<void (*)(int *)>(QStringLiteral("Fixture.so"), "Record", &value);
    QDir::setCurrent(before);
    EXPECT_FALSE(called);
    // Still 0, so the entry was not run.
    EXPECT_EQ(value, 0);
    EXPECT_EQ(fb.events, loadFailure(QStringLiteral("Fixture.so")));
}

TEST_F(Loader, CallsAFoundEntryAndFreesTheLibrary)
{
    install(fixturePath(), QStringLiteral("Fixture.so"));
    const QString path = testing_support::programFolder() + QStringLiteral("Fixture.so");
    Feedback fb;
    int value = 0;
    {
        // The inner block ends the object's life; its destructor is what frees the library checked
        // below.
        ToolLibrary lib(QStringLiteral("Fixture.so"));
        ASSERT_TRUE(lib.isLoaded());
        EXPECT_TRUE(stillLoaded(path));
    }
    EXPECT_FALSE(stillLoaded(path));
    // The template argument is the entry's signature, which must match the library's function, as
    // nothing checks it at run time.
    EXPECT_TRUE(CallToolEntry<void (*)(int *)>(QStringLiteral("Fixture.so"), "Record", &value));
    // Written by the entry through the pointer, which shows the call took place and its argument
    // arrived.
    EXPECT_EQ(value, 42);
    EXPECT_FALSE(stillLoaded(path));
    EXPECT_TRUE(fb.events.isEmpty()) << fb.events.join(u'\n').toStdString();
}

TEST_F(Loader, AMissingEntryIsReportedByTheErrorNumberAlone)
{
    install(fixturePath(), QStringLiteral("Fixture.so"));
    Feedback fb;
    EXPECT_FALSE(CallToolEntry<void (*)()>(QStringLiteral("Fixture.so"), "PickSymbol"));
    ASSERT_EQ(fb.events.size(), 1) << fb.events.join(u'\n').toStdString();
    // A plain number other than 0, with neither the tone nor the text used when a library fails to
    // load.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^info: [1-9][0-9]*$")).match(fb.events.at(0)).hasMatch())
        << fb.events.at(0).toStdString();
    // The library is released on the failing path too.
    EXPECT_FALSE(stillLoaded(testing_support::programFolder() + QStringLiteral("Fixture.so")));
}

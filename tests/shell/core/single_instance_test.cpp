// One running program per data folder.
#include "single_instance.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Both objects live in one process and one thread, so the claim has to tell two holders apart even
// when user and process are the same.
TEST(SingleInstance, ASecondStartOfTheSameUserAsksTheFirstToComeForward)
{
    QTemporaryDir folder;
    SingleInstance first(folder.path());
    ASSERT_EQ(first.claim(), StartClaim::Ours);
    // The spy has to be connected before notifyFirst(). The wait() below returns true just for a
    // signal that arrives while it runs the event loop.
    QSignalSpy asked(&first, &SingleInstance::activationRequested);

    SingleInstance second(folder.path());
    EXPECT_EQ(second.claim(), StartClaim::RunningForThisUser);
    EXPECT_TRUE(second.notifyFirst());
    EXPECT_TRUE(asked.wait(5000));
    EXPECT_EQ(asked.count(), 1);
}

TEST(SingleInstance, TheFolderGoesFreeWithTheFirstStart)
{
    QTemporaryDir folder;
    {
        // The inner block ends this object's life, and its destructor must give up the claim
        // before next asks for the same folder.
        SingleInstance first(folder.path());
        ASSERT_EQ(first.claim(), StartClaim::Ours);
    }
    SingleInstance next(folder.path());
    EXPECT_EQ(next.claim(), StartClaim::Ours);
    // Another folder is another program; a missing one is made.
    QTemporaryDir other;
    SingleInstance elsewhere(other.path() + QStringLiteral("/새 폴더/jaxo"));
    EXPECT_EQ(elsewhere.claim(), StartClaim::Ours);
    EXPECT_NE(SingleInstanceKey(QStringLiteral("/opt/a"), QStringLiteral("1000")),
              SingleInstanceKey(QStringLiteral("/opt/a"), QStringLiteral("1001")));
    // A trailing slash must not make a second key for one folder.
    EXPECT_EQ(SingleInstanceKey(QStringLiteral("/opt/a/"), QStringLiteral("1000")),
              SingleInstanceKey(QStringLiteral("/opt/a"), QStringLiteral("1000")));
}

} // namespace

// One running program per user and program folder.
#include "single_instance.h"

#include <QSignalSpy>
#include <QUuid>
#include <gtest/gtest.h>

namespace {

TEST(SingleInstance, ASecondStartAsksTheFirstToComeForward)
{
    const QString key = SingleInstanceKey(QStringLiteral("/opt/jaxo-") + QUuid::createUuid().toString(QUuid::Id128),
                                          QStringLiteral("1000"));
    SingleInstance first(key);
    ASSERT_TRUE(first.acquire());
    QSignalSpy asked(&first, &SingleInstance::activationRequested);

    SingleInstance second(key);
    EXPECT_FALSE(second.acquire());
    EXPECT_TRUE(second.notifyFirst());
    EXPECT_TRUE(asked.wait(5000));
    EXPECT_EQ(asked.count(), 1);
}

TEST(SingleInstance, TheFolderGoesFreeWithTheFirstStart)
{
    const QString key = SingleInstanceKey(QStringLiteral("/opt/jaxo-") + QUuid::createUuid().toString(QUuid::Id128),
                                          QStringLiteral("1000"));
    {
        SingleInstance first(key);
        ASSERT_TRUE(first.acquire());
    }
    SingleInstance next(key);
    EXPECT_TRUE(next.acquire());
    // Another folder or another user is another program.
    SingleInstance other(SingleInstanceKey(QStringLiteral("/opt/other"), QStringLiteral("1000")));
    EXPECT_TRUE(other.acquire());
    EXPECT_NE(SingleInstanceKey(QStringLiteral("/opt/a"), QStringLiteral("1000")),
              SingleInstanceKey(QStringLiteral("/opt/a"), QStringLiteral("1001")));
    EXPECT_EQ(SingleInstanceKey(QStringLiteral("/opt/a/"), QStringLiteral("1000")),
              SingleInstanceKey(QStringLiteral("/opt/a"), QStringLiteral("1000")));
}

} // namespace

#pragma once
// A private copy of the generated work database, attached for each test, and
// the texts of the messages the code showed while it ran. Questions get the
// answer the fixture was made with.

#include "databases.h"
#include "firebird.h"
#include "user_message.h"

#include <QStringList>
#include <gtest/gtest.h>

class AttachedWorkDb : public ::testing::Test {
protected:
    explicit AttachedWorkDb(bool answer) : answer_(answer) {}

    void SetUp() override
    {
        testing_support::installDatabases();
        work.attach(testing_support::workDbPath());
        previous_ = SetMessageHandler([this](MsgKind, const QString &text, const QString &) {
            messages << text;
            return answer_;
        });
    }
    void TearDown() override
    {
        SetMessageHandler(previous_);
        work.detach();
    }

    db::Database work;
    QStringList messages;

private:
    bool answer_;
    MessageHandler previous_;
};

/*
 * Tests the message boxes in two ways: with an installed answerer that replies in place of a box,
 * and with real modal boxes closed by a zero-delay timer. The timer has to be queued before the
 * call that opens the box, because that call blocks until the box closes and only the box's own
 * event loop can run it. Answerer, message handler and program caption outlive a test, so they are
 * cleared or restored afterwards.
 */
#include "message_box.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

#include <vector>

namespace {

struct Seen {
    MsgKind kind;
    QString text;
};

// Answers every box with `answer` and records what was asked.
class AnsweredBoxes : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetMsgBoxAnswerer([this](MsgKind kind, const QString &text, const QString &) {
            seen.push_back({kind, text});
            return answer;
        });
    }
    // The answerer captures this fixture's address, so it must be removed before the fixture is
    // destroyed.
    void TearDown() override { SetMsgBoxAnswerer({}); }

    // Read at the moment a box is answered, so a test can change it between two calls.
    bool answer = true;
    std::vector<Seen> seen;
};

// Clicks the button of the next modal box that carries `buttonText`, and
// records the texts of all its buttons.
void clickWhenShown(const QString &buttonText, QStringList *buttons)
{
    QTimer::singleShot(0, [=] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        // No box is up yet, so another timer is queued with the same arguments; `buttons` must
        // therefore outlive the wait.
        if (!box) {
            clickWhenShown(buttonText, buttons);
            return;
        }
        QAbstractButton *target = nullptr;
        for (QAbstractButton *b : box->buttons()) {
            buttons->append(b->text());
            if (b->text() == buttonText) target = b;
        }
        // A text that matches no button, such as the empty one, rejects the box, which keeps the
        // blocked caller from waiting forever.
        if (target) target->click();
        else box->reject();
    });
}

} // namespace

TEST_F(AnsweredBoxes, AnswerInsteadOfTheBox)
{
    InfoMsg(QStringLiteral("저장했습니다."));
    EXPECT_TRUE(ConfirmMsg(QStringLiteral("삭제할까요?")));
    answer = false;
    EXPECT_FALSE(ConfirmMsg(QStringLiteral("삭제할까요?")));
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].kind, MsgKind::Info);
    EXPECT_EQ(seen[0].text, QStringLiteral("저장했습니다."));
    EXPECT_EQ(seen[1].kind, MsgKind::Confirm);
}

TEST_F(AnsweredBoxes, CoreMessagesReachTheBoxes)
{
    // Swapping in an empty handler yields the one in place, kept to be put back below.
    const MessageHandler previous = SetMessageHandler({});
    InstallMsgBoxes();
    answer = false;
    EXPECT_FALSE(UserMessage(MsgKind::Confirm, QStringLiteral("덮어쓸까요?")));
    UserMessage(MsgKind::Warning, QStringLiteral("실패"));
    SetMessageHandler(previous);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1].kind, MsgKind::Warning);
}

TEST(MessageBox, RealBoxesHaveKoreanButtons)
{
    struct Case { const char16_t *click; bool confirmed; const char16_t *buttons; };
    const Case cases[] = {
        {u"예", true, u"예|아니오"},
        {u"아니오", false, u"예|아니오"},
        {u"", false, u"예|아니오"},   // closed without a choice
    };
    for (const Case &c : cases) {
        QStringList buttons;
        clickWhenShown(QString::fromUtf16(c.click), &buttons);
        EXPECT_EQ(ConfirmMsg(QStringLiteral("계속할까요?")), c.confirmed);
        // The order of buttons in a box follows the platform's layout, so both lists are sorted
        // before they are compared.
        buttons.sort();
        QStringList expected = QString::fromUtf16(c.buttons).split(u'|');
        expected.sort();
        EXPECT_EQ(buttons, expected);
    }

    QStringList buttons;
    clickWhenShown(QStringLiteral("확인"), &buttons);
    InfoMsg(QStringLiteral("완료"));
    EXPECT_EQ(buttons, QStringList{QStringLiteral("확인")});
}

TEST(MessageBox, CaptionsAreTheGivenTextsAlone)
{
    // The program's name is not Qt's display name, which the window system
    // would add to every caption.
    SetProgramCaption(QStringLiteral("Kelmor견적시스템"));
    const struct {
        QString caption, shown;
    } cases[] = {{QStringLiteral(" 확인!!"), QStringLiteral(" 확인!!")},
                 {QString(), QStringLiteral("Kelmor견적시스템")}};
    for (const auto &c : cases) {
        QString title;
        QTimer::singleShot(0, [&title] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box) return;
            title = box->windowTitle();
            box->accept();
        });
        ShowMsgBox(MsgKind::Info, QStringLiteral("완료"), c.caption);
        EXPECT_EQ(title, c.shown);
    }
    SetProgramCaption({});
}

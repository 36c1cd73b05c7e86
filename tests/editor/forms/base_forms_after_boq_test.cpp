// The base-data windows keep working after the BOQ window has come and
// gone: the work database they use is the program's, not that window's.
#include "top_list_form.h"
#include "base_module.h"
#include "base_picker.h"
#include "databases.h"
#include "form_helpers.h"
#include "message_box.h"
#include "program_values.h"
#include "spec_editor_form.h"
#include "test_support.h"
#include "user_message.h"
#include "work_module.h"

#include <QApplication>
#include <gtest/gtest.h>

namespace {

// Two base breakdowns of one material line each: 2 and 3 units at 1,000.
const char *kBreakdowns[] = {
    "insert into PNAME values (8, 9, '재료', '재료', 0, 9, 'F')",
    "insert into PSTAN values (8, 9, 1, '재료규격', 'EA', '', 'F', 'F', 1)",
    "insert into PCOSTA values (8, 9, 1, 1000, 0, 0, 0, 0, 0, 0, '', '', '')",
    "insert into PNAME values (8, 1, '대가가', '대가가', 1, 1, 'F')",
    "insert into PSTAN values (8, 1, 1, '가규격', 'M2', '', 'F', 'F', 1)",
    "insert into DETAIL values (8, 1, 1, '재료', '재료규격', 'EA', 2, 0,0,0, 0,0,0, 0,0,0, 0, 8, 9, 1, 'P', 1)",
    "insert into PNAME values (8, 2, '대가나', '대가나', 1, 2, 'F')",
    "insert into PSTAN values (8, 2, 1, '나규격', 'M2', '', 'F', 'F', 1)",
    "insert into DETAIL values (8, 2, 1, '재료', '재료규격', 'EA', 3, 0,0,0, 0,0,0, 0,0,0, 0, 8, 9, 1, 'P', 1)",
};

// Holds a work and a base database for the whole test, with two priced names seeded into the base
// one. breakdownsOf opens a new specification editor on each call and reads its grid, so results
// taken before and after the BOQ window can be compared directly.
class BaseFormsAfterBoq : public ::testing::Test {
protected:
    void SetUp() override
    {
        testing_support::installDatabases();
        work.Connect(testing_support::workDbPath());
        BaseDbPath = testing_support::baseDbPath();
        LanMode = false;
        ASSERT_TRUE(base.OpenBaseDb(BaseDbPath));
        db::Transaction t(base.iDatabase());
        t.start();
        for (const char *sql : kBreakdowns) base.iDatabase().executeImmediate(t, QString::fromUtf8(sql));
        t.commit();
        // Questions (leaving the BOQ window) are answered yes; anything the
        // program tells is recorded.
        auto record = [this](MsgKind kind, const QString &text, const QString &) {
            // Confirm questions are answered but left out, so the test can demand an empty list
            // although closing a window may ask.
            if (kind != MsgKind::Confirm) messages << text;
            return true;
        };
        // The handlers are program-wide and the lambda captures this fixture, so TearDown must put
        // the previous ones back before the fixture is destroyed.
        previous = SetMessageHandler(record);
        previousBox = SetMsgBoxAnswerer(record);
    }
    void TearDown() override
    {
        SetMsgBoxAnswerer(previousBox);
        SetMessageHandler(previous);
    }

    // The breakdown list of the specification editor for name (8, code):
    // specification and total of each row.
    QStringList breakdownsOf(int code, const QString &name)
    {
        pricing::NameEntry entry;
        entry.pcode1 = 8;
        entry.pcode2 = code;
        entry.pname = name;
        entry.ctg = 1;
        TStanUntf editor;
        editor.setName(entry);
        editor.show();
        // Lets work queued by showing the editor run before its rows are read.
        QApplication::processEvents();
        QStringList rows;
        for (int r = 0; r < editor.dStang->model()->rowCount(); ++r)
            rows << editor.dStang->model()->item(r, 1)->text() + u'=' + editor.dStang->model()->item(r, 6)->text();
        editor.close();
        return rows;
    }

    TdMf work;
    TdBMf base;
    QStringList messages;
    MessageHandler previous, previousBox;
};

} // namespace

TEST_F(BaseFormsAfterBoq, TheSpecificationEditorShowsEachNamesOwnBreakdownsAfterTheBoqWindowClosed)
{
    // The reference reading, taken before a BOQ window exists: 2 units at 1,000 give 2,000. If it
    // fails, the later comparisons mean nothing, hence the assert.
    ASSERT_EQ(breakdownsOf(1, QStringLiteral("대가가")), QStringList{QStringLiteral("가규격=2,000")});

    TAlstFm *boqWindow = TAlstFm::StartBoqWork(nullptr);
    ASSERT_NE(boqWindow, nullptr);
    boqWindow->show();
    QApplication::processEvents();
    // Marked unmodified so that the close has no changes to save.
    BoqDocument().setModified(false);
    boqWindow->close();
    QApplication::processEvents();
    // The connection belongs to the fixture's work module and has to outlive the window that used
    // it.
    EXPECT_TRUE(work.Connected());

    // This name was not shown before, so its 3 × 1,000 must be read after the window has gone.
    // Going back to the first name then shows that neither list is left over from the other.
    EXPECT_EQ(breakdownsOf(2, QStringLiteral("대가나")), QStringList{QStringLiteral("나규격=3,000")});
    EXPECT_EQ(breakdownsOf(1, QStringLiteral("대가가")), QStringList{QStringLiteral("가규격=2,000")});
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();
}

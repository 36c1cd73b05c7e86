/*
 * Reads codes and levels out of tree paths such as "0102] name", two digits to a level. The level
 * comes from the change lists, the tree path or the open lists, in that order of precedence. The
 * forms without arguments take the same inputs from callbacks held in one shared LevelSources,
 * which has to be reset around use.
 */
#include "tree_level.h"

#include <gtest/gtest.h>

namespace {

TEST(TreeLevel, CodeLengthOfAPath)
{
    struct Case {
        QString path;
        int expected;
    };
    // The result is the byte count before the first space, less one for the bracket: "0102]" is 5
    // - 1 = 4. Without a space the whole text counts, so an empty path gives -1.
    const Case cases[] = {
        {"0102] 철근콘크리트공사", 4}, {"0102} 토목공사", 4}, {"01] 가설공사", 2}, {"010203] 거푸집", 6},
        {"", -1}, {"0102]", 4}, {" 이름", -1},
        {"가나 다", 3}, {"공사", 3},   // a Hangul syllable counts two
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        EXPECT_EQ(TreeCodeLen(c.path), c.expected);
    }
}

TEST(TreeLevel, CodeAtAPosition)
{
    // Positions count from 1 and two digits are read from there: position 3 of "011203]" gives 12.
    EXPECT_EQ(TreeCodeAt("010203] 거푸집", 1), 1);
    EXPECT_EQ(TreeCodeAt("010203] 거푸집", 3), 2);
    EXPECT_EQ(TreeCodeAt("011203] 거푸집", 3), 12);
    EXPECT_EQ(TreeCodeAt("010203] 거푸집", 5), 3);
    for (const auto &[path, pos] : {std::pair<QString, int>{"01] 가설", 3}, {"", 1}, {"0102] x", 0}, {"공사명", 1}}) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_THROW(TreeCodeAt(path, pos), std::invalid_argument);
    }
}

TEST(TreeLevel, CurrentLevelFromListsOrTreePath)
{
    struct Case {
        LevelState state;
        int expected;
    };
    // With the tree open the level is code length / 2 - 1, so "010203]" gives 2. Anything but
    // digits closed by "]" gives 999.
    const Case cases[] = {
        {{false, 0, 0, false, ""}, 0},
        {{false, 0, 1, false, ""}, 1},
        {{false, 2, 2, false, ""}, 2},
        {{true, 1, 2, false, ""}, 1},          // change page counts the change lists
        {{true, 0, 2, true, "0102] x"}, 0},    // even with the tree open
        {{false, 0, 0, true, "01] 가설"}, 0},
        {{false, 0, 2, true, "0102] 철근"}, 1}, // the tree decides, not the lists
        {{false, 0, 0, true, "010203] 거푸집"}, 2},
        {{false, 0, 0, true, "01} 토목"}, 999}, // a work type with sub-levels
        {{false, 0, 0, true, "ab] x"}, 999},
        {{false, 0, 0, true, "０１] x"}, 999},  // full-width digits are no code
        {{false, 0, 0, true, "공사명"}, 999},
        {{false, 0, 0, true, ""}, 999},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.state.treePath.toStdString());
        EXPECT_EQ(CurrentLevel(c.state), c.expected);
    }
}

TEST(TreeLevel, ArgumentlessFormsFollowTheOpenWindows)
{
    LevelSources &src = levelSources();
    // The sources outlive a test, so it starts from none set.
    src = {};
    EXPECT_FALSE(TreeViewOpen());
    EXPECT_EQ(CurrentLevel(), 0);
    EXPECT_THROW(TreeCodeAt(1), std::invalid_argument);

    int openLists = 2;
    src.openLists = [&] { return openLists; };
    EXPECT_EQ(CurrentLevel(), 2);

    QString path = "0102] 철근";
    src.treePath = [&] { return path; };
    EXPECT_TRUE(TreeViewOpen());
    EXPECT_EQ(CurrentLevel(), 1);
    EXPECT_EQ(TreeCodeAt(3), 2);
    // The callback is asked again on each call, so changing the local is enough.
    path = "0102} 토목";
    EXPECT_EQ(CurrentLevel(), 999);

    src.changePageShown = [] { return true; };
    src.openChangeLists = [] { return 1; };
    EXPECT_EQ(CurrentLevel(), 1);

    // The callbacks hold references to locals of this test and must be dropped before those go.
    src = {};
    EXPECT_FALSE(TreeViewOpen());
}

} // namespace

// Path texts of the tree and what their readers compute.
#include "tree_level.h"
#include "tree_path.h"

#include <gtest/gtest.h>

using namespace boqtree;

// The level is the number of code pairs less one for a leaf and 999 for anything else. The code
// length alone does not identify a coded path: "project name" gives 6, just as "010203] name"
// does.
TEST(TreePath, ReadersOfThePath)
{
    struct Case {
        const char16_t *path;
        int codeLen, level;
        bool leaf;
        TreePathCodes codes;
    } cases[] = {
        {u"01] name", 2, 0, true, {1, 0, 0}},
        {u"01} name", 2, 999, false, {1, 0, 0}},
        {u"0102] name", 4, 1, true, {1, 2, 0}},
        {u"0102} name", 4, 999, false, {1, 2, 0}},
        {u"010203] name", 6, 2, true, {1, 2, 3}},
        {u"project name", 6, 999, false, {0, 0, 0}},
        {u"신축공사 본관", 7, 999, false, {0, 0, 0}},
    };
    for (const Case &c : cases) {
        const QString path = QString::fromUtf16(c.path);
        SCOPED_TRACE(path.toStdString());
        EXPECT_EQ(TreeCodeLen(path), c.codeLen);
        EXPECT_EQ(TreePathLevel(path), c.level);
        EXPECT_EQ(IsLeafPath(path), c.leaf);
        EXPECT_EQ(ParseTreePath(path), c.codes);
    }
    // The position counts from 1, so 5 reads the third pair, "03".
    EXPECT_EQ(TreeCodeAt(QStringLiteral("010203] x"), 5), 3);
}

TEST(TreePath, NodeTextsAndPaths)
{
    EXPECT_EQ(NodeText(1, false, QStringLiteral("가설공사")), QStringLiteral("01] 가설공사"));
    EXPECT_EQ(NodeText(2, true, QStringLiteral("토목공사")), QStringLiteral("02} 토목공사"));
    // An empty name still leaves the space after the bracket, which the path readers need.
    EXPECT_EQ(NodeText(12, true, QString()), QStringLiteral("12} "));

    struct Case {
        TreeTarget target;
        const char16_t *path;
    } cases[] = {
        {{0, 1, 0, 0, false}, u"01] 이름"},
        {{0, 2, 0, 0, true}, u"02} 이름"},
        {{1, 2, 3, 0, true}, u"0203} 이름"},
        {{2, 2, 3, 11, false}, u"020311] 이름"},
        {{}, u"이름"},
    };
    // Each case is checked both ways, so a target written as a path must be read back unchanged,
    // its sub-level flag included.
    for (const Case &c : cases) {
        const QString path = QString::fromUtf16(c.path);
        SCOPED_TRACE(path.toStdString());
        EXPECT_EQ(PathOf(c.target, QStringLiteral("이름")), path);
        EXPECT_EQ(TargetOfPath(path), c.target);
    }
    // A project name that merely starts with digits is still the root.
    EXPECT_TRUE(TargetOfPath(QStringLiteral("2024 신축공사")).isRoot());
    // Without the space after the bracket the text is taken as a project name.
    EXPECT_TRUE(TargetOfPath(QStringLiteral("01]name")).isRoot());
}

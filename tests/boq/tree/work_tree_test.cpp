// The tree read from the BOQ, and adding, renaming and deleting work types.
#include "tree_fixture.h"
#include "tree_level.h"
#include "work_tree.h"

using namespace boqtree;

namespace {

// Takes the direct children only, so each level of the tree is compared on its own.
QStringList Texts(const TreeNode &node)
{
    QStringList out;
    for (const TreeNode &c : node.children) out << c.text;
    return out;
}

} // namespace

// The rows come from layout(), which a test calls itself, because some tests need a BOQ of their
// own and must start from an empty table.
class WorkTree : public TreeDb {
protected:
    // 01] 가설공사 (items), 02} 토목공사 { 01} 토공 { 01] 터파기, 02] 되메우기 }, 02] 포장 },
    // 03} 건축 without middles, and a ratio line of the top list.
    void layout()
    {
        // Codes and orders are stored out of sequence, so the tree has to sort them. The rows
        // tagged "R" and "T" have the level letters of work types but must not become nodes.
        put({workType("A", 2, 0, 0, true, "토목공사", 2), workType("A", 1, 0, 0, false, "가설공사", 1),
             workType("A", 3, 0, 0, true, "건축", 3), workType("A", 4, 0, 0, false, "기타", 4, "R"),
             workType("B", 2, 2, 0, false, "포장", 2), workType("B", 2, 1, 0, true, "토공", 1),
             workType("B", 2, 3, 0, false, "소계", 3, "T"), workType("F", 2, 1, 2, false, "되메우기", 2),
             workType("F", 2, 1, 1, true, "터파기", 1), item(1, 0, 0, "N", 1), item(2, 2, 0, "N", 1)});
    }
};

TEST_F(WorkTree, BuiltFromTheWorkTypeRowsInOrder)
{
    layout();
    const TreeNode root = BuildWorkTree(work(), QStringLiteral("신축공사"));
    EXPECT_EQ(root.text, QStringLiteral("신축공사"));
    EXPECT_TRUE(root.target.isRoot());
    // The ratio line with code 4 is left out, although it is stored with the letter "A" like the
    // three work types shown.
    EXPECT_EQ(Texts(root), (QStringList{"01] 가설공사", "02} 토목공사", "03} 건축"}));
    const TreeNode &civil = root.children[1];
    EXPECT_EQ(Texts(civil), (QStringList{"01} 토공", "02] 포장"}));
    EXPECT_EQ(civil.children[1].path, QStringLiteral("0202] 포장"));
    // A small work type always shows "] ", whatever its SUB says.
    EXPECT_EQ(Texts(civil.children[0]), (QStringList{"01] 터파기", "02] 되메우기"}));
    EXPECT_EQ(civil.children[0].children[1].path, QStringLiteral("020102] 되메우기"));
    EXPECT_TRUE(root.children[2].children.empty());
    // A work type flagged for sub-levels keeps its "}" even with nothing below, so its path is not
    // a leaf and has no item list.
    EXPECT_EQ(TreePathLevel(root.children[2].path), 999);
}

// The cases build on each other in one database: the third stores small work type 3, so the fourth
// gets 4. The new top work type gets 5, not 4, because the ratio line already holds code 4.
TEST_F(WorkTree, AddBelowTheSelectedNode)
{
    layout();
    struct Case {
        TreeTarget parent;
        bool sub;
        const char16_t *text;
        const char *abfs;
        int a, b, s, odrf;
    } cases[] = {
        {{}, true, u"05} 새 대공종", "A", 5, 0, 0, 5},
        {{0, 3, 0, 0, true}, false, u"01] 새 중공종", "B", 3, 1, 0, 1},
        {{1, 2, 1, 0, true}, true, u"03] 새 소공종", "F", 2, 1, 3, 3},
        {{1, 2, 1, 0, true}, false, u"04] 또 소공종", "F", 2, 1, 4, 4},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.text).toStdString());
        // Cuts off the four characters of code, bracket and space, as in "05} ", to get the bare
        // name.
        const QString name = QString::fromUtf16(c.text).mid(4);
        const auto node = AddTreeWorkType(work(), c.parent, name, c.sub);
        ASSERT_TRUE(node);
        EXPECT_EQ(node->text, QString::fromUtf16(c.text));
        const auto stored = rows(QStringLiteral("ABFS = ? AND NOADD = ?"), {QString::fromLatin1(c.abfs), name});
        ASSERT_EQ(stored.size(), 1u);
        EXPECT_EQ(stored[0].TAG, QString::fromLatin1(c.abfs));
        EXPECT_EQ(std::tuple(stored[0].ACODE, stored[0].BCODE, stored[0].SCODE, stored[0].ODRF),
                  std::tuple(c.a, c.b, c.s, c.odrf));
        // A small work type is stored with SUB 0 even when sub-levels are asked for, as in the
        // third case.
        EXPECT_EQ(stored[0].SUB, c.abfs[0] != 'F' && c.sub ? 1 : 0);
        EXPECT_EQ(stored[0].UNIT, QStringLiteral("식"));
    }
}

// A new work type needs a parent with sub-levels and a free code of at most two digits. A refused
// call must leave the table as it was and give its reason through the last argument.
TEST_F(WorkTree, AddRefusedUnderLeavesAndBeyondTwoDigits)
{
    layout();
    const int before = count(QStringLiteral("1 = 1"));
    QString why;
    // A top work type without sub-levels is refused like a small one.
    EXPECT_FALSE(AddTreeWorkType(work(), TargetOfPath(QStringLiteral("01] 가설공사")), "x", false, &why));
    EXPECT_EQ(why, QString::fromUtf16(kNoAddUnderLeaf));
    EXPECT_FALSE(AddTreeWorkType(work(), TargetOfPath(QStringLiteral("020101] 터파기")), "x", false, &why));
    // 99 is the last code that fits in two digits, so the next one would be 100.
    put({workType("B", 3, 99, 0, false, "끝", 1)});
    EXPECT_FALSE(AddTreeWorkType(work(), TargetOfPath(QStringLiteral("03} 건축")), "x", false, &why));
    EXPECT_EQ(why, QString::fromUtf16(kCodeTooLarge));
    // The one extra row is 끝, stored by the test itself; the three refused calls added none.
    EXPECT_EQ(count(QStringLiteral("1 = 1")), before + 1);
}

// The sub-level box is shown for top and middle work types and hidden for small ones. It can be
// changed only when neither work types nor items lie below, which here is true of 03 alone.
TEST_F(WorkTree, RenameShowsWhatMayChange)
{
    layout();
    struct Case {
        const char16_t *path;
        bool sub, boxShown, boxEnabled;
    } cases[] = {
        {u"01] 가설공사", false, true, false},   // items, no sub-levels
        {u"03} 건축", true, true, true},         // nothing below
        {u"02} 토목공사", true, true, false},
        {u"0202] 포장", false, true, false},
        {u"020101] 터파기", false, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.path).toStdString());
        const auto info = ReadRenameInfo(work(), TargetOfPath(QString::fromUtf16(c.path)));
        ASSERT_TRUE(info);
        // Takes everything behind the first space of the path, so a name with spaces of its own
        // would stay whole.
        EXPECT_EQ(info->name, QString::fromUtf16(c.path).section(u' ', 1));
        EXPECT_EQ(info->hasSubLevels, c.sub);
        EXPECT_EQ(info->showSubLevelBox, c.boxShown);
        EXPECT_EQ(info->subLevelBoxEnabled, c.boxEnabled);
    }
    // The root stands for the project and has no work-type row to rename.
    EXPECT_FALSE(ReadRenameInfo(work(), TargetOfPath(QStringLiteral("신축공사"))));
}

TEST_F(WorkTree, RenameWritesTheNameAndTheFlagOnlyWhereFree)
{
    layout();
    // Nothing lies below 03, so the flag goes from 1 to 0 and the bracket in the text turns from
    // "}" to "]".
    auto node = RenameTreeWorkType(work(), TargetOfPath(QStringLiteral("03} 건축")), "건축공사", false);
    ASSERT_TRUE(node);
    EXPECT_EQ(node->text, QStringLiteral("03] 건축공사"));
    EXPECT_EQ(rows(QStringLiteral("ABFS = 'A' AND ACODE = 3"))[0].SUB, 0);
    // Items below: the flag stays.
    node = RenameTreeWorkType(work(), TargetOfPath(QStringLiteral("01] 가설공사")), "가설", true);
    EXPECT_EQ(node->text, QStringLiteral("01] 가설"));
    EXPECT_EQ(rows(QStringLiteral("ABFS = 'A' AND ACODE = 1"))[0].SUB, 0);
    node = RenameTreeWorkType(work(), TargetOfPath(QStringLiteral("02} 토목공사")), "토목", true);
    EXPECT_EQ(node->text, QStringLiteral("02} 토목"));
    EXPECT_EQ(node->path, QStringLiteral("02} 토목"));
    // Sub-levels are asked for, but a small work type cannot have them, so the path keeps its "]".
    node = RenameTreeWorkType(work(), TargetOfPath(QStringLiteral("020102] 되메우기")), "되메움", true);
    EXPECT_EQ(node->path, QStringLiteral("020102] 되메움"));
    EXPECT_EQ(rows(QStringLiteral("ABFS = 'F' AND SCODE = 2"))[0].NOADD, QStringLiteral("되메움"));
}

// Deleting a branch removes its work type, items and head counts. A breakdown's lines go only when
// no item outside the branch still has the key.
TEST_F(WorkTree, DeleteTakesTheBranchAndOnlyItsOwnBreakdowns)
{
    // Top 1 with middles 1 and 2; breakdown 7 used in both middles, 8 only
    // in middle 1, 9 under another top work type with the same middle code.
    put({workType("A", 1, 0, 0, true, "대", 1), workType("B", 1, 1, 0, false, "중1", 1),
         workType("B", 1, 2, 0, false, "중2", 2), workType("A", 2, 0, 0, true, "대2", 2),
         workType("B", 2, 1, 0, false, "중", 1), breakdownItem(1, 1, 0, 7, 1), breakdownItem(1, 1, 0, 8, 2),
         breakdownItem(1, 1, 0, 9, 3), item(1, 1, 0, "M", 0), breakdownItem(1, 2, 0, 7, 1),
         breakdownItem(2, 1, 0, 9, 1), breakdownLine(7, 100), breakdownLine(8, 100), breakdownLine(9, 100)});
    // The root is refused, so the whole BOQ cannot be deleted this way.
    EXPECT_FALSE(DeleteTreeBranch(work(), TargetOfPath(QStringLiteral("신축"))));
    ASSERT_TRUE(DeleteTreeBranch(work(), TargetOfPath(QStringLiteral("0101] 중1"))));
    EXPECT_EQ(count(QStringLiteral("ACODE = 1 AND BCODE = 1")), 0);
    EXPECT_EQ(count(QStringLiteral("ABFS = 'X' AND ICD1 = 7")), 1);
    EXPECT_EQ(count(QStringLiteral("ABFS = 'X' AND ICD1 = 8")), 0);
    // Breakdown 9 is still used at (2, 1). A search for users that compared the middle code 1
    // without the top code would miss that item and delete the lines.
    EXPECT_EQ(count(QStringLiteral("ABFS = 'X' AND ICD1 = 9")), 1);
    // The sibling keeps its code and order.
    const auto sibling = rows(QStringLiteral("ABFS = 'B' AND ACODE = 1"));
    ASSERT_EQ(sibling.size(), 1u);
    // The gap is not closed: 중2 stays at code 2 and order 2, although it is now the only middle
    // work type.
    EXPECT_EQ(std::pair(sibling[0].BCODE, sibling[0].ODRF), std::pair(2, 2));
}

TEST_F(WorkTree, CodeBeyondTwoDigitsGetsNoCodedPath)
{
    put({workType("A", 100, 0, 0, false, "백번째", 1), workType("B", 100, 1, 0, false, "아래", 1)});
    const TreeNode root = BuildWorkTree(work(), QStringLiteral("신축공사"));
    ASSERT_EQ(root.children.size(), 1u);
    EXPECT_EQ(root.children[0].text, QStringLiteral("100] 백번째"));
    // Read as a path, "100] ..." would name the list of top work type 10.
    EXPECT_EQ(root.children[0].path, QStringLiteral("백번째"));
    // The child's own code 1 would fit, but its parent's does not, so the child gets no coded path
    // either.
    EXPECT_EQ(root.children[0].children[0].path, QStringLiteral("아래"));
    EXPECT_EQ(TreePathLevel(root.children[0].path), 999);
}

// Copying a branch into the transfer file and pasting it elsewhere.
#include "branch_copy.h"
#include "document_file.h"
#include "tree_fixture.h"
#include "work_tree.h"

#include <QFile>

using namespace boqtree;

namespace {

// Copies branches of a seeded work tree into the transfer file and pastes them at other nodes,
// then compares the kinds, codes and orders of the resulting rows. CopyBranch marks the records
// with a kind letter that reflects how deep the branch goes. PasteBranch weighs that kind against
// the level of its target and either moves the rows up or down a level under a new code, or
// refuses. The transfer file is what links the two calls, so a copy has to come before a paste,
// and a refused or failed paste of a real branch leaves the copy usable.
TreeTarget T(const char16_t *path) { return TargetOfPath(QString::fromUtf16(path)); }

// Holds a row's kind and place but not its name or prices, which keeps the expected tables short.
// Tests that care about the other columns read the rows themselves.
struct Key {
    QString abfs, tag;
    int a, b, s, odrf;
    bool operator==(const Key &) const = default;
};
// GoogleTest prints keys with this when a comparison fails. It is found through the namespace of
// Key, so the two must stay together.
std::ostream &operator<<(std::ostream &os, const Key &k)
{
    return os << k.abfs.toStdString() << "/" << k.tag.toStdString() << " (" << k.a << "," << k.b << "," << k.s
              << ") #" << k.odrf;
}

} // namespace

// Under top 2 the codes and orders differ: middle 2 has order 3 and the ratio line with code 3 has
// order 2. A paste that mixed up code and order would therefore show in the keys.
class BranchCopy : public TreeDb {
protected:
    void SetUp() override
    {
        TreeDb::SetUp();
        file = BranchTransferPath();
        // A file left by an earlier test would break the check that copying the root writes none.
        QFile::remove(file);
        // 01} 토목 { 01} 토공 { 01] 터파기 }, 02] 포장, a ratio line }   (three levels: kind A)
        // 02} 건축 { 01] 골조, 02] 마감 }                                  (two levels: kind B)
        // 03} 설비 without middles
        put({workType("A", 1, 0, 0, true, "토목", 1), workType("B", 1, 1, 0, true, "토공", 1),
             workType("F", 1, 1, 1, false, "터파기", 1), item(1, 1, 1, "N", 1, "굴착", 2, 100),
             breakdownItem(1, 1, 1, 5, 2), workType("B", 1, 2, 0, false, "포장", 2), item(1, 2, 0, "N", 1),
             workType("A", 2, 0, 0, true, "건축", 2), workType("B", 2, 1, 0, false, "골조", 1),
             workType("B", 2, 2, 0, false, "마감", 3), workType("B", 2, 3, 0, false, "기타", 2, "R"),
             item(2, 1, 0, "N", 1, "철근"), item(2, 1, 0, "M", 0, "철근"), item(2, 2, 0, "L", 1, "인건비"),
             workType("A", 3, 0, 0, true, "설비", 3), breakdownLine(5, 300)});
    }
    // Work types sort before items because A, B and F come before S. ACODE isn't part of the sort,
    // so the condition should narrow the rows to one top work type.
    std::vector<Key> keys(const QString &where, const QVariantList &params = {})
    {
        std::vector<Key> out;
        for (const BoqRow &r : rows(where, params, QStringLiteral("ABFS, BCODE, SCODE, ODRF")))
            out.push_back({r.ABFS, r.TAG, r.ACODE, r.BCODE, r.SCODE, r.ODRF});
        return out;
    }
    QString file;
};

TEST_F(BranchCopy, KindFollowsTheCopiedNode)
{
    struct Case {
        const char16_t *path;
        // The kind tells how much lies below the node, not its level. The small work type 010101
        // and the childless middle 0102 are both F, and top 03 without middles counts as B, like a
        // top with two levels.
        char kind;
        // Work types and items together: top 01 has four work types and three items, which makes
        // 7. The breakdown line isn't among them.
        int records;
    } cases[] = {
        {u"010101] 터파기", 'F', 3},
        {u"0102] 포장", 'F', 2},
        {u"0101} 토공", 'C', 4},
        {u"01} 토목", 'A', 7},
        {u"02} 건축", 'B', 7},
        {u"03} 설비", 'B', 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.kind);
        const auto kind = CopyBranch(work(), T(c.path), file);
        ASSERT_TRUE(kind);
        EXPECT_EQ(*kind, QChar(c.kind));
        std::vector<BoqRow> read;
        std::vector<QString> slots;
        ASSERT_TRUE(boqfile::readBoqTransfer(file, read, &slots));
        EXPECT_EQ(int(read.size()), c.records);
        for (const QString &s : slots) EXPECT_EQ(s, QString(QChar(c.kind)));
        for (const BoqRow &r : read) EXPECT_NE(r.ABFS, QStringLiteral("X"));
    }
}

TEST_F(BranchCopy, RootIsNotCopied)
{
    EXPECT_FALSE(CopyBranch(work(), T(u"신축공사"), file));
    EXPECT_FALSE(QFile::exists(file));
}

TEST_F(BranchCopy, LeafPastedAtTheRootBecomesATopWorkType)
{
    ASSERT_TRUE(CopyBranch(work(), T(u"010101] 터파기"), file));
    const PasteResult r = PasteBranch(work(), T(u"신축공사"), file);
    ASSERT_EQ(r.outcome, PasteOutcome::Done) << r.message.toStdString();
    // Tops 1 to 3 exist, so the leaf gets code 4 and order 4. Its items move from 1-1-1 to 4-0-0
    // and keep their orders 1 and 2.
    EXPECT_EQ(keys(QStringLiteral("ACODE = 4")),
              (std::vector<Key>{{"A", "A", 4, 0, 0, 4}, {"S", "N", 4, 0, 0, 1}, {"S", "D", 4, 0, 0, 2}}));
    const auto top = rows(QStringLiteral("ABFS = 'A' AND ACODE = 4"));
    EXPECT_EQ(top[0].SUB, 0);
    EXPECT_EQ(top[0].NOADD, QStringLiteral("터파기"));
    // The pasted breakdown item shares the lines of its original.
    const auto copied = rows(QStringLiteral("ACODE = 4 AND TAG = 'D'"));
    EXPECT_EQ(std::tuple(copied[0].ICD1, copied[0].ICD2, copied[0].ICD3), std::tuple(5, 1, 1));
    // Still the one seeded line, so the paste made no second copy of it.
    EXPECT_EQ(count(QStringLiteral("ABFS = 'X'")), 1);
    EXPECT_EQ(rows(QStringLiteral("ACODE = 4 AND NAME = ?"), {QStringLiteral("굴착")})[0].LCST11, 100);
}

TEST_F(BranchCopy, TwoLevelTopPastedUnderATopMovesDownOneLevel)
{
    ASSERT_TRUE(CopyBranch(work(), T(u"02} 건축"), file));
    // Top 1 already has middles 1 and 2, so the branch becomes middle 3. The old middle codes turn
    // into small codes: an item at 2-1-0 is now at 1-3-1.
    ASSERT_EQ(PasteBranch(work(), T(u"01} 토목"), file).outcome, PasteOutcome::Done);
    // The top row becomes middle 3 of top 1; its middles become small ones,
    // the ratio line keeping its kind; items follow their work types.
    EXPECT_EQ(keys(QStringLiteral("ACODE = 1 AND BCODE = 3")),
              (std::vector<Key>{{"B", "B", 1, 3, 0, 3},
                                {"F", "F", 1, 3, 1, 1},
                                {"F", "F", 1, 3, 2, 3},
                                {"F", "R", 1, 3, 3, 2},
                                {"S", "M", 1, 3, 1, 0},
                                {"S", "N", 1, 3, 1, 1},
                                {"S", "L", 1, 3, 2, 1}}));
    EXPECT_EQ(count(QStringLiteral("ACODE = 2")), 7);   // the original stays
}

TEST_F(BranchCopy, MiddlePastedAtTheRootMovesUpOneLevel)
{
    ASSERT_TRUE(CopyBranch(work(), T(u"0101} 토공"), file));
    ASSERT_EQ(PasteBranch(work(), T(u"신축공사"), file).outcome, PasteOutcome::Done);
    // Middle 1-1-0 becomes top 4 and small 1-1-1 becomes middle 4-1-0, with the items following
    // from 1-1-1 to 4-1-0.
    EXPECT_EQ(keys(QStringLiteral("ACODE = 4")),
              (std::vector<Key>{{"A", "A", 4, 0, 0, 4},
                                {"B", "B", 4, 1, 0, 1},
                                {"S", "N", 4, 1, 0, 1},
                                {"S", "D", 4, 1, 0, 2}}));
}

TEST_F(BranchCopy, PastesUnderTheirTargets)
{
    struct Case {
        const char16_t *from, *to;
        const char *where;
        std::vector<Key> expected;
    } cases[] = {
        // Under a top work type with no middles yet: code and order 1.
        {u"0102] 포장", u"03} 설비", "ACODE = 3 AND ABFS <> 'A'",
         {{"B", "B", 3, 1, 0, 1}, {"S", "N", 3, 1, 0, 1}}},
        {u"0101} 토공", u"03} 설비", "ACODE = 3 AND BCODE = 2",
         {{"B", "B", 3, 2, 0, 2}, {"F", "F", 3, 2, 1, 1}, {"S", "N", 3, 2, 1, 1}, {"S", "D", 3, 2, 1, 2}}},
        {u"0102] 포장", u"0101} 토공", "ACODE = 1 AND BCODE = 1 AND SCODE = 2",
         {{"F", "F", 1, 1, 2, 2}, {"S", "N", 1, 1, 2, 1}}},
    };
    // The cases share one document, so their order matters. The first paste takes middle 1 under
    // top 3, which is why the second one gets middle 2; swapping them would break both
    // expectations.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.where);
        ASSERT_TRUE(CopyBranch(work(), T(c.from), file));
        const PasteResult r = PasteBranch(work(), T(c.to), file);
        ASSERT_EQ(r.outcome, PasteOutcome::Done) << r.message.toStdString();
        EXPECT_EQ(keys(QString::fromLatin1(c.where)), c.expected);
    }
}

TEST_F(BranchCopy, RefusedPastesWriteNothingAndKeepTheCopy)
{
    // This branch has three levels, so it fits at the root alone: under a top its small work types
    // would need a fourth level.
    ASSERT_TRUE(CopyBranch(work(), T(u"01} 토목"), file));
    const int before = count(QStringLiteral("1 = 1"));
    struct Case {
        const char16_t *to;
        const char16_t *message;
    } cases[] = {
        {u"02} 건축", kNoPasteUnderTop},
        {u"0101} 토공", kNoPasteUnderMiddle},
        {u"0102] 포장", kNoPasteUnderLeaf},
        {u"010101] 터파기", kNoPasteUnderLeaf},
    };
    for (const Case &c : cases) {
        const PasteResult r = PasteBranch(work(), T(c.to), file);
        EXPECT_EQ(r.outcome, PasteOutcome::Refused);
        EXPECT_EQ(r.message, QString::fromUtf16(c.message));
        // The target was wrong, not the copy, so the copy is still offered for another place.
        EXPECT_FALSE(r.copyGone);
    }
    EXPECT_EQ(count(QStringLiteral("1 = 1")), before);
    // The same copy still goes in at the root.
    EXPECT_EQ(PasteBranch(work(), T(u"신축공사"), file).outcome, PasteOutcome::Done);
    EXPECT_EQ(count(QStringLiteral("ACODE = 4")), 7);
}

TEST_F(BranchCopy, RowsMovedByAnItemSheetAreNoBranch)
{
    // An item move rewrote the transfer file: no copy kind in its records.
    ASSERT_TRUE(boqfile::writeBoqTransfer(file, rows(QStringLiteral("ACODE = 2 AND ABFS = 'S'"))));
    const int before = count(QStringLiteral("1 = 1"));
    const PasteResult r = PasteBranch(work(), T(u"신축공사"), file);
    EXPECT_EQ(r.outcome, PasteOutcome::Refused);
    EXPECT_EQ(r.message, QString::fromUtf16(kNoBranchCopy));
    // Unlike a wrong target, this refusal reports the copy as gone, because the records in the
    // file would be no branch at any target.
    EXPECT_TRUE(r.copyGone);
    EXPECT_EQ(count(QStringLiteral("1 = 1")), before);
}

TEST_F(BranchCopy, NoThirdDigitGroupBeyondCode99)
{
    // The new code follows the highest one, although 4 to 98 are free. After 99 that would be 100,
    // which doesn't fit a path such as 0102] with two digits for each level.
    put({workType("A", 99, 0, 0, false, "끝", 9)});
    ASSERT_TRUE(CopyBranch(work(), T(u"0102] 포장"), file));
    const PasteResult r = PasteBranch(work(), T(u"신축공사"), file);
    EXPECT_EQ(r.outcome, PasteOutcome::Refused);
    EXPECT_EQ(count(QStringLiteral("ACODE = 100")), 0);
}

TEST_F(BranchCopy, FailedPasteLeavesTheDocumentAndTheCopy)
{
    ASSERT_TRUE(CopyBranch(work(), T(u"01} 토목"), file));
    // The database refuses the last row of the branch.
    boq::InTransaction(work(), [&](db::Transaction &tr) {
        // The condition spares the original paving row in top 1 and stops its copy in top 4. The
        // ALTER gets its own transaction because Firebird puts such a change in force at commit.
        work().executeImmediate(tr, QStringLiteral("ALTER TABLE NDTAIL ADD CONSTRAINT NO_NEW_PAVING "
                                                   "CHECK (ACODE < 4 OR NOADD IS NULL OR NOADD <> '포장')"));
    });
    const int before = count(QStringLiteral("1 = 1"));
    // The engine's failure goes on to the command's edge, which tells it in
    // the user's words.
    EXPECT_THROW(PasteBranch(work(), T(u"신축공사"), file), db::Error);
    // Rows of the branch inserted before the refused one must be gone too, so the paste has to
    // succeed or fail as a whole.
    EXPECT_EQ(count(QStringLiteral("1 = 1")), before);
    EXPECT_EQ(count(QStringLiteral("ACODE = 4")), 0);
    std::vector<BoqRow> still;
    ASSERT_TRUE(boqfile::readBoqTransfer(file, still));
    EXPECT_EQ(still.size(), 7u);
}

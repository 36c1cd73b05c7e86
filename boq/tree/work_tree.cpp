/*
 * Turns rows of NDTAIL into a tree of work types and writes single changes back. A TreeTarget, a
 * level plus its codes, goes through paired helpers that build a condition and its parameter list;
 * the two halves must keep the same order and number of placeholders. Reading, adding, renaming
 * and deleting run inside InTransaction, and a lambda that leaves early leaves its captured result
 * empty, which the caller sees as nullopt. NodeOf builds the nodes below the root for reading,
 * adding and renaming alike, so a changed node gets the text and path a fresh read would give it.
 */
#include "work_tree.h"

#include "firebird.h"
#include "item_sheet.h"
#include "rollup.h"
#include "work_rows.h"

namespace boqtree {

using boq::DocTable;
using boq::InTransaction;
using boq::ScalarInt;

namespace {

// The level is used as an index, so only 0, 1 and 2 are valid: level 1 gives B. The root lies one
// level above 0 and has no letter, so it has to be turned away before this is called.
QString LevelLetter(int level) { return QString(QChar(u"ABF"[level])); }

// A column name cannot be a bound parameter, so the result is pasted into the SQL text; it can
// only be one of these three fixed names.
QString CodeColumn(int level) { return level == 0 ? QStringLiteral("ACODE") : level == 1 ? QStringLiteral("BCODE") : QStringLiteral("SCODE"); }

// "ABFS = ? AND TAG = ? AND ACODE = ? ..." selecting the work-type row itself.
QString OwnRowWhere(const TreeTarget &t)
{
    QString w = QStringLiteral("ABFS = ? AND TAG = ? AND ACODE = ?");
    // Codes are added only as deep as the target goes. A level-1 target gives four placeholders,
    // which OwnRowParams fills with B, B, acode and bcode.
    if (t.level >= 1) w += QStringLiteral(" AND BCODE = ?");
    if (t.level >= 2) w += QStringLiteral(" AND SCODE = ?");
    return w;
}

// The values for the code conditions in OwnRowWhere and CodesWhere, in the same ACODE, BCODE,
// SCODE order. A change to the level tests here has to be made in both of those as well.
QVariantList CodeParams(const TreeTarget &t)
{
    QVariantList p{t.acode};
    if (t.level >= 1) p << t.bcode;
    if (t.level >= 2) p << t.scode;
    return p;
}

QVariantList OwnRowParams(const TreeTarget &t)
{
    // The letter goes in twice, once for ABFS and once for TAG: a work type's own row has the same
    // letter in both.
    QVariantList p{LevelLetter(t.level), LevelLetter(t.level)};
    return p + CodeParams(t);
}

TreeNode NodeOf(const TreeTarget &t, const QString &name)
{
    TreeNode n;
    n.target = t;
    // BuildWorkTree reads SUB for small work types too, so a flag stored there is overruled before
    // the text and path are made from it.
    if (t.level == 2) n.target.hasSubLevels = false;
    n.name = name;
    // The text shows only the code of the node's own level: a small work type with codes 3, 7, 12
    // is labelled from 12.
    const int code = t.level == 0 ? t.acode : t.level == 1 ? t.bcode : t.scode;
    n.text = NodeText(code, n.target.hasSubLevels, name);
    // Two digits a level is all a path carries: a work type beyond code 99
    // gets a path without codes, which no item operation takes for a list.
    const bool fits = t.acode <= kMaxTreeCode && t.bcode <= kMaxTreeCode && t.scode <= kMaxTreeCode;
    n.path = fits ? PathOf(n.target, name) : name;
    return n;
}

} // namespace

namespace {

// Matches by leading codes, so a level-0 target selects the rows of the top work type and of what
// lies below it. That is what makes it a condition for a whole branch, unlike OwnRowWhere.
QString CodesWhere(const TreeTarget &target)
{
    QString w = QStringLiteral("ACODE = ?");
    if (target.level >= 1) w += QStringLiteral(" AND BCODE = ?");
    if (target.level >= 2) w += QStringLiteral(" AND SCODE = ?");
    return w;
}

} // namespace

QString BranchWhere(const TreeTarget &target) { return QStringLiteral("ABFS <> 'X' AND ") + CodesWhere(target); }

QVariantList BranchParams(const TreeTarget &target) { return CodeParams(target); }

boq::WorkTypeList ListHolding(const TreeTarget &target)
{
    return boq::SheetScope{target.acode, target.bcode, target.scode, target.level + 1}.ownerList();
}

// The root holds the top list and a top work type its middle list. A deeper target gives the small
// list of its ACODE and BCODE, so a small work type gets the list it stands in itself.
boq::WorkTypeList ListUnder(const TreeTarget &target)
{
    if (target.isRoot()) return boq::WorkTypeList::top();
    if (target.level == 0) return boq::WorkTypeList::middle(target.acode);
    return boq::WorkTypeList::small(target.acode, target.bcode);
}

TreeNode BuildWorkTree(db::Database &work, const QString &projectName)
{
    TreeNode root;
    root.name = root.text = root.path = projectName;
    InTransaction(work, [&](db::Transaction &tr) {
        // One read fetches the three levels together, sorted by ODRF. The rows are then split by
        // level and nested by comparing codes, so brothers keep the ODRF order without another
        // sort.
        db::Statement st(work, tr,
                         QStringLiteral("SELECT ACODE, BCODE, SCODE, NOADD, ABFS, SUB FROM NDTAIL "
                                        "WHERE ABFS IN ('A', 'B', 'F') AND TAG = ABFS ORDER BY ODRF"));
        db::Cursor cur = st.open(tr);
        struct Row {
            TreeTarget t;
            QString name;
        };
        std::vector<Row> rows[3];
        while (cur.next()) {
            const QString abfs = cur.text(4);
            const int level = abfs == u"A" ? 0 : abfs == u"B" ? 1 : 2;
            // Codes below the row's own level are set to 0 whatever the row holds, so targets of
            // one level compare alike.
            TreeTarget t{level, cur.toInt(0), level >= 1 ? cur.toInt(1) : 0, level >= 2 ? cur.toInt(2) : 0,
                         cur.toInt(5) == 1};
            rows[level].push_back({t, cur.text(3)});
        }
        for (const Row &a : rows[0]) {
            TreeNode top = NodeOf(a.t, a.name);
            for (const Row &b : rows[1]) {
                // Children are found by code alone. A middle row with ACODE 5 gets no node when no
                // top row 5 was read, and neither do the small rows under it.
                if (b.t.acode != a.t.acode) continue;
                TreeNode middle = NodeOf(b.t, b.name);
                for (const Row &f : rows[2])
                    if (f.t.acode == b.t.acode && f.t.bcode == b.t.bcode) middle.children.push_back(NodeOf(f.t, f.name));
                top.children.push_back(std::move(middle));
            }
            root.children.push_back(std::move(top));
        }
    });
    return root;
}

std::optional<TreeNode> AddTreeWorkType(db::Database &work, const TreeTarget &parent, const QString &name,
                                        bool hasSubLevels, QString *refusal)
{
    if (parent.level >= 2 || parent.isLeaf()) {
        if (refusal) *refusal = QString::fromUtf16(kNoAddUnderLeaf);
        return std::nullopt;
    }
    TreeTarget t;
    t.level = parent.level + 1;
    t.acode = parent.acode;
    t.bcode = parent.bcode;
    t.hasSubLevels = t.level < 2 && hasSubLevels;
    std::optional<TreeNode> node;
    InTransaction(work, [&](db::Transaction &tr) {
        // The filter takes the level letter and the parent's codes but not TAG, so other lines of
        // the same level count towards the maximum too and their codes are not given out again.
        const QString letter = LevelLetter(t.level);
        QString where = QStringLiteral("ABFS = ?");
        QVariantList p{letter};
        if (t.level >= 1) {
            where += QStringLiteral(" AND ACODE = ?");
            p << t.acode;
        }
        if (t.level >= 2) {
            where += QStringLiteral(" AND BCODE = ?");
            p << t.bcode;
        }
        // Gaps are not filled: with codes 1, 2 and 5 the new one is 6. A level whose highest code
        // is 99 is therefore full even if lower codes are free.
        const int code =
            int(ScalarInt(work, tr, QStringLiteral("SELECT MAX(%1) FROM NDTAIL WHERE %2").arg(CodeColumn(t.level), where), p)) + 1;
        if (code > kMaxTreeCode) {
            if (refusal) *refusal = QString::fromUtf16(kCodeTooLarge);
            return;
        }
        (t.level == 0 ? t.acode : t.level == 1 ? t.bcode : t.scode) = code;
        BoqRow row;
        row.ACODE = t.acode;
        row.BCODE = t.bcode;
        row.SCODE = t.scode;
        row.UNIT = QStringLiteral("식");
        row.NOADD = name;
        row.INO = 1;
        // Equal TAG and ABFS are what BuildWorkTree selects by; with another TAG the new row would
        // have no node.
        row.TAG = row.ABFS = letter;
        row.MVE = QStringLiteral("F");
        row.SUB = t.hasSubLevels ? 1 : 0;
        row.ODRF = int(ScalarInt(work, tr, QStringLiteral("SELECT MAX(ODRF) FROM NDTAIL WHERE %1").arg(where), p)) + 1;
        boq::InsertRow(work, tr, DocTable::Boq, row);
        node = NodeOf(t, name);
    });
    return node;
}

namespace {

// Rows below a top or middle work type other than breakdown lines.
qint64 RowsBelow(db::Database &work, db::Transaction &tr, const TreeTarget &t)
{
    // The letter comes first because ABFS is the first placeholder. For top work type 3 this
    // counts rows with ACODE 3 whose ABFS is neither A nor X, so items count as well as
    // sub-levels. Small work types are not handled and must not be passed in.
    QVariantList p{LevelLetter(t.level)};
    p << CodeParams(t);
    QString where = QStringLiteral("ABFS <> ? AND ABFS <> 'X' AND ACODE = ?");
    if (t.level >= 1) where += QStringLiteral(" AND BCODE = ?");
    return ScalarInt(work, tr, QStringLiteral("SELECT COUNT(*) FROM NDTAIL WHERE ") + where, p);
}

} // namespace

std::optional<RenameInfo> ReadRenameInfo(db::Database &work, const TreeTarget &target)
{
    if (target.isRoot()) return std::nullopt;
    std::optional<RenameInfo> info;
    InTransaction(work, [&](db::Transaction &tr) {
        db::Statement st(work, tr, QStringLiteral("SELECT NOADD, INO, SUB FROM NDTAIL WHERE ") + OwnRowWhere(target));
        db::Cursor cur = st.open(tr, OwnRowParams(target));
        if (!cur.next()) return;
        RenameInfo r;
        r.name = cur.text(0);
        r.quantity = cur.toDouble(1);
        // This cursor belongs to the statement that is replaced below, so it is closed first.
        cur.close();
        if (target.level == 2) {
            r.showSubLevelBox = false;
        } else {
            st = db::Statement(work, tr, QStringLiteral("SELECT SUB FROM NDTAIL WHERE ") + OwnRowWhere(target));
            db::Cursor sub = st.open(tr, OwnRowParams(target));
            r.hasSubLevels = sub.next() && sub.toInt(0) == 1;
            r.subLevelBoxEnabled = RowsBelow(work, tr, target) == 0;
        }
        info = r;
    });
    return info;
}

std::optional<TreeNode> RenameTreeWorkType(db::Database &work, const TreeTarget &target, const QString &name,
                                           bool hasSubLevels)
{
    if (target.isRoot()) return std::nullopt;
    std::optional<TreeNode> node;
    InTransaction(work, [&](db::Transaction &tr) {
        // Checked first so that a work type no longer stored gives nullopt, not a node for a row
        // that the update never touched.
        if (!ScalarInt(work, tr, QStringLiteral("SELECT COUNT(*) FROM NDTAIL WHERE ") + OwnRowWhere(target),
                       OwnRowParams(target)))
            return;
        // The copy starts with the caller's flag, and that flag is written to SUB when something
        // lies below. The target passed in therefore has to carry the flag as it was read.
        TreeTarget t = target;
        // The flag only turns where nothing lies below; otherwise the
        // stored one holds.
        if (t.level < 2 && RowsBelow(work, tr, t) == 0) t.hasSubLevels = hasSubLevels;
        if (t.level < 2) {
            QVariantList p{name, t.hasSubLevels ? 1 : 0};
            work.executeImmediate(tr, QStringLiteral("UPDATE NDTAIL SET NOADD = ?, SUB = ? WHERE ") + OwnRowWhere(t),
                                  p + OwnRowParams(t));
        } else {
            QVariantList p{name};
            work.executeImmediate(tr, QStringLiteral("UPDATE NDTAIL SET NOADD = ? WHERE ") + OwnRowWhere(t),
                                  p + OwnRowParams(t));
        }
        node = NodeOf(t, name);
    });
    return node;
}

bool DeleteTreeBranch(db::Database &work, const TreeTarget &target)
{
    if (target.isRoot()) return false;
    InTransaction(work, [&](db::Transaction &tr) {
        // The branch's breakdown keys go into the queue of deleted items and
        // are purged in the same transaction as the rows: the purge can only
        // take lines that no item uses any more, and a failure keeps all.
        work.executeImmediate(tr,
                              QStringLiteral("INSERT INTO DGADEL (ICD1, ICD2, ICD3) SELECT DISTINCT ICD1, ICD2, ICD3 "
                                             "FROM NDTAIL WHERE ABFS = 'S' AND TAG = 'D' AND ") +
                                  CodesWhere(target),
                              BranchParams(target));
        // The insert above reads its keys from these very rows, so it has to run before they go.
        // BranchWhere spares the ABFS X rows, which are left for the purge to judge.
        work.executeImmediate(tr, QStringLiteral("DELETE FROM NDTAIL WHERE ") + BranchWhere(target),
                              BranchParams(target));
        ::PurgeQueuedBreakdowns(work, tr);
        // The work types above the branch lose its sums.
        boq::RollUpToTop(work, tr, ListHolding(target));
    });
    return true;
}

} // namespace boqtree

#pragma once
// The work-type tree of the open BOQ (NDTAIL): reading it, and adding,
// renaming and deleting work types from it.
//
// Every change runs in one transaction: a failure leaves the document as it
// was. Database failures arrive as db::Error.

#include "tree_path.h"

#include "work_type_list.h"

#include <QString>

#include <optional>
#include <vector>

namespace db {
class Database;
}

namespace boqtree {

// One node of the tree: the project (root) or a work type.
struct TreeNode {
    TreeTarget target;       // level and codes; hasSubLevels from SUB
    QString name;            // project name or NOADD
    QString text;            // the text the tree shows
    QString path;            // the path text of the node (just the name for a
                             // work type whose codes do not fit two digits)
    std::vector<TreeNode> children;
};

// The whole tree: the project, its top work types in order, their middle and
// small work types. Only work-type rows appear (TAG equal to the level
// letter); ratio, sum and non-summed lines have no node. Small work types
// always show "] ".
TreeNode BuildWorkTree(db::Database &work, const QString &projectName);

// ---- add ------------------------------------------------------------------

// The messages of the refusals.
inline constexpr char16_t kNoAddUnderLeaf[] = u"소공종 아래는 공종을 생성할 수 없습니다.";
inline constexpr char16_t kNoRenameRoot[] = u"이곳에서 공사명을 수정할 수 없습니다.";
inline constexpr char16_t kNoDeleteRoot[] = u"공사명은 삭제할 수 없습니다.";
inline constexpr char16_t kCodeTooLarge[] = u"한 단계의 공종은 99개까지 만들 수 있습니다.";

// Adds a work type one level below `parent` (the root gives a top work type,
// a top or middle work type with sub-levels a middle or small one), at the
// end of its level: code and order are the largest of that level + 1. A small
// work type never has sub-levels. Returns the new node, or nullopt when the
// parent takes no children (a leaf, a small work type) or the level already
// holds code 99 (`refusal` receives the message).
std::optional<TreeNode> AddTreeWorkType(db::Database &work, const TreeTarget &parent, const QString &name,
                                        bool hasSubLevels, QString *refusal = nullptr);

// ---- rename ---------------------------------------------------------------

// What the rename dialog shows for a work type.
struct RenameInfo {
    QString name;
    double quantity = 1;
    bool hasSubLevels = false;
    bool showSubLevelBox = true;      // hidden for a small work type
    bool subLevelBoxEnabled = false;  // only when nothing lies below it
};
// Nothing for the root or a work type that is not stored.
std::optional<RenameInfo> ReadRenameInfo(db::Database &work, const TreeTarget &target);

// Renames the work type (and sets the sub-level flag of a top or middle one)
// and returns its new node (text and path); the flag only changes when
// nothing lies below the work type.
std::optional<TreeNode> RenameTreeWorkType(db::Database &work, const TreeTarget &target, const QString &name,
                                           bool hasSubLevels);

// ---- delete ---------------------------------------------------------------

// Deletes the work type with its whole branch (sub-levels, items, head
// counts) and the lines of the breakdowns only the branch used; codes and
// order numbers of the other work types stay. False for the root.
bool DeleteTreeBranch(db::Database &work, const TreeTarget &target);

// ---- shared ---------------------------------------------------------------

// "ABFS <> 'X' AND ACODE = ? [AND BCODE = ? [AND SCODE = ?]]": the rows of a
// branch except breakdown lines, and its parameters.
QString BranchWhere(const TreeTarget &target);
QVariantList BranchParams(const TreeTarget &target);

// The work-type list that holds the work type `target` (not the root), and
// the list right under `target`, where a branch pasted under it lands.
boq::WorkTypeList ListHolding(const TreeTarget &target);
boq::WorkTypeList ListUnder(const TreeTarget &target);

} // namespace boqtree

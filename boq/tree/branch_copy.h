#pragma once
// Copying a work type with everything below it (sub-levels, items, head
// counts, labour rows) and pasting it under another node, or at the root as
// a new top work type. The copy goes through the transfer file TmPeople.Tmp
// as BOQ document records whose MVE slot holds the copy kind; the paste
// re-keys every row for its new place, so a branch can move one level up or
// down. Breakdown lines are not copied: pasted breakdown items share the
// lines of the items they were copied from.
//
// The paste inserts every row in one transaction: either the whole branch
// arrives, or nothing does and the copy can be pasted again.

#include "tree_path.h"

#include "boq_row.h"

#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace db {
class Database;
}

namespace boqtree {

// The copy kind, by the copied node:
//   'F' a work type without sub-levels (any level): its row and its items;
//   'C' a middle work type with sub-levels;
//   'A' a top work type with sub-levels and at least one small work type;
//   'B' a top work type with sub-levels and no small work type.
bool IsCopyKind(QChar kind);

inline constexpr char16_t kNoPasteUnderLeaf[] = u"소공종 아래는 하위공종을 붙여넣기 할 수 없습니다.";
inline constexpr char16_t kNoPasteUnderTop[] = u"붙여넣기 할 수 있는 것은 공종 범위가 아닙니다.";
inline constexpr char16_t kNoPasteUnderMiddle[] = u"중공종에 붙여넣기 할 수 있는 것은 소공종(내역서)만 가능합니다.";
inline constexpr char16_t kNoBranchCopy[] = u"붙여넣기 할 공종 복사 자료가 없습니다.";

// The transfer file: TmPeople.Tmp in the program's Temp folder.
QString BranchTransferPath();

// Writes the branch of `node` into `file`, one record per row except
// breakdown lines, in order. Returns the copy kind; nullopt for the root (no
// file is written). A failed write throws nothing: `message` says why.
std::optional<QChar> CopyBranch(db::Database &work, const TreeTarget &node, const QString &file,
                                QString *message = nullptr);

enum class PasteOutcome {
    Done,
    Refused,   // the target takes no such branch: nothing written, copy still good
    Failed,    // the file or the database failed: nothing written
};
struct PasteResult {
    PasteOutcome outcome = PasteOutcome::Done;
    QString message;       // the message to show (Refused, Failed)
    int rows = 0;          // rows pasted
    // The transfer file holds no branch copy any more (an item move
    // rewrote it, or it cannot be read): the copy is over.
    bool copyGone = false;
};

// The rows of a copy re-keyed for their place: under `target` (the root,
// a top or a middle work type), the copied node taking `newCode` on the new
// level and `newOrder`. Work-type rows take the letter of their new level as
// TAG unless they are ratio, sum or non-summed lines. The caller has checked
// that the kind fits the target.
std::vector<BoqRow> RekeyBranch(std::vector<BoqRow> rows, QChar kind, const TreeTarget &target, int newCode,
                                int newOrder);

// Pastes the copy in `file` under `target`. `progress` receives the number
// of rows inserted so far. A database failure rolls the whole paste back
// and is thrown (db::Error) for the command's edge to tell.
PasteResult PasteBranch(db::Database &work, const TreeTarget &target, const QString &file,
                        const std::function<void(int)> &progress = {});

} // namespace boqtree

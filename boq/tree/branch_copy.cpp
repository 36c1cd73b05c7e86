/*
 * Copies a branch of the work-breakdown tree to a transfer file and pastes it elsewhere with new
 * codes. CopyBranch reads the branch's rows, derives a one-letter kind from the node's shape and
 * writes both to the file. PasteBranch reads them back, checks that the kind fits the target, and
 * picks the next free code and order. It passes the rows through RekeyBranch, which touches no
 * database, then inserts them and rolls the sums up in a single transaction.
 */
#include "branch_copy.h"

#include "document_file.h"
#include "row_columns.h"
#include "row_move.h"
#include "work_rows.h"
#include "work_tree.h"

namespace boqtree {

bool IsCopyKind(QChar kind) { return kind == u'A' || kind == u'B' || kind == u'C' || kind == u'F'; }

QString BranchTransferPath() { return sheet::RowMover::TransferFilePath(); }

std::optional<QChar> CopyBranch(db::Database &work, const TreeTarget &node, const QString &file, QString *message)
{
    if (node.isRoot()) return std::nullopt;
    std::vector<BoqRow> rows;
    QChar kind;
    boq::InTransaction(work, [&](db::Transaction &tr) {
        std::vector<rollup::detail::ColumnRef> columns;
        for (std::string_view n : kBoqColumns) columns.push_back(rollup::detail::ColumnOf(n));
        for (auto &k : rollup::detail::ReadRows<BoqRow>(work, tr, QStringLiteral("NDTAIL"), columns, BranchWhere(node),
                                                       BranchParams(node), QStringLiteral("ODRF")))
            rows.push_back(std::move(k.row));
        // The order of the tests matters: a work type without sub-levels is 'F' at any level, so
        // it must be caught before the level is looked at. The count of small work types then
        // separates 'A' from 'B' for a top node.
        if (node.isLeaf())
            kind = u'F';
        else if (node.level == 1)
            kind = u'C';
        else
            kind = boq::ScalarInt(work, tr, QStringLiteral("SELECT COUNT(*) FROM NDTAIL WHERE ABFS = 'F' AND ACODE = ?"),
                                  {node.acode}) > 0
                       ? u'A'
                       : u'B';
    });
    // The file is written after the reading transaction has ended, and the kind is returned only
    // if the write succeeded.
    const boqfile::FileResult written = boqfile::writeBoqTransfer(file, rows, QString(kind));
    if (!written) {
        if (message) *message = written.message;
        return std::nullopt;
    }
    return kind;
}

// Shifts the codes and the ABFS letter of each row by the same number of levels. For example, a
// middle branch (1,2,0) of kind 'C' pasted at the root with newCode 5 becomes (5,0,0) with letter
// 'A', and its small work type (1,2,3) becomes (5,3,0) with letter 'B'. Items follow the codes but
// keep their own ABFS.
std::vector<BoqRow> RekeyBranch(std::vector<BoqRow> rows, QChar kind, const TreeTarget &target, int newCode,
                                int newOrder)
{
    const QString copiedLevel = kind == u'C' ? QStringLiteral("B") : QStringLiteral("A");
    auto isWorkType = [](const QString &abfs) { return abfs == u"A" || abfs == u"B" || abfs == u"F"; };
    auto up = [](const QString &abfs) { return abfs == u"B" ? QStringLiteral("A") : abfs == u"F" ? QStringLiteral("B") : abfs; };
    auto down = [](const QString &abfs) { return abfs == u"A" ? QStringLiteral("B") : abfs == u"B" ? QStringLiteral("F") : abfs; };
    bool nodeDone = false;
    for (BoqRow &r : rows) {
        const QString abfs = r.ABFS.trimmed();
        // The copied node is the first row with the letter of its level; a kind 'F' copy can come
        // from any level, so any work-type letter matches. Just this row takes newOrder, and the
        // others keep their ODRF.
        const bool node = !nodeDone && (kind == u'F' ? isWorkType(abfs) : abfs == copiedLevel);
        nodeDone = nodeDone || node;
        QString newAbfs = abfs;
        if (target.isRoot()) {
            r.ACODE = newCode;
            if (kind == u'C') {
                // BCODE must take the old SCODE before the next line clears it.
                r.BCODE = node ? 0 : r.SCODE;
                r.SCODE = 0;
                newAbfs = up(abfs);
            } else if (kind == u'F') {
                r.BCODE = r.SCODE = 0;
                if (isWorkType(abfs)) newAbfs = QStringLiteral("A");
            }
        } else if (target.level == 0) {
            // The old BCODE is saved because it is overwritten below and becomes SCODE when a top
            // branch moves down: with target 1 and newCode 3, the middle row (4,2,0) becomes
            // (1,3,2) with letter 'F'.
            const int oldB = r.BCODE;
            r.ACODE = target.acode;
            r.BCODE = newCode;
            if (kind == u'B') {
                r.SCODE = node ? 0 : oldB;
                newAbfs = down(abfs);
            } else if (kind == u'F') {
                r.SCODE = 0;
                if (isWorkType(abfs)) newAbfs = QStringLiteral("B");
            }
        } else {
            r.ACODE = target.acode;
            r.BCODE = target.bcode;
            r.SCODE = newCode;
            if (isWorkType(abfs)) newAbfs = QStringLiteral("F");
        }
        r.ABFS = newAbfs;
        const QString tag = r.TAG.trimmed();
        // Work-type rows tagged E, R or T keep that tag; the other work-type rows take their new
        // level's letter.
        if (isWorkType(newAbfs) && tag != u"E" && tag != u"R" && tag != u"T") r.TAG = newAbfs;
        if (node) r.ODRF = newOrder;
        r.MVE = QStringLiteral("F");
    }
    return rows;
}

PasteResult PasteBranch(db::Database &work, const TreeTarget &target, const QString &file,
                        const std::function<void(int)> &progress)
{
    auto refused = [](const char16_t *text) { return PasteResult{PasteOutcome::Refused, QString::fromUtf16(text), 0}; };
    if (!target.isRoot() && (target.isLeaf() || target.level >= 2)) return refused(kNoPasteUnderLeaf);
    std::vector<BoqRow> rows;
    std::vector<QString> slots;
    const boqfile::FileResult read = boqfile::readBoqTransfer(file, rows, &slots);
    if (!read) return {PasteOutcome::Failed, read.message, 0, true};
    // The item moves of the sheets write the same file with rows of their
    // own; only a whole branch copy, one kind throughout, is pasted.
    const QChar kind = slots.empty() || slots.front().isEmpty() ? QChar() : slots.front().front();
    // An empty file leaves a null kind, which IsCopyKind rejects. One slot that differs from the
    // first is enough to refuse the file.
    bool whole = IsCopyKind(kind);
    for (const QString &s : slots) whole = whole && s == QString(kind);
    if (!whole) {
        PasteResult gone = refused(kNoBranchCopy);
        gone.copyGone = true;
        return gone;
    }
    // A kind 'A' branch already fills three levels, so one level down its small work types would
    // have no place. Kind 'B' still fits, since its middle rows become small ones.
    if (target.level == 0 && kind == u'A') return refused(kNoPasteUnderTop);
    if (target.level == 1 && kind != u'F') return refused(kNoPasteUnderMiddle);

    PasteResult result;
    boq::InTransaction(work, [&](db::Transaction &tr) {
        // The siblings under the target decide both numbers: column is the code that varies among
        // them, and where with p selects them.
        const QString column = target.isRoot() ? QStringLiteral("ACODE") : target.level == 0 ? QStringLiteral("BCODE") : QStringLiteral("SCODE");
        const QString where = target.isRoot()    ? QStringLiteral("ABFS = 'A'")
                              : target.level == 0 ? QStringLiteral("ABFS = 'B' AND ACODE = ?")
                                                  : QStringLiteral("ABFS = 'F' AND ACODE = ? AND BCODE = ?");
        QVariantList p;
        if (!target.isRoot()) p << target.acode;
        if (target.level == 1) p << target.bcode;
        // The new code follows the highest sibling and gaps are not filled: codes 1, 2 and 5 give
        // 6.
        const int code = int(boq::ScalarInt(work, tr, QStringLiteral("SELECT MAX(%1) FROM NDTAIL WHERE %2").arg(column, where), p)) + 1;
        const int order = int(boq::ScalarInt(work, tr, QStringLiteral("SELECT MAX(ODRF) FROM NDTAIL WHERE ") + where, p)) + 1;
        // Tested before the first insert, so the return leaves the table unchanged. With sibling
        // 99 the code would be 100, which no longer fits two digits. copyGone stays false, so the
        // copy can go to another target.
        if (code > kMaxTreeCode) {
            result = {PasteOutcome::Refused, QString::fromUtf16(kCodeTooLarge), 0};
            return;
        }
        int done = 0;
        for (const BoqRow &row : RekeyBranch(std::move(rows), kind, target, code, order)) {
            boq::InsertRow(work, tr, boq::DocTable::Boq, row);
            if (progress) progress(++done);
        }
        result.rows = done;
        // The work types above the pasted branch take its sums.
        boq::RollUpToTop(work, tr, ListUnder(target));
    });
    return result;
}

} // namespace boqtree

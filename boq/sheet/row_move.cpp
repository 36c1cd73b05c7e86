/*
 * Moves marked rows of one item list to another place in that list by way of a file. MVE='T' marks
 * a row; cut() writes the marked rows to the transfer file, deletes them from the table and keeps
 * a copy with their old positions in memory. place() reads the rows back from the file, while
 * putBack() works from the copy in memory. These three change m_cut, m_cutRanks and m_mode only
 * after inOneUnit reports a commit, so a failed step leaves the mover's state as it was and can be
 * tried again.
 */
#include "row_move.h"

#include "document_file.h"
#include "failure_report.h"
#include "firebird.h"
#include "program_folder.h"
#include "program_values.h"
#include "user_message.h"
#include "work_database.h"

#include <QDir>
#include <QFileInfo>

#include <functional>

namespace sheet {

namespace {

// Runs `step` in one transaction of the shared work connection; a database
// error rolls it back and is shown with `failure`.
bool inOneUnit(const QString &failure, const std::function<void(db::Database &, db::Transaction &)> &step)
{
    WorkConnection *w = WorkConnection::shared();
    bool committed = false;
    const bool ran = RunReportedUnder(failure, [&] {
        // Thrown inside the callback so that a missing connection reaches the user by the same
        // report as a database error.
        if (!w) throw db::Error(QStringLiteral("작업 데이터베이스가 연결되어 있지 않습니다."));
        WorkUnit unit;
        w->transaction().ensureStarted();
        step(w->database(), w->transaction());
        // The callback returns nothing, so the commit's result leaves through this flag; callers
        // get true only when nothing was thrown and the commit succeeded.
        committed = unit.commit();
    });
    return ran && committed;
}

// Finds the row by its record key and not by its order number, so a renumbering still hits the
// right row while two rows briefly share an ODRF.
void setOrder(db::Database &work, db::Transaction &tr, Page page, const QByteArray &key, int odrf)
{
    work.executeImmediate(tr, QStringLiteral("update %1 set ODRF=? where RDB$DB_KEY=?").arg(boq::TableName(page)),
                          {odrf, key});
}

} // namespace

RowMover::RowMover(Page page, boq::SheetScope list) : m_page(page), m_list(list) {}

RowMover::~RowMover()
{
    // Only cut rows are missing from the table and have to be restored here; marks left from
    // Marking are cleared by close(), not by the destructor.
    if (m_mode != Waiting) return;
    try {
        putBack();
    } catch (...) {
        // Nothing may leave a destructor; the rows are still in the transfer file.
    }
}

QString RowMover::TransferFilePath()
{
    // The leading :: picks the free function; without it this member would call itself without
    // end.
    return ::TransferFilePath();
}

bool RowMover::toggleMoveMode()
{
    switch (m_mode) {
    case Normal: {
        bool rows = false;
        const bool read = RunReported([&] {
            const QString count =
                QStringLiteral("select count(*) from %1 where %2").arg(boq::TableName(m_page), m_list.where());
            rows = RunSql(false, count, m_list.params()).toInt(0) != 0;
        });
        if (!read || !rows) return false;   // unreadable, or an empty sheet
        InsertMode = false;
        m_mode = Marking;
        return true;
    }
    case Marking:
        if (!clearMarks()) return false;
        m_mode = Normal;
        return true;
    case Waiting:
        return putBack();
    }
    return false;
}

bool RowMover::toggleMark(int odrf)
{
    if (m_mode != Marking) return false;
    return inOneUnit(QStringLiteral("표시를 바꾸지 못했습니다."), [&](db::Database &work, db::Transaction &tr) {
        // The database flips the mark itself, so its present value need not be read first. Any
        // value other than 'F', even null, becomes 'F'.
        work.executeImmediate(
            tr,
            QStringLiteral("update %1 set MVE=case when MVE='F' then 'T' else 'F' end where %2 and ODRF=?")
                .arg(boq::TableName(m_page), m_list.where()),
            m_list.params() + QVariantList{odrf});
    });
}

bool RowMover::clearMarks()
{
    return inOneUnit(QStringLiteral("표시를 지우지 못했습니다."), [&](db::Database &work, db::Transaction &tr) {
        // Uses whereAllKinds() where toggleMark() uses where(): the same filter reaches the
        // head-count rows in the premium-rate code, so no row of the list keeps a mark.
        work.executeImmediate(tr,
                              QStringLiteral("update %1 set MVE='F' where %2")
                                  .arg(boq::TableName(m_page), m_list.whereAllKinds()),
                              m_list.params());
    });
}

bool RowMover::cut()
{
    if (m_mode != Marking) return false;
    WorkConnection *w = WorkConnection::shared();
    std::vector<StoredRow> all;
    if (!RunReportedUnder(QStringLiteral("자료를 읽지 못했습니다."), [&] {
            if (!w) throw db::Error(QStringLiteral("작업 데이터베이스가 연결되어 있지 않습니다."));
            all = readRows(w->database(), w->transaction(), m_page, m_list.where(), m_list.params(),
                           QStringLiteral("ODRF"));
        }))
        return false;

    std::vector<ChangeRow> marked;
    std::vector<int> ranks;
    // A rank is the row's position in the sorted list, not its ODRF. With orders 1, 2, 5 and the
    // last row marked, the rank is 3, which is the position putBack() counts in.
    for (size_t i = 0; i < all.size(); ++i) {
        if (all[i].row.MVE != u"T") continue;
        marked.push_back(all[i].row);
        ranks.push_back(int(i) + 1);
    }

    // The file first: the rows leave the list only once they are safe in it.
    QDir().mkpath(QFileInfo(TransferFilePath()).absolutePath());
    boqfile::FileResult written;
    // Building the BOQ vector from this range copies only the BoqRow part of each ChangeRow.
    if (m_page == Page::Boq) written = boqfile::writeBoqTransfer(TransferFilePath(), {marked.begin(), marked.end()});
    else written = boqfile::writeChangeTransfer(TransferFilePath(), marked);
    if (!written) {
        UserMessage(MsgKind::Warning, written.message);
        return false;
    }

    const bool done = inOneUnit(QStringLiteral("자료를 잘라내지 못했습니다."), [&](db::Database &work,
                                                                               db::Transaction &tr) {
        const QString del = QStringLiteral("delete from %1 where RDB$DB_KEY=?").arg(boq::TableName(m_page));
        int order = 0;
        // Rows that stay are numbered 1..n in their old sequence, which closes the gaps. Of four
        // rows with the second marked, the others get 1, 2 and 3.
        for (const StoredRow &r : all) {
            if (r.row.MVE == u"T") work.executeImmediate(tr, del, {r.key});
            else setOrder(work, tr, m_page, r.key, ++order);
        }
    });
    if (!done) return false;
    // Kept only after the commit: if the delete failed, the rows would still be in the table and a
    // later putBack() would insert them twice.
    m_cut = std::move(marked);
    m_cutRanks = std::move(ranks);
    m_mode = Waiting;
    return true;
}

std::optional<int> RowMover::place(int currentOdrf)
{
    if (m_mode != Waiting) return std::nullopt;
    std::vector<ChangeRow> rows;
    // A cut with no marked rows also leads to Waiting. The file is then not read, nothing is
    // shifted or inserted, and the result is 0.
    if (!m_cut.empty()) {
        const docrec::DocumentTexts texts(BoqDocument());
        if (m_page == Page::Boq) {
            boqfile::BoqDocumentFile file;
            if (boqfile::FileResult r = file.load(TransferFilePath()); !r) {
                UserMessage(MsgKind::Warning, r.message);
                return std::nullopt;
            }
            for (const BoqRow &b : file.rows()) {
                // The BOQ file yields plain BoqRow values, but InsertRow is given a ChangeRow on
                // both pages, so the fields beyond the base part keep their defaults.
                ChangeRow c;
                static_cast<BoqRow &>(c) = b;
                rows.push_back(c);
            }
        } else {
            boqfile::ChangeDocumentFile file;
            if (boqfile::FileResult r = file.load(TransferFilePath()); !r) {
                UserMessage(MsgKind::Warning, r.message);
                return std::nullopt;
            }
            rows = file.rows();
        }
    }

    int last = 0;
    const bool done = inOneUnit(QStringLiteral("자료를 이동하지 못했습니다."), [&](db::Database &work,
                                                                              db::Transaction &tr) {
        int c;
        if (currentOdrf > 0) {
            // c is the order after which the rows go in. With currentOdrf 3 and two cut rows, c is
            // 2, the old rows 3 and 4 move to 5 and 6, the cut rows take 3 and 4, and 4 is
            // returned.
            c = currentOdrf - 1;
        } else {
            db::Statement st(work, tr,
                             QStringLiteral("select max(ODRF) from %1 where %2")
                                 .arg(boq::TableName(m_page), m_list.where()));
            db::Cursor cur = st.open(tr, m_list.params());
            c = cur.next() ? cur.toInt(0) : 0;
        }
        // The gap must be opened before the inserts, or the new rows would be shifted along with
        // the old ones. The parameters follow the order of the placeholders: the count, the list's
        // own, then c.
        work.executeImmediate(tr,
                              QStringLiteral("update %1 set ODRF=ODRF+? where %2 and ODRF>?")
                                  .arg(boq::TableName(m_page), m_list.where()),
                              QVariantList{int(rows.size())} + m_list.params() + QVariantList{c});
        for (ChangeRow &r : rows) {
            r.MVE = QStringLiteral("F");
            r.ODRF = ++c;
            boq::InsertRow(work, tr, m_page, r);
        }
        last = rows.empty() ? 0 : c;
    });
    if (!done) return std::nullopt;
    m_cut.clear();
    m_cutRanks.clear();
    m_mode = Normal;
    return last;
}

bool RowMover::putBack()
{
    const bool done = inOneUnit(QStringLiteral("잘라낸 자료를 되돌리지 못했습니다."), [&](db::Database &work,
                                                                                      db::Transaction &tr) {
        const auto remaining =
            readRows(work, tr, m_page, m_list.where(), m_list.params(), QStringLiteral("ODRF"));
        // Merge by the places the cut rows had: position p takes the next cut
        // row when one stood there, the next remaining row otherwise.
        size_t nextCut = 0, nextKept = 0;
        // Example: B and D cut from A B C D E leave ranks 2 and 4 and the remaining rows A C E.
        // Positions 1 to 5 then take A, B, C, D, E.
        const int total = int(remaining.size() + m_cut.size());
        for (int p = 1; p <= total; ++p) {
            // The second test matters when the list has become shorter since the cut: once the
            // remaining rows run out, the other cut rows follow directly, even before their old
            // rank, and the index below stays in range.
            if (nextCut < m_cut.size() && (m_cutRanks[nextCut] == p || nextKept == remaining.size())) {
                ChangeRow r = m_cut[nextCut++];
                r.MVE = QStringLiteral("F");
                r.ODRF = p;
                boq::InsertRow(work, tr, m_page, r);
            } else {
                setOrder(work, tr, m_page, remaining[nextKept++].key, p);
            }
        }
        work.executeImmediate(tr,
                              QStringLiteral("update %1 set MVE='F' where %2")
                                  .arg(boq::TableName(m_page), m_list.whereAllKinds()),
                              m_list.params());
    });
    if (!done) return false;
    m_cut.clear();
    m_cutRanks.clear();
    m_mode = Normal;
    return true;
}

bool RowMover::close()
{
    switch (m_mode) {
    case Normal: return true;
    // In this mode toggleMoveMode() clears the marks and returns to Normal; if that fails, the
    // mode stays and the caller gets false.
    case Marking: return toggleMoveMode();
    case Waiting: return putBack();
    }
    return false;
}

} // namespace sheet

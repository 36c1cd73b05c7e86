/*
 * Moves lines of one breakdown by rewriting their NDTAIL rows, with ODRF as the line order and MVE
 * as the mark. A cut collects the marked rows, writes them to the file, then deletes them and
 * closes the gaps; a paste shifts the later lines and inserts the file's rows. Putting back needs
 * no file: it merges the rows held in CutLines with those still stored. Changes to the table run
 * inside RunWorkChange callbacks, and a false result from it becomes the function's own failure
 * result.
 */
#include "line_transfer.h"

#include "document_file.h"
#include "program_folder.h"
#include "row_columns.h"
#include "user_message.h"
#include "work_database.h"
#include "workbench_store.h"


#include <vector>

namespace workbench {

namespace detail {

using namespace rollup::detail;

// The three codes must be bound first, in KeyParams order. Further conditions are appended as
// plain text, so each has to begin with " AND ".
const QString kLinesWhere = QStringLiteral("ABFS = 'X' AND ICD1 = ? AND ICD2 = ? AND ICD3 = ?");

QVariantList KeyParams(const BreakdownKey &k) { return {k.icd1, k.icd2, k.icd3}; }

std::vector<ColumnRef> AllLineColumns()
{
    std::vector<ColumnRef> out;
    for (std::string_view n : kBoqColumns) out.push_back(ColumnOf(n));
    return out;
}

std::vector<Keyed<BoqRow>> ReadLines(const BreakdownKey &key, const QString &extraWhere,
                                     const std::vector<ColumnRef> &columns)
{
    WorkConnection *w = WorkConnection::shared();
    // Throws instead of returning an empty list, so a lost connection can't pass for a breakdown
    // without lines.
    if (!w || !w->connected()) throw db::Error(QStringLiteral("The work database is not connected"));
    w->transaction().ensureStarted();
    return ReadRows<BoqRow>(w->database(), w->transaction(), QStringLiteral("NDTAIL"), columns,
                            kLinesWhere + extraWhere, KeyParams(key), QStringLiteral("ODRF"));
}

} // namespace detail

namespace {

using namespace rollup::detail;
using namespace detail;

// In the work transaction: ODRF 1..n in the present order.
void Renumber(const BreakdownKey &key)
{
    // The pointer needs no test of its own: ReadLines throws on a missing connection before it is
    // used below.
    WorkConnection *w = WorkConnection::shared();
    auto lines = ReadLines(key, {}, {ColumnOf("ODRF")});
    RowWriter<BoqRow> writer(w->database(), w->transaction(), QStringLiteral("NDTAIL"), {ColumnOf("ODRF")});
    int order = 0;
    // The lines arrive sorted by ODRF, so orders 1, 4, 5 become 1, 2, 3 and the sequence is kept.
    for (auto &line : lines) {
        const BoqRow before = line.row;
        line.row.ODRF = ++order;
        writer.write(line, before);
    }
}

} // namespace

QString LineTransferPath() { return TransferFilePath(); }

std::optional<int> CutMarkedLines(const BreakdownKey &key, const QString &path, CutLines *cut)
{
    std::vector<BoqRow> marked;
    std::vector<int> places;
    if (!RunWorkRead([&] {
            int place = 0;
            for (auto &line : ReadLines(key)) {
                // Counts marked and unmarked lines alike, so a place is a position and not the
                // stored ODRF. With A, B, C, D and marks on B and D, the places are 2 and 4.
                ++place;
                if (line.row.MVE.trimmed() != u"T") continue;
                marked.push_back(line.row);
                places.push_back(place);
            }
        }))
        return std::nullopt;
    // An empty selection does not stop here: the file is written with no records and the result is
    // 0, which differs from the empty optional of a failure.
    if (const boqfile::FileResult written = boqfile::writeBoqTransfer(path, marked); !written) {
        UserMessage(MsgKind::Warning, written.message);
        return std::nullopt;
    }
    const bool removed = RunWorkChange([&] {
        RunSql(true, QStringLiteral("DELETE FROM NDTAIL WHERE ") + kLinesWhere + QStringLiteral(" AND MVE = 'T'"),
               KeyParams(key));
        Renumber(key);
    });
    if (!removed) return std::nullopt;
    // Filled only once the deletion has succeeded, so after a failure the caller's earlier
    // contents stand.
    if (cut) *cut = {marked, places};
    return int(marked.size());
}

bool PutBackLines(const BreakdownKey &key, const CutLines &cut)
{
    return RunWorkChange([&] {
        WorkConnection *w = WorkConnection::shared();
        auto kept = ReadLines(key, {}, {ColumnOf("ODRF")});
        RowWriter<BoqRow> writer(w->database(), w->transaction(), QStringLiteral("NDTAIL"), {ColumnOf("ODRF")});
        // Place p takes the next cut line when one stood there, the next
        // kept line otherwise.
        size_t nextCut = 0, nextKept = 0;
        const int total = int(kept.size() + cut.lines.size());
        for (int p = 1; p <= total; ++p) {
            // Relies on places being ascending and parallel to lines. Kept A, C and cut B, D with
            // places 2, 4 give A, B, C, D. When the kept lines run out, the remaining cut lines
            // follow at once whatever their place, so none is dropped and the kept list is not
            // overrun.
            if (nextCut < cut.lines.size() && (cut.places[nextCut] == p || nextKept == kept.size())) {
                BoqRow line = cut.lines[nextCut++];
                line.MVE = QStringLiteral("F");
                line.ODRF = p;
                InsertBoqRow(line);
            } else {
                auto &line = kept[nextKept++];
                const BoqRow before = line.row;
                line.row.ODRF = p;
                writer.write(line, before);
            }
        }
        RunSql(true, QStringLiteral("UPDATE NDTAIL SET MVE = 'F' WHERE ") + kLinesWhere, KeyParams(key));
    });
}

std::optional<int> PasteLines(const BreakdownKey &key, int beforeOrder, const QString &path)
{
    std::vector<BoqRow> lines;
    if (const boqfile::FileResult read = boqfile::readBoqTransfer(path, lines); !read) {
        UserMessage(MsgKind::Warning, read.message);
        return std::nullopt;
    }
    const bool pasted = RunWorkChange([&] {
        // The parameters follow the question marks in the statement: the shift, the three codes,
        // then the order limit.
        QVariantList params{int(lines.size())};
        params << KeyParams(key) << beforeOrder;
        // The shift has to precede the inserts, or the new lines would be moved as well. Pasting
        // two lines before order 3 turns 3, 4 into 5, 6, and the new ones take 3 and 4.
        RunSql(true, QStringLiteral("UPDATE NDTAIL SET ODRF = ODRF + ? WHERE ") + kLinesWhere +
                         QStringLiteral(" AND ODRF >= ?"),
               params);
        int order = beforeOrder;
        for (BoqRow line : lines) {
            // A paste always lands in the breakdown shown, whatever breakdown
            // the file's lines were cut from.
            line.ICD1 = key.icd1;
            line.ICD2 = key.icd2;
            line.ICD3 = key.icd3;
            line.MVE = QStringLiteral("F");
            line.ODRF = order++;
            InsertBoqRow(line);
        }
    });
    if (!pasted) return std::nullopt;
    // The transfer file is left as it was, so another paste inserts the same lines again.
    return int(lines.size());
}

bool ClearLineMarks(const BreakdownKey &key)
{
    return RunWorkChange([&] {
        RunSql(true, QStringLiteral("UPDATE NDTAIL SET MVE = 'F' WHERE ") + kLinesWhere, KeyParams(key));
    });
}

bool RenumberLines(const BreakdownKey &key)
{
    return RunWorkChange([&] { Renumber(key); });
}

} // namespace workbench

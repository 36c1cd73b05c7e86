/*
 * Keeps unsaved edits of labour rows as an ordered list in memory and lays them over what the base
 * tables hold. Loading reads the stored rows, replays the list on them, then sorts and adds trade
 * names and day rates. The edit functions only append to the list. Writing replays the same list
 * as SQL in the same order, so order matters: a later change may name the quantity an earlier one
 * set. The buffer functions turn rows into bytes and back, and pasted rows join the list as
 * additions.
 */
#include "labour_quantity.h"

#include "base_database.h"
#include "base_edit.h"
#include "decimal.h"
#include "list_place.h"
#include "program_folder.h"
#include "row_rules.h"
#include "user_message.h"

#include <QFile>
#include <QHash>
#include <QtEndian>

#include <algorithm>

namespace pricing {

Money LabourQtyRow::amount() const
{
    // The quantity enters scaled by 10^8 and the rate as its four-decimal raw value, so dividing
    // by 10^8 leaves a raw amount. For 0.15 x 200000 that is 15000000 x 2000000000 / 10^8 =
    // 300000000, or 30000.0000.
    const Money::Wide cost = row_rules::exactQuantity(ino) * dayRate.raw();
    return Money::fromRaw(int64_t(decimal::divideRounded(cost, 100000000, Money::Rounding::HalfEven)));
}

namespace {

// A change the user made, not yet written. Rows are told apart by their
// content: two rows of the same trade and quantity are interchangeable.
struct PendingChange {
    enum Kind { Add, Set, Delete } kind;
    SpecKey spec;
    int lcode = 0;
    double ino = 0;   // the quantity the row has (Add: the new row's)
    double to = 0;    // Set: the quantity it takes
};

std::vector<PendingChange> &pendingChanges()
{
    // One list serves the whole program and mixes all specifications, which is why the readers
    // below filter by key.
    static std::vector<PendingChange> changes;
    return changes;
}

bool sameSpec(const SpecKey &a, const SpecKey &b) { return a.p1 == b.p1 && a.p2 == b.p2 && a.p3 == b.p3; }

} // namespace

QVector<LabourQtyRow> LoadLabourQuantities(const SpecKey &spec)
{
    QHash<int, std::pair<QString, Money>> trades;
    QVector<LabourQtyRow> out;
    ReadBase([&](db::Query &q) {
        // Both containers start empty inside the lambda, so running it again cannot double the
        // rows.
        trades.clear();
        out.clear();
        q.setSql(QStringLiteral("SELECT S.PCODE3, S.PSTAN, C.LCOST FROM PSTAN S "
                                "LEFT JOIN PCOSTA C ON C.PCODE1 = S.PCODE1 AND C.PCODE2 = S.PCODE2 AND C.PCODE3 = S.PCODE3 "
                                "WHERE S.PCODE1 = 0 AND S.PCODE2 = 1 AND S.TAG = 'T'"));
        for (q.open(); !q.eof(); q.next()) trades.insert(q.toInt(0), {q.text(1), Money::fromDouble(q.toDouble(2))});
        q.close();
        q.setSql(QStringLiteral("SELECT LCODE, INO FROM PNOMU WHERE PCODE1 = ? AND PCODE2 = ? AND PCODE3 = ? ORDER BY LCODE"));
        for (q.open({spec.p1, spec.p2, spec.p3}); !q.eof(); q.next()) {
            LabourQtyRow r;
            r.lcode = q.toInt(0);
            r.ino = q.toDouble(1);
            out.push_back(r);
        }
    });

    // Quantities are compared exactly as doubles; this works because a change stores the very
    // value its row was loaded with.
    auto find = [&out](int lcode, double ino) {
        return std::find_if(out.begin(), out.end(), [&](const LabourQtyRow &r) { return r.lcode == lcode && r.ino == ino; });
    };
    // Replay follows entry order: an Add of 0 followed by a Set from 0 to 1.5 ends as one row of
    // 1.5. A Set or Delete whose row is no longer found is passed over.
    for (const PendingChange &p : pendingChanges()) {
        if (!sameSpec(p.spec, spec)) continue;
        if (p.kind == PendingChange::Add) {
            LabourQtyRow r;
            r.lcode = p.lcode;
            r.ino = p.ino;
            out.push_back(r);
        } else if (const auto it = find(p.lcode, p.ino); it != out.end()) {
            if (p.kind == PendingChange::Set) it->ino = p.to;
            else out.erase(it);
        }
    }
    // Being stable, the sort keeps rows of one trade in the order they had, with added ones after
    // the stored ones.
    std::stable_sort(out.begin(), out.end(), [](const LabourQtyRow &a, const LabourQtyRow &b) { return a.lcode < b.lcode; });
    for (LabourQtyRow &r : out) {
        // A trade code without an entry gives an empty name and a default rate; the row itself
        // stays in the list.
        const auto t = trades.value(r.lcode);
        r.trade = t.first;
        r.dayRate = t.second;
    }
    return out;
}

void AddLabourQuantity(const SpecKey &spec, int lcode, double ino)
{
    pendingChanges().push_back({PendingChange::Add, spec, lcode, ino, 0});
}

void SetLabourQuantity(const SpecKey &spec, const LabourQtyRow &row, double ino)
{
    if (row.ino == ino) return;
    pendingChanges().push_back({PendingChange::Set, spec, row.lcode, row.ino, ino});
}

void DeleteLabourQuantity(const SpecKey &spec, const LabourQtyRow &row)
{
    pendingChanges().push_back({PendingChange::Delete, spec, row.lcode, row.ino, 0});
}

// The changes stay queued after this, so a transaction that is rolled back can be tried again.
// After a commit the caller has to drop them, or the next save would write them twice.
void WritePendingLabourQuantities(db::Query &q)
{
    // ROWS 1 limits the statement to one of several identical rows, matching the single row the
    // replay in LoadLabourQuantities touches.
    const QString match = QStringLiteral(" WHERE PCODE1 = ? AND PCODE2 = ? AND PCODE3 = ? AND LCODE = ? AND INO = ? ROWS 1");
    for (const PendingChange &p : pendingChanges()) {
        const QVariantList row{p.spec.p1, p.spec.p2, p.spec.p3, p.lcode, p.ino};
        switch (p.kind) {
        case PendingChange::Add:
            q.setSql(QStringLiteral("INSERT INTO PNOMU (PCODE1, PCODE2, PCODE3, LCODE, INO, TAG) VALUES (?, ?, ?, ?, ?, 'T')"));
            q.execute(row);
            break;
        case PendingChange::Set:
            q.setSql(QStringLiteral("UPDATE PNOMU SET INO = ?") + match);
            // The new quantity goes in front because the SET placeholder comes before those of the
            // condition.
            q.execute(QVariantList{p.to} + row);
            break;
        case PendingChange::Delete:
            q.setSql(QStringLiteral("DELETE FROM PNOMU") + match);
            q.execute(row);
            break;
        }
    }
}

void DropPendingLabourQuantities() { pendingChanges().clear(); }

void DropPendingLabourQuantities(const SpecKey &spec)
{
    std::erase_if(pendingChanges(), [&spec](const PendingChange &p) { return sameSpec(p.spec, spec); });
}

bool HasPendingLabourQuantities(const SpecKey &spec)
{
    return std::any_of(pendingChanges().begin(), pendingChanges().end(),
                       [&spec](const PendingChange &p) { return sameSpec(p.spec, spec); });
}

void RenumberPendingLabourQuantities(int p1, int p2, const QHash<int, int> &codes)
{
    // Each change is looked up once by its old code, so a swap such as 5 to 6 and 6 to 5 comes out
    // right.
    for (PendingChange &p : pendingChanges())
        if (p.spec.p1 == p1 && p.spec.p2 == p2 && codes.contains(p.spec.p3)) p.spec.p3 = codes.value(p.spec.p3);
}

QString LabourBufferPath() { return DataPath(QStringLiteral("TmPeopl.Tmp")); }

QByteArray EncodeLabourBuffer(const QVector<LabourQtyRow> &rows)
{
    // The zero fill also covers bytes 4 to 7 of each record, which are not written below. A
    // quantity of 0.15 is stored as 1500 from byte 8.
    QByteArray out(rows.size() * 16, '\0');
    char *p = out.data();
    for (const LabourQtyRow &r : rows) {
        qToLittleEndian<qint32>(r.lcode, p);
        qToLittleEndian<qint64>(Money::fromDouble(r.ino).raw(), p + 8);
        p += 16;
    }
    return out;
}

QVector<LabourBufferRec> DecodeLabourBuffer(const QByteArray &bytes)
{
    QVector<LabourBufferRec> out;
    // The test needs a full record ahead: 40 bytes give two records and the last 8 are left.
    for (qsizetype at = 0; at + 16 <= bytes.size(); at += 16) {
        const char *p = bytes.constData() + at;
        out.push_back({qFromLittleEndian<qint32>(p), qFromLittleEndian<qint64>(p + 8)});
    }
    return out;
}

namespace {
void fileError(const QFile &f)
{
    qWarning("labour buffer: %s", qPrintable(f.errorString()));
    UserMessage(MsgKind::Warning, QStringLiteral("%1 파일을 처리할 수 없습니다.").arg(f.fileName()));
}
} // namespace

bool CopyLabourBuffer(const QVector<LabourQtyRow> &rows, const QString &path)
{
    QFile f(path);
    const QByteArray bytes = EncodeLabourBuffer(rows);
    // A short write counts as a failure, and the flush brings out errors of buffered data while
    // they can still be reported. The old contents are gone by then, since opening truncates the
    // file.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size() || !f.flush()) {
        fileError(f);
        return false;
    }
    return true;
}

std::optional<int> PasteLabourBuffer(const SpecKey &spec, const QString &path)
{
    QFile f(path);
    if (!f.exists()) return 0;
    if (!f.open(QIODevice::ReadOnly)) {
        fileError(f);
        return std::nullopt;
    }
    const QVector<LabourBufferRec> recs = DecodeLabourBuffer(f.readAll());
    int added = 0;
    for (const LabourBufferRec &r : recs) {
        // The stored integer is taken as a raw four-decimal value, so 1500 becomes 0.15 again.
        AddLabourQuantity(spec, r.lcode, Money::fromRaw(r.ino10000).toDouble());
        ++added;
    }
    return added;
}

} // namespace pricing

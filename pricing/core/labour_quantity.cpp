#include "labour_quantity.h"

#include "base_database.h"
#include "base_edit.h"
#include "decimal.h"
#include "list_place.h"
#include "program_folder.h"
#include "row_rules.h"
#include "user_message.h"

#include <QFile>
#include <QtEndian>

namespace pricing {

Money LabourQtyRow::amount() const
{
    const Money::Wide cost = row_rules::exactQuantity(ino) * dayRate.raw();
    return Money::fromRaw(int64_t(decimal::divideRounded(cost, 100000000, Money::Rounding::HalfEven)));
}

namespace {

db::Query &pendingQuery()
{
    db::Query &q = BaseQuery();
    q.transaction().ensureStarted();
    return q;
}

bool write(const QString &sql, const QVariantList &params)
{
    try {
        db::Query &q = pendingQuery();
        q.setSql(sql);
        q.execute(params);
        q.close();
        return true;
    } catch (const db::Error &e) {
        qWarning("standard labour: %s", qPrintable(e.message()));
        UserMessage(MsgKind::Warning, BaseFailText(BaseOp::Save), BaseFailCaption(BaseOp::Save));
        return false;
    }
}

} // namespace

QVector<LabourQtyRow> LoadLabourQuantities(const SpecKey &spec)
{
    db::Query &q = pendingQuery();
    q.setSql(QStringLiteral("SELECT N.RDB$DB_KEY, N.LCODE, N.INO, S.PSTAN, C.LCOST FROM PNOMU N "
                            "LEFT JOIN PSTAN S ON S.PCODE1 = 0 AND S.PCODE2 = 1 AND S.PCODE3 = N.LCODE AND S.TAG = 'T' "
                            "LEFT JOIN PCOSTA C ON C.PCODE1 = 0 AND C.PCODE2 = 1 AND C.PCODE3 = N.LCODE "
                            "WHERE N.PCODE1 = ? AND N.PCODE2 = ? AND N.PCODE3 = ? ORDER BY N.LCODE"));
    QVector<LabourQtyRow> out;
    for (q.open({spec.p1, spec.p2, spec.p3}); !q.eof(); q.next()) {
        LabourQtyRow r;
        r.key = q.value(0).toByteArray();
        r.lcode = q.toInt(1);
        r.ino = q.toDouble(2);
        r.trade = q.text(3);
        r.dayRate = Money::fromDouble(q.toDouble(4));
        out.push_back(r);
    }
    q.close();
    return out;
}

bool AddLabourQuantity(const SpecKey &spec, int lcode, double ino)
{
    return write(QStringLiteral("INSERT INTO PNOMU (LCODE, INO, PCODE1, PCODE2, PCODE3, TAG) VALUES (?, ?, ?, ?, ?, 'T')"),
                 {lcode, ino, spec.p1, spec.p2, spec.p3});
}

bool SetLabourQuantity(const QByteArray &key, double ino)
{
    return write(QStringLiteral("UPDATE PNOMU SET INO = ? WHERE RDB$DB_KEY = ?"), {ino, key});
}

bool DeleteLabourQuantity(const QByteArray &key)
{
    return write(QStringLiteral("DELETE FROM PNOMU WHERE RDB$DB_KEY = ?"), {key});
}

void DropPendingLabourQuantities()
{
    if (BaseConnection *c = BaseConnection::shared()) c->iTranstion().rollbackQuietly();
}

QString LabourBufferPath() { return ProgramPath(QStringLiteral("TmPeopl.Tmp")); }

QByteArray EncodeLabourBuffer(const QVector<LabourQtyRow> &rows)
{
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
        if (!AddLabourQuantity(spec, r.lcode, Money::fromRaw(r.ino10000).toDouble())) return std::nullopt;
        ++added;
    }
    return added;
}

} // namespace pricing

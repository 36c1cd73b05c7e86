#include "sheet_rows.h"

#include "firebird.h"

#include <QStringList>

namespace sheet {

QString tableName(Page page)
{
    return page == Page::Boq ? QStringLiteral("NDTAIL") : QStringLiteral("NCHNUS");
}

QString ListScope::where() const
{
    return QStringLiteral("ACODE=? and BCODE=? and SCODE=?");
}

QVariantList ListScope::params() const
{
    return {acode, bcode, scode};
}

namespace {

template <size_t N>
QStringList names(const std::array<std::string_view, N> &columns)
{
    QStringList out;
    for (const auto &c : columns) out << QString::fromLatin1(c.data(), qsizetype(c.size()));
    return out;
}

QStringList columnsOf(Page page)
{
    return page == Page::Boq ? names(kBoqColumns) : names(kChangeColumns);
}

// The members of a row by column name; one table serves reading and writing.
struct Member {
    enum Kind { Int, Real, Text } kind;
    int *i = nullptr;
    double *d = nullptr;
    QString *s = nullptr;
};

Member memberOf(ChangeRow &r, const QString &c)
{
    static const QStringList ratios = {"PRT", "LRT", "SRT"};
    if (c.size() == 4 && ratios.contains(c.left(3)) && c[3].isDigit()) {
        const size_t slot = size_t(c[3].digitValue() - 1);
        auto &arr = c.startsWith('P') ? r.PRT : c.startsWith('L') ? r.LRT : r.SRT;
        return {Member::Real, nullptr, &arr[slot], nullptr};
    }
    const std::pair<const char *, int *> ints[] = {
        {"ACODE", &r.ACODE}, {"BCODE", &r.BCODE}, {"SCODE", &r.SCODE}, {"NORT", &r.NORT},
        {"ICD1", &r.ICD1},   {"ICD2", &r.ICD2},   {"ICD3", &r.ICD3},   {"SUB", &r.SUB},
        {"ODRF", &r.ODRF}};
    for (const auto &[n, p] : ints)
        if (c == QLatin1String(n)) return {Member::Int, p, nullptr, nullptr};
    const std::pair<const char *, double *> reals[] = {
        {"INO", &r.INO},       {"PCST11", &r.PCST11}, {"PCST12", &r.PCST12}, {"LCST11", &r.LCST11},
        {"LCST12", &r.LCST12}, {"SCST11", &r.SCST11}, {"SCST12", &r.SCST12}, {"CSTTAL", &r.CSTTAL},
        {"CNO", &r.CNO},       {"PCTC11", &r.PCTC11}, {"PCTC12", &r.PCTC12}, {"LCTC11", &r.LCTC11},
        {"LCTC12", &r.LCTC12}, {"SCTC11", &r.SCTC11}, {"SCTC12", &r.SCTC12}, {"CTCTAL", &r.CTCTAL},
        {"PCSTA", &r.PCSTA},   {"PCSTB", &r.PCSTB},   {"PCSTC", &r.PCSTC},   {"RECV", &r.RECV},
        {"LRTE", &r.LRTE}};
    for (const auto &[n, p] : reals)
        if (c == QLatin1String(n)) return {Member::Real, nullptr, p, nullptr};
    const std::pair<const char *, QString *> texts[] = {
        {"NAME", &r.NAME},   {"STAN", &r.STAN},   {"UNIT", &r.UNIT}, {"ETC", &r.ETC},
        {"NOADD", &r.NOADD}, {"PAGEA", &r.PAGEA}, {"PAGEB", &r.PAGEB}, {"TAG", &r.TAG},
        {"ABFS", &r.ABFS},   {"MVE", &r.MVE}};
    for (const auto &[n, p] : texts)
        if (c == QLatin1String(n)) return {Member::Text, nullptr, nullptr, p};
    throw db::Error(QStringLiteral("unknown column ") + c);
}

} // namespace

QVariantList rowValues(Page page, const ChangeRow &row)
{
    ChangeRow copy = row;
    QVariantList out;
    for (const QString &c : columnsOf(page)) {
        const Member m = memberOf(copy, c);
        if (m.kind == Member::Int) out << *m.i;
        else if (m.kind == Member::Real) out << *m.d;
        else out << *m.s;
    }
    return out;
}

std::vector<StoredRow> readRows(db::Database &work, db::Transaction &tr, Page page,
                                const QString &where, const QVariantList &params, const QString &orderBy)
{
    tr.ensureStarted();
    const QStringList cols = columnsOf(page);
    QString sql = QStringLiteral("select RDB$DB_KEY, %1 from %2 where %3")
                      .arg(cols.join(QStringLiteral(", ")), tableName(page), where);
    if (!orderBy.isEmpty()) sql += QStringLiteral(" order by ") + orderBy;
    db::Statement st(work, tr, sql);
    db::Cursor cur = st.open(tr, params);
    std::vector<StoredRow> rows;
    while (cur.next()) {
        StoredRow r;
        r.key = cur.value(0).toByteArray();
        for (int i = 0; i < cols.size(); ++i) {
            const Member m = memberOf(r.row, cols[i]);
            if (m.kind == Member::Int) *m.i = cur.toInt(i + 1);
            else if (m.kind == Member::Real) *m.d = cur.toDouble(i + 1);
            else *m.s = cur.text(i + 1);
        }
        rows.push_back(std::move(r));
    }
    return rows;
}

void insertRow(db::Database &work, db::Transaction &tr, Page page, const ChangeRow &row)
{
    tr.ensureStarted();
    const QStringList cols = columnsOf(page);
    QStringList marks;
    for (qsizetype i = 0; i < cols.size(); ++i) marks << QStringLiteral("?");
    work.executeImmediate(tr,
                          QStringLiteral("insert into %1 (%2) values (%3)")
                              .arg(tableName(page), cols.join(QStringLiteral(", ")), marks.join(',')),
                          rowValues(page, row));
}

} // namespace sheet

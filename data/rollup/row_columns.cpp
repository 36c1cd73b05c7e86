/*
 * Maps column names to members of the row structs and uses that map to read and update Firebird
 * rows. ColumnOf resolves a name once into a ColumnRef, and Load and ValueOf then move values
 * through its member pointer without looking at the name again. ReadRows builds a SELECT from a
 * column list and keeps each row's RDB$DB_KEY, which RowWriter uses to find the row again in its
 * UPDATE. The order of the column list fixes both the result positions and the parameter
 * positions, so the two sides of each statement are built from the same list.
 */
#include "row_columns.h"

#include "money.h"
#include "money_text.h"
#include "row_headings.h"
#include "user_facing_error.h"

#include <stdexcept>

namespace rollup::detail {

// Searches the tables in turn for an exact, case-sensitive match and sets a single member pointer
// in the result. The other functions tell the column's type by which pointer is not null.
ColumnRef ColumnOf(std::string_view name)
{
    ColumnRef c;
    c.name = QString::fromLatin1(name.data(), qsizetype(name.size()));
    struct IntCol { std::string_view n; int BoqRow::*m; };
    struct DblCol { std::string_view n; double BoqRow::*m; };
    struct TxtCol { std::string_view n; QString BoqRow::*m; };
    struct ChgCol { std::string_view n; double ChangeRow::*m; };
    // A new column needs an entry in the table of its type. Until then its name ends in the
    // exception below.
    static const IntCol ints[] = {{"ACODE", &BoqRow::ACODE}, {"BCODE", &BoqRow::BCODE}, {"SCODE", &BoqRow::SCODE},
                                  {"NORT", &BoqRow::NORT},   {"ICD1", &BoqRow::ICD1},   {"ICD2", &BoqRow::ICD2},
                                  {"ICD3", &BoqRow::ICD3},   {"SUB", &BoqRow::SUB},     {"ODRF", &BoqRow::ODRF}};
    static const DblCol dbls[] = {{"INO", &BoqRow::INO},       {"PCST11", &BoqRow::PCST11}, {"PCST12", &BoqRow::PCST12},
                                  {"LCST11", &BoqRow::LCST11}, {"LCST12", &BoqRow::LCST12}, {"SCST11", &BoqRow::SCST11},
                                  {"SCST12", &BoqRow::SCST12}, {"CSTTAL", &BoqRow::CSTTAL}, {"PCSTA", &BoqRow::PCSTA},
                                  {"PCSTB", &BoqRow::PCSTB},   {"PCSTC", &BoqRow::PCSTC},   {"RECV", &BoqRow::RECV},
                                  {"LRTE", &BoqRow::LRTE}};
    static const TxtCol txts[] = {{"NAME", &BoqRow::NAME},   {"STAN", &BoqRow::STAN},   {"UNIT", &BoqRow::UNIT},
                                  {"ETC", &BoqRow::ETC},     {"NOADD", &BoqRow::NOADD}, {"PAGEA", &BoqRow::PAGEA},
                                  {"PAGEB", &BoqRow::PAGEB}, {"TAG", &BoqRow::TAG},     {"ABFS", &BoqRow::ABFS},
                                  {"MVE", &BoqRow::MVE}};
    static const ChgCol chgs[] = {{"CNO", &ChangeRow::CNO},       {"PCTC11", &ChangeRow::PCTC11},
                                  {"PCTC12", &ChangeRow::PCTC12}, {"LCTC11", &ChangeRow::LCTC11},
                                  {"LCTC12", &ChangeRow::LCTC12}, {"SCTC11", &ChangeRow::SCTC11},
                                  {"SCTC12", &ChangeRow::SCTC12}, {"CTCTAL", &ChangeRow::CTCTAL}};
    for (const auto &x : ints) if (x.n == name) { c.i = x.m; return c; }
    for (const auto &x : dbls) if (x.n == name) { c.d = x.m; return c; }
    for (const auto &x : txts) if (x.n == name) { c.s = x.m; return c; }
    for (const auto &x : chgs) if (x.n == name) { c.change = x.m; return c; }
    // PRT1, LRT1, SRT1 ... SRT4: the ratio slots.
    if (name.size() == 4 && name.substr(1, 2) == "RT" && name[3] >= '1' && name[3] <= '4') {
        // The stored slot counts from 0, whereas RatesOfSlot takes 1..4. "LRT3" gives the LRT
        // array with slot 2.
        c.slot = name[3] - '1';
        if (name[0] == 'P') c.rates = &BoqRow::PRT;
        if (name[0] == 'L') c.rates = &BoqRow::LRT;
        if (name[0] == 'S') c.rates = &BoqRow::SRT;
        // A name such as "XRT1" passes the pattern but sets no array, so it falls through to the
        // exception.
        if (c.rates) return c;
    }
    throw std::invalid_argument("no such column: " + std::string(name));
}

// Keeps the order of the names, and one unknown name throws for the whole list.
std::vector<ColumnRef> ColumnsOf(std::initializer_list<std::string_view> names)
{
    std::vector<ColumnRef> out;
    out.reserve(names.size());
    for (std::string_view n : names) out.push_back(ColumnOf(n));
    return out;
}

// An after-change column has none of these four pointers set, so asking a plain BoqRow for it
// throws.
QVariant ValueOf(const BoqRow &row, const ColumnRef &c)
{
    if (c.i) return row.*c.i;
    if (c.d) return row.*c.d;
    if (c.s) return row.*c.s;
    if (c.rates) return (row.*c.rates)[size_t(c.slot)];
    throw std::invalid_argument("not a BOQ column: " + c.name.toStdString());
}

QVariant ValueOf(const ChangeRow &row, const ColumnRef &c)
{
    if (c.change) return row.*c.change;
    // The cast selects the BoqRow overload. Without it this function would call itself without
    // end.
    return ValueOf(static_cast<const BoqRow &>(row), c);
}

// `column` is the position in the result set, not in the column list. As in ValueOf, an
// after-change column is refused for a plain BoqRow.
void Load(BoqRow &row, const ColumnRef &c, const db::Cursor &cursor, int column)
{
    if (c.i) row.*c.i = cursor.toInt(column);
    else if (c.d) row.*c.d = cursor.toDouble(column);
    else if (c.s) row.*c.s = cursor.text(column);
    else if (c.rates) (row.*c.rates)[size_t(c.slot)] = cursor.toDouble(column);
    else throw std::invalid_argument("not a BOQ column: " + c.name.toStdString());
}

void Load(ChangeRow &row, const ColumnRef &c, const db::Cursor &cursor, int column)
{
    // The after-change pointer is tested first, because the BoqRow overload would throw for it.
    if (c.change) row.*c.change = cursor.toDouble(column);
    else Load(static_cast<BoqRow &>(row), c, cursor, column);
}

template <class Row>
std::vector<Keyed<Row>> ReadRows(db::Database &work, db::Transaction &tr, const QString &table,
                                 const std::vector<ColumnRef> &columns, const QString &where,
                                 const QVariantList &params, const QString &order, size_t expected)
{
    // The column names come from the ColumnRefs, so the select list has the same order as
    // `columns`.
    QStringList names;
    for (const ColumnRef &c : columns) names << c.name;
    QString sql = QStringLiteral("SELECT RDB$DB_KEY, %1 FROM %2").arg(names.join(QStringLiteral(", ")), table);
    // The condition and order texts go into the statement as they stand, while the values for its
    // parameter marks travel separately in `params`. An empty text leaves its clause out, and
    // without an order the database may return rows in any sequence.
    if (!where.isEmpty()) sql += QStringLiteral(" WHERE ") + where;
    if (!order.isEmpty()) sql += QStringLiteral(" ORDER BY ") + order;
    db::Statement st(work, tr, sql);
    db::Cursor cur = st.open(tr, params);
    std::vector<Keyed<Row>> rows;
    // This is only a size hint: more rows than expected still fit, and 0 reserves nothing.
    rows.reserve(expected);
    while (cur.next()) {
        Keyed<Row> k;
        k.key = cur.value(0).toByteArray();
        // Position 0 holds the row key, so column i of the list is found at i + 1.
        for (size_t i = 0; i < columns.size(); ++i) Load(k.row, columns[i], cur, int(i) + 1);
        rows.push_back(std::move(k));
    }
    return rows;
}

// The statement is prepared once and reused for each row. The writer keeps a pointer to the
// transaction, which must therefore outlive it.
template <class Row>
RowWriter<Row>::RowWriter(db::Database &work, db::Transaction &tr, const QString &table,
                          std::vector<ColumnRef> columns)
    : tr_(&tr), columns_(std::move(columns))
{
    QStringList sets;
    // One mark per column in list order, followed by one for the key. write() must supply its
    // values in just this sequence.
    for (const ColumnRef &c : columns_) sets << c.name + QStringLiteral(" = ?");
    statement_.prepare(work, tr, QStringLiteral("UPDATE %1 SET %2 WHERE RDB$DB_KEY = ?")
                                     .arg(table, sets.join(QStringLiteral(", "))));
}

// Writes without comparing. All values are checked before the statement runs, so a row with a
// value out of range is not written in part. Rows written earlier stay in the transaction, and
// undoing them is up to whoever owns it.
template <class Row>
void RowWriter<Row>::write(const Keyed<Row> &row)
{
    QVariantList values;
    values.reserve(qsizetype(columns_.size()) + 1);
    for (const ColumnRef &c : columns_) {
        values << ValueOf(row.row, c);
        // A worked-out value that left the money range is refused by its
        // heading, and the change that led to it with it.
        if (values.back().typeId() == QMetaType::Double && !Money::fits(values.back().toDouble()))
            throw UserFacingError(ResultRangeMessage(RowColumnHeading(c.name)));
    }
    // The key goes last because its mark stands in the WHERE clause, after those of the SET list.
    values << row.key;
    statement_.execute(*tr_, values);
}

// Compares only the columns this writer updates, so a change in another member neither triggers a
// write nor gets stored.
template <class Row>
bool RowWriter<Row>::write(const Keyed<Row> &row, const Row &before)
{
    if (!Differ(row.row, before, columns_)) return false;
    write(row);
    return true;
}

// The template bodies live in this source file, so the row types used elsewhere must be
// instantiated here. Another row type would compile against the header and then fail to link.
template std::vector<Keyed<BoqRow>> ReadRows(db::Database &, db::Transaction &, const QString &,
                                             const std::vector<ColumnRef> &, const QString &,
                                             const QVariantList &, const QString &, size_t);
template std::vector<Keyed<ChangeRow>> ReadRows(db::Database &, db::Transaction &, const QString &,
                                                const std::vector<ColumnRef> &, const QString &,
                                                const QVariantList &, const QString &, size_t);
template class RowWriter<BoqRow>;
template class RowWriter<ChangeRow>;

} // namespace rollup::detail

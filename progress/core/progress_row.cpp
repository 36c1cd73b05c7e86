/*
 * Ties the members of a ProgressRow to their column names through one static table, so that other
 * code can read and write a row by column index. Columns, ValueOf, SetValue and Values take their
 * order from that table, while the two amount lists are separate arrays of member pointers for the
 * money rules. The arrays are built on first use and stay constant afterwards.
 */
#include "progress_row.h"

#include <variant>

namespace {

// Takes the first character after trimming; blank text gives 0. A character outside Latin-1 also
// gives 0 and so matches no kind or level.
char Letter(const QString &s)
{
    const QString t = s.trimmed();
    return t.isEmpty() ? 0 : char(t.at(0).toLatin1());
}

using Member = std::variant<int ProgressRow::*, double ProgressRow::*, QString ProgressRow::*>;

struct Column {
    const char *name;
    Member member;
};

// An entry's position is the column index callers pass, so moving one changes what an index means.
// Too many entries fail to compile, but too few would leave null names at the end.
const std::array<Column, progress_row::kColumnCount> &Table()
{
    using R = ProgressRow;
    static const std::array<Column, progress_row::kColumnCount> table = {{
        {"ACODE", &R::ACODE}, {"BCODE", &R::BCODE}, {"SCODE", &R::SCODE},
        {"NAME", &R::NAME}, {"STAN", &R::STAN}, {"UNIT", &R::UNIT}, {"ETC", &R::ETC}, {"NOADD", &R::NOADD},
        {"INO", &R::INO}, {"PCST11", &R::PCST11}, {"PCST12", &R::PCST12}, {"LCST11", &R::LCST11},
        {"LCST12", &R::LCST12}, {"SCST11", &R::SCST11}, {"SCST12", &R::SCST12}, {"CSTTAL", &R::CSTTAL},
        {"NOA", &R::NOA}, {"PSTA11", &R::PSTA11}, {"PSTA12", &R::PSTA12}, {"LSTA11", &R::LSTA11},
        {"LSTA12", &R::LSTA12}, {"SSTA11", &R::SSTA11}, {"SSTA12", &R::SSTA12}, {"CSTALA", &R::CSTALA},
        {"NOB", &R::NOB}, {"PSTB11", &R::PSTB11}, {"PSTB12", &R::PSTB12}, {"LSTB11", &R::LSTB11},
        {"LSTB12", &R::LSTB12}, {"SSTB11", &R::SSTB11}, {"SSTB12", &R::SSTB12}, {"CSTBLA", &R::CSTBLA},
        {"ICD1", &R::ICD1}, {"ICD2", &R::ICD2}, {"ICD3", &R::ICD3},
        {"TAG", &R::TAG}, {"ABFS", &R::ABFS}, {"MVE", &R::MVE},
        {"SUB", &R::SUB}, {"RECV", &R::RECV}, {"LRTE", &R::LRTE}, {"ODRF", &R::ODRF},
    }};
    return table;
}

} // namespace

char ProgressRow::kind() const { return Letter(TAG); }
char ProgressRow::level() const { return Letter(ABFS); }

namespace progress_row {

const QStringList &Columns()
{
    static const QStringList names = [] {
        QStringList out;
        for (const Column &c : Table()) out << QString::fromLatin1(c.name);
        return out;
    }();
    return names;
}

const std::array<AmountMember, 24> &Amounts()
{
    using R = ProgressRow;
    static const std::array<AmountMember, 24> members = {
        &R::INO, &R::PCST11, &R::PCST12, &R::LCST11, &R::LCST12, &R::SCST11, &R::SCST12, &R::CSTTAL,
        &R::NOA, &R::PSTA11, &R::PSTA12, &R::LSTA11, &R::LSTA12, &R::SSTA11, &R::SSTA12, &R::CSTALA,
        &R::NOB, &R::PSTB11, &R::PSTB12, &R::LSTB11, &R::LSTB12, &R::SSTB11, &R::SSTB12, &R::CSTBLA,
    };
    return members;
}

// Four entries per group with the total last: group g has its total at g * 4 + 3, an arithmetic
// the sum rows and total lines rely on.
const std::array<AmountMember, 12> &TwelveAmounts()
{
    using R = ProgressRow;
    static const std::array<AmountMember, 12> members = {
        &R::PCST12, &R::LCST12, &R::SCST12, &R::CSTTAL,
        &R::PSTA12, &R::LSTA12, &R::SSTA12, &R::CSTALA,
        &R::PSTB12, &R::LSTB12, &R::SSTB12, &R::CSTBLA,
    };
    return members;
}

// The index is not checked; it must lie in 0 .. kColumnCount - 1.
QVariant ValueOf(const ProgressRow &row, int column)
{
    return std::visit([&row](auto member) { return QVariant::fromValue(row.*member); },
                      Table()[size_t(column)].member);
}

void SetValue(ProgressRow &row, int column, const QVariant &value)
{
    std::visit(
        [&](auto member) {
            using T = std::remove_reference_t<decltype(row.*member)>;
            if constexpr (std::is_same_v<T, int>) row.*member = value.isValid() ? value.toInt() : 0;
            else if constexpr (std::is_same_v<T, double>) row.*member = value.isValid() ? value.toDouble() : 0.0;
            else row.*member = value.isValid() ? value.toString() : QString();
        },
        Table()[size_t(column)].member);
}

QVariantList Values(const ProgressRow &row)
{
    QVariantList out;
    out.reserve(kColumnCount);
    for (int i = 0; i < kColumnCount; ++i) out << ValueOf(row, i);
    return out;
}

} // namespace progress_row

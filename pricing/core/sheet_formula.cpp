/*
 * Turns the quantity formulas of an item list into stored quantities and amounts.
 * ApplyFormulaQuantities reads the rows with a formula, computes each one and collects the
 * results, then writes them all within the same change.
 */
#include "sheet_formula.h"

#include "formula.h"
#include "money.h"
#include "rollup_rules.h"
#include "text_helpers.h"
#include "work_database.h"

#include <QVector>

namespace pricing {

bool ShownInFormulaMode(const QString &tag) { return tag == u"P" || tag == u"D" || tag == u"N"; }

bool FormulaCharAccepted(QChar ch)
{
    // isDigit also accepts digits of other scripts, so the code is held below 128 to let in just 0
    // to 9.
    return ch.isDigit() && ch.unicode() < 128 ? true : QStringLiteral("()*+-./").contains(ch);
}

int ApplyFormulaQuantities(const ListPlace &place)
{
    struct Change {
        int odrf;
        QString noadd;
        double ino;
        rollup::ItemAmounts amounts;
    };
    // Collected first and written after the query is closed, so no row is updated while the list
    // is still being read.
    QVector<Change> changes;
    const ScopeSql scope = ScopeOf(place);
    const PickResult r = RunAsOneChange([&] {
        db::Query &q = RunSql(false,
                              QStringLiteral("SELECT ODRF, NOADD, PCST11, LCST11, SCST11, RECV FROM %1 "
                                             "WHERE %2 AND TAG IN ('P', 'D', 'N')")
                                  .arg(TableOf(place), scope.where),
                              scope.params);
        for (; !q.eof(); q.next()) {
            const QString formula = DelSpace(q.text(1));
            if (formula.isEmpty()) continue;
            const QString value = CalcFormula(formula);
            // The dots are taken out for this test only, so 12.5 is checked as 125; the value
            // itself is parsed with them.
            if (!IsNumStr(DelChar(u'.', value))) continue;
            const auto money = Money::parse(value);
            if (!money) continue;
            const double ino = money->toDouble();
            // The new quantity is posted as the grid posts it: the amounts follow.
            changes.push_back({q.toInt(0), q.text(1), ino,
                               rollup::PostedItemAmounts(ino, q.toDouble(2), q.toDouble(3), q.toDouble(4),
                                                         q.toDouble(5) != 0)});
        }
        q.close();
        // The formula is compared in the form it was read, before spaces were removed, so a row
        // whose formula has changed since is not given a quantity that no longer fits it.
        for (const Change &c : changes)
            RunSql(true,
                   QStringLiteral("UPDATE %1 SET INO = ?, PCST12 = ?, LCST12 = ?, SCST12 = ?, CSTTAL = ? "
                                  "WHERE %2 AND TAG IN ('P', 'D', 'N') AND ODRF = ? AND NOADD = ?")
                       .arg(TableOf(place), scope.where),
                   QVariantList{c.ino, c.amounts.P.toDouble(), c.amounts.L.toDouble(), c.amounts.S.toDouble(),
                                c.amounts.T.toDouble()} +
                       scope.params + QVariantList{c.odrf, c.noadd});
    });
    return r == PickResult::Inserted ? int(changes.size()) : -1;
}

} // namespace pricing

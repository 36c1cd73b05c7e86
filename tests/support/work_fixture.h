#pragma once
// A copy of the work-database template in the test's own program folder,
// filled with small documents, and the messages the routines show.

#include "attached_work_db.h"
#include "boq_row.h"
#include "firebird.h"
#include "row_columns.h"
#include "user_message.h"

#include <QStringList>
#include <gtest/gtest.h>

#include <vector>

class WorkFixture : public AttachedWorkDb {
protected:
    WorkFixture() : AttachedWorkDb(true) {}

    // Runs DDL or DML in a transaction of its own.
    void exec(const QString &sql, const QVariantList &params = {});
    // A trigger that makes the engine refuse a write matching `condition`
    // (on NEW or OLD row values), so a routine fails half way.
    void failOn(const QString &table, const QString &event, const QString &condition);

    void insert(const BoqRow &row);
    void insert(const ChangeRow &row);
    void insert(const std::vector<BoqRow> &rows);
    // Whole rows, read back in the order given.
    std::vector<BoqRow> rows(const QString &where, const QVariantList &params = {},
                             const QString &order = QStringLiteral("ODRF"));
    std::vector<ChangeRow> changeRows(const QString &where, const QVariantList &params = {},
                                      const QString &order = QStringLiteral("ODRF"));
    double scalar(const QString &sql, const QVariantList &params = {});
};

// Row builders for the fixtures: an item row and a breakdown line hold the
// plain products of quantity and unit prices as their amounts, unposted.
BoqRow Item(int a, int b, int s, const char *tag, int odrf, double ino = 0, double p = 0, double l = 0, double e = 0);
// A row that carries only stored amounts (material, labour, expense, total).
BoqRow Stored(const char *abfs, int a, int b, int s, const char *tag, int odrf, double p, double l = 0,
              double e = 0, double t = -1);
BoqRow SumRow(const char *abfs, int a, int b, int s, int kind, int odrf);
BoqRow Line(int k1, int k2, int k3, const char *tag, int odrf, double ino, double p, double l = 0, double e = 0);

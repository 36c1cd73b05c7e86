#pragma once
// A private copy of the generated work database, emptied for each test, and
// small row builders for the document rows the tests start from.

#include "attached_work_db.h"
#include "boq_row.h"
#include "firebird.h"
#include "user_message.h"
#include "work_rows.h"

#include <QStringList>
#include <gtest/gtest.h>

#include <vector>

class WorkDbTest : public AttachedWorkDb {
protected:
    WorkDbTest() : AttachedWorkDb(false) {}

    void exec(const QString &sql, const QVariantList &params = {});
    void insert(const BoqRow &row, boq::DocTable table = boq::DocTable::Boq);
    void insert(const std::vector<BoqRow> &rows, boq::DocTable table = boq::DocTable::Boq);
    std::vector<BoqRow> rows(const QString &where, const QVariantList &params = {},
                             const QString &order = QStringLiteral("ODRF"), boq::DocTable table = boq::DocTable::Boq);
    qint64 count(const QString &where, const QVariantList &params = {}, boq::DocTable table = boq::DocTable::Boq);
    // The identity of the one row matching `where`.
    QByteArray keyOf(const QString &where, const QVariantList &params = {}, boq::DocTable table = boq::DocTable::Boq);
};

// A work-type row of level letter `abfs` with its own code and order.
BoqRow WorkType(const char *abfs, int a, int b, int s, int odrf, const char *tag = nullptr, int sub = 0);
// An item row ('S') with quantity and unit prices; amounts posted.
BoqRow Item(int a, int b, int s, const char *tag, int odrf, double ino = 0, double p = 0, double l = 0,
            double e = 0);
// A line of the breakdown with key (k1, k2, k3), amounts as a breakdown posts them.
BoqRow Line(int k1, int k2, int k3, const char *tag, int odrf, double ino, double p, double l = 0, double e = 0);

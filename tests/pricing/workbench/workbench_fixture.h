#pragma once
// The work-database fixture with the program's work connection open on the
// same database, as the workbench pages use it.

#include "stored_rows.h"
#include "work_fixture.h"
#include "work_database.h"

#include <memory>

class WorkbenchFixture : public WorkFixture {
protected:
    void SetUp() override
    {
        WorkFixture::SetUp();
        connection = std::make_unique<WorkConnection>();
        connection->connect(work.path());
    }
    void TearDown() override
    {
        connection.reset();
        WorkFixture::TearDown();
    }

    std::unique_ptr<WorkConnection> connection;
};

// A head-count row of the item list (a, b, s) for the item with codes k1..k3.
inline BoqRow HeadCount(int a, int b, int s, int k1, int k2, int k3, int trade, const char *tradeName,
                        double perUnit, double quantity = 10, double rate = 0)
{
    BoqRow r = Item(a, b, s, "M", 0, quantity);
    r.NAME = QStringLiteral("자재%1").arg(k3);
    r.STAN = QStringLiteral("규격%1").arg(k3);
    r.UNIT = QStringLiteral("m");
    r.ICD1 = k1;
    r.ICD2 = k2;
    r.ICD3 = k3;
    r.NORT = trade;
    r.ETC = QString::fromUtf8(tradeName);
    r.RECV = perUnit;
    r.LRTE = rate;
    r.LCST11 = 100000;
    return r;
}

// A line of the breakdown (5, 1, 7) named by its order, its amounts as the
// breakdown posts them.
inline BoqRow KeyLine(const char *tag, int odrf, double ino, double p, double l = 0, double e = 0)
{
    BoqRow r = stored_rows::PostedLineRow<BoqRow>(5, 1, 7, tag, odrf, ino, p, l, e);
    r.NAME = QStringLiteral("줄%1").arg(odrf);
    return r;
}

/*
 * Gives the export tests their shared state: SetUp installs the databases, connects a data module
 * and swaps the export hooks, the message handler and the desktop opener for lambdas that read or
 * fill the fixture's members, and TearDown puts the previous ones back. A test inserts rows built
 * by WorkType and Item, runs an export, then looks at messages and lastBook.
 */
#include "export_fixture.h"

#include "databases.h"
#include "stored_rows.h"

void ExportDbTest::SetUp()
{
    testing_support::installDatabases();
    dm = std::make_unique<TdMf>();
    dm->Connect();
    ExportHooks h;
    h.printerInstalled = [this] { return printer; };
    // The lambda reads printer when it is called, so a test can change the answer between two
    // exports.
    oldHooks_ = SetExportHooks(h);
    oldMessages_ = SetMessageHandler([this](MsgKind, const QString &text, const QString &) {
        messages << text;
        return true;
    });
    oldOpener_ = excel::Application::SetDesktopOpener([this](const QString &p) {
        opened << p;
        return true;
    });
}

void ExportDbTest::TearDown()
{
    dm.reset();
    SetExportHooks(oldHooks_);
    SetMessageHandler(oldMessages_);
    excel::Application::SetDesktopOpener(oldOpener_);
}

void ExportDbTest::insert(const std::vector<ChangeRow> &rows, Table table)
{
    stored_rows::InsertAll(dm->database(), table == Table::Boq ? QStringLiteral("NDTAIL") : QStringLiteral("NCHNUS"),
                           rows);
}

xlsx_test::Workbook ExportDbTest::lastBook()
{
    EXPECT_FALSE(opened.isEmpty()) << "no workbook was handed over";
    // EXPECT_FALSE notes the failure but does not leave the function, and last() must not be
    // called on an empty list.
    if (opened.isEmpty()) return {};
    return xlsx_test::Read(opened.last());
}

ChangeRow WorkType(const char *abfs, int a, int b, int s, int odrf, const QString &name, int sub, const char *tag)
{
    return stored_rows::WorkTypeRow<ChangeRow>(abfs, a, b, s, odrf, name, tag, sub);
}

ChangeRow Item(int a, int b, int s, int odrf, const QString &name, double ino, double p, double l, double e,
               const char *tag)
{
    ChangeRow r = stored_rows::PostedItemRow<ChangeRow>(a, b, s, tag, odrf, ino, p, l, e);
    r.NAME = name;
    r.UNIT = QStringLiteral("EA");
    r.CNO = r.INO;
    r.PCTC11 = p;
    r.LCTC11 = l;
    r.SCTC11 = e;
    r.PCTC12 = r.PCST12;
    r.LCTC12 = r.LCST12;
    r.SCTC12 = r.SCST12;
    r.CTCTAL = r.CSTTAL;
    return r;
}

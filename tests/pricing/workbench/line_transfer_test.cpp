/*
 * Moves marked lines of a price breakdown out to a transfer file and back, checking the order
 * numbers at every stage. Marking sets MVE to T in NDTAIL; CutMarkedLines then writes the marked
 * lines to the file, deletes them and closes the gaps, and PasteLines reads the file and inserts
 * its lines before a chosen order. PutBackLines takes the other way back, restoring lines from a
 * CutLines record to their old places. A line of another breakdown sits in the same table to show
 * that it is left alone.
 */
#include "line_transfer.h"

#include "document_file.h"
#include "program_folder.h"
#include "test_support.h"
#include "workbench_fixture.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace workbench;

namespace {

const BreakdownKey kKey{5, 1, 7};

class LineTransfer : public WorkbenchFixture {
protected:
    void SetUp() override
    {
        WorkbenchFixture::SetUp();
        path = testing_support::programFolder() + QStringLiteral("TmPeople.Tmp");
        // A file left by an earlier test could otherwise be pasted as if this test had cut it.
        QFile::remove(path);
        for (int i = 1; i <= 5; ++i) {
            BoqRow line = Line(kKey.icd1, kKey.icd2, kKey.icd3, "P", i, i, 100 * i, 10.55 * i);
            line.NAME = QStringLiteral("줄%1").arg(i);
            insert(line);
        }
        insert(Line(9, 9, 9, "P", 1, 1, 1));   // another breakdown
    }

    void Mark(std::initializer_list<int> orders)
    {
        for (int o : orders)
            exec(QStringLiteral("UPDATE NDTAIL SET MVE = 'T' WHERE ABFS = 'X' AND ICD1 = 5 AND ODRF = ?"), {o});
    }

    // Names of the breakdown's lines by order, with their orders.
    QStringList Lines()
    {
        QStringList out;
        // Sorting by name after the order number keeps the result stable even if two lines were
        // wrongly given the same order.
        for (const BoqRow &r : rows(QStringLiteral("ABFS = 'X' AND ICD1 = 5"), {}, QStringLiteral("ODRF, NAME")))
            out << QStringLiteral("%1:%2").arg(r.ODRF).arg(r.NAME);
        return out;
    }

    QString path;
};

} // namespace

TEST_F(LineTransfer, CutLinesArePastedBeforeTheLineChosen)
{
    // Copied before the update and before marking, so this copy has no mark. The three updated
    // columns and the new order are set on it by hand further down, and the full comparison then
    // also proves that the mark was cleared.
    BoqRow special = rows(QStringLiteral("ABFS = 'X' AND ICD1 = 5 AND ODRF = 4"))[0];
    exec(QStringLiteral("UPDATE NDTAIL SET RECV = 123.45678, LRTE = 15, PCST11 = 0 WHERE ABFS = 'X' AND ICD1 = 5 AND ODRF = 4"));
    Mark({2, 4});
    ASSERT_EQ(CutMarkedLines(kKey, path), 2);
    EXPECT_EQ(Lines(), (QStringList{"1:줄1", "2:줄3", "3:줄5"}));

    std::vector<BoqRow> file;
    ASSERT_TRUE(boqfile::readBoqTransfer(path, file));
    ASSERT_EQ(file.size(), 2u);
    EXPECT_EQ(file[0].NAME, QStringLiteral("줄2"));

    // The two lines take orders 1 and 2 in the sequence they had in the file, and the remaining
    // three move from 1, 2, 3 to 3, 4, 5.
    ASSERT_EQ(PasteLines(kKey, 1, path), 2);
    EXPECT_EQ(Lines(), (QStringList{"1:줄2", "2:줄4", "3:줄1", "4:줄3", "5:줄5"}));

    // Every column survives but the mark and the order; money at four decimals.
    const BoqRow moved = rows(QStringLiteral("ABFS = 'X' AND ICD1 = 5 AND ODRF = 2"))[0];
    // The stored 123.45678 comes back as 123.4568, because the trip through the file rounds money
    // to four decimals.
    special.RECV = 123.4568;
    special.LRTE = 15;
    special.PCST11 = 0;
    special.ODRF = 2;
    EXPECT_EQ(moved, special);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM NDTAIL WHERE MVE = 'T'")), 0);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM NDTAIL WHERE ICD1 = 9")), 1);
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(LineTransfer, NothingMarkedEmptiesTheFileAndMovesNothing)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The file starts with 896 bytes, so a size of zero afterwards shows that a cut with no marks
    // still empties it. Otherwise the next paste would bring in old content.
    f.write(QByteArray(448 * 2, '\0'));
    f.close();
    ASSERT_EQ(CutMarkedLines(kKey, path), 0);
    EXPECT_EQ(QFileInfo(path).size(), 0);
    ASSERT_EQ(PasteLines(kKey, 3, path), 0);
    EXPECT_EQ(Lines(), (QStringList{"1:줄1", "2:줄2", "3:줄3", "4:줄4", "5:줄5"}));
}

TEST_F(LineTransfer, EveryLineCutReturnsNumberedFromZero)
{
    Mark({1, 2, 3, 4, 5});
    ASSERT_EQ(CutMarkedLines(kKey, path), 5);
    EXPECT_TRUE(Lines().isEmpty());
    // Pasting at 0 into an empty breakdown numbers the lines from 0, and it takes RenumberLines to
    // bring them back to counting from 1.
    ASSERT_EQ(PasteLines(kKey, 0, path), 5);
    EXPECT_EQ(Lines(), (QStringList{"0:줄1", "1:줄2", "2:줄3", "3:줄4", "4:줄5"}));
    ASSERT_TRUE(RenumberLines(kKey));
    EXPECT_EQ(Lines().first(), QStringLiteral("1:줄1"));
}

TEST_F(LineTransfer, AFileThatCannotBeWrittenCutsNothing)
{
    Mark({2});
    // The folder does not exist, so the write fails. The lines must then still be in the table,
    // since deleting them would lose the only copy, and the failure is reported once.
    EXPECT_FALSE(CutMarkedLines(kKey, testing_support::programFolder() + QStringLiteral("no/such/folder/x.Tmp")));
    EXPECT_EQ(Lines().size(), 5);
    EXPECT_EQ(messages.size(), 1);
    ASSERT_TRUE(ClearLineMarks(kKey));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM NDTAIL WHERE MVE = 'T'")), 0);
}

TEST_F(LineTransfer, CutLinesPutBackStandWhereTheyStood)
{
    const QStringList all{"1:줄1", "2:줄2", "3:줄3", "4:줄4", "5:줄5"};
    // Covers the first and last line, pairs at both ends, a gap, all lines and none. The rounds
    // run on the same five lines, so each one must restore them completely or the next starts from
    // the wrong state.
    const std::initializer_list<int> marks[] = {{2, 4}, {1}, {5}, {1, 2}, {4, 5}, {1, 2, 3, 4, 5}, {}};
    for (const auto &marked : marks) {
        Mark(marked);
        CutLines cut;
        ASSERT_EQ(CutMarkedLines(kKey, path, &cut), int(marked.size()));
        EXPECT_EQ(cut.places, std::vector<int>(marked));
        ASSERT_TRUE(PutBackLines(kKey, cut));
        EXPECT_EQ(Lines(), all);
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM NDTAIL WHERE MVE = 'T'")), 0);
    }
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM NDTAIL WHERE ICD1 = 9")), 1);
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(LineTransferPath(), ProgramPath(QStringLiteral("Temp/TmPeople.Tmp")));
}

// The base breakdown editor without its window: prices, ratio lines, totals,
// picked lines, head count, line move and the save into the base database.
#include "breakdown_fixture.h"
#include "breakdown_rules.h"
#include "line_rules.h"

#include <QDir>
#include <QFile>
#include <QtEndian>

using namespace sumbro;
using namespace breakdown_test;

namespace {

Money M(double v) { return Money::fromDouble(v); }

// The category decides how InsertSpec books a picked line: 0 gives a P line with a material price,
// 2 a C line with an expense price.
pricing::NameEntry name(int p1, int p2, int ctg, const char *pname)
{
    pricing::NameEntry n;
    n.pcode1 = p1; n.pcode2 = p2; n.ctg = ctg; n.pname = QString::fromUtf8(pname);
    return n;
}

} // namespace

TEST(BreakdownRules, PriceChoiceAndCuts)
{
    // The tenths column is the chosen price cut toward zero to one decimal: -12.34 becomes -12.3,
    // where rounding down would give -12.4.
    struct Case { int kind; double a, b, c, chosen, tenths; };
    const Case cases[] = {
        {1, 500, 0, 450, 450, 450},      // source B empty: the lowest non-zero
        {4, 500, 0, 450, 500, 500},
        {0, 1234.56, 0, 0, 1234.56, 1234.5},
        {0, -12.34, 0, 0, -12.34, -12.3},
        {3, 0, 0, 0, 0, 0},
        {7, 1, 2, 3, 0, 0},              // a kind the program does not know
    };
    for (const Case &c : cases) {
        EXPECT_EQ(ChosenPrice(c.kind, M(c.a), M(c.b), M(c.c)), M(c.chosen)) << c.kind << " " << c.a;
        EXPECT_EQ(TenthsPrice(c.kind, M(c.a), M(c.b), M(c.c)), M(c.tenths)) << c.kind << " " << c.a;
    }
    EXPECT_EQ(LineAmount(3, 111.1), M(333.3));
    EXPECT_EQ(LineAmount(0.3, 0.1), M(0));        // 0.03 cut to tenths
    // -2 x 1.26 is -2.52, and the cut again goes toward zero.
    EXPECT_EQ(LineAmount(-2, 1.26), M(-2.5));
    // Each part Int(sum + 0.001); the total adds the whole parts, not the sums.
    const rollup::BreakdownTotals shown = rollup::ShownBreakdownTotals(M(999.9), M(1234.999), M(0.6));
    // 999.9 stays 999, 1234.999 just reaches 1235 through the added 0.001, and 0.6 drops to 0. The
    // total is 999 + 1235 = 2234; cutting the raw sum of 2235.499 would give 2235.
    EXPECT_EQ(shown, (rollup::BreakdownTotals{M(999), M(1235), M(0), M(2234)}));
}

TEST(BreakdownRules, RatioPricesAreExact)
{
    // 3 % on material of lines whose material and labour amounts are 1000 and 2000.
    PriceLine ratio;
    // Rates lie in groups of three per slot, in the order material, labour, expense. Slot 3 starts
    // at index 6, so this is its material rate.
    ratio.tag = "R"; ratio.nort = 3; ratio.rates[6] = 0.03;
    PriceLine mat, lab, other;
    mat.tag = "P"; mat.ino = 1; mat.pcstt = 1000; mat.rates[6] = 0.03;
    lab.tag = "L"; lab.ino = 2; lab.lcost = 1000; lab.rates[6] = 0.03;
    other.tag = "P"; other.ino = 1; other.pcstt = 5000;     // not in the ratio
    // The ratio line is in its own list, as it is when a whole breakdown is passed, and must not
    // add to its base. Nor may the line whose rate 6 is zero: 0.03 x 3000 gives 90, while counting
    // the 5000 as well would give 240.
    const RatioPrices p = RatioLinePrices(ratio, {mat, lab, other, ratio});
    EXPECT_EQ(p.material, M(90));
    EXPECT_EQ(p.labour, M(0));
    EXPECT_EQ(p.expense, M(0));
}

TEST(BreakdownRules, TransferRecordKeepsItsValues)
{
    // Pins the byte layout as well as the round trip, because a reader and a writer that were
    // wrong in the same way would still agree with each other.
    TBreakdownLineRec r;
    r.pcode3 = 7;
    r.pname = QStringLiteral("가나다라마바사아자차카타파하가나다");   // 34 bytes: cut to 30
    r.pstan = QStringLiteral("SD400");
    r.punit = QStringLiteral("EA");
    r.ino = 2.5; r.pcsta = 1234.5678; r.pcstb = 1; r.pcstc = 2; r.pcstt = 1234.5; r.lcost = 99.9;
    r.rates[0] = 0.03;
    r.nort = 1; r.icd1 = 9; r.icd2 = 2; r.icd3 = 1;
    r.tag = QStringLiteral("P");
    const QByteArray b = r.toBytes();
    ASSERT_EQ(b.size(), 256);
    // The text follows a length byte, which must hold the cut length of 30 and not the original
    // 34.
    EXPECT_EQ(quint8(b[4]), 30);
    // Numbers are stored as little-endian 64-bit integers scaled by 10000, so four decimals
    // survive: 1234.5678 is stored as 12345678.
    EXPECT_EQ(qFromLittleEndian<qint64>(b.constData() + 160), 300);    // 3 % as 300
    EXPECT_EQ(qFromLittleEndian<qint64>(b.constData() + 88), 12345678);
    // The one-letter tag has a length byte too. The explicit size 2 compares exactly that byte and
    // the letter.
    EXPECT_EQ(b.mid(252, 2), QByteArray("\x01P", 2));
    const TBreakdownLineRec back = TBreakdownLineRec::fromBytes(b);
    // Thirty bytes hold fifteen two-byte characters, so the cut falls between characters and the
    // text reads back without a broken one.
    EXPECT_EQ(back.pname, QStringLiteral("가나다라마바사아자차카타파하가"));
    EXPECT_DOUBLE_EQ(back.pcsta, 1234.5678);
    EXPECT_DOUBLE_EQ(back.pcstt, 1234.5);
    EXPECT_DOUBLE_EQ(back.lcost, 99.9);
    EXPECT_DOUBLE_EQ(back.rates[0], 0.03);
    EXPECT_EQ(back.icd3, 1);
    EXPECT_EQ(back.tag, QStringLiteral("P"));
}

TEST_F(BreakdownDb, AWorkDatabaseThatCannotBeOpenedIsToldOnceAndTheBaseIsLeftClosed)
{
    const QString path = WorkDbPath();
    ASSERT_TRUE(QFile::rename(path, path + QStringLiteral(".away")));
    const bool opened = module.Open(testing_support::baseDbPath());
    // The file goes back before the result is checked, so a failed expectation cannot leave the
    // work database missing for later tests.
    ASSERT_TRUE(QFile::rename(path + QStringLiteral(".away"), path));
    EXPECT_FALSE(opened);
    // Comparing the whole list also proves that the failure was told once and not again by a
    // caller further up.
    EXPECT_EQ(messages.texts, QStringList{QStringLiteral("데이타베이스 작업에 실패했습니다.")});
    // The base database exists and could be attached, yet a half-open module must not keep it.
    EXPECT_FALSE(module.iDatabase().connected());
}

TEST_F(BreakdownDb, OpeningAnExistingBreakdownPricesNamesAndTotals)
{
    // Kind has to be written before the editor opens, as the lines are priced during opening. With
    // source B empty, kind 1 takes 450 and not 500.
    WriteIniInt(QStringLiteral("JaxoNCfg.ini"), QStringLiteral("자료선택"), QStringLiteral("Kind"), 1);
    putBreakdownOne();
    putLine({2, "P", 1, "딴것", 1, 1, 1, 1, 0, 9, 2, 2});   // another breakdown of the name
    auto e = open(EditorMode::Edit, 1, QStringLiteral("기존"), QStringLiteral("M2"));
    ASSERT_EQ(e->Tdetaile.rowCount(), 3);
    e->Tdetaile.setRecNo(0);
    EXPECT_DOUBLE_EQ(e->Tdetaile.asDouble(u"PCSTT"), 450);     // kind 1, source B empty
    e->Tdetaile.setRecNo(2);
    EXPECT_EQ(e->Tdetaile.text(u"PNAME"), QStringLiteral("공  구  손  료"));
    EXPECT_EQ(e->Tdetaile.text(u"PSTAN"), QStringLiteral("인건비의 %"));
    EXPECT_EQ(e->Tdetaile.text(u"PUNIT"), QStringLiteral("식"));
    // 3 % of 2 x 450 material and 0.5 x 100000 labour.
    EXPECT_DOUBLE_EQ(e->Tdetaile.asDouble(u"PCSTT"), 1527);
    // The material total includes the ratio's own result: 2 x 450 = 900 plus 1527 gives 2427.
    EXPECT_EQ(e->totals().material, M(2427));
    EXPECT_EQ(e->totals().labour, M(50000));
    EXPECT_EQ(e->totals().total, M(52427));
    // Opening fills in prices and names, but that must not count as a change by the user.
    EXPECT_FALSE(e->BreakdownModified);
    // Three numbers, so the line of breakdown 2 was kept out although it lies in the same work
    // table.
    EXPECT_EQ(orders(*e), (QVector<int>{1, 2, 3}));
}

TEST_F(BreakdownDb, TotalsCutEachPartAfterABiasOf0001)
{
    // Each line amounts to 3 x 111.1 = 333.3, together 999.9. The 0.001 is too small to lift that
    // to 1000, so 999 is shown.
    for (int i = 1; i <= 3; ++i) putLine({5, "P", i, "x", 3, 111.1, 0, 0, 0, 9, 2, i});
    auto e = open(EditorMode::Edit, 5, QStringLiteral("s"));
    EXPECT_EQ(e->totals().material, M(999));
    EXPECT_EQ(e->totals().total, M(999));
}

TEST_F(BreakdownDb, RatioSlotsLimitAndDelete)
{
    putLine({6, "P", 1, "a", 1, 1000, 0, 0, 0, 9, 2, 1});
    putLine({6, "L", 2, "b", 2, 0, 0, 0, 1000, 0, 1, 1});
    auto e = open(EditorMode::Edit, 6, QStringLiteral("s"));
    // Toggles one line and applies a new ratio to the lines then marked; nullopt stands for a new
    // ratio, where an edit passes the ODRF of the ratio line.
    auto ratio = [&](int odrfMarked, RatioTarget target, double percent) {
        e->ToggleRatioMark(odrfMarked);
        return e->ApplyRatio({QStringLiteral("공  구  손  료"), QStringLiteral("재료비의 %"), M(percent), target},
                             std::nullopt);
    };
    // Refusals first: nothing marked, then no name, then no rate.
    EXPECT_FALSE(e->ApplyRatio({QStringLiteral("x"), {}, M(3), RatioTarget::Material}, std::nullopt));
    e->ToggleRatioMark(1);
    EXPECT_FALSE(e->ApplyRatio({QString(), {}, M(3), RatioTarget::Material}, std::nullopt));
    EXPECT_FALSE(e->ApplyRatio({QStringLiteral("x"), {}, M(0), RatioTarget::Material}, std::nullopt));
    EXPECT_EQ(messages.texts, (QStringList{QStringLiteral("합항목 자료가 선택되지 않았습니다."),
                                           QStringLiteral("비율산 명칭이 입력되지 않았습니다"),
                                           QStringLiteral("비율산 비율내용이 입력되지 않았습니다")}));
    ASSERT_TRUE(ratio(2, RatioTarget::Material, 3));             // slot 1: lines 1 and 2
    // Material 1000 and labour 2000: 3 % on material is 90.
    ASSERT_TRUE(e->Tdetaile.locate(u"TAG", QStringLiteral("R")));
    EXPECT_DOUBLE_EQ(e->Tdetaile.asDouble(u"PCSTT"), 90);
    EXPECT_EQ(e->Tdetaile.asInt(u"NORT"), 1);
    EXPECT_EQ(e->totals().material, M(1090));
    ASSERT_TRUE(ratio(1, RatioTarget::Labour, 10));              // slot 2
    ASSERT_TRUE(ratio(2, RatioTarget::Expense, 5));              // slot 3, labour line alone
    EXPECT_EQ(work("select NORT, PCSTT, LCOST, SCSTT from DETAIL where PCODE3 = 6 and TAG = 'R' order by ODRF"),
              (QVector<QVariantList>{{1, 90.0, 0.0, 0.0}, {2, 0.0, 100.0, 0.0}, {3, 0.0, 0.0, 100.0}}));
    // All three slots are taken now, so a fourth ratio is refused before its values are asked for.
    EXPECT_FALSE(e->MayAddRatio());
    EXPECT_EQ(messages.texts.last(), QStringLiteral("비율산은 3항목 이상 등록할 수 없습니다."));

    // Deleting the ratio of slot 2 clears the slot on the lines; a new ratio takes slot 2 again.
    ASSERT_TRUE(e->Tdetaile.locate(u"NORT", 2));
    ASSERT_TRUE(e->DeleteCurrentLine());
    // LRT2 is the labour rate of slot 2. A rate left on a line would make it part of the next
    // ratio that takes this slot.
    EXPECT_EQ(work("select count(*) from DETAIL where PCODE3 = 6 and LRT2 <> 0").value(0).value(0).toInt(), 0);
    // Slots 1 and 3 are still in use, so the gap is found rather than a number after the highest.
    EXPECT_EQ(e->FreeRatioSlot(), 2);
    EXPECT_TRUE(e->BreakdownModified);
}

TEST_F(BreakdownDb, EditingARatioKeepsOnlyTheLinesStillMarked)
{
    putLine({6, "P", 1, "a", 1, 1000, 0, 0, 0, 9, 2, 1, 0.03});
    putLine({6, "P", 2, "b", 1, 2000, 0, 0, 0, 9, 2, 2, 0.03});
    putLine({6, "R", 3, "", 1, 0, 0, 0, 0, 0, 0, 0, 0.03, 1});
    auto e = open(EditorMode::Edit, 6, QStringLiteral("s"));
    // The argument is the ODRF of the ratio line. The setup is read back from that line: the slot
    // from NORT, the target from which rate of the slot is filled, and 0.03 turned into 3 percent.
    const auto setup = e->PrepareRatioEdit(3);
    ASSERT_TRUE(setup);
    EXPECT_EQ(setup->slot, 1);
    EXPECT_EQ(setup->target, RatioTarget::Material);
    EXPECT_EQ(setup->percent, M(3));
    const auto marked = e->RatioCandidates();
    // The ratio line is not offered as part of its own base, which leaves the two material lines.
    // Both come marked because they carry the rate of slot 1.
    ASSERT_EQ(marked.size(), 2);
    EXPECT_TRUE(marked[0].marked && marked[1].marked);
    // Toggling a marked line takes it out. The base falls from 3000 to 1000, so the result is 30
    // and not 90.
    e->ToggleRatioMark(2);
    ASSERT_TRUE(e->ApplyRatio({QStringLiteral("잡  자  재  비"), QString(), M(3), RatioTarget::Material}, 3));
    ASSERT_TRUE(e->Tdetaile.locate(u"TAG", QStringLiteral("R")));
    EXPECT_DOUBLE_EQ(e->Tdetaile.asDouble(u"PCSTT"), 30);
    // The marks are kept in the MVE column, and none may be left after the edit or they would leak
    // into the next selection.
    EXPECT_EQ(work("select count(*) from DETAIL where MVE = 'T'").value(0).value(0).toInt(), 0);
}

TEST_F(BreakdownDb, SaveNewBreakdown)
{
    auto e = open(EditorMode::New, 3);
    // Without lines nothing is written.
    EXPECT_EQ(e->Save(QStringLiteral("새것"), QStringLiteral("M3")), SaveResult::NothingToSave);
    // An empty new breakdown must not leave its header row behind either.
    EXPECT_TRUE(base("select * from PSTAN where PCODE1 = 9 and PCODE2 = 1 and PCODE3 = 3").isEmpty());

    e->InsertSpec(name(9, 2, 0, "테스트철물"), {1, "A형", "EA", "", "F", "F", 1, "", "", M(500), M(0), M(450), M(450)});
    e->InsertLabour({1, QStringLiteral("보통인부"), {}, {}, 1, M(161858)});
    // The lines are in place now, so the empty specification is the one thing that can stop this
    // save.
    EXPECT_EQ(e->Save(QString(), QString()), SaveResult::NoSpec);
    EXPECT_EQ(messages.texts.last(), QStringLiteral("규격명이 입력되지 않았습니다"));

    // Lines numbered 3, 7, 9 are stored 1, 2, 3.
    e->Tdetaile.first();
    for (int odrf : {3, 7}) { e->Tdetaile.setValue(u"ODRF", odrf); e->Tdetaile.next(); }
    e->ApplyLines();
    RunSql(true, "update DETAIL set ODRF = 9 where PCODE3 = 3 and TAG = 'L'");
    CommitWork();
    EXPECT_EQ(e->Save(QStringLiteral("새것"), QStringLiteral("M3")), SaveResult::Saved);
    // The header gets ODRF 3 because breakdowns 1 and 2 of this name already hold 1 and 2.
    EXPECT_EQ(base("select PSTAN, PUNIT, TAG, MVE, ODRF from PSTAN where PCODE1 = 9 and PCODE2 = 1 and PCODE3 = 3"),
              (QVector<QVariantList>{{QStringLiteral("새것"), QStringLiteral("M3"), QStringLiteral("T"),
                                      QStringLiteral("F"), 3}}));
    // A breakdown gets a price row of zeros beside its header; its worth comes from its lines.
    EXPECT_EQ(base("select PCSTA, SCSTC from PCOSTA where PCODE1 = 9 and PCODE2 = 1 and PCODE3 = 3"),
              (QVector<QVariantList>{{0.0, 0.0}}));
    // The gaps are closed while the order stays: material first, then labour.
    EXPECT_EQ(base("select ODRF, TAG, ICD1, ICD2, ICD3 from DETAIL where PCODE1 = 9 and PCODE2 = 1 and PCODE3 = 3 "
                   "order by ODRF"),
              (QVector<QVariantList>{{1, QStringLiteral("P"), 9, 2, 1}, {2, QStringLiteral("L"), 0, 1, 1}}));
}

TEST_F(BreakdownDb, SaveEditedBreakdownAndDeleteAnEmptiedOne)
{
    putBreakdownOne();
    {
        // Opened under a name that differs from the stored one, so that an unwanted rewrite of the
        // name would be visible in the base.
        auto e = open(EditorMode::Edit, 1, QStringLiteral("AB"), QStringLiteral("C"));
        // "A" + "BC" reads as the opening "AB" + "C": the name is not rewritten.
        EXPECT_EQ(e->Save(QStringLiteral("A"), QStringLiteral("BC")), SaveResult::Saved);
        EXPECT_EQ(base("select PSTAN from PSTAN where PCODE1 = 9 and PCODE2 = 1 and PCODE3 = 1").value(0).value(0),
                  QVariant(QStringLiteral("기존")));
        // The lines are saved even when the name is left alone, and saving replaces the old three
        // instead of adding to them.
        EXPECT_EQ(base("select count(*) from DETAIL where PCODE1 = 9 and PCODE2 = 1 and PCODE3 = 1").value(0).value(0)
                      .toInt(), 3);
    }
    auto e = open(EditorMode::Edit, 1, QStringLiteral("기존"), QStringLiteral("M2"));
    while (!e->Tdetaile.isEmpty()) ASSERT_TRUE(e->DeleteCurrentLine());
    // An existing breakdown without lines is deleted, whereas a new one without lines gives
    // NothingToSave.
    EXPECT_EQ(e->Save(QStringLiteral("기존"), QStringLiteral("M2")), SaveResult::Deleted);
    // The standard quantities in PNOMU have to go with the header, price and lines, since they are
    // keyed by the same three codes.
    for (const char *table : {"PSTAN", "PCOSTA", "DETAIL", "PNOMU"})
        EXPECT_EQ(base(QStringLiteral("select count(*) from %1 where PCODE1 = 9 and PCODE2 = 1 and PCODE3 = 1")
                           .arg(QLatin1String(table))).value(0).value(0).toInt(), 0) << table;
    // Breakdown 2 shares the first two codes, so its two lines show that the delete also compares
    // the third.
    EXPECT_EQ(base("select count(*) from DETAIL where PCODE1 = 9 and PCODE2 = 1 and PCODE3 = 2").value(0).value(0)
                  .toInt(), 2);
}

TEST_F(BreakdownDb, AFailedSaveLeavesTheBaseDatabaseAsItWas)
{
    putBreakdownOne();
    execOn(testing_support::baseDbPath(), "create exception TEST_REFUSED 'refused'");
    // Refuses just the ratio line, so the name and the other lines can be accepted before the save
    // fails. Those accepted changes are what the rollback has to undo.
    execOn(testing_support::baseDbPath(), "create trigger TEST_REFUSE for DETAIL before insert as "
                                          "begin if (NEW.TAG = 'R') then exception TEST_REFUSED; end");
    auto e = open(EditorMode::Edit, 1, QStringLiteral("기존"), QStringLiteral("M2"));
    // Messages from opening the editor are left out of the comparison below.
    const qsizetype toldBefore = messages.texts.size();
    // The name is changed as well, so the check on PSTAN shows that the header was rolled back
    // along with the lines.
    EXPECT_EQ(e->Save(QStringLiteral("바뀐것"), QStringLiteral("M2")), SaveResult::Failed);
    EXPECT_EQ(messages.texts.mid(toldBefore), QStringList{QStringLiteral("수정에 실패했습니다. 다시 시도해 주세요.")});
    EXPECT_EQ(messages.captions.last(), QStringLiteral("수정실패"));
    EXPECT_EQ(base("select PSTAN from PSTAN where PCODE1 = 9 and PCODE2 = 1 and PCODE3 = 1").value(0).value(0),
              QVariant(QStringLiteral("기존")));
    EXPECT_EQ(base("select count(*) from DETAIL where PCODE1 = 9 and PCODE2 = 1 and PCODE3 = 1").value(0).value(0)
                  .toInt(), 3);
    // The grid keeps its lines after the failure, so the user can try the save again without
    // entering them anew.
    EXPECT_EQ(e->Tdetaile.rowCount(), 3);
}

TEST_F(BreakdownDb, PickedLinesAndDuplicates)
{
    auto e = open(EditorMode::New, 3);
    const pricing::SpecEntry a{1, "A형", "EA", "", "F", "F", 1, "", "", M(500), M(0), M(450), M(500)};
    EXPECT_TRUE(e->InsertSpec(name(9, 2, 0, "테스트철물"), a));
    // A second pick of the same item is refused with a message; it neither adds a line nor raises
    // the quantity of the first.
    EXPECT_FALSE(e->InsertSpec(name(9, 2, 0, "테스트철물"), a));
    EXPECT_EQ(messages.texts.last(), QStringLiteral("이미 투입되어 있는 자료입니다."));
    EXPECT_TRUE(e->InsertSpec(name(9, 3, 2, "테스트장비"),
                              {1, "1톤", "HR", "", "F", "F", 1, "", "", M(3000), M(0), M(0), M(3000)}));
    const pricing::TradeEntry worker{1, QStringLiteral("보통인부"), {}, {}, 1, M(161858)};
    EXPECT_TRUE(e->InsertLabour(worker));
    EXPECT_FALSE(e->InsertLabour(worker));
    EXPECT_EQ(messages.texts.last(), QStringLiteral("이미 투입되어 있는 직종입니다."));
    // The tag decides where the price goes: PCSTT for P, SCSTT for C, LCOST for L. The gapless
    // ODRF shows that the refused duplicates used up no number.
    EXPECT_EQ(work("select TAG, ODRF, PCSTT, SCSTT, LCOST, ICD1, ICD2, ICD3, PODR from DETAIL where PCODE3 = 3 "
                   "order by ODRF"),
              (QVector<QVariantList>{{QStringLiteral("P"), 1, 500.0, 0.0, 0.0, 9, 2, 1, 3},
                                     {QStringLiteral("C"), 2, 0.0, 3000.0, 0.0, 9, 3, 1, 3},
                                     {QStringLiteral("L"), 3, 0.0, 0.0, 161858.0, 0, 1, 1, 3}}));
    EXPECT_EQ(e->Tdetaile.asInt(u"ODRF"), 3);   // the grid stands on the new line
}

TEST_F(BreakdownDb, BreakdownCopyListAndInsertion)
{
    putBreakdownOne();
    putLine({2, "P", 1, "테스트철물", 3, 500, 0, 450, 0, 9, 2, 1});
    auto e = open(EditorMode::Edit, 2, QStringLiteral("다른"));
    const auto bdName = name(9, 1, 1, "테스트대가");
    // Fills the DGAVEW copy in the work database, which the last check of this test reads back.
    ASSERT_TRUE(e->LoadBreakdownCopy(bdName));
    const auto list = e->BreakdownList(bdName);
    ASSERT_EQ(list.size(), 2);
    // Breakdown 1: 2 x 500 material, labour 0.5 x 161858, and 3 % of both on material.
    EXPECT_EQ(list[0].pcode3, 1);
    EXPECT_EQ(list[0].pstan, QStringLiteral("기존"));
    // 0.5 x 161858, the wage from the base and not the 100000 that the work copy holds for the
    // same line.
    EXPECT_EQ(list[0].lcost, M(80929));
    EXPECT_EQ(list[0].pcost, M(1000 + 30 + 2427));   // 30 + 2427.87 cut
    // 1.5 x 500 is 750, and 1234.56 is cut to 1234.5 as a price; their sum 1984.5 loses the half
    // in the total.
    EXPECT_EQ(list[1].pcost, M(750 + 1234));

    // The viewer prices the ratio line from that breakdown's own lines.
    const ViewerLines v = e->ViewBreakdown(bdName, 1);
    ASSERT_EQ(v.lines.size(), 3);
    EXPECT_EQ(v.lines[2].name, QStringLiteral("공  구  손  료"));
    // The ratio price keeps its hundredths: 3 % of 1000 + 80929. The cut comes in the total, where
    // 1000 + 2457.87 becomes 3457.
    EXPECT_DOUBLE_EQ(v.lines[2].pcstt, 2457.87);
    EXPECT_EQ(v.totals.material, M(3457));

    // Applied quantity 2: the existing A형 line (3) gets 3 + 2 x 2; no ratio line comes over.
    ASSERT_TRUE(e->InsertBreakdown(bdName, 1, M(2)));
    // The labour line is not in breakdown 2 yet, so it comes in as a new line with 0.5 x 2 = 1.
    EXPECT_EQ(work("select TAG, INO, LCOST from DETAIL where PCODE3 = 2 order by ODRF"),
              (QVector<QVariantList>{{QStringLiteral("P"), 7.0, 0.0}, {QStringLiteral("L"), 1.0, 161858.0}}));
    // The applied quantity goes into the inserted lines alone; the copy still holds the original
    // 2, so another insertion would not start from doubled figures.
    EXPECT_EQ(work("select INO from DGAVEW where PCODE3 = 1 and TAG = 'P'").value(0).value(0).toDouble(), 2.0);
}

TEST_F(BreakdownDb, HeadCountMergesNeighbouringTrades)
{
    struct Std { int lcode; double ino; };
    // The rate is a premium in percent, qty the quantity of the material line, stds the standard
    // quantities per unit of it, and lines the expected labour lines.
    struct Case { const char *what; double rate; double qty; QVector<Std> stds; QVector<QVariantList> lines; };
    // The premium case gives 0.5 x 2 x 1.10 = 1.1. Equal trades are merged when they follow each
    // other, 1.5 + 0.5 = 2.0, but trade 5 stays in two lines when trade 4 stands between.
    const Case cases[] = {
        {"premium", 10, 2, {{1, 0.5}}, {{1, 1.1}}},
        {"one trade twice", 0, 1, {{5, 1.5}, {5, 0.5}}, {{5, 2.0}}},
        {"trades apart", 0, 1, {{5, 1.5}, {4, 0.5}, {5, 0.25}}, {{5, 1.5}, {4, 0.5}, {5, 0.25}}},
        {"no standard quantities", 0, 1, {}, {}},
    };
    // Codes start at 11, clear of the specifications in kBase. One code serves as both the
    // breakdown and the material it uses, so the cases do not see each other's rows.
    int code = 10;
    for (const Case &c : cases) {
        ++code;
        execOn(testing_support::baseDbPath(), "insert into PSTAN values (9, 2, ?, 'x', 'EA', '', 'F', 'F', 9)", {code});
        for (const Std &s : c.stds)
            execOn(testing_support::baseDbPath(), "insert into PNOMU values (?, ?, 9, 2, ?, 'T')", {s.lcode, s.ino, code});
        putLine({code, "P", 1, "m", c.qty, 1, 0, 0, 0, 9, 2, code});
        // A labour line of trade 3, which no case produces. It has to be gone afterwards, even in
        // the case without standard quantities, because a head count replaces the labour lines.
        putLine({code, "L", 2, "old", 1, 0, 0, 0, 5, 0, 1, 3});
        auto e = open(EditorMode::Edit, code, QStringLiteral("s"));
        ASSERT_TRUE(e->HeadCount(M(c.rate))) << c.what;
        EXPECT_EQ(work("select ICD3, INO from DETAIL where PCODE3 = ? and TAG = 'L' order by ODRF", {code}), c.lines)
            << c.what;
        e->Close();
    }
    // The run totals in the work PNOMU are scratch data and must be gone once the editors are
    // closed; the next test reads them while its editor is still open.
    EXPECT_EQ(work("select LCODE, INO from PNOMU order by LCODE"), (QVector<QVariantList>{}));
}

TEST_F(BreakdownDb, HeadCountScratchHoldsTheRunTotals)
{
    execOn(testing_support::baseDbPath(), "insert into PNOMU values (5, 1.5, 9, 2, 2, 'T')");
    execOn(testing_support::baseDbPath(), "insert into PNOMU values (5, 0.5, 9, 2, 2, 'T')");
    putLine({4, "P", 1, "m", 1, 1, 0, 0, 0, 9, 2, 2});
    auto e = open(EditorMode::Edit, 4, QStringLiteral("s"));
    ASSERT_TRUE(e->HeadCount(M(0)));
    // The scratch row holds 1.999 for 1.5 + 0.5, although the same pair reaches DETAIL as 2.0 in
    // the test above. Name and wage are taken from the trade with code 5.
    EXPECT_EQ(work("select LCODE, INO, PSTAN, LCOST from PNOMU"),
              (QVector<QVariantList>{{5, 1.999, QStringLiteral("철근공"), 256046.0}}));
}

TEST_F(BreakdownDb, MovingLines)
{
    // Each name is the line's original number, so a list of names shows the order directly. The
    // temporary QByteArray lives until the call ends, which is long enough for putLine to copy the
    // text.
    for (int i = 1; i <= 5; ++i) putLine({7, "P", i, QByteArray::number(i).constData(), double(i), 1234.5678, 0, 0, 0, 9, 2, i});
    auto e = open(EditorMode::Edit, 7, QStringLiteral("s"));
    const QString file = QDir::temp().filePath(QStringLiteral("TmPeople.Tmp"));
    e->StartMove();
    // Rows count from 0, so rows 1 and 3 are the lines named 2 and 4.
    for (int row : {1, 3}) { e->Tdetaile.setRecNo(row); e->ToggleMoveMark(); }
    ASSERT_TRUE(e->CutMarked(file));
    EXPECT_EQ(e->cutCount(), 2);
    EXPECT_EQ(names(*e), (QStringList{"1", "3", "5"}));
    // Pasting puts the lines before the current record, in the order they were cut: 2 and 4 land
    // ahead of 3.
    e->Tdetaile.setRecNo(1);                                   // old line 3
    ASSERT_TRUE(e->PasteCut(file));
    EXPECT_EQ(names(*e), (QStringList{"1", "2", "4", "3", "5"}));
    EXPECT_EQ(e->moveState(), MoveState::Off);
    EXPECT_TRUE(e->BreakdownModified);
    // The cut lines travel through the file, and the price comes back with all four decimals.
    EXPECT_EQ(work("select PCSTA from DETAIL where PCODE3 = 7 and PNAME = '4'").value(0).value(0).toDouble(), 1234.5678);

    // Every line cut, then pasted: 0, 1, 2, ...; the save numbers them from 1.
    e->StartMove();
    for (int row = 0; row < 5; ++row) { e->Tdetaile.setRecNo(row); e->ToggleMoveMark(); }
    ASSERT_TRUE(e->CutMarked(file));
    EXPECT_TRUE(e->Tdetaile.isEmpty());
    ASSERT_TRUE(e->PasteCut(file));
    EXPECT_EQ(orders(*e), (QVector<int>{0, 1, 2, 3, 4}));

    // Ending the move after a cut leaves the cut lines out.
    e->StartMove();
    e->Tdetaile.setRecNo(0);
    e->ToggleMoveMark();
    ASSERT_TRUE(e->CutMarked(file));
    e->EndMove();
    EXPECT_EQ(e->Tdetaile.rowCount(), 4);
    QFile::remove(file);
}

// The lines the editor opens may be an earlier edit's, moved and renumbered
// but not saved: a ratio line keeps its own name and basis through that,
// through the save and when the saved breakdown is opened again.
TEST_F(BreakdownDb, AMovedRatioLineKeepsItsName)
{
    putBreakdownOne();
    const QString file = QDir::temp().filePath(QStringLiteral("TmPeople.Tmp"));
    // The order after the ratio line, third at first, has been moved to the front.
    const QStringList moved{QStringLiteral("공  구  손  료"), QStringLiteral("테스트철물"),
                            QStringLiteral("인    건    비      [품]")};
    // Finds the line by its tag, because its position changes during the test. This also moves the
    // current record of the grid.
    auto ratioText = [](BreakdownEditor &e) {
        EXPECT_TRUE(e.Tdetaile.locate(u"TAG", QStringLiteral("R")));
        return QStringList{e.Tdetaile.text(u"PNAME"), e.Tdetaile.text(u"PSTAN"), e.Tdetaile.text(u"PUNIT")};
    };
    const QStringList own{QStringLiteral("공  구  손  료"), QStringLiteral("인건비의 %"), QStringLiteral("식")};
    {
        auto e = open(EditorMode::Edit, 1, QStringLiteral("기존"), QStringLiteral("M2"));
        e->StartMove();
        e->Tdetaile.setRecNo(2);
        e->ToggleMoveMark();
        ASSERT_TRUE(e->CutMarked(file));
        e->Tdetaile.setRecNo(0);
        ASSERT_TRUE(e->PasteCut(file));
        ASSERT_EQ(names(*e), moved);
    }   // closed without saving: base line 1 is the material, not the ratio
    {
        auto e = open(EditorMode::Edit, 1, QStringLiteral("기존"), QStringLiteral("M2"));
        // The work copy kept the move although nothing was saved. Number 1 is now the ratio here
        // but the material in the base, so a name looked up in the base by number would be wrong.
        EXPECT_EQ(names(*e), moved);
        EXPECT_EQ(ratioText(*e), own);
        EXPECT_DOUBLE_EQ(e->Tdetaile.asDouble(u"PCSTT"), 1530);   // 3 % of 2 x 500 and 0.5 x 100000
        ASSERT_EQ(e->Save(QStringLiteral("기존"), QStringLiteral("M2")), SaveResult::Saved);
    }
    EXPECT_EQ(base("select ODRF, PNAME, PSTAN from DETAIL where PCODE1 = 9 and PCODE2 = 1 and PCODE3 = 1 "
                   "and TAG = 'R'"),
              (QVector<QVariantList>{{1, own[0], own[1]}}));
    // With the saved order in both databases, opening once more must still give the same three
    // texts.
    auto e = open(EditorMode::Edit, 1, QStringLiteral("기존"), QStringLiteral("M2"));
    EXPECT_EQ(ratioText(*e), own);
    QFile::remove(file);
}

// A work database that cannot be attached is told in Korean by its kind;
// the engine's own text goes to the log only.
TEST_F(BreakdownDb, AWorkDatabaseThatCannotBeAttachedIsToldInKorean)
{
    // This local name hides the fixture's work() helper for the rest of the test.
    const QString work = testing_support::workDbPath();
    ASSERT_TRUE(QFile::rename(work, work + QStringLiteral(".away")));
    const bool opened = module.Open(testing_support::baseDbPath());
    ASSERT_TRUE(QFile::rename(work + QStringLiteral(".away"), work));
    EXPECT_FALSE(opened);
    // ASSERT stops the test here if nothing was told, since the next line indexes the first
    // message.
    ASSERT_EQ(messages.texts.size(), 1);
    EXPECT_EQ(messages.texts[0], QStringLiteral("데이타베이스 작업에 실패했습니다."));
}

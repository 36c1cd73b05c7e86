// Upkeep of the price book on the generated base database: trades, kinds
// and names, the cascades of the deletes, the order of the kinds, the
// specification list of a name and the standard labour quantities.
#include "base_data.h"
#include "base_edit.h"
#include "breakdown_call.h"
#include "insertion.h"
#include "labour_quantity.h"
#include "pricing_fixture.h"
#include "spec_list.h"

#include <QFile>

using namespace pricing;
using namespace pricing_test;

namespace {

// Answers the questions in turn (Yes when the list runs out) and records
// every message.
struct Answers {
    // Both lists grow together, so text i and caption i belong to the same message.
    QStringList texts, captions;
    // Taken from the front, one for each Confirm message; other messages do not use one up.
    QList<bool> replies;
    MessageHandler old;
    Answers()
    {
        // The handler holds `this`, so the object must stay where it was built for as long as the
        // handler is set.
        old = SetMessageHandler([this](MsgKind kind, const QString &text, const QString &caption) {
            texts << text;
            captions << caption;
            // The order of the tests matters: takeFirst() comes last, so a plain message uses up
            // no reply and an empty list is never read. With {true, false} the first two questions
            // get Yes and No, and a third gets Yes.
            return kind != MsgKind::Confirm || replies.isEmpty() || replies.takeFirst();
        });
    }
    // Puts the earlier handler back. Nested objects must therefore end in the reverse order of
    // their making, as scopes do.
    ~Answers() { SetMessageHandler(old); }
};

// The checks read the base database with plain SQL, so that a result does not rest on the
// functions under test.
class BaseData : public PricingDb {
protected:
    static QVector<QVariantList> inBase(const QString &sql, const QVariantList &params = {})
    {
        db::Query &q = BaseQuery();
        // A read must work whether or not the call before it left a transaction open.
        q.transaction().ensureStarted();
        q.setSql(sql);
        q.open(params);
        return test_sql::Values(q);
    }
    // Reads the first column of the first row, which also serves for single values such as LCOST.
    // An empty result gives 0 as well, because value() hands back a default for a missing index,
    // so a check for 0 cannot tell a missing row from a stored 0.
    static int baseCount(const QString &sql, const QVariantList &params = {})
    {
        return inBase(sql, params).value(0).value(0).toInt();
    }
    // Makes the base database refuse inserts into `table`.
    void refuseBaseInserts(const QString &table)
    {
        // The condition 1 = 1 holds for any row, so the refusal does not depend on what is
        // inserted.
        test_sql::FailOn(base.iDatabase(), table, QStringLiteral("INSERT"), QStringLiteral("1 = 1"));
    }
};

} // namespace

// Each case empties PNOMU before it throws. The same count afterwards shows the rollback, and
// comparing whole lists shows that exactly one message was told.
TEST_F(BaseData, ARefusedBaseEditIsTakenBackAndToldOnceInItsOwnWords)
{
    const QString countSql = QStringLiteral("select count(*) from PNOMU");
    const int before = BaseScalar(countSql);
    // With no rows at the start the delete would change nothing, and the equal count after it
    // would prove nothing.
    ASSERT_GT(before, 0);
    struct Case {
        BaseOp op;
        QString text, caption;
    };
    const Case cases[] = {
        {BaseOp::Save, QStringLiteral("저장에 실패했습니다. 다시 시도해 주세요."), QStringLiteral("저장실패")},
        {BaseOp::Delete, QStringLiteral("삭제에 실패했습니다. 다시 시도해 주세요."), QStringLiteral("삭제실패")},
        {BaseOp::Move, QStringLiteral("자료이동에 실패했습니다. 다시 시도해 주세요."), QStringLiteral("자료이동실패")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.caption.toStdString());
        // Made anew for each case, so its lists hold the messages of that one operation.
        MessageRecorder told;
        EXPECT_EQ(RunBaseEdit(c.op,
                              [](db::Query &q) {
                                  q.setSql(QStringLiteral("delete from PNOMU"));
                                  q.execute();
                                  // Thrown after the delete has run, so that there is something to
                                  // take back. This text must not show up in the message, which
                                  // has the fixed wording of the operation.
                                  throw db::Error(QStringLiteral("violation of FOREIGN KEY constraint"));
                              }),
                  BaseEditResult::Failed);
        EXPECT_EQ(told.texts, QStringList{c.text});
        EXPECT_EQ(told.captions, QStringList{c.caption});
        EXPECT_EQ(told.beeps, 0);
        EXPECT_EQ(BaseScalar(countSql), before);
    }
}

// Trades are stored as specifications of the name 0-1: PCODE3 is the trade code, PSTAN the trade
// name, and the price is LCOST in PCOSTA.
TEST_F(BaseData, TradesGetTheNextCodeAndKeepUnitAndCodeWhenEdited)
{
    // The first trade ever gets code 1 and order 1.
    RunBaseEdit(BaseOp::Delete, [](db::Query &q) {
        // The fixture's trades have to go first, or the next code would follow theirs instead of
        // starting at 1.
        for (const char *table : {"PSTAN", "PCOSTA"}) {
            q.setSql(QStringLiteral("DELETE FROM %1 WHERE PCODE1 = 0 AND PCODE2 = 1").arg(table));
            q.execute();
        }
    });
    int code = 0;
    // Adding drops the blanks after the name and turns the blank note into an empty one, unlike
    // the edit below.
    ASSERT_EQ(AddLabourTrade({QStringLiteral("비계공  "), Money::fromUnits(250000), QStringLiteral("  ")}, &code),
              EntryResult::Written);
    EXPECT_EQ(code, 1);
    // The unit 인 is not among the values passed in; AddLabourTrade supplies it.
    EXPECT_EQ(inBase("SELECT PSTAN, PUNIT, PETC, TAG, MVE, ODRF FROM PSTAN WHERE PCODE1 = 0 AND PCODE2 = 1"),
              (QVector<QVariantList>{{QStringLiteral("비계공"), QStringLiteral("인"), QString(), "T", "F", 1}}));
    EXPECT_EQ(baseCount("SELECT LCOST FROM PCOSTA WHERE PCODE1 = 0 AND PCODE2 = 1 AND PCODE3 = 1"), 250000);

    // The edit stores what was typed, trailing blanks included.
    ASSERT_EQ(EditLabourTrade(1, {QStringLiteral("비계공"), Money::fromUnits(250000), QString()},
                              {QStringLiteral("비계공 "), Money::fromUnits(260000), QStringLiteral("야간 ")}),
              EntryResult::Written);
    EXPECT_EQ(inBase("SELECT PCODE3, PSTAN, PUNIT, PETC FROM PSTAN WHERE PCODE1 = 0 AND PCODE2 = 1"),
              (QVector<QVariantList>{{1, QStringLiteral("비계공 "), QStringLiteral("인"), QStringLiteral("야간 ")}}));
    EXPECT_EQ(baseCount("SELECT LCOST FROM PCOSTA WHERE PCODE1 = 0 AND PCODE2 = 1 AND PCODE3 = 1"), 260000);

    // A trade needs a name but no price: the default Money is accepted.
    ASSERT_EQ(AddLabourTrade({QStringLiteral("목공"), Money(), QString()}, &code), EntryResult::Written);
    EXPECT_EQ(code, 2);
    EXPECT_TRUE(messages.texts.isEmpty());
}

TEST_F(BaseData, EmptyFieldsAreRefusedWithTheirMessages)
{
    Answers a;
    // Blanks alone count as an empty trade name.
    EXPECT_EQ(AddLabourTrade({QStringLiteral("  "), Money(), QString()}), EntryResult::Refused);
    EXPECT_EQ(AddKind(QString()), EntryResult::Refused);
    // The missing name comes with a kind, and the missing kind below comes with a name, so each
    // message has a single cause.
    EXPECT_EQ(AddMaterialName({QString(), QString(), QStringLiteral("토목자재"), 0}), EntryResult::Refused);
    EXPECT_EQ(AddMaterialName({QStringLiteral("모래"), QString(), QString(), 0}), EntryResult::Refused);
    EXPECT_EQ(a.texts, (QStringList{QStringLiteral("직종명이 입력되지 않았습니다"), QStringLiteral("분류명이 입력되지 않았습니다"),
                                    QStringLiteral("자재명이 입력되지 않았습니다"), QStringLiteral("분류명이 선택되지 않았습니다")}));
    EXPECT_EQ(baseCount("SELECT COUNT(*) FROM PNAME WHERE PNAME = '모래'"), 0);
}

TEST_F(BaseData, KindsAndNamesTakeTheNextCodeOfTheirGroup)
{
    int kind = 0, code = 0;
    ASSERT_EQ(AddKind(QStringLiteral("마감자재"), &kind), EntryResult::Written);
    // The fixture has four kinds, so code and order are both 5. A new kind carries no move mark.
    EXPECT_EQ(inBase("SELECT PCODE1, ODRF, MVE FROM PKIND WHERE PKIND = ?", {QStringLiteral("마감자재")}),
              (QVector<QVariantList>{{5, 5, "F"}}));
    // The rename has to come before the next call, which finds the kind by its name: 마감재 must lead
    // to code 5.
    ASSERT_EQ(EditKind(kind, QStringLiteral("마감자재"), QStringLiteral("마감재")), EntryResult::Written);

    // An empty search text becomes the name without its blanks.
    ASSERT_EQ(AddMaterialName({QStringLiteral("고무 바닥 타일"), QStringLiteral("  "), QStringLiteral("마감재"), 2},
                              &kind, &code),
              EntryResult::Written);
    EXPECT_EQ(kind, 5);
    EXPECT_EQ(code, 5); // the fixture holds names 1-4 under code 5
    EXPECT_EQ(inBase("SELECT PNAME, PINDX, CTG, ODRF, TAG FROM PNAME WHERE PCODE1 = 5 AND PCODE2 = 5"),
              (QVector<QVariantList>{{QStringLiteral("고무 바닥 타일"), QStringLiteral("고무바닥타일"), 2, 5, "T"}}));
}

TEST_F(BaseData, MovingANameToAnotherKindReKeysWhatBelongsToIt)
{
    // Another breakdown uses rebar 1-2-1 as material and, once, as another
    // category: only the material line follows the name.
    RunBaseEdit(BaseOp::Save, [](db::Query &q) {
        q.setSql("insert into DETAIL values (3, 2, 1, 'x', 'x', 'x', 1, 0,0,0, 0,0,0, 0,0,0, 0, 1, 2, 1, 'P', 5)");
        q.execute();
        q.setSql("insert into DETAIL values (3, 2, 1, 'x', 'x', 'x', 1, 0,0,0, 0,0,0, 0,0,0, 0, 1, 2, 1, 'C', 6)");
        q.execute();
        // This line belongs to 1-2-1 itself: the name is in PCODE1 and PCODE2 here, not in ICD1
        // and ICD2, and both places have to be re-keyed.
        q.setSql("insert into DETAIL values (1, 2, 1, 'own', 'x', 'x', 1, 0,0,0, 0,0,0, 0,0,0, 0, 0, 1, 1, 'L', 1)");
        q.execute();
    });
    int kind = 0, code = 0;
    // The kind's name changes from 토목자재 to 건축자재, so the name leaves 1-2 for the next code of kind
    // 2 and becomes 2-3. The new key comes back through the two pointers.
    ASSERT_EQ(EditMaterialName(1, 2, {QStringLiteral("이형철근"), QStringLiteral("이형철근"), QStringLiteral("토목자재"), 0},
                               {QStringLiteral("철근"), QStringLiteral("철근"), QStringLiteral("건축자재"), 0}, &kind, &code),
              EntryResult::Written);
    EXPECT_EQ(kind, 2);
    EXPECT_EQ(code, 3);
    EXPECT_EQ(inBase("SELECT PNAME, ODRF FROM PNAME WHERE PCODE1 = 2 AND PCODE2 = 3"),
              (QVector<QVariantList>{{QStringLiteral("철근"), 3}}));
    // A row left under 1-2 would belong to no name any more.
    for (const char *table : {"PSTAN", "PCOSTA", "PNOMU"}) {
        EXPECT_EQ(baseCount(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE PCODE1 = 1 AND PCODE2 = 2").arg(table)), 0) << table;
    }
    EXPECT_EQ(baseCount("SELECT COUNT(*) FROM PSTAN WHERE PCODE1 = 2 AND PCODE2 = 3"), 2);
    EXPECT_EQ(baseCount("SELECT COUNT(*) FROM PCOSTA WHERE PCODE1 = 2 AND PCODE2 = 3"), 2);
    // Two quantities for each of the two specifications.
    EXPECT_EQ(baseCount("SELECT COUNT(*) FROM PNOMU WHERE PCODE1 = 2 AND PCODE2 = 3"), 4);
    EXPECT_EQ(baseCount("SELECT COUNT(*) FROM DETAIL WHERE PCODE1 = 2 AND PCODE2 = 3"), 1);
    EXPECT_EQ(inBase("SELECT TAG, ICD1, ICD2 FROM DETAIL WHERE PCODE1 = 3 AND PCODE2 = 2 AND ODRF >= 5 ORDER BY ODRF"),
              (QVector<QVariantList>{{"P", 2, 3}, {"C", 1, 2}}));

    // Unchanged kind: texts and category only.
    ASSERT_EQ(EditMaterialName(2, 3, {QStringLiteral("철근"), QStringLiteral("철근"), QStringLiteral("건축자재"), 0},
                               {QStringLiteral("이형철근"), QString(), QStringLiteral("건축자재"), 2}),
              EntryResult::Written);
    EXPECT_EQ(inBase("SELECT PCODE2, PNAME, PINDX, CTG, ODRF FROM PNAME WHERE PCODE1 = 2 AND PNAME = ?",
                   {QStringLiteral("이형철근")}),
              (QVector<QVariantList>{{3, QStringLiteral("이형철근"), QString(), 2, 3}}));
}

TEST_F(BaseData, AFailedOrImpossibleWriteLeavesTheBaseAsItWas)
{
    // A trade needs a row in PSTAN and one in PCOSTA. Refusing the second table shows that the
    // first is not left with a trade that has no price row.
    refuseBaseInserts(QStringLiteral("PCOSTA"));
    const int before = baseCount("SELECT COUNT(*) FROM PSTAN");
    EXPECT_EQ(AddLabourTrade({QStringLiteral("비계공"), Money(), QString()}), EntryResult::Failed);
    EXPECT_EQ(baseCount("SELECT COUNT(*) FROM PSTAN"), before);
    EXPECT_EQ(messages.texts, QStringList{QStringLiteral("저장에 실패했습니다. 다시 시도해 주세요.")});
    EXPECT_EQ(messages.captions, QStringList{QStringLiteral("저장실패")});

    // This has to come last: without the connection inBase() cannot read the database, and the
    // results and messages are the evidence that remains.
    base.Disconnect();
    EXPECT_EQ(AddKind(QStringLiteral("x")), EntryResult::NoTransaction);
    EXPECT_EQ(DeleteKind(1), BaseEditResult::NoTransaction);
    // mid(1) skips the message of the failed save above; the two calls after the disconnect add
    // one each.
    EXPECT_EQ(messages.texts.mid(1), (QStringList{QStringLiteral("트랜잰션모드가 아닙니다."),
                                                  QStringLiteral("트랜잰션모드가 아닙니다.")}));
}

TEST_F(BaseData, DeletesAskAgainOnlyWhenBaseBreakdownsUseTheData)
{
    struct Case {
        const char *what;
        // Held as a function so that the delete runs inside the loop, once the replies are set.
        std::function<BaseEditResult()> remove;
        // One general question, and a second one when a base breakdown uses the data.
        int questions;
    };
    const Case cases[] = {
        {"unused name", [] { return ConfirmAndDeleteName(1, 2); }, 1},
        {"used name", [] { return ConfirmAndDeleteName(1, 1); }, 2},
        {"used trade", [] { return ConfirmAndDeleteTrade(1); }, 2},
        {"unused trade", [] { return ConfirmAndDeleteTrade(2); }, 1},
        {"used kind", [] { return ConfirmAndDeleteKind(2); }, 2},
    };
    for (const Case &c : cases) {
        // No to the last question writes nothing.
        Answers no;
        // Yes to each question but the last: two questions give {true, false}, one gives {false}.
        // A question too many would get Yes from the empty list and show up in the size of texts.
        no.replies = QList<bool>(c.questions - 1, true) << false;
        EXPECT_EQ(c.remove(), BaseEditResult::Declined) << c.what;
        EXPECT_EQ(no.texts.size(), c.questions) << c.what;
    }
    // The declined deletes left this name in place, and the accepted delete below needs it.
    EXPECT_EQ(baseCount("SELECT COUNT(*) FROM PNAME WHERE PCODE1 = 1 AND PCODE2 = 2"), 1);
    Answers yes;
    EXPECT_EQ(ConfirmAndDeleteName(1, 2), BaseEditResult::Done);
    EXPECT_EQ(yes.texts, QStringList{QStringLiteral("자료를 정말 삭제하시겠습니까??")});
}

TEST_F(BaseData, CascadesRemoveWhatDependsOnTheDeletedData)
{
    // A document row of trade 1 stays: the BOQ keeps what it holds.
    putRow(QStringLiteral("NDTAIL"), 1, 0, 0, 1, QStringLiteral("L"), QStringLiteral("보통인부"));
    // The trade is referred to in three ways: by its own key 0-1-1, by ICD3 in breakdown lines
    // tagged L, and by LCODE in the labour quantities. Each has to be cleared.
    ASSERT_EQ(DeleteTrade(1), BaseEditResult::Done);
    EXPECT_EQ(baseCount("SELECT COUNT(*) FROM PSTAN WHERE PCODE1 = 0 AND PCODE2 = 1 AND PCODE3 = 1"), 0);
    EXPECT_EQ(baseCount("SELECT COUNT(*) FROM PCOSTA WHERE PCODE1 = 0 AND PCODE2 = 1 AND PCODE3 = 1"), 0);
    EXPECT_EQ(baseCount("SELECT COUNT(*) FROM DETAIL WHERE TAG = 'L' AND ICD3 = 1"), 0);
    // The lines of trade 3 have the same tag and must stay, so the tag alone may not decide what
    // is deleted.
    EXPECT_EQ(baseCount("SELECT COUNT(*) FROM DETAIL WHERE TAG = 'L' AND ICD3 = 3"), 2);
    EXPECT_EQ(baseCount("SELECT COUNT(*) FROM PNOMU WHERE LCODE = 1"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM NDTAIL"), 1);

    // Kind 2 (bricks, plywood): its names, specifications, prices and
    // quantities, and the brick line of the brick-laying breakdown of kind 3.
    ASSERT_EQ(DeleteKind(2), BaseEditResult::Done);
    for (const char *table : {"PKIND", "PNAME", "PSTAN", "PCOSTA", "PNOMU"})
        EXPECT_EQ(baseCount(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE PCODE1 = 2").arg(table)), 0) << table;
    EXPECT_EQ(baseCount("SELECT COUNT(*) FROM DETAIL WHERE ICD1 = 2"), 0);
    // A breakdown that used something of kind 2 loses that line but is not deleted itself: 3-2
    // keeps its two other lines.
    EXPECT_EQ(baseCount("SELECT COUNT(*) FROM DETAIL WHERE PCODE1 = 3 AND PCODE2 = 2"), 2);

    // A name of a breakdown kind with its own breakdowns.
    ASSERT_EQ(DeleteName(3, 1), BaseEditResult::Done);
    EXPECT_EQ(baseCount("SELECT COUNT(*) FROM DETAIL WHERE PCODE1 = 3 AND PCODE2 = 1"), 0);
    EXPECT_EQ(baseCount("SELECT COUNT(*) FROM PNAME WHERE PCODE1 = 3 AND PCODE2 = 1"), 0);
}

TEST_F(BaseData, AMarkedKindMovesBeforeTheTarget)
{
    ASSERT_EQ(SetKindMoveMark(true, 4), BaseEditResult::Done);
    EXPECT_EQ(baseCount("SELECT COUNT(*) FROM PKIND WHERE MVE = 'T'"), 1);
    // The second argument is an order, not a code. Kind 4 takes order 2, and kinds 2 and 3 go from
    // orders 2 and 3 to 3 and 4.
    ASSERT_EQ(MoveKind(4, 2), BaseEditResult::Done);
    EXPECT_EQ(inBase("SELECT PCODE1 FROM PKIND ORDER BY ODRF"), (QVector<QVariantList>{{1}, {4}, {2}, {3}}));
    // The move clears the mark itself, which is why it is set again before the next move.
    EXPECT_EQ(baseCount("SELECT COUNT(*) FROM PKIND WHERE MVE = 'T'"), 0);

    // Onto itself: it keeps its place and the kinds after it shift by one.
    ASSERT_EQ(SetKindMoveMark(true, 4), BaseEditResult::Done);
    // Order 2 now belongs to kind 4 itself. Kinds 2 and 3 still go from 3 and 4 to 4 and 5, which
    // leaves a gap at 3: the orders give a sequence and need not be consecutive.
    ASSERT_EQ(MoveKind(4, 2), BaseEditResult::Done);
    EXPECT_EQ(inBase("SELECT PCODE1, ODRF FROM PKIND ORDER BY ODRF"),
              (QVector<QVariantList>{{1, 1}, {4, 2}, {2, 4}, {3, 5}}));

    // Off clears every mark.
    ASSERT_EQ(SetKindMoveMark(true, 1), BaseEditResult::Done);
    // The code does not matter when switching off: the mark of kind 1 goes although 0 is passed.
    ASSERT_EQ(SetKindMoveMark(false, 0), BaseEditResult::Done);
    EXPECT_EQ(baseCount("SELECT COUNT(*) FROM PKIND WHERE MVE = 'T'"), 0);
}

TEST_F(BaseData, SpecListAddsMovesRenumbersAndSavesWhole)
{
    SpecList list;
    list.load(5, 1, 0); // A0 (1), B (2); the hidden 숨김 holds code 3
    ASSERT_EQ(list.size(), 2);
    // The new row goes behind the row with the given index, and its own index is returned.
    const int added = list.add(0);
    EXPECT_EQ(added, 1);
    // Code 4, not 3: the hidden row is missing from the list, yet its code counts as taken.
    // Reusing 3 would give two specifications the same key.
    EXPECT_EQ(list.rows()[1].pcode3, 4);
    // The new row takes the order of the row before it plus one, so it shares order 2 with B until
    // renumber() makes the orders 1, 2, 3.
    EXPECT_EQ(list.rows()[1].odrf, 2);
    EXPECT_EQ(list.rows()[1].tag, QStringLiteral("F"));
    list.rows()[1].pstan = QStringLiteral("C");
    list.renumber();
    // C moved up: B after A0? Mark B and place it after A0.
    ASSERT_TRUE(list.startMove(2));
    // While a row is marked, add() and duplicate() return -1 and leave the list at its three rows.
    EXPECT_EQ(list.add(0), -1);
    EXPECT_EQ(list.duplicate(0), -1);
    EXPECT_EQ(list.rows()[2].shownOrder(), QStringLiteral("▶"));
    // B goes behind A0 and takes 1 + 1 = 2, while C, which held 2, moves on to 3. The result is
    // B's new index.
    EXPECT_EQ(list.placeMarked(0), 1);
    QStringList order;
    for (const SpecRow &r : list.rows()) order << QStringLiteral("%1:%2:%3").arg(r.pstan).arg(r.odrf).arg(r.pcode3);
    EXPECT_EQ(order, (QStringList{"A0:1:1", "B:2:2", "C:3:4"}));
    EXPECT_EQ(list.rows()[1].tag, QStringLiteral("F"));
    EXPECT_FALSE(list.moveMode());

    ASSERT_EQ(list.save(), BaseEditResult::Done);
    // The save leaves the hidden row alone: code 3 keeps its order 3 and tag M, even though C now
    // has order 3 too.
    EXPECT_EQ(inBase("SELECT PCODE3, PSTAN, ODRF, TAG FROM PSTAN WHERE PCODE1 = 5 AND PCODE2 = 1 ORDER BY PCODE3"),
              (QVector<QVariantList>{{1, "A0", 1, "F"}, {2, "B", 2, "F"}, {3, QStringLiteral("숨김"), 3, "M"},
                                     {4, "C", 3, "F"}}));
    // The hidden row has no price row and gets none, while the new C gets one with zero prices and
    // empty pages.
    EXPECT_EQ(inBase("SELECT PCODE3, PCSTA, PCSTB, PCSTC, LCOST, SCSTA, PAGEA, PAGEC FROM PCOSTA WHERE PCODE1 = 5 "
                   "AND PCODE2 = 1 ORDER BY PCODE3"),
              (QVector<QVariantList>{{1, 0.0, 1200.0, 1100.0, 0.0, 0.0, "1", ""},
                                     {2, 1234.56, 0.0, 0.0, 0.0, 0.0, "3", ""},
                                     {4, 0.0, 0.0, 0.0, 0.0, 0.0, "", ""}}));
}

TEST_F(BaseData, SpecListSavesExpensePricesForEquipmentAndTheRemovalOfItsLastRow)
{
    SpecList list;
    // Loaded with 2 as the last argument, the prices a, b and c come from SCSTA, SCSTB and SCSTC
    // and go back there; PCSTA stays 0.
    list.load(4, 1, 2);
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(list.rows()[0].a, Money::fromUnits(85000));
    ASSERT_EQ(list.save(), BaseEditResult::Done);
    EXPECT_EQ(inBase("SELECT PCSTA, SCSTA, SCSTB, SCSTC FROM PCOSTA WHERE PCODE1 = 4"),
              (QVector<QVariantList>{{0.0, 85000.0, 83000.0, 80000.0}}));

    // Taken out of the list (its uses deleted), the last row goes with the save.
    list.removeAt(0);
    // A list without rows must still be saved, or the removed row would stay in both tables.
    ASSERT_EQ(list.save(), BaseEditResult::Done);
    EXPECT_EQ(baseCount("SELECT COUNT(*) FROM PSTAN WHERE PCODE1 = 4"), 0);
    EXPECT_EQ(baseCount("SELECT COUNT(*) FROM PCOSTA WHERE PCODE1 = 4"), 0);

    // On an empty list the first row gets code 1 and order 1.
    SpecList none;
    none.load(9, 9, 0);
    // There is no row to insert behind, so the index passed is -1.
    EXPECT_EQ(none.add(-1), 0);
    EXPECT_EQ(none.rows()[0].pcode3, 1);
    EXPECT_EQ(none.rows()[0].odrf, 1);
}

TEST_F(BaseData, AMoveDownTakesTheTargetsOrderPlusOne)
{
    SpecList list;
    list.load(1, 1, 0);
    list.add(1);
    list.add(2); // orders 1, 2, 3, 4
    ASSERT_TRUE(list.startMove(0));
    // The first row goes behind the third and takes 3 + 1 = 4. The last row already has 4 and is
    // not shifted, unlike in a move up, so two rows end with the same order.
    const int at = list.placeMarked(2);
    QVector<int> orders;
    for (const SpecRow &r : list.rows()) orders << r.odrf;
    EXPECT_EQ(orders, (QVector<int>{2, 3, 4, 4}));
    // Two rows share order 4, so the moved one is identified by the returned index and its code.
    EXPECT_EQ(list.rows()[at].pcode3, 1);
}

TEST_F(BaseData, DeletingASpecificationTakesItOutOfBreakdownsAndQuantities)
{
    EXPECT_EQ(SpecUses(1, 1, 1), 1);
    EXPECT_EQ(SpecUses(1, 1, 2), 0);
    // The full key decides: the quantities of 1-2-1 go, those of 1-2-2 stay.
    ASSERT_EQ(DeleteSpecUses(1, 2, 1), BaseEditResult::Done);
    EXPECT_EQ(baseCount("SELECT COUNT(*) FROM PNOMU WHERE PCODE1 = 1 AND PCODE2 = 2 AND PCODE3 = 1"), 0);
    EXPECT_EQ(baseCount("SELECT COUNT(*) FROM PNOMU WHERE PCODE1 = 1 AND PCODE2 = 2 AND PCODE3 = 2"), 2);
    ASSERT_EQ(DeleteSpecUses(1, 1, 1), BaseEditResult::Done);
    EXPECT_EQ(baseCount("SELECT COUNT(*) FROM DETAIL WHERE ICD1 = 1 AND ICD2 = 1"), 0);
    // The specification itself goes with the next save of the list.
    EXPECT_EQ(baseCount("SELECT COUNT(*) FROM PSTAN WHERE PCODE1 = 1 AND PCODE2 = 1 AND PCODE3 = 1"), 1);
}

TEST_F(BaseData, PriceColumnCopy)
{
    struct Case {
        int source, target;
        double percent;
        QVector<double> a, b, c;
    };
    // Columns are numbered 0 for a, 1 for b and 2 for c. A copy at 0 percent clears the target,
    // and source and target may be the same: 110 percent of b turns 50 into 55. In the last case
    // 33.3333 x 0.333 = 11.0999889 is expected as 11.1, and the 0 in a overwrites the 7 in b.
    const Case cases[] = {
        {0, 2, 100, {100, 0, 33.3333}, {50, 7, 1}, {100, 0, 33.3333}},
        {0, 2, 0, {100, 0, 33.3333}, {50, 7, 1}, {0, 0, 0}},
        {1, 1, 110, {100, 0, 33.3333}, {55, 7.7, 1.1}, {9, 9, 9}},
        {0, 1, 33.3, {100, 0, 33.3333}, {33.3, 0, 11.1}, {9, 9, 9}},
    };
    for (const Case &c : cases) {
        QVector<SpecRow> rows(3);
        const double a[] = {100, 0, 33.3333}, b[] = {50, 7, 1};
        for (int i = 0; i < 3; ++i) {
            rows[i].a = Money::fromDouble(a[i]);
            rows[i].b = Money::fromDouble(b[i]);
            // A value that no copy produces here, so a c column that was not the target is
            // recognised by its 9s.
            rows[i].c = Money::fromUnits(9);
        }
        CopyPriceColumn(rows, c.source, c.target, Money::fromDouble(c.percent));
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(rows[i].a, Money::fromDouble(c.a[i])) << c.percent << " row " << i;
            EXPECT_EQ(rows[i].b, Money::fromDouble(c.b[i])) << c.percent << " row " << i;
            EXPECT_EQ(rows[i].c, Money::fromDouble(c.c[i])) << c.percent << " row " << i;
        }
    }
}

TEST_F(BaseData, LabourQuantitiesStayPendingUntilTheListIsSaved)
{
    const SpecKey spec{5, 1, 1};
    AddLabourQuantity(spec, 3);
    auto rows = LoadLabourQuantities(spec);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].trade, QStringLiteral("콘크리트공"));
    EXPECT_EQ(rows[0].ino, 0.0);
    SetLabourQuantity(spec, rows[0], 0.5);
    // Read again, so that the amount comes from the stored quantity and not from the rows loaded
    // before the change.
    rows = LoadLabourQuantities(spec);
    EXPECT_EQ(rows[0].amount(), Money::fromUnits(131009));
    // Not yet in the base database.
    {
        // A second transaction does not see what another has not committed, so a count of 0 shows
        // that the quantity is still pending.
        db::Transaction other(base.iDatabase());
        other.start();
        db::Query q(base.iDatabase(), other);
        q.setSql("SELECT COUNT(*) FROM PNOMU WHERE PCODE1 = 5");
        q.open();
        EXPECT_EQ(q.toInt(0), 0);
    }
    // Takes back both steps, the added row and the quantity set on it.
    DropPendingLabourQuantities();
    EXPECT_TRUE(LoadLabourQuantities(spec).isEmpty());

    // The save of the specification list makes them permanent.
    AddLabourQuantity(spec, 1, 0.25);
    SpecList list;
    list.load(5, 1, 0);
    ASSERT_EQ(list.save(), BaseEditResult::Done);
    // Dropping after the save must find nothing pending; the row that is still there afterwards
    // has been committed.
    DropPendingLabourQuantities();
    EXPECT_EQ(LoadLabourQuantities(spec).size(), 1);
}

TEST_F(BaseData, TheBufferCarriesTradesAndQuantitiesToAnotherSpecification)
{
    const SpecKey from{5, 1, 1}, to{1, 2, 1}; // the target has two trades
    AddLabourQuantity(from, 1, 0.123456);
    AddLabourQuantity(from, 3, 2);
    AddLabourQuantity(from, 5, 0.00005);
    ASSERT_TRUE(CopyLabourBuffer(LoadLabourQuantities(from)));
    QFile f(LabourBufferPath());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // Three records of 16 bytes each, with nothing before or after them.
    ASSERT_EQ(bytes.size(), 48);
    const auto recs = DecodeLabourBuffer(bytes);
    EXPECT_EQ(recs[0].lcode, 1);
    // Quantities are kept as whole ten-thousandths: 0.123456 x 10000 = 1234.56 becomes 1235.
    EXPECT_EQ(recs[0].ino10000, 1235);
    EXPECT_EQ(recs[2].ino10000, 0); // 0.5 ten-thousandths, ties to even

    // Pasting adds rows and does not merge them by trade, so the target grows from 2 to 5 and,
    // with the second paste, to 8.
    EXPECT_EQ(PasteLabourBuffer(to), std::optional<int>(3));
    EXPECT_EQ(LoadLabourQuantities(to).size(), 5);
    EXPECT_EQ(PasteLabourBuffer(to), std::optional<int>(3));
    EXPECT_EQ(LoadLabourQuantities(to).size(), 8);
    int own = 0, pasted = 0; // the target's own rows stay beside the pasted ones
    for (const LabourQtyRow &r : LoadLabourQuantities(to)) {
        // The comparison gives true or false, which adds 1 or 0 to the counter.
        own += r.ino == 0.89 || r.ino == 1.68;
        // The pasted quantity is 1235 / 10000 = 0.1235, not the 0.123456 that was copied. It
        // appears once for each paste.
        pasted += r.ino == 0.1235;
    }
    EXPECT_EQ(own, 2);
    EXPECT_EQ(pasted, 2);

    // An empty copy leaves an empty file; a missing file adds nothing.
    ASSERT_TRUE(CopyLabourBuffer({}));
    // The result is a count of 0, not an empty optional: having nothing to paste is not a failure.
    EXPECT_EQ(PasteLabourBuffer(to), std::optional<int>(0));
    QFile::remove(LabourBufferPath());
    EXPECT_EQ(PasteLabourBuffer(to), std::optional<int>(0));
    EXPECT_EQ(LoadLabourQuantities(to).size(), 8);
}

TEST_F(BaseData, BaseBreakdownsTakeTheCodeAfterEverySpecificationAndAreDeletedWhole)
{
    EXPECT_EQ(NextBreakdownCode(3, 3), 3);
    RunBaseEdit(BaseOp::Save, [](db::Query &q) {
        // Tag M hides the specification, and code 7 leaves 3 to 6 unused. The next code is still
        // 8: the highest code plus one, hidden rows included, not the first gap.
        q.setSql("insert into PSTAN values (3, 3, 7, 'hidden', 'M2', '', 'M', 'F', 7)");
        q.execute();
    });
    EXPECT_EQ(NextBreakdownCode(3, 3), 8);

    NameEntry name{3, 1, QStringLiteral("무근콘크리트 타설"), QString(), 1, 1, QStringLiteral("F")};
    ASSERT_TRUE(LoadBaseBreakdowns(name, 0));
    // Loading brought lines into the DETAIL table that count() reads. Without this check the 0 at
    // the end could mean that none were ever there.
    ASSERT_GT(count("SELECT COUNT(*) FROM DETAIL WHERE PCODE3 = 1"), 0);
    ASSERT_EQ(DeleteBaseBreakdown(3, 1, 1), BaseEditResult::Done);
    // Name 3-1 has no other breakdown, so the check can ask for the whole name instead of PCODE3 =
    // 1.
    for (const char *table : {"PSTAN", "PCOSTA", "DETAIL", "PNOMU"})
        EXPECT_EQ(baseCount(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE PCODE1 = 3 AND PCODE2 = 1").arg(table)), 0)
            << table;
    EXPECT_EQ(count("SELECT COUNT(*) FROM DETAIL WHERE PCODE3 = 1"), 0);
}

/*
 * Adds, edits, deletes and reorders the rows of the price book. An add or edit checks the required
 * fields, then hands its statements as a lambda to RunBaseEdit, which commits or rolls them back
 * together; entryResult translates the answer. Edits pass through editRecord, which also notices a
 * record deleted meanwhile. Keys are nested: PKIND has PCODE1, PNAME adds PCODE2 and PSTAN adds
 * PCODE3, with labour trades under (0, 1). DETAIL also points to used items through ICD1 to ICD3,
 * so moving or deleting a name must treat both sets of columns.
 */
#include "base_data.h"

#include "firebird.h"
#include "text_helpers.h"
#include "user_message.h"

#include <optional>

namespace pricing {

QString EmptyTradeNameText() { return QStringLiteral("직종명이 입력되지 않았습니다"); }
QString EmptyKindNameText() { return QStringLiteral("분류명이 입력되지 않았습니다"); }
QString EmptyMaterialNameText() { return QStringLiteral("자재명이 입력되지 않았습니다"); }
QString NoKindChosenText() { return QStringLiteral("분류명이 선택되지 않았습니다"); }

QString DeletedMeanwhileText() { return QStringLiteral("다른 사용자가 삭제한 자료입니다."); }

QString EditOfDeletedText()
{
    return QStringLiteral("다른 사용자가 삭제한 자료라 수정한 내용을 저장하지 못했습니다.");
}

QString DeleteQuestion() { return QStringLiteral("자료를 정말 삭제하시겠습니까??"); }
QString TradeOrNameInUseQuestion()
{
    return QStringLiteral("본 자료는 일위대가에서 기초자료로 사용되고 \r\r있습니다. 정말로 삭제하시겠습니까 ?");
}
QString KindInUseQuestion()
{
    return QStringLiteral("본 분류자료 중 일부는 일위대가에서 기초자료로 \r\r사용되고 있습니다. 정말로 삭제하시겠습니까 ?");
}

namespace {

// Each call replaces the statement of the one query the steps share. An error thrown here leaves
// the steps at once, which is how RunBaseEdit comes to roll back.
void exec(db::Query &q, const QString &sql, const QVariantList &params)
{
    q.setSql(sql);
    q.execute(params);
}

// The largest code + 1 and the largest order + 1 of a group, read in one
// query (1 and 1 for an empty group).
struct NewCode {
    int code = 1, order = 1;
};
// Code and order count within the same group: with codes 1, 2, 5 and orders 1, 2, 3 the new row
// gets code 6 and order 4, so gaps are not filled. An empty where takes the whole table as the
// group.
NewCode nextCode(db::Query &q, const QString &codeColumn, const QString &table, const QString &where,
                 const QVariantList &params)
{
    q.setSql(QStringLiteral("SELECT COALESCE(MAX(%1), 0) + 1, COALESCE(MAX(ODRF), 0) + 1 FROM %2%3")
                 .arg(codeColumn, table, where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where));
    q.open(params);
    NewCode c;
    if (!q.eof()) {
        c.code = q.toInt(0);
        c.order = q.toInt(1);
    }
    q.close();
    return c;
}

// RunBaseEdit answers Done, NoTransaction, ServerLost or Failed, so the default stands for Failed.
// Refused and Gone come from refuse and editRecord instead.
EntryResult entryResult(BaseEditResult r)
{
    switch (r) {
    case BaseEditResult::Done: return EntryResult::Written;
    case BaseEditResult::NoTransaction: return EntryResult::NoTransaction;
    case BaseEditResult::ServerLost: return EntryResult::ServerLost;
    default: return EntryResult::Failed;
    }
}

bool blank(const QString &s) { return DelSpace(s).isEmpty(); }

// Whether the record `where` selects in `table` is still there.
bool present(db::Query &q, const QString &table, const QString &where, const QVariantList &params)
{
    q.setSql(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(table, where));
    q.open(params);
    const bool there = !q.eof() && q.toInt(0) > 0;
    q.close();
    return there;
}

// Runs `steps`, the edit of a record, as one change; `steps` answers false
// when another user deleted the record meanwhile (nothing written then),
// which is told.
EntryResult editRecord(const std::function<bool(db::Query &q)> &steps)
{
    // Steps that answer false have written nothing, yet RunBaseEdit still commits and returns
    // Done; this flag carries the difference out of the lambda. A failed commit takes precedence
    // over it, and the box appears only after the commit.
    bool gone = false;
    const EntryResult r = entryResult(RunBaseEdit(BaseOp::Edit, [&](db::Query &q) { gone = !steps(q); }));
    if (r != EntryResult::Written || !gone) return r;
    UserMessage(MsgKind::Warning, EditOfDeletedText());
    return EntryResult::Gone;
}

EntryResult refuse(const QString &text)
{
    UserMessage(MsgKind::Info, text);
    return EntryResult::Refused;
}

} // namespace

// The trade in PSTAN and its day rate in PCOSTA get the same key in one change, so a failure
// leaves neither row.
EntryResult AddLabourTrade(const TradeInput &in, int *code)
{
    if (blank(in.name)) return refuse(EmptyTradeNameText());
    return entryResult(RunBaseEdit(BaseOp::Save, [&](db::Query &q) {
        const NewCode c = nextCode(q, QStringLiteral("PCODE3"), QStringLiteral("PSTAN"),
                                   QStringLiteral("PCODE1 = 0 AND PCODE2 = 1"), {});
        exec(q, QStringLiteral("INSERT INTO PSTAN (PCODE1, PCODE2, PCODE3, PSTAN, PUNIT, PETC, TAG, MVE, ODRF) "
                               "VALUES (0, 1, ?, ?, ?, ?, ?, ?, ?)"),
             {c.code, RTrimStr(in.name), QStringLiteral("인"), RTrimStr(in.remark), QStringLiteral("T"),
              QStringLiteral("F"), c.order});
        exec(q, QStringLiteral("INSERT INTO PCOSTA (PCODE1, PCODE2, PCODE3, LCOST) VALUES (0, 1, ?, ?)"),
             {c.code, in.dayRate.toDouble()});
        // Filled before the commit, so the caller may rely on it only when the result is Written.
        if (code) *code = c.code;
    }));
}

EntryResult EditLabourTrade(int code, const TradeInput &was, const TradeInput &in)
{
    if (blank(in.name)) return refuse(EmptyTradeNameText());
    return editRecord([&](db::Query &q) {
        // The check and both updates share this key. Its parameter stands last, so SET values are
        // bound before the code: if only the remark of trade 7 changed, the statement sets PETC =
        // ? and is bound to the remark, then 7.
        const QString key = QStringLiteral("PCODE1 = 0 AND PCODE2 = 1 AND PCODE3 = ?");
        if (!present(q, QStringLiteral("PSTAN"), key, {code})) return false;
        ChangedColumns texts;
        texts.note(QStringLiteral("PSTAN"), in.name, was.name, in.name);
        texts.note(QStringLiteral("PETC"), in.remark, was.remark, in.remark);
        if (!texts.empty()) exec(q, QStringLiteral("UPDATE PSTAN") + texts.setClause() + QStringLiteral(" WHERE ") + key,
                                 texts.values + QVariantList{code});
        // The rate lives in another table and is compared apart from the texts. When nothing
        // differs no UPDATE runs and the result is still Written.
        if (in.dayRate != was.dayRate)
            exec(q, QStringLiteral("UPDATE PCOSTA SET LCOST = ? WHERE ") + key, {in.dayRate.toDouble(), code});
        return true;
    });
}

// All kinds form one group, hence the empty where. Codes start at 1, which leaves 0 free to mean
// no kind in KindCodeOfName.
EntryResult AddKind(const QString &name, int *code)
{
    if (blank(name)) return refuse(EmptyKindNameText());
    return entryResult(RunBaseEdit(BaseOp::Save, [&](db::Query &q) {
        const NewCode c = nextCode(q, QStringLiteral("PCODE1"), QStringLiteral("PKIND"), QString(), {});
        exec(q, QStringLiteral("INSERT INTO PKIND (PCODE1, PKIND, ODRF, MVE) VALUES (?, ?, ?, ?)"),
             {c.code, name, c.order, QStringLiteral("F")});
        if (code) *code = c.code;
    }));
}

EntryResult EditKind(int code, const QString &was, const QString &name)
{
    if (blank(name)) return refuse(EmptyKindNameText());
    return editRecord([&](db::Query &q) {
        if (!present(q, QStringLiteral("PKIND"), QStringLiteral("PCODE1 = ?"), {code})) return false;
        if (name != was) exec(q, QStringLiteral("UPDATE PKIND SET PKIND = ? WHERE PCODE1 = ?"), {name, code});
        return true;
    });
}

// Kinds may share a name; among equal orders the lowest code wins. Throws when there is no
// transaction to read in, so chosenKind calls it through ReadForBaseEdit.
int KindCodeOfName(const QString &kindName)
{
    return BaseScalar(QStringLiteral("SELECT FIRST 1 PCODE1 FROM PKIND WHERE PKIND = ? ORDER BY ODRF, PCODE1"),
                      {kindName});
}

namespace {

// The kind of a name entry for the change `op`. Without one `failure` says
// why, told: refused when none is chosen or none has the name (a kind
// deleted meanwhile), the server lost when it could not be asked.
std::optional<int> chosenKind(const NameInput &in, BaseOp op, EntryResult &failure)
{
    if (!blank(in.kindName)) {
        int k = 0;
        // An empty optional means the read ran. A failure other than a lost server leaves k at 0
        // and ends in the refusal below, like a name that no kind has.
        const auto unread = ReadForBaseEdit(op, [&] { k = KindCodeOfName(in.kindName); });
        if (unread == BaseEditResult::ServerLost) {
            failure = entryResult(*unread);
            return std::nullopt;
        }
        if (k != 0) return k;
    }
    failure = refuse(NoKindChosenText());
    return std::nullopt;
}

} // namespace

EntryResult AddMaterialName(const NameInput &in, int *kind, int *code)
{
    if (blank(in.name)) return refuse(EmptyMaterialNameText());
    EntryResult failure = EntryResult::Refused;
    // Looked up before RunBaseEdit, because KindCodeOfName reads through BaseQuery(), the query
    // the steps work on. When no kind comes back, failure has been set and the user told.
    const auto k = chosenKind(in, BaseOp::Save, failure);
    if (!k) return failure;
    const QString index = blank(in.index) ? DelSpace(in.name) : in.index;
    return entryResult(RunBaseEdit(BaseOp::Save, [&](db::Query &q) {
        const NewCode c = nextCode(q, QStringLiteral("PCODE2"), QStringLiteral("PNAME"), QStringLiteral("PCODE1 = ?"),
                                   {*k});
        exec(q, QStringLiteral("INSERT INTO PNAME (PCODE1, PCODE2, PNAME, PINDX, CTG, ODRF, TAG) "
                               "VALUES (?, ?, ?, ?, ?, ?, ?)"),
             {*k, c.code, in.name, index, in.category, c.order, QStringLiteral("T")});
        if (kind) *kind = *k;
        if (code) *code = c.code;
    }));
}

EntryResult EditMaterialName(int k0, int c0, const NameInput &was, const NameInput &in, int *kind, int *code)
{
    if (blank(in.name)) return refuse(EmptyMaterialNameText());
    // The kind shown stays the name's own, whichever kind of the same name
    // comes first.
    int k = k0;
    // A blank kind name enters here even if it was blank before, so that chosenKind refuses it.
    if (blank(in.kindName) || in.kindName != was.kindName) {
        EntryResult failure = EntryResult::Refused;
        const auto chosen = chosenKind(in, BaseOp::Edit, failure);
        if (!chosen) return failure;
        k = *chosen;
    }
    return editRecord([&](db::Query &q) {
        const QVariantList key{k0, c0};
        if (!present(q, QStringLiteral("PNAME"), QStringLiteral("PCODE1 = ? AND PCODE2 = ?"), key)) return false;
        ChangedColumns columns;
        columns.note(QStringLiteral("PNAME"), in.name, was.name, in.name);
        columns.note(QStringLiteral("CTG"), in.category, was.category, in.category);
        columns.note(QStringLiteral("PINDX"), in.index, was.index, in.index);
        int after = c0;
        if (k != k0) {
            // The largest code + 1 of the target kind cannot meet an existing key there. If name
            // (3, 5) moves to kind 8, whose largest name code is 11, it becomes (8, 12) and rekey
            // is {8, 12, 3, 5}: the new key for SET, then the old one for WHERE.
            const NewCode c =
                nextCode(q, QStringLiteral("PCODE2"), QStringLiteral("PNAME"), QStringLiteral("PCODE1 = ?"), {k});
            after = c.code;
            const QVariantList rekey{k, c.code, k0, c0};
            // A DETAIL line holds two keys: PCODE1 and PCODE2 for the breakdown it belongs to,
            // ICD1 and ICD2 for the item it uses. Each needs its own update, and one line may
            // match both.
            exec(q, QStringLiteral("UPDATE DETAIL SET PCODE1 = ?, PCODE2 = ? WHERE PCODE1 = ? AND PCODE2 = ?"), rekey);
            // The TAG condition leaves other lines alone, such as the labour lines tagged 'L',
            // even if their numbers match.
            exec(q, QStringLiteral("UPDATE DETAIL SET ICD1 = ?, ICD2 = ? WHERE ICD1 = ? AND ICD2 = ? AND TAG = 'P'"),
                 rekey);
            for (const char *table : {"PSTAN", "PNOMU", "PCOSTA"})
                exec(q, QStringLiteral("UPDATE %1 SET PCODE1 = ?, PCODE2 = ? WHERE PCODE1 = ? AND PCODE2 = ?")
                            .arg(QLatin1String(table)),
                     rekey);
            // Assignments and values are matched by position, so both lists must grow in the same
            // order. The UPDATE below still finds the row by its old key, which PNAME keeps until
            // then.
            columns.assignments << QStringLiteral("PCODE1 = ?") << QStringLiteral("PCODE2 = ?") << QStringLiteral("ODRF = ?");
            columns.values << k << c.code << c.order;
        }
        if (!columns.empty())
            exec(q, QStringLiteral("UPDATE PNAME") + columns.setClause() + QStringLiteral(" WHERE PCODE1 = ? AND PCODE2 = ?"),
                 columns.values + key);
        if (kind) *kind = k;
        if (code) *code = after;
        return true;
    });
}

int TradeUses(int code)
{
    return BaseScalar(QStringLiteral("SELECT COUNT(*) FROM DETAIL WHERE TAG = 'L' AND ICD1 = 0 AND ICD2 = 1 AND ICD3 = ?"),
                      {code});
}

// Counts lines by the item they use, so lines of the name's own breakdown that use other items do
// not count.
int NameUses(int pcode1, int pcode2)
{
    return BaseScalar(QStringLiteral("SELECT COUNT(*) FROM DETAIL WHERE ICD1 = ? AND ICD2 = ?"), {pcode1, pcode2});
}

int KindUses(int pcode1)
{
    return BaseScalar(QStringLiteral("SELECT COUNT(*) FROM DETAIL WHERE ICD1 = ?"), {pcode1});
}

// PNOMU refers to a trade by LCODE alone, so its rows need a condition of their own.
BaseEditResult DeleteTrade(int code)
{
    return RunBaseEdit(BaseOp::Delete, [&](db::Query &q) {
        exec(q, QStringLiteral("DELETE FROM PSTAN WHERE PCODE1 = 0 AND PCODE2 = 1 AND PCODE3 = ?"), {code});
        exec(q, QStringLiteral("DELETE FROM PCOSTA WHERE PCODE1 = 0 AND PCODE2 = 1 AND PCODE3 = ?"), {code});
        exec(q, QStringLiteral("DELETE FROM DETAIL WHERE ICD1 = 0 AND ICD2 = 1 AND ICD3 = ?"), {code});
        exec(q, QStringLiteral("DELETE FROM PNOMU WHERE LCODE = ?"), {code});
    });
}

// Removes the name's own breakdown lines by PCODE and then, by ICD, the lines elsewhere that use
// it. Table names cannot be bound as parameters, so they are put into the text from fixed lists.
BaseEditResult DeleteName(int pcode1, int pcode2)
{
    return RunBaseEdit(BaseOp::Delete, [&](db::Query &q) {
        const QVariantList key{pcode1, pcode2};
        for (const char *table : {"PNOMU", "PSTAN", "DETAIL"})
            exec(q, QStringLiteral("DELETE FROM %1 WHERE PCODE1 = ? AND PCODE2 = ?").arg(QLatin1String(table)), key);
        exec(q, QStringLiteral("DELETE FROM DETAIL WHERE ICD1 = ? AND ICD2 = ?"), key);
        for (const char *table : {"PCOSTA", "PNAME"})
            exec(q, QStringLiteral("DELETE FROM %1 WHERE PCODE1 = ? AND PCODE2 = ?").arg(QLatin1String(table)), key);
    });
}

// PCODE1 alone reaches the rows of all names under the kind, so no loop over the names is needed.
BaseEditResult DeleteKind(int pcode1)
{
    return RunBaseEdit(BaseOp::Delete, [&](db::Query &q) {
        for (const char *table : {"PNOMU", "PSTAN", "DETAIL"})
            exec(q, QStringLiteral("DELETE FROM %1 WHERE PCODE1 = ?").arg(QLatin1String(table)), {pcode1});
        exec(q, QStringLiteral("DELETE FROM DETAIL WHERE ICD1 = ?"), {pcode1});
        for (const char *table : {"PCOSTA", "PNAME", "PKIND"})
            exec(q, QStringLiteral("DELETE FROM %1 WHERE PCODE1 = ?").arg(QLatin1String(table)), {pcode1});
    });
}

namespace {

// A No to either question gives Declined; a lost server has already been told by UsesBeforeDelete,
// so it is only passed on. With 0 uses just the first question appears; with 3, or a count that
// failed for another reason, the second follows.
BaseEditResult confirmAndDelete(const std::function<int()> &uses, const QString &inUseQuestion,
                                const std::function<BaseEditResult()> &cascade)
{
    if (!UserMessage(MsgKind::Confirm, DeleteQuestion())) return BaseEditResult::Declined;
    const std::optional<int> n = UsesBeforeDelete(uses);
    if (!n) return BaseEditResult::ServerLost;
    if (*n > 0 && !UserMessage(MsgKind::Confirm, inUseQuestion)) return BaseEditResult::Declined;
    return cascade();
}

} // namespace

BaseEditResult ConfirmAndDeleteTrade(int code)
{
    return confirmAndDelete([&] { return TradeUses(code); }, TradeOrNameInUseQuestion(),
                            [&] { return DeleteTrade(code); });
}

BaseEditResult ConfirmAndDeleteName(int pcode1, int pcode2)
{
    return confirmAndDelete([&] { return NameUses(pcode1, pcode2); }, TradeOrNameInUseQuestion(),
                            [&] { return DeleteName(pcode1, pcode2); });
}

BaseEditResult ConfirmAndDeleteKind(int pcode1)
{
    return confirmAndDelete([&] { return KindUses(pcode1); }, KindInUseQuestion(),
                            [&] { return DeleteKind(pcode1); });
}

// Marking leaves the marks of other kinds as they are; clearing ignores code.
BaseEditResult SetKindMoveMark(bool on, int code)
{
    return RunBaseEdit(BaseOp::MarkMove, [&](db::Query &q) {
        if (on) exec(q, QStringLiteral("UPDATE PKIND SET MVE = 'T' WHERE PCODE1 = ?"), {code});
        else exec(q, QStringLiteral("UPDATE PKIND SET MVE = 'F'"), {});
    });
}

BaseEditResult MoveKind(int markedCode, int targetOrder)
{
    return RunBaseEdit(BaseOp::Move, [&](db::Query &q) {
        // The shift must come first, or it would push the marked kind off the order just given to
        // it. With orders 1, 2, 3, 4 and the fourth kind moved to 2, the shift gives 1, 3, 4, 5
        // and the marked kind then takes 2.
        exec(q, QStringLiteral("UPDATE PKIND SET ODRF = ODRF + 1 WHERE ODRF >= ?"), {targetOrder});
        exec(q, QStringLiteral("UPDATE PKIND SET ODRF = ?, MVE = 'F' WHERE PCODE1 = ? AND MVE = 'T'"),
             {targetOrder, markedCode});
    });
}

} // namespace pricing

#pragma once
// Maintaining the price book: labour trades, kinds and names added and
// edited, the deletes with their cascades, and the order of the kinds.
// Each operation is one change of the base database (see base_edit.h).

#include "base_edit.h"
#include "money.h"

#include <QString>

namespace pricing {

// What the user entered for a labour trade, a kind or a name.
struct TradeInput {
    QString name;   // "직  종: ", at most 15 bytes
    Money dayRate;  // "일  당:"
    QString remark; // "비  고:", at most 15 bytes
};
struct NameInput {
    QString name;     // "명칭 ", at most 30 bytes
    QString index;    // "검색어 ", at most 50 bytes
    QString kindName; // the kind chosen by its name
    int category = 0; // CTG: 0 material, 1 breakdown, 2 equipment
};

// The refusals of empty fields.
QString EmptyTradeNameText();  // "직종명이 입력되지 않았습니다"
QString EmptyKindNameText();   // "분류명이 입력되지 않았습니다"
QString EmptyMaterialNameText(); // "자재명이 입력되지 않았습니다"
QString NoKindChosenText();    // "분류명이 선택되지 않았습니다"

enum class EntryResult {
    Written,       // committed
    Refused,       // a required field was empty (told); nothing written
    NoTransaction, // told; nothing written
    Failed,        // rolled back, told
    ServerLost,    // the server could not be reached (told); nothing written,
                   // the entry stays open for another try
    Gone,          // another user deleted the record meanwhile (told);
                   // nothing written
};

// A record another user deleted meanwhile: found so when an edit dialog
// was to open on it, and at the 확인 of its edit.
QString DeletedMeanwhileText();
QString EditOfDeletedText();

// A new trade gets the largest trade code + 1 and the largest order + 1 of
// the rows under (0, 1), whatever their TAG. `code` receives the trade's code.
EntryResult AddLabourTrade(const TradeInput &in, int *code = nullptr);
// The edits write only the fields the user changed: those where `in`, what
// the dialog holds at 확인, differs from `was`, what it showed when it
// opened. A field another user changed meanwhile keeps that user's value.

// Name, remark and day rate of trade `code`; its unit and code stay. A trade
// without a price row keeps having none.
EntryResult EditLabourTrade(int code, const TradeInput &was, const TradeInput &in);

EntryResult AddKind(const QString &name, int *code = nullptr);
EntryResult EditKind(int code, const QString &was, const QString &name);

// The code of the first kind of that name (by order), 0 when none.
int KindCodeOfName(const QString &kindName);
// A new name of the chosen kind: next name code and order within the kind;
// an empty index becomes the name without blanks.
EntryResult AddMaterialName(const NameInput &in, int *kind = nullptr, int *code = nullptr);
// Name (k0, c0): texts and category; moved to another kind (a kind name
// other than the one shown) it takes the next code and order there, and its
// specifications, prices, standard labour quantities, breakdowns and the
// material lines of other breakdowns that use it follow under the new key.
// `kind`/`code` receive the key after.
EntryResult EditMaterialName(int k0, int c0, const NameInput &was, const NameInput &in, int *kind = nullptr,
                             int *code = nullptr);

// The base-breakdown lines that use a trade, a name or a kind.
int TradeUses(int code);
int NameUses(int pcode1, int pcode2);
int KindUses(int pcode1);
// The second question before deleting something base breakdowns use.
QString TradeOrNameInUseQuestion();
QString KindInUseQuestion();
// "자료를 정말 삭제하시겠습니까??"
QString DeleteQuestion();

// The cascades.
BaseEditResult DeleteTrade(int code);
BaseEditResult DeleteName(int pcode1, int pcode2);
BaseEditResult DeleteKind(int pcode1);
// The deletes as the user asks for them: "자료를 정말 삭제하시겠습니까??",
// then, when base breakdowns use it, the second question; the cascade runs
// on Yes to both.
BaseEditResult ConfirmAndDeleteTrade(int code);
BaseEditResult ConfirmAndDeleteName(int pcode1, int pcode2);
BaseEditResult ConfirmAndDeleteKind(int pcode1);

// Kind move mode: on marks kind `code` (MVE "T"); off clears every mark.
BaseEditResult SetKindMoveMark(bool on, int code);
// Places the marked kind `markedCode` before the kind of order `targetOrder`:
// the kinds from that order on move one down, the marked one takes the
// order and loses its mark.
BaseEditResult MoveKind(int markedCode, int targetOrder);

} // namespace pricing

#pragma once
// The base-data picker: kinds, names and labour trades of the base database,
// and the labour row a picked trade becomes.

#include "list_place.h"
#include "money.h"

#include <QString>
#include <QVector>

#include <optional>

namespace pricing {

struct KindEntry {
    int pcode1 = 0;
    QString pkind;
    int odrf = 0;
    QString mve;
    // The kind as the kind grid shows it: "▶" before a kind marked for moving.
    QString shown() const;
};

struct NameEntry {
    int pcode1 = 0, pcode2 = 0;
    QString pname, pindx;
    int ctg = 0;
    int odrf = 0;
    QString tag;
    // "자재", "대가", "장비" for the categories 0, 1, 2.
    QString categoryText() const;
};

struct TradeEntry {
    int pcode3 = 0;
    QString pstan, petc, mve;
    int odrf = 0;
    Money lcost; // day rate; 0 without a price row
};

// Every kind, by ODRF.
QVector<KindEntry> LoadKinds();

// The name list: names not hidden (TAG "M"). A search text that is not all
// blanks matches PINDX anywhere, literally and with its inner blanks, and
// ignores kind and category; otherwise kind `kindCode` (0 any) and category
// index `category` of the filter ("전체", "자재", "대가", "경비": 0 none,
// k CTG k - 1). Ordered by name, codes and order.
QVector<NameEntry> LoadNames(const QString &searchText, int kindCode, int category);

// The labour trades (PSTAN TAG "T" under 0, 1) with their day rates, by name.
QVector<TradeEntry> LoadTrades();

// One kind, name or trade as the base database holds it now (what other
// users saved meanwhile included): what an edit dialog opened on it shows.
// Nothing when another user deleted it. Throws db::Error.
std::optional<KindEntry> CurrentKind(int pcode1);
std::optional<NameEntry> CurrentName(int pcode1, int pcode2);
std::optional<TradeEntry> CurrentTrade(int code);

// The labour row of `trade` for the list of `place` (order left 0).
ChangeRow LabourRow(const ListPlace &place, const TradeEntry &trade);

// The refusal of a trade the list holds already.
QString DuplicateTradeText();

// Inserts the labour row of `trade` at the place's insertion point. A trade
// the list holds already is refused with DuplicateTradeText().
PickResult InsertLabourRow(const ListPlace &place, const TradeEntry &trade, int *newOrder = nullptr);

} // namespace pricing

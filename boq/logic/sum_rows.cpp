/*
 * Builds sum rows and inserts them into an item list or a work-type list. SumRow sets the marks
 * both share; each insert routine then adds name, codes and position, with placement and insert in
 * one transaction.
 */
#include "sum_rows.h"

#include "text_helpers.h"

namespace boq {

QString SumButtonCaption(int kind)
{
    switch (kind) {
    case 1: return QStringLiteral("소    계");
    case 2: return QStringLiteral("계");
    default: return QStringLiteral("합    계");
    }
}

QString SumRowName(const QString &caption)
{
    const QString letters = DelChar(u' ', caption);
    if (letters.size() == 1) return LPadStr(u' ', letters, 13);
    if (letters.isEmpty()) return QString();
    // The caption "소    계" arrives here as 소계: 소 is padded to 5 bytes and 계 to 13, 18 in all.
    // Letters after the second are dropped.
    return LPadStr(u' ', letters.left(1), 5) + LPadStr(u' ', letters.mid(1, 1), 13);
}

namespace {

BoqRow SumRow(int kind)
{
    BoqRow row;
    row.ICD1 = kind;
    row.TAG = QStringLiteral("T");
    row.MVE = QStringLiteral("F");
    return row;
}

} // namespace

int AddItemSumRow(db::Database &work, DocTable table, const SheetScope &scope, int kind, std::optional<int> before)
{
    BoqRow row = SumRow(kind);
    const rollup::ItemScope c = scope.codes();
    row.ACODE = c.acode;
    row.BCODE = c.bcode;
    row.SCODE = c.scode;
    row.NAME = SumRowName(SumButtonCaption(kind));
    row.ABFS = QStringLiteral("S");
    InTransaction(work, [&](db::Transaction &tr) {
        row.ODRF = PlaceNewItem(work, tr, table, scope, before);
        InsertRow(work, tr, table, row);
    });
    return row.ODRF;
}

int AddListSumRow(db::Database &work, const WorkTypeList &list, int kind, std::optional<int> before)
{
    BoqRow row = SumRow(kind);
    row.NOADD = SumRowName(SumButtonCaption(kind));
    // The list's own letter makes the row match list.where(), so it is numbered and moved along
    // with the work types.
    row.ABFS = list.letter();
    InTransaction(work, [&](db::Transaction &tr) {
        PlaceNewLine(work, tr, list, row, before);
        InsertRow(work, tr, list.table, row);
    });
    return row.ODRF;
}

} // namespace boq

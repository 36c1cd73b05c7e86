/*
 * Holds the specifications of one name in memory, lets them be edited there, and writes the
 * differences back to the base database. load fills the working rows and an equal snapshot; add,
 * duplicate, the move calls and removeAt change only the working rows. save compares the two by
 * PCODE3 to decide what to insert, update or delete, allows for what other users did meanwhile,
 * and then takes a new snapshot. Labour quantities entered but not yet stored are kept elsewhere
 * under the same codes, so save renumbers, writes or drops them along with the rows.
 */
#include "spec_list.h"

#include "base_data.h"
#include "base_database.h"
#include "decimal.h"
#include "firebird.h"
#include "labour_quantity.h"
#include "list_place.h"
#include "user_message.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace pricing {

QString SpecRow::shownOrder() const
{
    return mve == u"T" ? QStringLiteral("▶") : QString::number(odrf);
}

Money SpecRow::price(int column) const
{
    // Every column number other than 0 and 1 means the third price.
    return column == 0 ? a : column == 1 ? b : c;
}

void SpecRow::setPrice(int column, Money value)
{
    (column == 0 ? a : column == 1 ? b : c) = value;
}

QStringList PriceColumnChoices()
{
    return {QStringLiteral("물가자료"), QStringLiteral("가격정보"), QStringLiteral("시중단가")};
}

void CopyPriceColumn(QVector<SpecRow> &rows, int source, int target, Money percent)
{
    for (SpecRow &r : rows) {
        // price x percent sits at eight decimals; / 100 / 10^4 brings it to
        // four, with the per cent taken out in the same step.
        const Money::Wide v = Money::wideProduct(r.price(source), percent);
        // A price of 1234.5 (raw 12345000) at 90 per cent (raw 900000) gives 11110500000000;
        // divided by 1000000 this is raw 11110500, or 1111.05. An exact half goes to the even
        // neighbour. Source and target may be the same column, as the price is read before it is
        // set.
        r.setPrice(target, Money::fromRaw(int64_t(decimal::divideRounded(v, 1000000, Money::Rounding::HalfEven))));
    }
}

void SpecList::load(int p1, int p2, int category)
{
    // The list counts as unread until the very end, so after a failed load save returns at once
    // and cannot take the empty list for a wish to delete everything.
    p1_ = p1;
    p2_ = p2;
    category_ = category;
    moving_ = false;
    read_ = false;
    rows_.clear();
    read_rows_.clear();
    // Category 2 keeps its three prices in the SCST columns, the others in the PCST columns; in
    // memory both are a, b and c. save makes the same choice.
    const QString prices = category == 2 ? QStringLiteral("C.SCSTA, C.SCSTB, C.SCSTC")
                                         : QStringLiteral("C.PCSTA, C.PCSTB, C.PCSTC");
    BaseConnection *c = BaseConnection::shared();
    if (!c) throw db::Error(QStringLiteral("The base database is not connected"));
    try {
        c->RunRead([&] {
            // Cleared again inside the read, so that running it a second time would not list the
            // rows twice.
            rows_.clear();
            db::Query &q = c->iBQury();
            q.transaction().ensureStarted();
            // The left join keeps a specification that has no price row; save gives it one once a
            // price or page is entered.
            q.setSql(QStringLiteral("SELECT S.PCODE1, S.PCODE2, S.PCODE3, S.PSTAN, S.PUNIT, S.PETC, S.MVE, S.TAG, S.ODRF, "
                                    "C.PAGEA, C.PAGEB, %1 FROM PSTAN S LEFT JOIN PCOSTA C ON C.PCODE1 = S.PCODE1 AND "
                                    "C.PCODE2 = S.PCODE2 AND C.PCODE3 = S.PCODE3 WHERE S.PCODE1 = ? AND S.PCODE2 = ? AND "
                                    "(S.TAG IS NULL OR S.TAG <> 'M') ORDER BY S.ODRF")
                         .arg(prices));
            for (q.open({p1, p2}); !q.eof(); q.next()) {
                SpecRow r;
                r.pcode1 = q.toInt(0);
                r.pcode2 = q.toInt(1);
                r.pcode3 = q.toInt(2);
                r.pstan = q.text(3);
                r.punit = q.text(4);
                r.petc = q.text(5);
                r.mve = q.text(6);
                r.tag = q.text(7);
                r.odrf = q.toInt(8);
                r.pagea = q.text(9);
                r.pageb = q.text(10);
                r.a = Money::fromDouble(q.toDouble(11));
                r.b = Money::fromDouble(q.toDouble(12));
                r.c = Money::fromDouble(q.toDouble(13));
                rows_.push_back(r);
            }
            q.close();
            // The highest code among the hidden rows left out above, or 0 when there are none.
            q.setSql(QStringLiteral("SELECT COALESCE(MAX(PCODE3), 0) FROM PSTAN WHERE PCODE1 = ? AND PCODE2 = ? AND TAG = 'M'"));
            q.open({p1, p2});
            hiddenHighest_ = q.eof() ? 0 : q.toInt(0);
            q.close();
        });
    } catch (const db::Error &) {
        rows_.clear(); // none of a list read in part is shown
        throw;
    }
    // The snapshot save compares with. It must stay as read while rows_ is edited.
    read_rows_ = rows_;
    read_ = true;
}

int SpecList::highestCode() const
{
    // Hidden rows are neither listed nor written, but their codes stay
    // taken: a new row must not take the key of one of them.
    int m = hiddenHighest_;
    for (const SpecRow &r : rows_) m = std::max(m, r.pcode3);
    return m;
}

int SpecList::add(int current)
{
    if (moving_) return -1;
    SpecRow r;
    r.pcode1 = p1_;
    r.pcode2 = p2_;
    r.pcode3 = highestCode() + 1;
    // The new row takes the order after the current one, or 1 at the end of the list when no row
    // is current. Later rows keep their numbers here, so with orders 1, 2, 3 and the second row
    // current the list becomes 1, 2, 3, 3 until renumber runs.
    r.odrf = (current >= 0 && current < size() ? rows_[current].odrf : 0) + 1;
    const int at = current >= 0 && current < size() ? current + 1 : size();
    rows_.insert(at, r);
    return at;
}

int SpecList::duplicate(int current)
{
    if (moving_ || current < 0 || current >= size()) return -1;
    // A copy and not a reference, because add inserts into rows_ and can move its elements. The
    // new row gets the texts, pages and prices, but keeps the code and order add gave it.
    const SpecRow from = rows_[current];
    const int at = add(current);
    SpecRow &r = rows_[at];
    r.pstan = from.pstan;
    r.punit = from.punit;
    r.petc = from.petc;
    r.pagea = from.pagea;
    r.pageb = from.pageb;
    r.a = from.a;
    r.b = from.b;
    r.c = from.c;
    return at;
}

bool SpecList::startMove(int current)
{
    if (moving_ || current < 0 || current >= size()) return false;
    moving_ = true;
    rows_[current].mve = QStringLiteral("T");
    // Copied after the mark is set and with the order the row has now; placeMarked needs that
    // order to know which rows to shift.
    buffer_ = rows_[current];
    return true;
}

void SpecList::endMove()
{
    // Ends the move whether or not the row was placed. Until then add and duplicate refuse to
    // work.
    moving_ = false;
    for (SpecRow &r : rows_) r.mve = QStringLiteral("F");
}

int SpecList::placeMarked(int target)
{
    if (!moving_ || target < 0 || target >= size()) return -1;
    // Read before the erase, which shifts the positions and could leave the index pointing at
    // another row.
    const int t = rows_[target].odrf;
    rows_.erase(std::remove_if(rows_.begin(), rows_.end(), [](const SpecRow &r) { return r.mve == u"T"; }),
                rows_.end());
    // Makes room for a row moving up. Moving order 5 behind order 2 turns 3 and 4 into 4 and 5,
    // and the moved row takes the free 3.
    for (SpecRow &r : rows_)
        if (r.odrf > t && r.odrf < buffer_.odrf) ++r.odrf;
    SpecRow moved = buffer_;
    moved.tag = QStringLiteral("F");
    moved.mve = QStringLiteral("F");
    moved.odrf = t + 1;
    rows_.push_back(moved);
    std::stable_sort(rows_.begin(), rows_.end(), [](const SpecRow &x, const SpecRow &y) { return x.odrf < y.odrf; });
    endMove();
    // Sorting has changed the positions, so the row is looked up by code and order to tell the
    // caller where it now stands.
    for (int i = size() - 1; i >= 0; --i)
        if (rows_[i].pcode3 == moved.pcode3 && rows_[i].odrf == moved.odrf) return i;
    return -1;
}

void SpecList::renumber()
{
    // Orders follow the present positions and start at 1, which removes gaps and doubles.
    for (int i = 0; i < size(); ++i) rows_[i].odrf = i + 1;
}

void SpecList::removeAt(int i)
{
    if (i >= 0 && i < size()) rows_.removeAt(i);
}


QString SpecDeletedMeanwhileText(const QStringList &specs)
{
    return QStringLiteral("다른 사용자가 삭제한 규격이라 입력한 내용을 저장하지 못했습니다.\n삭제된 규격: %1\n"
                          "나머지 내용은 저장했습니다.")
        .arg(specs.join(QStringLiteral(", ")));
}

QString NameDeletedMeanwhileText()
{
    return QStringLiteral("다른 사용자가 이 자료명을 삭제하여 규격을 저장하지 못했습니다.");
}

BaseEditResult SpecList::save()
{
    if (!read_) return BaseEditResult::Done;
    // The pointers lead into read_rows_, so that list must not change until the edit is over; it
    // is replaced only at the end.
    QHash<int, const SpecRow *> before;
    for (const SpecRow &r : read_rows_) before.insert(r.pcode3, &r);
    const QString key = QStringLiteral(" WHERE PCODE1 = ? AND PCODE2 = ? AND PCODE3 = ?");
    const QString prices = category_ == 2 ? QStringLiteral("SCSTA, SCSTB, SCSTC") : QStringLiteral("PCSTA, PCSTB, PCSTC");
    // The same text serves as the column list of an INSERT and, split, as the single names for an
    // UPDATE. The separator has to match the one written above.
    const QStringList priceColumns = prices.split(QStringLiteral(", "));
    // What another user deleted meanwhile: the name, or specifications this
    // user changed (their codes and how the user knows them).
    bool nameGone = false;
    QSet<int> goneCodes;
    QStringList gone;
    const BaseEditResult result = RunBaseEdit(BaseOp::Save, [&](db::Query &q) {
        // Reset at the start of the edit, so a repeated run would not carry over the findings of
        // an earlier one.
        nameGone = false;
        goneCodes.clear();
        gone.clear();
        // The name is locked till the commit: two users saving new
        // specifications of it take their codes one after the other.
        q.setSql(QStringLiteral("SELECT PCODE1 FROM PNAME WHERE PCODE1 = ? AND PCODE2 = ? WITH LOCK"));
        q.open({p1_, p2_});
        nameGone = q.eof();
        q.close();
        if (nameGone) return;
        // The codes the server holds now, hidden rows included.
        QSet<int> onServer;
        q.setSql(QStringLiteral("SELECT PCODE3 FROM PSTAN WHERE PCODE1 = ? AND PCODE2 = ?"));
        for (q.open({p1_, p2_}); !q.eof(); q.next()) onServer.insert(q.toInt(0));
        q.close();
        // A code no row of the server or of this list (as read or as it
        // stands) has.
        const auto freeCode = [&] {
            // With 7 as the highest code in all three sets the result is 8. The rows as read count
            // too: a new row given one of their codes would hide the removal of that row from the
            // deletion step below.
            int m = 0;
            for (int c : onServer) m = std::max(m, c);
            for (const SpecRow &r : rows_) m = std::max(m, r.pcode3);
            for (const SpecRow &r : read_rows_) m = std::max(m, r.pcode3);
            return m + 1;
        };
        QHash<int, int> renumbered;
        QSet<int> kept;
        for (SpecRow &r : rows_) {
            // Rows are matched by code alone: one whose code was in the list as read is updated,
            // any other is inserted.
            const SpecRow *old = before.value(r.pcode3);
            if (!old) {
                // Another user may have taken the code since the list was
                // read: the row takes the next one the server has free.
                if (onServer.contains(r.pcode3)) {
                    const int code = freeCode();
                    // Remembered so that labour quantities entered under the provisional code can
                    // follow the row to its new one.
                    renumbered.insert(r.pcode3, code);
                    r.pcode3 = code;
                }
                // Adding the code at once keeps the next new row in this loop from being given the
                // same one.
                onServer.insert(r.pcode3);
                kept.insert(r.pcode3);
                const QVariantList codes{r.pcode1, r.pcode2, r.pcode3};
                // A price row without its specification (left by a save
                // that ran over one deleted meanwhile) is not taken over.
                q.setSql(QStringLiteral("DELETE FROM PCOSTA") + key);
                q.execute(codes);
                q.setSql(QStringLiteral("INSERT INTO PSTAN (PCODE1, PCODE2, PCODE3, PSTAN, PUNIT, PETC, TAG, MVE, ODRF) "
                                        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"));
                q.execute(codes + QVariantList{r.pstan, r.punit, r.petc, r.tag, r.mve, r.odrf});
                const bool expense = category_ == 2;
                const double zero = 0;
                q.setSql(QStringLiteral("INSERT INTO PCOSTA (PCODE1, PCODE2, PCODE3, PCSTA, PCSTB, PCSTC, LCOST, SCSTA, "
                                        "SCSTB, SCSTC, PAGEA, PAGEB, PAGEC) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
                // The three prices go to the SCST columns for category 2 and to the PCST columns
                // otherwise; the other group is stored as 0.
                q.execute(codes + QVariantList{expense ? zero : r.a.toDouble(), expense ? zero : r.b.toDouble(),
                                               expense ? zero : r.c.toDouble(), zero, expense ? r.a.toDouble() : zero,
                                               expense ? r.b.toDouble() : zero, expense ? r.c.toDouble() : zero,
                                               r.pagea, r.pageb, QString()});
                continue;
            }
            kept.insert(r.pcode3);
            const QVariantList codes{r.pcode1, r.pcode2, r.pcode3};
            // Each note sets the present value against the one read, so the UPDATE names just what
            // this user changed and leaves alone what others stored in the remaining columns.
            ChangedColumns texts;
            texts.note(QStringLiteral("PSTAN"), r.pstan, old->pstan, r.pstan);
            texts.note(QStringLiteral("PUNIT"), r.punit, old->punit, r.punit);
            texts.note(QStringLiteral("PETC"), r.petc, old->petc, r.petc);
            texts.note(QStringLiteral("TAG"), r.tag, old->tag, r.tag);
            texts.note(QStringLiteral("MVE"), r.mve, old->mve, r.mve);
            texts.note(QStringLiteral("ODRF"), r.odrf, old->odrf, r.odrf);
            // Kept apart from the texts because prices and pages are in another table, and either
            // statement can be skipped when its set is empty.
            ChangedColumns costs;
            costs.note(priceColumns[0], r.a, old->a, r.a.toDouble());
            costs.note(priceColumns[1], r.b, old->b, r.b.toDouble());
            costs.note(priceColumns[2], r.c, old->c, r.c.toDouble());
            costs.note(QStringLiteral("PAGEA"), r.pagea, old->pagea, r.pagea);
            costs.note(QStringLiteral("PAGEB"), r.pageb, old->pageb, r.pageb);
            if (!onServer.contains(r.pcode3)) {
                // Deleted by another user: nothing of it is written, and
                // the user hears of what was entered for it.
                const SpecKey spec{r.pcode1, r.pcode2, r.pcode3};
                if (!texts.empty() || !costs.empty() || HasPendingLabourQuantities(spec)) {
                    goneCodes.insert(r.pcode3);
                    // A row with a blank text is named by its order number instead, such as "3번".
                    gone << (r.pstan.trimmed().isEmpty() ? QStringLiteral("%1번").arg(r.odrf) : r.pstan.trimmed());
                }
                // Otherwise the writing of pending quantities at the end would store some for a
                // specification that no longer exists.
                DropPendingLabourQuantities(spec);
                continue;
            }
            if (!texts.empty()) {
                q.setSql(QStringLiteral("UPDATE PSTAN") + texts.setClause() + key);
                q.execute(texts.values + codes);
            }
            if (costs.empty()) continue;
            q.setSql(QStringLiteral("UPDATE PCOSTA") + costs.setClause() + key);
            q.execute(costs.values + codes);
            // No row affected means there was no price row to update, so the insert below stores
            // all its prices and pages, not just the changed ones.
            if (q.affectedRows() > 0) continue;
            // A specification without its price row gets one.
            q.setSql(QStringLiteral("INSERT INTO PCOSTA (PCODE1, PCODE2, PCODE3, %1, PAGEA, PAGEB) "
                                    "VALUES (?, ?, ?, ?, ?, ?, ?, ?)").arg(prices));
            q.execute(codes + QVariantList{r.a.toDouble(), r.b.toDouble(), r.c.toDouble(), r.pagea, r.pageb});
        }
        // Has to come before the pending quantities are written, or they would be stored under the
        // provisional codes.
        RenumberPendingLabourQuantities(p1_, p2_, renumbered);
        // What was read but is no longer in the list was removed by the user. Rows another user
        // deleted were added to `kept` above and are passed over here.
        for (const SpecRow &old : read_rows_) {
            if (kept.contains(old.pcode3)) continue;
            const QVariantList codes{old.pcode1, old.pcode2, old.pcode3};
            q.setSql(QStringLiteral("DELETE FROM PCOSTA") + key);
            q.execute(codes);
            q.setSql(QStringLiteral("DELETE FROM PSTAN") + key + QStringLiteral(" AND (TAG IS NULL OR TAG <> 'M')"));
            q.execute(codes);
        }
        // Comes last, when the specifications the quantities belong to have been inserted, and
        // within the same edit, so both are kept or neither is.
        WritePendingLabourQuantities(q);
    });
    // On any other result the snapshot and the pending quantities stay, so what the user entered
    // is not lost.
    if (result != BaseEditResult::Done) return result;
    if (nameGone) {
        // Nothing was written: the name's specifications went with it.
        UserMessage(MsgKind::Warning, NameDeletedMeanwhileText());
        rows_.clear();
        DropPendingLabourQuantities();
    } else {
        DropPendingLabourQuantities();
        // The list now drops the rows reported as gone. Their codes were collected during the
        // edit, but the rows could not be erased while the loop ran over them.
        rows_.erase(std::remove_if(rows_.begin(), rows_.end(),
                                   [&](const SpecRow &r) { return goneCodes.contains(r.pcode3); }),
                    rows_.end());
        if (!gone.isEmpty()) UserMessage(MsgKind::Warning, SpecDeletedMeanwhileText(gone));
    }
    // From here on the saved state is the basis of comparison, so a second save without edits
    // finds no differences.
    read_rows_ = rows_;
    return result;
}

int SpecUses(int p1, int p2, int p3)
{
    return BaseScalar(QStringLiteral("SELECT COUNT(*) FROM DETAIL WHERE ICD1 = ? AND ICD2 = ? AND ICD3 = ?"),
                      {p1, p2, p3});
}

QString SpecInUseQuestion() { return TradeOrNameInUseQuestion(); }

BaseEditResult DeleteSpecUses(int p1, int p2, int p3)
{
    // Removes the PNOMU and DETAIL rows of the specification in one edit. The specification itself
    // stays; it goes when save finds it missing from the list.
    const BaseEditResult result = RunBaseEdit(BaseOp::Delete, [&](db::Query &q) {
        q.setSql(QStringLiteral("DELETE FROM PNOMU WHERE PCODE1 = ? AND PCODE2 = ? AND PCODE3 = ?"));
        q.execute({p1, p2, p3});
        q.setSql(QStringLiteral("DELETE FROM DETAIL WHERE ICD1 = ? AND ICD2 = ? AND ICD3 = ?"));
        q.execute({p1, p2, p3});
    });
    // Dropped only once the deletion is done, or the next save would write quantities for the
    // specification again.
    if (result == BaseEditResult::Done) DropPendingLabourQuantities({p1, p2, p3});
    return result;
}

} // namespace pricing

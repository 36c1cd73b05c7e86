#pragma once
// Inserting a picked specification or base breakdown into a list of the
// document, the priced working copy of the base breakdowns of a name, and
// the merge of a base breakdown into an item's own breakdown.

#include "base_picker.h"
#include "list_place.h"
#include "money.h"

#include <QString>
#include <QVector>

#include <optional>

namespace pricing {

// A specification of the picked name with its three prices (material prices
// for category 0, expense prices for category 2) and the applied one.
struct SpecEntry {
    int pcode3 = 0;
    QString pstan, punit, petc, mve, tag;
    int odrf = 0;
    QString pagea, pageb;
    Money a, b, c;
    std::optional<Money> applied; // by the price kind; none for an unknown kind
    // The row number as the grid shows it, or "▶" for a row marked for moving.
    QString shownNumber(int rowNumber) const;
};

// The specifications of `name` (hidden ones left out), by ODRF.
QVector<SpecEntry> LoadSpecifications(const NameEntry &name, int priceKind);

// One base breakdown of the name, priced from the working copy.
struct BreakdownEntry {
    int pcode3 = 0, podr = 0;
    QString pstan, punit, tag, petc; // petc: the code text "N001-002-03"
    // The exact sums over the lines other than ratio lines.
    Money pcsa, pcsb, scsa, scsb, lcsa, lcsb, lcsc;
    Money pcost, lcost, scost, total; // whole units per part, and their sum
};

// Copies every line of every base breakdown of `name` into the work table
// DETAIL (emptied first) and prices material and expense lines by the price
// kind, cut to tenths. One change: on a failure nothing is replaced and the
// user is told. True when the copy is in place.
bool LoadBaseBreakdowns(const NameEntry &name, int priceKind);

// The breakdowns held in the working copy with their prices, by PODR.
// Breakdowns without lines other than ratio lines do not appear.
QVector<BreakdownEntry> LoadBreakdownList(const NameEntry &name);

// The refusal of an entry the list holds already.
QString DuplicateEntryText();

// Inserts specification `spec` of `name` into the place's list. A
// specification the list holds already is refused with DuplicateEntryText().
PickResult InsertSpecification(const ListPlace &place, const NameEntry &name, const SpecEntry &spec,
                               int *newOrder = nullptr);

// True when an item anywhere in the BOQ carries the breakdown key.
bool BreakdownInUse(int icd1, int icd2, int icd3);

// Inserts base breakdown `bd` of `name` as an item of a BOQ list ('D', its
// lines copied under its key unless another item carries them already, the
// ratio lines priced) or of a change-BOQ list ('N', prices after the change).
PickResult InsertBreakdownItem(const ListPlace &place, const NameEntry &name, const BreakdownEntry &bd,
                               int priceKind, int *newOrder = nullptr);

// The question before a merge into an item's breakdown.
QString MergeQuestion();

// Merges the lines (not the ratio lines) of base breakdown `bd` of `name`,
// their quantities multiplied by `quantity`, into the breakdown of the item
// of `place` (a Breakdown place): a component already there gets the added
// quantity, another one a new line.
PickResult MergeBreakdown(const ListPlace &place, const NameEntry &name, const BreakdownEntry &bd,
                          Money quantity, int priceKind);

// One line of the breakdown viewer.
struct ViewLine {
    int odrf = 0;
    QString tag, pname, pstan, punit, petc, mve;
    Money ino, pcstt, lcost, scstt;
    Money nPcost, nLcost, nScost; // amounts cut to hundredths
    // The name as the viewer shows it ("인 건 비 [품]" for labour).
    QString shownName() const;
};
struct BreakdownView {
    QVector<ViewLine> lines;
    Money material, labour, expense, total; // whole units after a bias of 0.001
};

// The lines of breakdown `pcode3` of the working copy by ODRF, its ratio
// lines named and priced from the lines of their slot (and written back into
// the copy), with the totals.
BreakdownView LoadBreakdownView(const NameEntry &name, int pcode3);

} // namespace pricing

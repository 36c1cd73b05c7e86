#pragma once
// The rules of the line-entry dialog that need no window: what a work-type
// line holds, how the dialog's fields map onto a row of a work-type list,
// the key rules of its fields, and what every caller sets before it opens
// one of the dialog's pages (title, size, place, mode value).

#include "boq_row.h"
#include "money.h"

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

namespace boq {

// Kind of a work-type line, in the order of the dialog's radio group.
enum class LineKind { WorkType = 0, OtherRatio = 1, NonSummed = 2 };

// The level letter of a work-type list: 'A' top, 'B' middle, 'F' small.
QChar LevelLetter(int level);

// What the user enters for one work-type line. Prices are unit prices.
struct LineEntry {
    LineKind kind = LineKind::WorkType;
    bool hasSubLevels = false;
    QString name;
    double quantity = 1;
    double material = 0, labour = 0, expense = 0;
    // Total unit price; typed only while the three prices above are all 0.
    double total = 0;
    QString remark;
};

// Widths of the page-0 text fields in CP949 bytes. The name field has always
// stopped one byte short of its 43.
inline constexpr int kLineNameMaxBytes = 42;
inline constexpr int kLineRemarkMaxBytes = 15;

// The total unit price the dialog shows: material + labour + expense.
double SplitUnitPriceTotal(const LineEntry &entry);
// The total field is typed into only while the split prices add up to 0.
bool TotalTypedDirectly(const LineEntry &entry);

// TAG of the line: the level letter for a work type, "R" or "E" otherwise.
QString LineTag(LineKind kind, int level);
LineKind KindOfTag(const QString &tag);

// Writes the entry into a work-type row of `level`: name, quantity, unit
// prices, the amounts (unit price × quantity, exact), remark (cut to its 15
// bytes), TAG; SUB at levels 0 and 1 only (a small work type keeps its SUB).
// Other-ratio and non-summed lines never have sub-levels.
void ApplyLineEntry(BoqRow &row, const LineEntry &entry, int level);
// A new row of `level` holding the entry; codes and order are the caller's.
BoqRow NewLineRow(const LineEntry &entry, int level);
// The entry that edits `row`. A line whose three unit prices are 0 holds its
// value only as the amount CSTTAL: its total unit price is that amount per
// unit of its quantity, so saving the edit unchanged keeps the amount.
LineEntry LineEntryOfRow(const BoqRow &row);

// The Tag of the field that Enter moves to from the field with `tag`
// (1 name, 2 quantity, 3 material, 4 labour, 5 expense, 6 total, 0 remark).
int NextFieldTag(int tag, bool totalEnabled);

// ---- what a caller sets before it shows a page ------------------------------

// Where a page is opened from, for its place.
struct DialogContext {
    QRect topList;          // geometry of the open top-level list (AlstFm)
    int screenWidth = 1024;
    bool fromTree = false;  // the work-breakdown tree opens page 0
    QRect owner;            // the base-data manager, for pages 5 to 7
};

struct DialogPageSetup {
    int page = 0;
    QString title;          // already centred to its width
    QSize size;
    QPoint place;
    // The mode value the caller sets; -1: the caller leaves it as it is.
    int dlgTag = -1;
};

// The caller protocol of the nine pages. `edit` picks the edit title and
// mode where a page has both; `changePage` picks the change-BOQ mode on
// pages 1 to 3. Pages 1 to 3 are placed where the user last left them
// ([FormTopLft] of the configuration file).
DialogPageSetup WorkTypeLineSetup(bool edit, const DialogContext &ctx);        // page 0
DialogPageSetup PremiumRateSetup(int dlgTag);                                   // page 1
DialogPageSetup BulkAdjustSetup(int dlgTag);                                    // page 2
DialogPageSetup SumMenuSetup(bool changePage);                                  // page 3
DialogPageSetup PriceSourceSetup(const DialogContext &ctx);                     // page 4
DialogPageSetup LabourTradeSetup(bool edit, const DialogContext &ctx);          // page 5
DialogPageSetup KindNameSetup(bool edit, const DialogContext &ctx);             // page 6
DialogPageSetup MaterialNameSetup(bool edit, const DialogContext &ctx);         // page 7
DialogPageSetup ChangeLineSetup(bool edit, const DialogContext &ctx);           // page 8

// The configuration keys ([FormTopLft]) under which pages 1 to 3 keep their
// place; empty for the other pages.
struct PlaceKeys {
    QString top, left;
};
PlaceKeys PagePlaceKeys(int page);
// Stores where a page was when it closed (pages 1 to 3 only).
void StorePagePlace(int page, QPoint place);

} // namespace boq

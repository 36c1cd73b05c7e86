/*
 * Turns the reset, insert, remove and change signals of a dataset into one stale flag, for as long
 * as owner lives.
 */
#include "sheet_totals_watch.h"

#include "dataset.h"

SheetTotalsWatch::SheetTotalsWatch(Dataset &rows, QObject *owner)
{
    const auto changed = [this] { stale_ = true; };
    QObject::connect(&rows, &Dataset::resetDone, owner, changed);
    QObject::connect(&rows, &Dataset::rowInserted, owner, changed);
    QObject::connect(&rows, &Dataset::rowRemoved, owner, changed);
    QObject::connect(&rows, &Dataset::rowChanged, owner, changed);
}

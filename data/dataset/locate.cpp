/*
 * Turns a search by field name and text into a predicate for the dataset's own locate. Names are
 * resolved to indexes once, up front, so the row scan only compares texts, and an unknown field
 * ends the search before a row is visited.
 */
#include "locate.h"

bool LocateRow(Dataset *query, const QString &field, const QString &value)
{
    if (!query || !query->isOpen()) return false;
    const int f = query->fieldIndex(field);
    if (f < 0) return false;
    return query->locate([&](const RowRef &r) { return query->textAt(r.row(), f) == value; });
}

bool LocateRow2(Dataset *query, const QString &field1, const QString &field2, const QString &value1,
                const QString &value2)
{
    if (!query || !query->isOpen()) return false;
    const int f1 = query->fieldIndex(field1);
    const int f2 = query->fieldIndex(field2);
    if (f1 < 0 || f2 < 0) return false;
    return query->locate([&](const RowRef &r) {
        return query->textAt(r.row(), f1) == value1 && query->textAt(r.row(), f2) == value2;
    });
}

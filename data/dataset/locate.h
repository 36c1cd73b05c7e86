#pragma once
// Search of an open dataset by field texts, as the base-data forms use it.

#include "dataset.h"

#include <QString>

// Moves `query` to the first row whose `field` text equals `value`. False,
// with the cursor where it was, when the dataset is missing or closed, has
// no such field, or no row matches.
bool LocateRow(Dataset *query, const QString &field, const QString &value);
// The same with two fields that must both match.
bool LocateRow2(Dataset *query, const QString &field1, const QString &field2, const QString &value1,
                const QString &value2);

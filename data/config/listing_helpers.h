#pragma once
// Small rules shared by the listings and the lists of base-data 규격 rows.

#include <QString>

// The last worksheet row of the bordered table of a listing of `rows` rows,
// so that the border reaches the end of a printed page of 28 rows: the
// smallest multiple of 28 that is at least rows + 2.
int PageFillRows(int rows);

// False only for a list of one row whose code text reads "000" at
// characters 3 to 5; the edit and delete buttons of the 규격 lists
// act only when it is true.
bool StanRowEditable(int rowCount, const QString &codeText);

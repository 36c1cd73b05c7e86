#pragma once
// The Excel exports of the progress-payment document, built from the
// program's export building blocks: the whole document from the main
// window, the middle and small lists with the sheets below them, and one
// item sheet. Each reads the open document from the work database (never
// through the calling window's datasets, so the window keeps its rows and
// current row) and changes nothing in it. An empty list does nothing; an
// application that cannot start is reported to the user.
//
// Every function answers true when a workbook was handed over.

#include "progress_services.h"

#include <QString>

class DatasetStore;
struct SheetLayout;

namespace progress_export {

// Summary, middle and small work-type sheets (A..M), item sheets (A..P).
const SheetLayout &ProgressWorkTypeLayout();
const SheetLayout &ProgressItemLayout();

// The main window: "【기성내역서집계】" titled "공사명:" + project name, then
// depth first one sheet per work type with sub-levels and one item sheet
// per work type with items.
bool ExportProgressWorkbook(DatasetStore &store, const QString &projectName);

// The middle list of top work type `acode` (order `topOrder`): sheet 1
// lsNo + "【중공종】" titled lsNo + ljName, then its branches.
bool ExportProgressMiddleList(DatasetStore &store, int acode, int topOrder, const QString &lsNo,
                              const QString &ljName);
// The small list of middle work type `bcode` (order `middleOrder`).
bool ExportProgressSmallList(DatasetStore &store, int acode, int topOrder, int bcode, int middleOrder,
                             const QString &lsNo, const QString &ljName);
// The item sheet: one sheet lsNo + "기성내역서" titled lsNo + "." + ljName.
bool ExportProgressItemSheet(DatasetStore &store, const progress::ItemScope &scope, const QString &lsNo,
                             const QString &ljName);

} // namespace progress_export

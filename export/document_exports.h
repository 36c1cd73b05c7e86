#pragma once
// The Excel exports of the BOQ and of the change BOQ: the whole document
// from the top-level list, the branch a middle or small list shows, and one
// item sheet (also the item grid of the work-breakdown tree).
//
// Each reads the open document from the work database through the work data
// module's connection (never through the datasets of the calling window, so
// the window keeps its rows and current row), fills a new workbook and hands
// it to the desktop. Nothing in the document changes. An empty list does
// nothing; an application that cannot start is reported to the user.
//
// Every function answers true when a workbook was handed over. Errors after
// the workbook was made are reported to the user and answer false.

#include "work_module.h"

#include <QString>

// Sheet layouts, shared by every export that lists work types or items.
struct SheetLayout;
const SheetLayout &WorkTypeLayout();
const SheetLayout &ItemLayout();
const SheetLayout &ChangeWorkTypeLayout();
const SheetLayout &ChangeItemLayout();

// An item list is named by its owner codes (TdMf::Scope, as
// TdMf::CurrentItemScope gives it): depth 1 narrows by acode only, 2 by acode
// and bcode, 3 by all three.

namespace document_export {

// ---- BOQ (table NDTAIL) ------------------------------------------------------

// Top-level list, BOQ page: the summary sheet "【내역서집계】" titled
// "공사명:" + projectName, then every level and item sheet below it.
bool ExportBoqWorkbook(TdMf &dm, const QString &projectName);

// Middle list, BOQ page: the middle work types of top work type `acode`
// (whose order number is `topOrder`) and everything below them. lsNo and
// ljName are the texts of the list's labels (for example "01" and " 토공사").
bool ExportBoqMiddleList(TdMf &dm, int acode, int topOrder, const QString &lsNo, const QString &ljName);

// Small list, BOQ page: the small work types of middle work type `bcode`
// under top work type `acode`, each with its item sheet. lsNo reads
// "01-03", ljName " " + the middle work type's name.
bool ExportBoqSmallList(TdMf &dm, int acode, int topOrder, int bcode, int middleOrder, const QString &lsNo,
                        const QString &ljName);

// Item sheet, BOQ page: one sheet named lsNo + "내역서", titled
// lsNo + "." + ljName.
bool ExportBoqItemSheet(TdMf &dm, const TdMf::Scope &scope, const QString &lsNo, const QString &ljName);

// The tree window's item grid: one sheet "내역서을지" titled with the tree
// window's title text (the project name, or the selected node's path).
bool ExportTreeItems(TdMf &dm, const TdMf::Scope &scope, const QString &title);

// ---- change BOQ (table NCHNUS) ---------------------------------------------

// Top-level list, change page: "【변경내역서집계】" and every sheet below.
bool ExportChangeWorkbook(TdMf &dm, const QString &projectName);
// Middle and small lists, change page; arguments as their BOQ twins.
bool ExportChangeMiddleList(TdMf &dm, int acode, int topOrder, const QString &lsNo, const QString &ljName);
bool ExportChangeSmallList(TdMf &dm, int acode, int topOrder, int bcode, int middleOrder, const QString &lsNo,
                           const QString &ljName);
// Item sheet, change page: one sheet named lsNo + "변경내역서".
bool ExportChangeItemSheet(TdMf &dm, const TdMf::Scope &scope, const QString &lsNo, const QString &ljName);

} // namespace document_export

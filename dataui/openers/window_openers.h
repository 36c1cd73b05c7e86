#pragma once
// How the windows of the program reach each other. A window that opens one
// built in another part of the program (the work-breakdown tree, the
// breakdown workbench, the print dialog, an Excel export) asks the opener
// here; the program installs every opener once at start (InstallOpeners of
// the shell) and a test installs the real ones or its own. A command whose
// opener is not installed stays disabled, so a window is usable exactly
// where it is wired.

#include "rollup_rules.h"

#include <QRect>
#include <QString>

#include <functional>
#include <optional>

class QWidget;
class TAlstFm;
enum class PrintButton;
namespace report {
struct PrintContext;
}

// The breakdown workbench on one of its pages.
struct WorkbenchRequest {
    int page = 0;                  // TSudetaif::Page
    QWidget *owner = nullptr;
    QRect place;                   // where the caller puts it; empty: its own size over the owner
    QString title;                 // the title label of pages 1 to 5
    rollup::ItemScope branch;      // page 1: the item list whose labour is summed
    // Page 1: where the summary comes from, for the title of its Excel
    // sheet: the tree window's selected path, else the item sheet's labels.
    std::optional<QString> treePath;
    QString lsNo, ljName;
    // Pages 4 and 5: the direct material, labour and expense totals the
    // statement starts from (page 5: before the change, and after it).
    rollup::CostSplit totals, changedTotals;
    QString projectName;           // pages 2, 4 and 5: the title of their Excel sheets
};

// The Excel exports a button can start.
enum class ExportKind {
    BoqWorkbook,       // top-level list: the whole BOQ
    BoqMiddleList,     // middle list: one top work type
    BoqSmallList,      // small list: one middle work type
    BoqItemSheet,      // item sheet
    TreeItems,         // the tree window's item grid
    ChangeWorkbook,
    ChangeMiddleList,
    ChangeSmallList,
    ChangeItemSheet,
};

struct ExcelRequest {
    ExportKind what = ExportKind::BoqWorkbook;
    // The work types of the list or the item list of the sheet; depth as
    // the work data module's item scope (1: acode, 2: and bcode, 3: all).
    int acode = 0, bcode = 0, scode = 0, depth = 0;
    // Order numbers of the top and middle work type (the lists' sheet names).
    int topOrder = 0, middleOrder = 0;
    QString lsNo, ljName;          // the labels of the list or the sheet
    QString title;                 // project name, or the tree window's title
};

struct Openers {
    // The main window keeps the insert/append mode and its status text.
    std::function<void(const QString &mode)> setEditMode;   // "추가" or "삽입"
    std::function<void()> toggleInsertMode;
    // The work-breakdown tree over the top-level list: page 1 the tree,
    // page 0 the list of breakdowns used.
    std::function<void(TAlstFm &list, int page)> tree;
    std::function<void(const WorkbenchRequest &request)> workbench;
    // The print-options dialog of `button` over `owner`; `ownerHeight`
    // places it (0: centred on the screen).
    std::function<void(PrintButton button, const report::PrintContext &context, QWidget *owner, int ownerHeight)>
        print;
    // True when a workbook was handed over.
    std::function<bool(const ExcelRequest &request)> excel;
};

// The openers of this process.
Openers &openers();

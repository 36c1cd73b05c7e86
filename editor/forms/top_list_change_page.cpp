// Page 1 of the top-level list: the change BOQ. Its list, keys and totals
// are the shared list page on NCHNUS; this adds the document commands (a
// change BOQ started from a BOQ file, ".Cms" files), the whole-document
// adjustment, print and the workbook.

#include "top_list_form.h"

#include "change_document.h"
#include "change_sheet.h"
#include "change_widgets.h"
#include "cost_statement.h"
#include "document_exports.h"
#include "forms_common.h"
#include "line_entry_dialog.h"
#include "level_list.h"
#include "message_box.h"
#include "print_dialogs.h"
#include "program_values.h"
#include "sheet_pages.h"
#include "tool_launchers.h"
#include "wait_window.h"
#include "workbench_window.h"
#include "work_folder.h"
#include "work_module.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

using namespace boq;
using namespace boqforms;

namespace {

// The file that GetWorkFolder reads for both file dialogs of this page. top_list_form.cpp has a
// constant of the same value, with which writeDocument stores the folder after a save; the two
// must stay equal for that folder to be offered here.
const QString kIni = QStringLiteral("JaxoNCfg.ini");

QToolButton *Button(const char *name, const QString &caption, const QString &hint)
{
    return MakeToolButton(nullptr, QString::fromLatin1(name), caption, hint);
}

} // namespace

// Fills shet1 with the heading, the list and the tool bar of page 1. The constructor calls it
// before it adds shet1 to nPage, and startWork relies on page1, cfName and cGongSa being there
// afterwards.
void TAlstFm::buildChangePage(QWidget *shet1)
{
    auto *p1 = new QVBoxLayout(shet1);
    p1->setContentsMargins(0, 0, 0, 0);
    auto *heading = new QWidget(shet1);
    heading->setObjectName(QStringLiteral("MPnl1"));
    auto *h = new QHBoxLayout(heading);
    h->setContentsMargins(2, 2, 2, 2);
    h->addWidget(new QLabel(QStringLiteral("파일명: "), heading));
    cfName = new QLabel(heading);
    cfName->setObjectName(QStringLiteral("cfName"));
    h->addWidget(cfName, 1);
    h->addWidget(new QLabel(QStringLiteral("공사명: "), heading));
    cGongSa = new QLineEdit(heading);
    cGongSa->setObjectName(QStringLiteral("cGongSa"));
    SetHint(cGongSa, QStringLiteral("공사명을 입력하는 곳으로 최대 한글24자까지 입력이 가능합니다."));
    h->addWidget(cGongSa, 2);
    p1->addWidget(heading);
    // Qt sends textEdited for typing but not for setText. The corrected text that
    // ProjectNameEdited puts back therefore does not come round again, and a name set from a
    // loaded file is shown as it was read.
    connect(cGongSa, &QLineEdit::textEdited, this, [this](const QString &text) { ProjectNameEdited(cGongSa, text); });

    page1 = new LevelListPage(0, shet1, DocTable::Change);
    OpnBtn2 = Button("OpnBtn2", QStringLiteral("열기"), QStringLiteral("파일열기|기존 변경내역서 파일을 읽어옵니다."));
    NewBtnc = Button("NewBtnc", QStringLiteral("신규"),
                     QStringLiteral("신규파일|새로운 변경내역작업을 위해 내역서 파일을 불러옴니다."));
    SaveBtnc = Button("SaveBtnc", QStringLiteral("저장"), QStringLiteral("자료저장|현재의 작업내용을 파일로 저장합니다."));
    SaveAsc = Button("SaveAsc", QStringLiteral("따로저장"),
                     QStringLiteral("딴이름으로저장|현재의 내역서를 다른 파일명으로 저장합니다."));
    rAcstCost = Button("rAcstCost", QStringLiteral("증감"), QStringLiteral("금액조정|변경 내역서 전체 금액을  일괄조정합니다."));
    rAcstCost->setProperty("Tag", 4);
    WgcBtn = Button("WgcBtn", QStringLiteral("원가서"), QStringLiteral("원가계산|공사원가계산서를 작성합니다."));
    WgcBtn->setProperty("Tag", 1);
    for (QToolButton *b : {OpnBtn2, NewBtnc, SaveBtnc, SaveAsc, rAcstCost, WgcBtn}) page1->addToolButton(b);
    // The change page's tool bar is a row of pictures; each tells its command
    // in its tool tip and the status bar.
    const struct { QToolButton *button; QStyle::StandardPixmap picture; } pictures[] = {
        {page1->AppBtn0, QStyle::SP_FileDialogNewFolder}, {page1->EdtBtn0, QStyle::SP_FileDialogDetailedView},
        {page1->DelBtn0, QStyle::SP_TrashIcon},           {OpnBtn2, QStyle::SP_DialogOpenButton},
        {NewBtnc, QStyle::SP_FileIcon},                   {SaveBtnc, QStyle::SP_DialogSaveButton},
        {SaveAsc, QStyle::SP_DriveFDIcon},                {page1->CalcBtn, QStyle::SP_BrowserReload},
        {page1->SumBtn0, QStyle::SP_FileDialogListView},  {rAcstCost, QStyle::SP_ArrowUp},
        {WgcBtn, QStyle::SP_FileDialogContentsView},      {page1->ExcelBtn, QStyle::SP_FileDialogInfoView},
    };
    for (const auto &p : pictures) ShowAsPicture(p.button, p.picture);
    ShowAsPrinterPicture(page1->prtBtn0);
    page1->CalcBtn->setProperty("Tag", 1);
    p1->addWidget(page1, 1);

    connect(OpnBtn2, &QToolButton::clicked, this, &TAlstFm::OpnBtn2Click);
    connect(NewBtnc, &QToolButton::clicked, this, &TAlstFm::NewBtncClick);
    connect(SaveBtnc, &QToolButton::clicked, this, [this] { SaveBtncClick(); });
    connect(SaveAsc, &QToolButton::clicked, this, [this] { SaveAscClick(); });
    connect(rAcstCost, &QToolButton::clicked, this, &TAlstFm::rAcstCostClick);
    connect(WgcBtn, &QToolButton::clicked, this, &TAlstFm::WgcBtnClick);

    // Answers false while the project name is empty or only blanks, and leaves the cursor in the
    // field that needs filling.
    page1->beforeAdd = [this] {
        if (!cGongSa->text().trimmed().isEmpty()) return true;
        InfoMsg(QStringLiteral("공사명이 입력되지 않았습니다."));
        cGongSa->setFocus();
        return false;
    };
    // The list page knows nothing of this window, so its keys and buttons reach the handlers here
    // through these hooks. Print and Excel are hooks too, while page 0 has its buttons connected
    // straight to their handlers in the constructor.
    page1->drillDown = [this] { GrdAcstDblClick(); };
    page1->escape = [this] { QuitBtnClick(); };
    page1->help = [this] { mHelpPopClick(); };
    page1->print = [this] { prtBtn1Click(); };
    page1->excel = [this] { ExcelBtn1Click(); };
}

// Answers false as long as nPage is still null. The shared save, quit and drill-down handlers
// choose their table, name field and file kind by this.
bool TAlstFm::changePageShown() const { return nPage && nPage->currentIndex() == 1; }

const rollup::ChangeLevelTotals &TAlstFm::changeTotals() const { return page1->changeTotalsShown(); }

void TAlstFm::ShowChangeTotals() { page1->ShowTotals(); }

// Starts a change BOQ from a chosen BOQ file. A return before the load has succeeded, whether from
// a cancelled dialog or a failed read, leaves the work file name, the headings and the project
// name as they were.
void TAlstFm::NewBtncClick()
{
    // A changed change BOQ is saved (or kept) before another replaces it.
    if (!saveChangedDocument(Replacing::New)) return;
    QString folder;
    RunCommand([&] { folder = GetWorkFolder(kIni); });
    // Set before the chooser runs, because the standard chooser takes its filter from the window
    // at the moment of the call.
    fileFilter_ = BoqStartFileFilter();
    const QString name = fileChooser()(false, QStringLiteral("파일명을 확인하세요."), folder, QString());
    if (name.isEmpty()) return;
    ShowWaitGauge(30, QColor(0, 107, 159), Qt::white, QStringLiteral("자료를 준비중입니다. 잠시만..."));
    const ChangeOpenResult started = StartChangeBoq(WorkDb(), name, [](int p) { SetWaitProgress(p); });
    // Hidden before the result is looked at, so that the wait window is gone on both paths when a
    // message comes up.
    HideWait();
    if (!started) {
        InfoMsg(started.file.message);
        return;
    }
    cGongSa->setText(started.projectName);
    RunCommand([&] {
        page1->openRows();
        if (!page1->dataset().isEmpty()) page1->dataset().first();
    });
    // The document takes the untitled name, not that of the BOQ it came from. SavBtn0Click
    // recognises this name and asks for a file, so the first save does not write over the source
    // BOQ.
    BoqDocument().setWorkFileName(UntitledChangeName());
    cfName->setText(QStringLiteral(" ") + WorkFileName() + QStringLiteral("  "));
    // changeTotals() returns the totals the page last showed, so they must be shown before the
    // block below reads them.
    ShowChangeTotals();
    {
        // A carried-over statement starts from the change BOQ's own totals.
        const rollup::ChangeLevelTotals &t = changeTotals();
        // PC, LC and SC are the side after the change, the same three that WgcBtnClick hands over
        // as changeAfter.
        workbench::CarryChangeCostTotals({t.PC, t.LC, t.SC});
    }
    page1->syncGrid();
    // Comes after the project name is set, since the name in the field becomes part of the state
    // later changes are measured against. The fresh change BOQ counts as unchanged from here on.
    markDocumentSaved();
    if (const QString notice = boqfile::UnkeptTextsNotice(BoqDocument()); !notice.isEmpty()) InfoMsg(notice);
}

// Opens an existing change BOQ. Unlike NewBtncClick it keeps the name of the file, so a later save
// can go straight back to it.
void TAlstFm::OpnBtn2Click()
{
    if (!saveChangedDocument(Replacing::Open)) return;
    QString folder;
    RunCommand([&] { folder = GetWorkFolder(kIni); });
    fileFilter_ = ChangeFileFilter();
    QString name = fileChooser()(false, QStringLiteral("파일명을 확인하세요."), folder, QString());
    if (name.isEmpty()) return;
    // Completed before the read, so that the name opened is also the one kept as the work file
    // name below.
    name = WithChangeExtension(name);
    ShowWaitGauge(30, QColor(0, 107, 159), Qt::white, QStringLiteral("자료를 준비중입니다. 잠시만..."));
    const ChangeOpenResult opened = OpenChangeBoq(WorkDb(), name, [](int p) { SetWaitProgress(p); });
    HideWait();
    if (!opened) {
        InfoMsg(opened.file.message);
        return;
    }
    // Reached only after a successful read; a file that could not be read never becomes the target
    // of the next save.
    BoqDocument().setWorkFileName(name);
    cGongSa->setText(opened.projectName);
    RunCommand([&] {
        page1->openRows();
        if (!page1->dataset().isEmpty()) page1->dataset().first();
    });
    cfName->setText(QStringLiteral(" ") + WorkFileName() + QStringLiteral("  "));
    ShowChangeTotals();
    page1->syncGrid();
    markDocumentSaved();
    if (const QString notice = boqfile::UnkeptTextsNotice(BoqDocument()); !notice.isEmpty()) InfoMsg(notice);
}

// The save is shared with page 0: SavBtn0Click and SavAs0Click find the document to write through
// changePageShown().
bool TAlstFm::SaveBtncClick() { return SavBtn0Click(); }

bool TAlstFm::SaveAscClick() { return SavAs0Click(); }

void TAlstFm::AcstCalcClick() { page1->RecalcClick(); }

void TAlstFm::rAcstCostClick()
{
    Dataset &ds = page1->dataset();
    if (!ds.isOpen() || ds.isEmpty()) return;
    RunBulkAdjust(this, 7, sheet::BulkRequest{});
    // Earlier changes count too: the document is recalculated whenever it
    // is not saved, its item lists first (their ratio and sum rows follow
    // the new prices), then the levels above them.
    if (!WorkModified()) return;
    RunCommand([] { RecalcChangeSheets(WorkDb()); });
    AcstCalcClick();
}

void TAlstFm::WgcBtnClick()
{
    const Dataset &ds = page1->dataset();
    if (!ds.isOpen() || ds.isEmpty()) return;
    // The statement reads both sides' totals of the page as they stand.
    WorkbenchSources sources;
    // The sources are functions, so the statement can read the totals and the name whenever it
    // needs them instead of getting a copy. They hold this window, which outlives the workbench:
    // that is a local object and exec() returns before the block ends.
    sources.changeBefore = [this] {
        const rollup::ChangeLevelTotals &t = changeTotals();
        return workbench::CostTotals{t.P, t.L, t.S};
    };
    sources.changeAfter = [this] {
        const rollup::ChangeLevelTotals &t = changeTotals();
        return workbench::CostTotals{t.PC, t.LC, t.SC};
    };
    sources.changeProjectName = [this] { return cGongSa->text(); };
    QuitBtn->setAutoRaise(true);
    {
        TSudetaif workbench(sources, this);
        const QRect a = frameGeometry();
        const QRect area = screen() ? screen()->geometry() : QRect(0, 0, 1024, 768);
        // Sizes the statement by the screen and lines its right edge up with this window. On a
        // 1024 by 768 screen the width is 900, and the height is the frame's less 110, so a frame
        // of 600 gives 490. QRect::right() is one less than left plus width, hence the + 1 below:
        // a frame at 100 that is 1000 wide has right 1099, the statement starts at 200 and ends at
        // 1099 too.
        const int top = a.top() - CaptionAdjust + 155;
        const int width = area.width() > 900 || area.height() > 768 ? 900 : 880;
        const int height = area.height() > 768 ? 730 : a.height() - 110;
        // The size was chosen from the whole screen, but the place is checked against the
        // available area, which leaves out the task bar.
        workbench.setGeometry(KeptOnScreen({a.right() + 1 - width, top, width, height},
                                           screen() ? screen()->availableGeometry() : area));
        workbench.nPage->setCurrentIndex(TSudetaif::kChangeCostStatement);
        workbench.TopLabel->setText(QStringLiteral("공사원가계산서"));
        workbench.exec();
    }
    QuitBtn->setAutoRaise(false);
}

void TAlstFm::prtBtn1Click()
{
    const Dataset &ds = page1->dataset();
    if (!ds.isOpen() || ds.isEmpty()) return;
    report::PrintContext context;
    context.changeProjectName = cGongSa->text();
    const rollup::ChangeLevelTotals &t = changeTotals();
    context.changeTotalBefore = t.T;
    context.changeTotalAfter = t.TC;
    // After less before, so a reduced contract gives a negative figure: 1,000,000 before and
    // 900,000 after make -100,000.
    context.changeDifference = t.TC - t.T;
    QuitBtn->setAutoRaise(true);
    OpenPrintDialog(PrintButton::AlstChange, context, ds.rowCount(), this, height());
    QuitBtn->setAutoRaise(false);
}

void TAlstFm::ExcelBtn1Click()
{
    const Dataset &ds = page1->dataset();
    if (!ds.isOpen() || ds.isEmpty()) return;
    document_export::ExportChangeWorkbook(*dMf, cGongSa->text());
}

// Opens the list below the current row. TAG is trimmed first so that blanks around the letter do
// not matter; rows tagged E, R or T open nothing, and for the others SUB picks the window in
// openChild.
void TAlstFm::GrdAcstDblClick()
{
    Dataset &ds = page1->dataset();
    if (!ds.isOpen() || ds.isEmpty()) return;
    const QString tag = ds.text(u"TAG").trimmed();
    if (tag == u"E" || tag == u"R" || tag == u"T") return;
    openChild(ds.asInt(u"SUB"));
}

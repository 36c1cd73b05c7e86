/*
 * Drives the main window: it connects to the work database, moves documents between files and that
 * database, and shows the top-level list with its totals. Opening a file reads it into memory,
 * replaces the database rows, and only then changes the name, the totals and the saved state, so a
 * failure on the way leaves the old document in place. Saving goes the other way, from the
 * database rows to the file. Every action that would replace or drop the document first goes
 * through saveChangedDocument(). The window also owns the status link and reports the edit mode
 * over it, for itself and for the lower windows.
 */
#include "main_window.h"

#include "column_fit.h"
#include "command_edge.h"
#include "cp949.h"
#include "db_grid.h"
#include "document_file.h"
#include "item_sheet.h"
#include "level_list.h"
#include "message_box.h"
#include "module_values.h"
#include "print_dialog.h"
#include "progress_exports.h"
#include "progress_module.h"
#include "progress_rules.h"
#include "system_queries.h"
#include "text_helpers.h"
#include "tool_launchers.h"
#include "wait_window.h"
#include "work_folder.h"

#include <QApplication>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace progress {

namespace {

// Used both for reading the work folder and for remembering it, so the file dialogs start where
// the last save went.
const QString kIni = QStringLiteral("JaxoNCfg.ini");
const QColor kGaugeColour(0, 107, 159);

void SetGridColumns(THDBGrid *grid, DatasetModel &model)
{
    // Columns 4 to 8 have to stay the material, labour, expense, total and ratio columns, because
    // the base window's strips are aligned to those numbers.
    model.setColumns({
        GridColumn(QStringLiteral("rTg"), QStringLiteral("No"), 0, true, {}, Qt::AlignRight | Qt::AlignVCenter),
        GridColumn(QStringLiteral("NOADD"), QStringLiteral("공       종       명 ")),
        GridColumn(QStringLiteral("INO"), QStringLiteral("수량")),
        GridColumn(QStringLiteral("UNIT"), QStringLiteral("단위"), 0, true, {}, Qt::AlignCenter),
        GridColumn(QStringLiteral("PSTB12"), QStringLiteral("자  재  비")),
        GridColumn(QStringLiteral("LSTB12"), QStringLiteral("노  무  비")),
        GridColumn(QStringLiteral("SSTB12"), QStringLiteral("경       비")),
        GridColumn(QStringLiteral("CSTBLA"), QStringLiteral("계")),
        GridColumn(QStringLiteral("mCstrB"), QStringLiteral("비 율"), 0, true, {}, Qt::AlignRight | Qt::AlignVCenter),
        GridColumn(QStringLiteral("ETC"), QStringLiteral("비     고")),
    });
    // Ten widths for the ten columns above, in the same order.
    FitColumnWidths(grid, {{30}, {270}, {38, kQuantityFormat}, UnitColumn(40), {98, kTotalFormat, true},
                           {98, kTotalFormat, true}, {98, kTotalFormat, true}, {100, kTotalFormat, true},
                           {45, kRateFormat}, {135}});
}

} // namespace

TfmstUntf::TfmstUntf(QWidget *parent) : TProgressListWindow(parent, dMf->TAmst, dMf->dAmst)
{
    setWindowTitle(QStringLiteral("기성내역서"));
    mLabel->setText(QStringLiteral("견적관리시스템 [기성내역서]"));
    // The tag decides whether the status link is used: 0 means off. It has to be set to something
    // else before the window is first shown, as the connection is made there.
    mLabel->setProperty("tag", 0);
    QuitBtn = new QToolButton(this);
    QuitBtn->setObjectName(QStringLiteral("QuitBtn"));
    QuitBtn->setText(QStringLiteral("종료"));
    QuitBtn->setToolTip(QStringLiteral("프로그램을 종료합니다."));
    // Raised while the window is in front; flat while a lower window works.
    QuitBtn->setAutoRaise(false);
    titleRow()->addWidget(QuitBtn);
    connect(QuitBtn, &QToolButton::clicked, this, [this] { RunCommand([this] { QuitBtnClick(); }); });

    auto *nameRow = new QWidget(this);
    auto *nl = new QHBoxLayout(nameRow);
    nl->setContentsMargins(0, 0, 0, 0);
    nl->addWidget(new QLabel(QStringLiteral("공 사 명"), nameRow));
    mGongSa = new QLineEdit(nameRow);
    mGongSa->setObjectName(QStringLiteral("mGongSa"));
    mGongSa->setToolTip(QStringLiteral("공사명을 입력하는 곳으로 최대 한글24자까지 입력이 가능합니다."));
    // Lets the function keys work while the cursor is in the name field, which is where the window
    // starts.
    mGongSa->installEventFilter(this);
    connect(mGongSa, &QLineEdit::textEdited, this, [this](const QString &text) {
        // Upper case, and at most 48 bytes however it was typed or pasted.
        const QString fitted = cp949::cutToWidth(text.toUpper(), 48);
        // textEdited is sent for user input only, so this setText() does not call the handler
        // again.
        if (fitted != text) mGongSa->setText(fitted);
    });
    nl->addWidget(mGongSa, 1);
    mfName = new QLabel(nameRow);
    mfName->setFixedHeight(15);
    nl->addWidget(mfName);
    // Position 0 is the title row, so this lands between the title and the tools.
    static_cast<QVBoxLayout *>(layout())->insertWidget(1, nameRow);

    AppmBtn = AddTool(QStringLiteral("AppmBtn"), QStringLiteral("공종등록"), QStringLiteral("새로운 공종명을 등록합니다. 단축키 F2와 동일합니다."));
    EdtBtnm = AddTool(QStringLiteral("EdtBtnm"), QStringLiteral("공종수정"), QStringLiteral("현재 선택한 공종명을 수정합니다.  단축키 F3과 동일합니다."));
    DelBtnm = AddTool(QStringLiteral("DelBtnm"), QStringLiteral("공종삭제"), QStringLiteral("현재 선택한 공종명이나 기타내용을 삭제합니다."));
    OpnBtm = AddTool(QStringLiteral("OpnBtm"), QStringLiteral("파일열기"), QStringLiteral("기존 기성내역서 파일을 읽어옵니다."));
    NewBtnm = AddTool(QStringLiteral("NewBtnm"), QStringLiteral("신규파일"), QStringLiteral("신규기성을 위해 내역서 파일을 불러옵니다."));
    SaveBtm = AddTool(QStringLiteral("SaveBtm"), QStringLiteral("자료저장"), QStringLiteral("현재의 작업내용을 파일로 저장합니다."));
    SaveAsm = AddTool(QStringLiteral("SaveAsm"), QStringLiteral("딴이름으로저장"), QStringLiteral("현재의 내역서를 다른 파일명으로 저장합니다."));
    AmstCalc = AddTool(QStringLiteral("AmstCalc"), QStringLiteral("금액정렬"), QStringLiteral("내역서 금액을 재계산합니다."));
    // The button is hidden, but its command is still used: mGiSungClick() calls it after rolling
    // the document forward.
    AmstCalc->setVisible(false);
    SumBtn = AddTool(QStringLiteral("SumBtn"), QStringLiteral("집계메뉴"), QStringLiteral("집계메뉴 소계, 계, 합계메뉴를 호출하는 버튼이며 단축키 F10과 같습니다."));
    mGiSung = AddTool(QStringLiteral("mGiSung"), QStringLiteral("자료변경"), QStringLiteral("현재의 자료를 금회작업할 기성파일로 변환합니다. (금회기성내용->전회기성내용으로 옮김)"));
    ExcelBtn = AddTool(QStringLiteral("ExcelBtn"), QStringLiteral("액셀전송"), QStringLiteral("내역서 작업 내용을 액셀파일 형태로 넘깁니다."));
    prtBtn = AddTool(QStringLiteral("prtBtn"), QStringLiteral("인쇄"), QStringLiteral("기성내역서를 인쇄합니다."));
    connect(AppmBtn, &QToolButton::clicked, this, [this] {
        // A row may only be added once the project has a name; a name of blanks alone counts as
        // none. F2 in the grid clicks this button and so meets the same condition.
        if (mGongSa->text().trimmed().isEmpty()) {
            InfoMsg(QStringLiteral("공사명이 입력되지 않았습니다."));
            mGongSa->setFocus();
            return;
        }
        RunCommand([this] { AddOtherRow(); });
    });
    connect(EdtBtnm, &QToolButton::clicked, this, [this] { RunCommand([this] { EditRow(); }); });
    connect(DelBtnm, &QToolButton::clicked, this, [this] { RunCommand([this] { DeleteRow(); }); });
    connect(OpnBtm, &QToolButton::clicked, this, [this] { RunCommand([this] { OpnBtmClick(); }); });
    connect(NewBtnm, &QToolButton::clicked, this, [this] { RunCommand([this] { NewBtnmClick(); }); });
    connect(SaveBtm, &QToolButton::clicked, this, [this] { RunCommand([this] { SaveBtmClick(); }); });
    connect(SaveAsm, &QToolButton::clicked, this, [this] { RunCommand([this] { SaveAsmClick(); }); });
    connect(AmstCalc, &QToolButton::clicked, this, [this] { RunCommand([this] { AmstCalcClick(); }); });
    connect(SumBtn, &QToolButton::clicked, this, [this] { RunCommand([this] { SumMenu(); }); });
    connect(mGiSung, &QToolButton::clicked, this, [this] { RunCommand([this] { mGiSungClick(); }); });
    connect(ExcelBtn, &QToolButton::clicked, this, [this] { RunCommand([this] { ExcelBtnClick(); }); });
    connect(prtBtn, &QToolButton::clicked, this, [this] { RunCommand([this] { prtBtnClick(); }); });
    SetGridColumns(grid, dMf->dAmst);
    resize(1041, 671);
}

// Covers a window destroyed without passing through done().
TfmstUntf::~TfmstUntf() { link_.disconnect(); }

bool TfmstUntf::linkOn() const { return mLabel->property("tag").toInt() != 0; }

void TfmstUntf::setDocumentName(const QString &name)
{
    // Changes only the remembered name and the label; no file is touched. The label shows the bare
    // file name, while the document keeps the full path.
    ProgressDocument().setWorkFileName(name);
    mfName->setText(QStringLiteral(" ") + QFileInfo(name).fileName() + QStringLiteral("  "));
}

void TfmstUntf::showEvent(QShowEvent *event)
{
    TProgressListWindow::showEvent(event);
    // Connecting and emptying the work table must happen once. On a later show the same steps
    // would delete the rows being worked on.
    if (shown_) return;
    shown_ = true;
    InsertMode = false;
    RunCommand(
        [] {
            // The order matters: rows left in the work table are deleted and the deletion
            // committed before the list opens, so it starts out empty.
            dMf->Connect();
            WaitMs(300);
            RunSql(true, QStringLiteral("DELETE FROM NMINUS"));
            CommitWork();
            dMf->TAmst.open();
        },
        [](const db::Error &) {
            return FailureMessage(QStringLiteral("작업 데이터베이스에 연결하지 못했습니다."), MsgKind::Info);
        });
    // The rows and the name an earlier run left are gone with it: the empty
    // document the window starts on is unchanged.
    ProgressDocument().setWorkFileName({});
    ProgressDocument().setUnreadableTexts({});
    ProgressDocument().markSaved(mGongSa->text());
    // Without a port the program could not open its side of the link and
    // has told the user so: the window works without it.
    if (linkOn() && StatusLinkPort() == 0) linkFailed_ = true;
    if (linkOn() && !linkFailed_) {
        QString error;
        if (!link_.connectTo(QStringLiteral("localhost"), StatusLinkPort(), StatusLinkClient::kConnectTimeoutMs,
                             &error)) {
            // The window works on without the link; the failure is told once.
            linkFailed_ = true;
            InfoMsg(error);
        }
    }
    mfName->clear();
    mGongSa->clear();
    mGongSa->setFocus();
}

void TfmstUntf::done(int result)
{
    // The dataset is closed while its connection still exists; the database is disconnected after
    // it.
    dMf->TAmst.close();
    if (linkOn()) link_.disconnect();
    dMf->Disconnect();
    TProgressListWindow::done(result);
}

void TfmstUntf::sendWord(const QString &word)
{
    // After the first failure nothing more is sent, so the user sees one message and not one for
    // every key press.
    if (!linkOn() || linkFailed_) return;
    QString error;
    if (!link_.send(EditModeRecord(word), &error)) {
        linkFailed_ = true;
        InfoMsg(error);
    }
}

void TfmstUntf::SendEditMode()
{
    if (!linkOn()) return;
    // Flips the mode and reports the new one: "삽입" when inserting, "추가" when appending. With the
    // link switched off the key does nothing and the mode stays as it is.
    InsertMode = !InsertMode;
    sendWord(InsertMode ? QStringLiteral("삽입") : QStringLiteral("추가"));
}

void TfmstUntf::SwitchToAppend()
{
    // The mode is reset even without a link; only the report depends on it. Lower windows reach
    // this through their parent chain.
    InsertMode = false;
    sendWord(QStringLiteral("추가"));
}

void TfmstUntf::OpenNextLevel()
{
    const QRect frame = geometry();
    QuitBtn->setAutoRaise(true);
    const QString number = LPadStr(u'0', list().text(u"ODRF"), 2);
    const QString name = QStringLiteral(" ") + list().text(u"NOADD");
    // The lower window stands under the current row's previous amounts, so
    // its edge never cuts that strip in two; its bottom stays where it was
    // designed to be.
    int top = 120;
    // The strip is found by the object name the base constructor gave it. Mapping its lower left
    // corner gives the first y below it, and 120 remains the least distance.
    if (const auto *previous = findChild<QWidget *>(QStringLiteral("previousStrip")); previous && previous->isVisible())
        top = std::max(top, previous->mapTo(this, QPoint(0, previous->height())).y());
    // What top gains is taken off the height. For a frame 671 high, top 120 gives height 576 and
    // top 150 gives 546; both end at 696, which is 25 below the frame's bottom edge.
    const QRect place(frame.left() + 2, frame.top() + top, frame.width() - 5, frame.height() - 95 - (top - 120));
    // A row whose SUB is 1 has a middle list below it. Any other row opens its item sheet
    // directly, with level 0 for the main window.
    if (list().asInt(u"SUB") == 1) {
        TBlstFm child(this);
        child.setGeometry(place);
        child.LsNo->setText(number);
        child.LjName->setText(name);
        child.exec();
    } else {
        TSlstFm child(this, 0);
        child.setGeometry(place);
        child.LsNo->setText(number);
        child.LjName->setText(name);
        child.exec();
    }
    QuitBtn->setAutoRaise(false);
    // The totals are rolled up again only if the work has been modified.
    if (ProgressDocument().WorkModified()) ShowProgressTotals();
}

void TfmstUntf::ShowProgressTotals()
{
    // A failure's wait cursor is taken back by the command edge.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    Twelve totals{};
    // Read before the reread below, which loses the cursor; 0 is used when there is no current
    // row.
    const int order = list().isOpen() && !list().isEmpty() ? list().asInt(u"ODRF") : 0;
    // The roll-up reads the database, so pending edits must be there first or the sums would leave
    // them out.
    if (list().isOpen() && list().hasPendingChanges()) list().applyUpdates();
    // Throwing skips the reread, so the list keeps its rows, and it ends the calling command as
    // well.
    if (!RollUpProgressTopLevel(dMf->database(), totals, 0, 0)) throw FailureAlreadyShown();
    reopenOn(order);
    FillTotals(totals);
    grid->setFocus();
    QApplication::restoreOverrideCursor();
}

// Puts up the gauge before a file is read. Whoever calls this must see that HideWait() follows on
// every path: loadRows() does it, and a failed read does it itself.
void TfmstUntf::showLoadWait()
{
    ShowWaitGauge(30, kGaugeColour, Qt::white, QStringLiteral("자료를 준비합니다. 잠시만..."));
}

bool TfmstUntf::loadRows(const progressfile::ProgressDocument &doc)
{
    // The wait window has stood since before the file was read.
    const bool ok = ReplaceDocument(dMf->database(), doc.rows);
    HideWait();
    if (!ok) return false;
    mGongSa->setText(doc.projectName);
    reopenOn(0);
    return true;
}

void TfmstUntf::OpnBtmClick()
{
    // Going on without saving is possible, but only after the user has agreed to it.
    if (!saveChangedDocument() && !ConfirmMsg(UnsavedGoOnQuestion(Replacing::Open))) return;
    const QString name = AskFileName(this, false, QStringLiteral("파일명을 확인하세요."), GetWorkFolder(kIni), {},
                                     QStringLiteral("기성내역서 (*.Mcs)"));
    if (name.isEmpty()) return;
    progressfile::ProgressDocument doc;
    showLoadWait();
    // Holds the texts of the file being read apart from those of the open document until adopt().
    // Leaving early therefore keeps the open document's own.
    docrec::DocumentTextsRead texts(ProgressDocument());
    if (const auto r = progressfile::ReadProgressDocument(name, doc); !r) {
        HideWait();
        InfoMsg(r.message);   // the open document stays as it was
        return;
    }
    // Rows the work table did not take leave the open document as it was.
    if (!loadRows(doc)) return;
    // Reached only when file and database have both accepted the rows. From here on the new
    // document is the current one.
    texts.adopt();
    setDocumentName(name);
    ShowProgressTotals();
    // Comes after the roll-up, so that what loading itself wrote does not count as a change by the
    // user.
    ProgressDocument().markSaved(mGongSa->text());
    if (const QString notice = boqfile::UnkeptTextsNotice(ProgressDocument()); !notice.isEmpty()) InfoMsg(notice);
}

void TfmstUntf::NewBtnmClick()
{
    if (!saveChangedDocument() && !ConfirmMsg(UnsavedGoOnQuestion(Replacing::New))) return;
    const QString name = AskFileName(this, false, QStringLiteral("파일명을 확인하세요."), GetWorkFolder(kIni), {},
                                     QStringLiteral("내역서파일 (*.Jaxo)"));
    if (name.isEmpty()) return;
    progressfile::ProgressDocument doc;
    showLoadWait();
    docrec::DocumentTextsRead texts(ProgressDocument());
    // Reads a bill of quantities and turns it into progress rows; apart from the reader and the
    // name, the steps match those of opening a progress file.
    if (const auto r = progressfile::ReadBoqAsProgress(name, doc); !r) {
        HideWait();
        InfoMsg(r.message);
        return;
    }
    if (!loadRows(doc)) return;
    texts.adopt();
    // The source is a different kind of document, so its name is not kept. As untitled, the first
    // save asks for a name and cannot land on the source file.
    setDocumentName(kUntitled);
    ShowProgressTotals();
    ProgressDocument().markSaved(mGongSa->text());
    if (const QString notice = boqfile::UnkeptTextsNotice(ProgressDocument()); !notice.isEmpty()) InfoMsg(notice);
}

// Returns true only when the file has been written, which its callers use to decide whether the
// document may be replaced.
bool TfmstUntf::SaveBtmClick()
{
    if (!list().isOpen() || list().isEmpty()) return false;
    // Three cases need a new name first: none at all, the untitled one, and a name that would have
    // to be altered to suit a progress document. SaveAsmClick() sets a name and calls back here,
    // so the name it sets has to pass this test or the question comes up again.
    if (documentName().isEmpty() || QFileInfo(documentName()).fileName() == kUntitled
        || boqfile::DocumentSaveName(documentName(), boqfile::DocumentKind::Progress, nullptr) != documentName())
        return SaveAsmClick();
    if (list().hasPendingChanges()) list().applyUpdates();
    std::vector<ProgressRow> rows;
    // The file is written from the database and not from the grid, as the lower levels are not in
    // this list. That is why pending edits were applied just before.
    if (!ReadDocument(dMf->database(), rows)) return false;
    ShowWaitGauge(30, kGaugeColour, Qt::white, QStringLiteral("자료를 저장합니다. 잠시만..."));
    const auto r = progressfile::WriteProgressDocument(documentName(), mGongSa->text(), rows,
                                                       [](int percent) { SetWaitProgress(percent); });
    HideWait();
    if (!r) {
        InfoMsg(r.message);
        return false;
    }
    // Folder and saved state change only after a successful write. Doing it earlier would let a
    // failed save pass for a saved document.
    SaveWorkFolder(documentName(), kIni);
    ProgressDocument().markSaved(mGongSa->text());
    return true;
}

// True means nothing would be lost by going on: unchanged, empty, or saved just now. False covers
// both a cancelled name dialog and a failed write.
bool TfmstUntf::saveChangedDocument()
{
    // An empty list has nothing a file could hold: nothing is lost.
    if (!dMf->DocumentChanged(mGongSa->text()) || !list().isOpen() || list().isEmpty()) return true;
    return SaveBtmClick();
}

bool TfmstUntf::SaveAsmClick()
{
    if (!list().isOpen() || list().isEmpty()) return false;
    const QString start = documentName().isEmpty() ? kUntitled : QFileInfo(documentName()).fileName();
    QString name = AskFileName(this, true, QStringLiteral("다른 이름으로 저장"), GetWorkFolder(kIni), start,
                               QStringLiteral("기성내역서 (*.Mcs)"));
    if (name.isEmpty()) return false;
    // A BOQ or change BOQ is never written over with progress records.
    name = boqfile::SaveAsTarget(name, boqfile::DocumentKind::Progress, documentName(), &ShowMsgBox);
    // An empty name means that no target was settled, and the save ends without touching anything.
    if (name.isEmpty()) return false;
    // The untitled name is never written: it would be taken for untitled again.
    if (QFileInfo(name).fileName() == kUntitled) {
        InfoMsg(QStringLiteral("파일명을 확인하세요."));
        return false;
    }
    // Kept because the name must be in place before SaveBtmClick() can write to it. If that fails,
    // the document gets its old name back, or the untitled one if it had none.
    const QString previous = documentName();
    setDocumentName(name);
    if (!SaveBtmClick()) {
        setDocumentName(previous.isEmpty() ? kUntitled : previous);
        return false;
    }
    return true;
}

void TfmstUntf::AmstCalcClick()
{
    const WaitBarShown wait(QColor(0, 0, 128), QStringLiteral("자료를 재계산 중입니다. 잠시만..."));
    Twelve totals{};
    if (list().hasPendingChanges()) list().applyUpdates();
    // A refused roll-up wrote nothing and has told why: the list keeps its
    // rows and cursor (reading it again could fail the same way and leave it
    // empty).
    if (!RollUpProgressDocument(dMf->database(), totals)) return;
    ShowProgressTotals();
}

void TfmstUntf::mGiSungClick()
{
    // Stricter than opening or starting a file: there is no question whether to go on unsaved. The
    // roll-forward overwrites this payment's rows, so a save that fails or is cancelled ends it.
    if (!saveChangedDocument()) return;
    if (!ConfirmMsg(QStringLiteral("자료변경을 시도하시겠습니까? (금회기성->전회기성)"))) return;
    if (list().isEmpty()) {
        QApplication::beep();
        return;
    }
    bool ok = false;
    {
        // The inner block takes this wait bar down before AmstCalcClick() puts up its own.
        const WaitBarShown wait(QColor(0, 0, 128), QStringLiteral("기성자료를 준비합니다. 잠시만..."));
        ok = RollForwardDocument(dMf->database());
    }
    if (!ok) return;
    // The rows were rewritten in the database, so the old cursor position means nothing and the
    // list starts from the top.
    reopenOn(0);
    list().first();
    // The next payment exists in no file yet: what the roll-forward wrote
    // leaves the document changed, so the quit asks for its new name.
    setDocumentName(kUntitled);
    AmstCalcClick();
}

void TfmstUntf::ExcelBtnClick()
{
    if (!list().isOpen() || list().isEmpty()) return;
    // The workbook is made from the store, so edits still pending in the list are applied first.
    if (list().hasPendingChanges()) list().applyUpdates();
    progress_export::ExportProgressWorkbook(dMf->store(), mGongSa->text());
}

void TfmstUntf::prtBtnClick()
{
    if (!list().isOpen() || list().isEmpty()) return;
    if (list().hasPendingChanges()) list().applyUpdates();
    TBfPrtf dialog(this, 1);
    dialog.Prepare(geometry(), QSize(270, 240), 45);
    // Uses the totals already on the panel, so printing starts no roll-up.
    const progress_rules::TotalLines lines = progress_rules::TotalLinesOf(shownTotals());
    dialog.summary = {mGongSa->text(), lines.line[0][3], lines.line[1][3], lines.line[2][3]};
    dialog.exec();
}

void TfmstUntf::QuitBtnClick()
{
    // Up to two questions are asked: whether to quit at all, and, if the document was not saved,
    // whether to quit without it. Answering no to either leaves the window open.
    if (!ConfirmMsg(QStringLiteral(" 작업을 종료하겠습니까 ??"))) return;
    // A document that cannot be saved is not dropped unasked.
    if (!saveChangedDocument() && !ConfirmMsg(UnsavedGoOnQuestion(Replacing::Quit))) return;
    closeNow();
}

bool TfmstUntf::eventFilter(QObject *watched, QEvent *event)
{
    // Keys run commands that reach the work database: each runs as one
    // command, and a key whose command failed is spent.
    bool taken = true;
    // Calls this class's own filterEvent(). The base version is not virtual and is reached through
    // the base eventFilter() at the end of it.
    RunCommand([&] { taken = filterEvent(watched, event); });
    return taken;
}

bool TfmstUntf::filterEvent(QObject *watched, QEvent *event)
{
    if (watched == mGongSa && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        const bool move = moveMode();
        switch (key->key()) {
        case Qt::Key_Escape:
            reject();
            return true;
        case Qt::Key_Insert:
            SendEditMode();
            return true;
        case Qt::Key_F1:
            if (!move) ShowProgressHelp(QStringLiteral("mcs01.htm"));
            return true;
        case Qt::Key_F10:
            SumMenu();
            return true;
        case Qt::Key_C:
            if (key->modifiers() & Qt::AltModifier) {
                CallCalculator();
                return true;
            }
            break;
        default:
            break;
        }
        // Keys not handled above must reach the field, or nothing could be typed. That includes a
        // plain C, since only Alt+C opens the calculator.
        return false;
    }
    if (watched == grid && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Clicks the button and does not call AddOtherRow(), so the check for a project name
        // applies to the key too. In move mode the key falls through to the base, which swallows
        // it.
        if (key->key() == Qt::Key_F2 && !moveMode()) {
            AppmBtn->click();
            return true;
        }
        if (key->key() == Qt::Key_S && (key->modifiers() & Qt::AltModifier)) {
            SaveBtmClick();
            return true;
        }
    }
    // All other grid keys are handled by the base window, as a command nested in this one.
    return TProgressListWindow::eventFilter(watched, event);
}

} // namespace progress

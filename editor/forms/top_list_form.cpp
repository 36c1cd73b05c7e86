/*
 * Runs the top-level window for both kinds of document, the BOQ on page 0 and the change BOQ on
 * page 1. startWork empties the table of the chosen kind, builds the window and names the
 * document; the first showEvent then opens the rows. Opening, starting anew and quitting pass
 * through saveChangedDocument, which leads by way of SavBtn0Click and SavAs0Click to
 * writeDocument. Handlers shared by the pages choose their side by changePageShown(). Loads and
 * saves that succeed end in markDocumentSaved, the state against which later changes are judged,
 * and the global AlstFm points to the window until it closes.
 */
#include "top_list_form.h"

#include "bulk_adjust.h"
#include "change_document.h"
#include "change_widgets.h"
#include "tree_level.h"

#include "cp949.h"
#include "effect_label.h"
#include "forms_common.h"
#include "line_entry_dialog.h"
#include "level_forms.h"
#include "level_list.h"
#include "line_entry.h"
#include "message_box.h"
#include "print_dialogs.h"
#include "program_values.h"
#include "sheet_form.h"
#include "sheet_pages.h"
#include "system_gui.h"
#include "text_helpers.h"
#include "tool_launchers.h"
#include "wait_window.h"
#include "window_openers.h"
#include "work_folder.h"
#include "work_module.h"
#include "work_table_file.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QStackedWidget>
#include <QTableView>
#include <QThread>
#include <QToolButton>
#include <QVBoxLayout>

using namespace boq;
using namespace boqforms;

// The project name goes into the document's header record, which keeps 30 bytes.
constexpr int kProjectNameBytes = 30;

// Capitalises the letters a to z, leaves other characters alone and cuts the result to the width
// of the header field, so what the user sees is what the file can keep. Typing "abc" shows "ABC".
void boqforms::ProjectNameEdited(QLineEdit *field, const QString &text)
{
    QString fixed;
    for (QChar c : text) fixed += (c >= u'a' && c <= u'z') ? c.toUpper() : c;
    fixed = cp949::cutToWidth(fixed, kProjectNameBytes);
    // The field is touched only when something was corrected, because setText also drops the undo
    // history and moves the caret.
    if (fixed != text) {
        // Taken before setText, which puts the caret at the end. The minimum holds it inside a
        // text that was cut: a caret at 31 in a text now 30 characters long goes to 30.
        const int caret = std::min(field->cursorPosition(), int(fixed.size()));
        field->setText(fixed);
        field->setCursorPosition(caret);
    }
}

namespace {

// Stands for a BOQ that has no file yet. SavBtn0Click compares the work file name with it and goes
// to save-as when they match.
const QString kUntitled = QStringLiteral("이름없음.Jaxo");
const QString kIni = QStringLiteral("JaxoNCfg.ini");

QToolButton *Button(const char *name, const QString &caption, const QString &hint)
{
    return MakeToolButton(nullptr, QString::fromLatin1(name), caption, hint);
}

// Adds the extension only to a name that has none: "site" becomes "site.Jaxo", while "site.bak"
// stays. Whatever follows the last dot counts as an extension, so "site.2" stays as well.
QString WithSuffix(const QString &name)
{
    return QFileInfo(name).suffix().isEmpty() ? name + QStringLiteral(".Jaxo") : name;
}

// Counts in a transaction of its own. Both arguments are pasted into the statement as they are, so
// they must be fixed text, as they are in the calls in this file.
qint64 CountRows(const QString &where, const QString &table = QStringLiteral("NDTAIL"))
{
    qint64 n = 0;
    RunCommand([&] {
        InTransaction(WorkDb(), [&](db::Transaction &tr) {
            n = ScalarInt(WorkDb(), tr, QStringLiteral("SELECT COUNT(*) FROM ") + table + QStringLiteral(" WHERE ") + where);
        });
    });
    return n;
}

// Nothing is saved while the document has no top work type.
bool HasTopRows(bool change)
{
    // The two documents live in separate tables, so the page decides which one is asked.
    return CountRows(QStringLiteral("ABFS = 'A'"), change ? QStringLiteral("NCHNUS") : QStringLiteral("NDTAIL")) > 0;
}

} // namespace

// Returns the chooser by reference, so a caller can put another function in place of the file
// dialogs. The standard one is made once, but looks up AlstFm and its filter at each call.
TAlstFm::FileChooser &TAlstFm::fileChooser()
{
    static FileChooser chooser = [](bool save, const QString &title, const QString &folder, const QString &preset) {
        const QString filter = AlstFm && !AlstFm->fileFilter().isEmpty() ? AlstFm->fileFilter() : BoqStartFileFilter();
        // Only the file name of the preset is used, placed in the given folder: folder C:/work
        // with preset D:/old/a.Jaxo starts at C:/work/a.Jaxo. Without a preset the dialog just
        // starts in the folder.
        const QString start = preset.isEmpty() ? folder : QDir(folder).filePath(QFileInfo(preset).fileName());
        // The dialog itself does not ask about an existing file. SavAs0Click passes the chosen
        // name on to SaveAsTarget, along with ShowMsgBox for its questions.
        return save ? QFileDialog::getSaveFileName(AlstFm, title, start, filter, nullptr, QFileDialog::DontConfirmOverwrite)
                    : QFileDialog::getOpenFileName(AlstFm, title, start, filter);
    };
    return chooser;
}

TAlstFm::TAlstFm(QWidget *owner) : QWidget(owner, Qt::Window)
{
    AlstFm = this;
    // The window deletes itself once a close is accepted. It must therefore be made with new, as
    // startWork does, and a pointer to it must not be used after closed().
    setAttribute(Qt::WA_DeleteOnClose);
    setFont(QFont(QStringLiteral("굴림"), 9));
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(2, 2, 2, 2);

    mColBar = new QWidget(this);
    mColBar->setObjectName(QStringLiteral("mColBar"));
    auto *bar = new QHBoxLayout(mColBar);
    bar->setContentsMargins(2, 0, 2, 0);
    mLabel = new TLabelE(mColBar);
    mLabel->setObjectName(QStringLiteral("mLabel"));
    QuitBtn = new QToolButton(mColBar);
    QuitBtn->setObjectName(QStringLiteral("QuitBtn"));
    QuitBtn->setText(QStringLiteral("종료"));
    SetHint(QuitBtn, QStringLiteral("프로그램을 종료합니다."));
    // A click on the button leaves the keyboard focus in the field or grid where it was.
    QuitBtn->setFocusPolicy(Qt::NoFocus);
    bar->addWidget(mLabel, 1);
    bar->addWidget(QuitBtn);
    v->addWidget(mColBar);
    connect(QuitBtn, &QToolButton::clicked, this, [this] { QuitBtnClick(); });

    nPage = new QStackedWidget(this);
    nPage->setObjectName(QStringLiteral("nPage"));
    auto *shet0 = new QWidget(nPage);
    shet0->setObjectName(QStringLiteral("Shet0"));
    auto *p0 = new QVBoxLayout(shet0);
    p0->setContentsMargins(0, 0, 0, 0);
    auto *heading = new QWidget(shet0);
    heading->setObjectName(QStringLiteral("MPnl0"));
    auto *h = new QHBoxLayout(heading);
    h->setContentsMargins(2, 2, 2, 2);
    h->addWidget(new QLabel(QStringLiteral("파일명: "), heading));
    filName = new QLabel(heading);
    filName->setObjectName(QStringLiteral("filName"));
    h->addWidget(filName, 1);
    h->addWidget(new QLabel(QStringLiteral("공사명: "), heading));
    dGongSa = new QLineEdit(heading);
    dGongSa->setObjectName(QStringLiteral("dGongSa"));
    SetHint(dGongSa, QStringLiteral("공사명을 입력하는 곳으로 최대 한글24자까지 입력이 가능합니다."));
    // Lets eventFilter see the keys typed in the name field before the field does, so page 0's
    // function keys work from there too.
    dGongSa->installEventFilter(this);
    h->addWidget(dGongSa, 2);
    p0->addWidget(heading);
    connect(dGongSa, &QLineEdit::textEdited, this, [this](const QString &text) { ProjectNameEdited(dGongSa, text); });

    page0 = new LevelListPage(0, shet0);
    TreVewDir = Button("TreVewDir", QStringLiteral("공종구조"), QStringLiteral("공종구조|현재 작업중인 내역서의 공종구조를 보여줍니다."));
    OpnBtn0 = Button("OpnBtn0", QStringLiteral("열기"), QStringLiteral("파일열기|기존내역서 파일을 읽어옵니다."));
    NewBtn0 = Button("NewBtn0", QStringLiteral("신규"), QStringLiteral("신규파일|새로운 내역서를 준비합니다."));
    SavBtn0 = Button("SavBtn0", QStringLiteral("저장"), QStringLiteral("자료저장|현재의 작업내용을 파일로 저장합니다."));
    SavAs0 = Button("SavAs0", QStringLiteral("따로저장"), QStringLiteral("딴이름으로저장|현재의 내역서를 다른 파일명으로 저장합니다."));
    AlstCost = Button("AlstCost", QStringLiteral("증감"), QStringLiteral("금액조정|내역서의 전체 금액을  일괄조정합니다."));
    DtailBtn = Button("DtailBtn", QStringLiteral("대가목록"), QStringLiteral("대가목록|내역서에 투입된 일위대가의 내용을 보여줍니다."));
    ComBtn = Button("ComBtn", QStringLiteral("단가대비"), QStringLiteral("단가대비|내역서에 적용된 단가대비표를 열람합니다."));
    WgaBtn = Button("WgaBtn", QStringLiteral("원가서"), QStringLiteral("원가계산|공사원가계산서를 작성합니다."));
    for (QToolButton *b : {TreVewDir, OpnBtn0, NewBtn0, SavBtn0, SavAs0, AlstCost, DtailBtn, ComBtn, WgaBtn})
        page0->addToolButton(b);
    // These open windows built elsewhere; without their openers the buttons stay off.
    const Openers &o = openers();
    // The openers are read once, here, so they have to be registered before the window is built.
    // The tree opener serves two buttons, and so does the workbench opener.
    TreVewDir->setEnabled(bool(o.tree));
    DtailBtn->setEnabled(bool(o.tree));
    ComBtn->setEnabled(bool(o.workbench));
    WgaBtn->setEnabled(bool(o.workbench));
    page0->prtBtn0->setEnabled(bool(o.print));
    page0->ExcelBtn->setEnabled(bool(o.excel));
    p0->addWidget(page0, 1);
    // The order of the two addWidget calls fixes the page numbers: shet0 must be index 0 and shet1
    // index 1, which startWork, openChild and changePageShown() rely on.
    nPage->addWidget(shet0);
    auto *shet1 = new QWidget(nPage);
    shet1->setObjectName(QStringLiteral("Shet1"));
    buildChangePage(shet1);
    nPage->addWidget(shet1);
    // The function holds this window, so the destructor has to take it out again.
    levelSources().changePageShown = [this] { return changePageShown(); };
    v->addWidget(nPage, 1);

    // Second names for the total fields of page 0, not fields of their own. The change page's
    // totals are not reached through them.
    LPCST11 = page0->LPCST11;
    LLCST11 = page0->LLCST11;
    LSCST11 = page0->LSCST11;
    LCSTTAL = page0->LCSTTAL;

    connect(OpnBtn0, &QToolButton::clicked, this, &TAlstFm::OpnBtn0Click);
    connect(NewBtn0, &QToolButton::clicked, this, &TAlstFm::NewBtn0Click);
    connect(SavBtn0, &QToolButton::clicked, this, [this] { SavBtn0Click(); });
    connect(SavAs0, &QToolButton::clicked, this, [this] { SavAs0Click(); });
    connect(AlstCost, &QToolButton::clicked, this, &TAlstFm::AlstCostClick);
    connect(TreVewDir, &QToolButton::clicked, this, &TAlstFm::TreVewDirClick);
    connect(DtailBtn, &QToolButton::clicked, this, &TAlstFm::DtailBtnClick);
    connect(ComBtn, &QToolButton::clicked, this, &TAlstFm::ComBtnClick);
    connect(WgaBtn, &QToolButton::clicked, this, &TAlstFm::WgaBtnClick);
    connect(page0->prtBtn0, &QToolButton::clicked, this, &TAlstFm::prtBtn0Click);
    connect(page0->ExcelBtn, &QToolButton::clicked, this, &TAlstFm::ExcelBtn0Click);

    page0->beforeAdd = [this] {
        if (!dGongSa->text().trimmed().isEmpty()) return true;
        InfoMsg(QStringLiteral("공사명이 입력되지 않았습니다."));
        dGongSa->setFocus();
        return false;
    };
    page0->drillDown = [this] { GrdAlstDblClick(); };
    page0->escape = [this] { QuitBtnClick(); };
    page0->help = [this] { mHelpPopClick(); };

    // Makes an action that is known by its key alone. A shortcut works only once its action
    // belongs to a widget, hence addAction, and the window context makes it work wherever the
    // focus is in this window.
    auto action = [this](QAction *&slot, const char *name, const QString &text, const QKeySequence &key,
                         const std::function<void()> &run) {
        slot = new QAction(text, this);
        slot->setObjectName(QString::fromLatin1(name));
        slot->setShortcut(key);
        slot->setShortcutContext(Qt::WindowShortcut);
        addAction(slot);
        connect(slot, &QAction::triggered, this, run);
    };
    // One key serves both pages, since SavBtn0Click looks up which page is shown.
    action(JaxoSave, "JaxoSave", QStringLiteral("작업내용저장"), QKeySequence(Qt::ALT | Qt::Key_S), [this] { SavBtn0Click(); });
    action(mJaxoCal, "mJaxoCal", QStringLiteral("JAXO 계 산 기"), QKeySequence(Qt::ALT | Qt::Key_C), [] { CallCalculator(); });
    action(mDbwse, "mDbwse", QStringLiteral("DB일괄열람"), QKeySequence(Qt::ALT | Qt::Key_B), [] { CallDataBrowser(); });
    action(InStBtn, "InStBtn", QStringLiteral("자료추가삽입"), QKeySequence(Qt::Key_Insert), [] { ToggleInsertMode(); });
    action(mHelpPop, "mHelpPop", QStringLiteral("도 움 말 보기"), QKeySequence(Qt::Key_F1), [this] { mHelpPopClick(); });

    // Wide screens get the full width, centred on the main window.
    const QRect screenRect = screen() ? screen()->geometry() : QRect(0, 0, 1024, 768);
    const QRect main = owner ? owner->geometry() : screenRect;
    // The screen's width decides, not the main window's. With a main window 1280 wide at 0, the
    // left edge is (1280 - 1115) / 2 = 82. On a screen of 1024 or less the window starts at 1 and
    // is 12 narrower than the main window, 1012 for 1024.
    if (screenRect.width() > 1024) setGeometry(main.left() + (main.width() - 1115) / 2, main.top() + 90, 1115, 600);
    else setGeometry(1, main.top() + 90, main.width() - 12, 600);
}

TAlstFm::~TAlstFm()
{
    // Left in place, the function would call into a window that no longer exists.
    levelSources().changePageShown = {};
    // Deletion can come later than the close, when another window may already have put itself into
    // AlstFm; only this window's own pointer is cleared.
    if (AlstFm == this) AlstFm = nullptr;
}

TAlstFm *TAlstFm::StartBoqWork(QWidget *mainWindow) { return startWork(mainWindow, 0); }

TAlstFm *TAlstFm::StartChangeWork(QWidget *mainWindow) { return startWork(mainWindow, 1); }

// Prepares the table first and builds the window after it, so that a failed connection or delete
// answers null and leaves no window behind. The window is returned without being shown; its rows
// are opened by the first showEvent.
TAlstFm *TAlstFm::startWork(QWidget *mainWindow, int page)
{
    // Each kind of work starts on an empty table of its own; the other
    // document's table is left as it is.
    const QString empty = page == 0 ? QStringLiteral("DELETE FROM NDTAIL") : QStringLiteral("DELETE FROM NCHNUS");
    const bool ok = RunCommand([&] {
        if (!dMf->Connected()) dMf->Connect();
        InTransaction(WorkDb(), [&](db::Transaction &tr) { WorkDb().executeImmediate(tr, empty); });
    });
    if (!ok) return nullptr;
    auto *form = new TAlstFm(mainWindow);
    if (mainWindow) {
        const QRect main = mainWindow->geometry();
        // The left edge and width from the constructor are kept; only the height follows the main
        // window, with 400 as the least. A main window 800 high gives 700, one 450 high gives 400
        // instead of 350.
        form->setGeometry(form->x(), main.top() + 90, form->width(), std::max(400, main.height() - 100));
    }
    // Must come before the window is shown, because showEvent opens the rows of the current page
    // and puts the focus in its name field.
    form->nPage->setCurrentIndex(page);
    BoqDocument().setKind(page == 0 ? WorkDocument::Kind::Boq : WorkDocument::Kind::Change);
    // The list belongs to the document that was loaded before; the empty one must not inherit it.
    BoqDocument().setUnreadableTexts({});
    if (page == 0) {
        form->mLabel->setText(QStringLiteral("견적관리시스템 [내역서작업] "));
        BoqDocument().setWorkFileName(kUntitled);
        form->filName->clear();
        form->dGongSa->clear();
    } else {
        form->mLabel->setText(QStringLiteral("견적관리시스템 [변경내역서] "));
        BoqDocument().setWorkFileName(UntitledChangeName());
        form->page1->changeTotals->setTotals({});
        form->cfName->clear();
        form->cGongSa->clear();
    }
    return form;
}

const rollup::LevelTotals &TAlstFm::totals() const { return page0->totals(); }

void TAlstFm::mHelpPopClick()
{
    ShowHelpPage(changePageShown() ? QStringLiteral("cms01.htm") : QStringLiteral("flst01.htm"));
}

void TAlstFm::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Qt sends a show event each time the window is shown again. Without this test a later one
    // would mark unsaved work as saved and read the rows anew.
    if (shownOnce_) return;
    shownOnce_ = true;
    markDocumentSaved();
    InsertMode = false;
    if (changePageShown()) {
        RunCommand([&] { page1->openRows(); });
        cGongSa->setFocus();
        return;
    }
    RunCommand([&] { page0->openRows(); });
    dGongSa->setFocus();
}

void TAlstFm::ShowTotals() { page0->ShowTotals(); }

// Writes the shown page's document to WorkFileName(), which the caller must have set. The answer
// tells whether the caller may go on, so it is true after a save and also when there was nothing
// to save.
bool TAlstFm::writeDocument()
{
    ShowWaitGauge(30, QColor(0, 107, 159), Qt::white, QStringLiteral("자료를 저장합니다. 잠시만..."));
    const auto progress = [](int percent) { SetWaitProgress(percent); };
    const boqfile::SaveResult result = changePageShown()
                                           ? SaveChangeBoq(WorkDb(), WorkFileName(), cGongSa->text(), progress)
                                           : boqfile::saveBoqDocument(WorkDb(), WorkFileName(), dGongSa->text(), progress);
    // A failure is the one case told in a message; the other unsaved results end quietly. The
    // document is not marked as saved on this path, not even when nothing had to be written.
    if (!result) {
        HideWait();
        if (result.status == boqfile::SaveStatus::Failed) InfoMsg(result.message);
        return result.status == boqfile::SaveStatus::NothingToSave;
    }
    RunCommand([] { SaveWorkFolder(WorkFileName(), kIni); });
    // Holds the wait window for another 150 milliseconds; the program handles no input in that
    // time.
    QThread::msleep(150);
    HideWait();
    markDocumentSaved();
    return true;
}

boqfile::DocumentKind TAlstFm::documentKind() const
{
    return changePageShown() ? boqfile::DocumentKind::Change : boqfile::DocumentKind::Boq;
}

QLineEdit *TAlstFm::projectNameField() const { return changePageShown() ? cGongSa : dGongSa; }

// The project name counts as part of the document along with its rows. The field must hold the
// right name before this call, or an untouched document would later seem changed.
void TAlstFm::markDocumentSaved() { BoqDocument().markSaved(projectNameField()->text()); }

// True means that the caller may go on, which includes a document without a top row, where nothing
// is written. False comes from a cancelled save-as or a failed write.
bool TAlstFm::SavBtn0Click()
{
    if (!HasTopRows(changePageShown())) return true;
    if (WorkFileName() == (changePageShown() ? UntitledChangeName() : kUntitled)) return SavAs0Click();
    // A name that is not one of this page's documents (the BOQ a change BOQ
    // was started from, say) is never written over: the user names the file.
    if (boqfile::DocumentSaveName(WorkFileName(), documentKind(), nullptr) != WorkFileName()) return SavAs0Click();
    return writeDocument();
}

// Asks for a name and writes the document to it. A cancelled dialog and an empty name from
// SaveAsTarget both end in false with nothing changed.
bool TAlstFm::SavAs0Click()
{
    const bool change = changePageShown();
    if (!HasTopRows(change)) return true;
    QString folder;
    RunCommand([&] { folder = GetWorkFolder(kIni); });
    fileFilter_ = change ? ChangeFileFilter() : BoqStartFileFilter();
    const QString chosen = fileChooser()(true, QStringLiteral("다른 이름으로 저장"), folder, WorkFileName());
    if (chosen.isEmpty()) return false;
    const QString name = boqfile::SaveAsTarget(chosen, documentKind(), WorkFileName(), &ShowMsgBox);
    if (name.isEmpty()) return false;
    const QString previous = WorkFileName();
    // writeDocument takes its target from the document, so the new name is set before the write
    // and the old one put back if it fails. After a failed save of a.Jaxo as b.Jaxo, the next
    // plain save still goes to a.Jaxo.
    BoqDocument().setWorkFileName(name);
    if (!writeDocument()) {
        BoqDocument().setWorkFileName(previous);
        return false;
    }
    (change ? cfName : filName)->setText(QStringLiteral(" ") + WorkFileName() + QStringLiteral("  "));
    return true;
}

// The gate before the document is replaced or the window quits; true lets the command go on. An
// unchanged document passes at once, because the or stops before the save. A changed one is saved
// without a question, and the user is asked only when that save did not succeed.
bool TAlstFm::saveChangedDocument(Replacing command)
{
    if (!BoqDocument().differsFromFile(projectNameField()->text()) || SavBtn0Click()) return true;
    // An untitled document whose save-as was cancelled must not hold the
    // user: going on without it is the user's choice.
    return ConfirmMsg(UnsavedGoOnQuestion(command));
}

// Replaces the document with one read from a file. The file is opened and checked first and then
// loaded into the work table; the name, the headings and the grid follow only when both steps
// succeeded.
void TAlstFm::OpnBtn0Click()
{
    if (!saveChangedDocument(Replacing::Open)) return;
    QString folder;
    RunCommand([&] { folder = GetWorkFolder(kIni); });
    fileFilter_ = BoqStartFileFilter();
    QString name = fileChooser()(false, QStringLiteral("파일명을 확인하세요."), folder, QString());
    if (name.isEmpty()) return;
    name = WithSuffix(name);
    // The wait window stands before the file is read: a large file takes
    // seconds to read and check.
    ShowWaitGauge(30, QColor(0, 107, 159), Qt::white, QStringLiteral("자료를 준비중입니다. 잠시만..."));
    // Made before the file is opened, so that it is in place while the texts are read. adopt() is
    // reached only after a successful load, and neither failure path calls it.
    docrec::DocumentTextsRead texts(BoqDocument());
    boqfile::BoqDocumentFile doc;
    if (const boqfile::FileResult read = doc.open(name); !read) {
        HideWait();
        InfoMsg(read.message);
        return;
    }
    const boqfile::FileResult loaded = boqfile::loadBoqDocument(WorkDb(), doc, [](int p) { SetWaitProgress(p); });
    if (loaded) texts.adopt();
    HideWait();
    if (!loaded) {
        InfoMsg(loaded.message);
        return;
    }
    BoqDocument().setWorkFileName(name);
    if (doc.hasHeader()) dGongSa->setText(doc.projectName());
    RunCommand([&] {
        page0->openRows();
        if (!page0->dataset().isEmpty()) page0->dataset().first();
    });
    filName->setText(QStringLiteral(" ") + WorkFileName() + QStringLiteral("  "));
    ShowTotals();
    page0->syncGrid();
    markDocumentSaved();
    if (const QString notice = boqfile::UnkeptTextsNotice(BoqDocument()); !notice.isEmpty()) InfoMsg(notice);
}

// Empties the BOQ in place, without building a new window. Only NDTAIL is cleared, so a change BOQ
// in NCHNUS stays as it is.
void TAlstFm::NewBtn0Click()
{
    if (!saveChangedDocument(Replacing::New)) return;
    page0->LPCST11->setText(QStringLiteral("0"));
    page0->LLCST11->setText(QStringLiteral("0"));
    page0->LSCST11->setText(QStringLiteral("0"));
    page0->LCSTTAL->setText(QStringLiteral("0"));
    RunCommand([&] {
        // The delete runs in its own transaction before openRows, so that the grid reads the
        // emptied table.
        InTransaction(WorkDb(), [](db::Transaction &tr) { WorkDb().executeImmediate(tr, QStringLiteral("DELETE FROM NDTAIL")); });
        page0->openRows();
    });
    BoqDocument().setWorkFileName(kUntitled);
    BoqDocument().setUnreadableTexts({});
    filName->clear();
    dGongSa->clear();
    dGongSa->setFocus();
    // Comes after the name field is cleared, so an empty name is what counts as unchanged.
    markDocumentSaved();
}

bool TAlstFm::confirmQuit()
{
    if (!ConfirmMsg(QStringLiteral(" 작업을 종료하겠습니까 ??"))) return false;
    // A changed document is saved first; when it cannot be (the save-as
    // dialog was cancelled or the save failed) the user chooses whether to
    // quit without it.
    return saveChangedDocument(Replacing::Quit);
}

// Answers false when the user chose to stay. quitting_ is set before close(), because close() runs
// closeEvent, which would otherwise ask the same questions again.
bool TAlstFm::QuitBtnClick()
{
    if (!confirmQuit()) return false;
    quitting_ = true;
    close();
    return true;
}

// Reached from QuitBtnClick with quitting_ already set, or straight from the window's own close
// button or the system, and then the questions are asked here. Ignoring the event keeps the window
// open with its work.
void TAlstFm::closeEvent(QCloseEvent *event)
{
    if (!quitting_) {
        if (!confirmQuit()) {
            event->ignore();
            return;
        }
        quitting_ = true;
    }
    // Move marks are kept in the work database and would outlast the window, so they are cleared
    // on both pages while the datasets are still open.
    for (LevelListPage *page : {page0, page1})
        if (page->moveMode()) RunCommand([&] { ClearMoveMarks(WorkDb(), page->list()); });
    // The work database stays attached: the base-data windows and the
    // services use it after this window has gone.
    dMf->CloseDatasets();
    // Cleared here and not left to the destructor, which runs later: whoever handles closed()
    // already finds no current window and can start another.
    if (AlstFm == this) AlstFm = nullptr;
    event->accept();
    Q_EMIT closed();
}

void TAlstFm::GrdAlstDblClick()
{
    Dataset &ds = page0->dataset();
    if (!ds.isOpen() || ds.isEmpty()) return;
    const QString tag = ds.text(u"TAG").trimmed();
    if (tag == u"E" || tag == u"R" || tag == u"T") return;
    openChild(ds.asInt(u"SUB"));
}

// Opens the list below the current row of the shown page and waits for it to close. A sub of 1
// opens a further level, TBlstFm; other values open the item sheet, TSlstFm.
void TAlstFm::openChild(int sub)
{
    LevelListPage *page = changePageShown() ? page1 : page0;
    Dataset &ds = page->dataset();
    const int childPage = changePageShown() ? 1 : 0;
    QuitBtn->setAutoRaise(true);
    SetEditMode(QStringLiteral("추가"));
    // The number is padded to two digits, so 3 becomes "03" and 12 stays "12". Both headings are
    // copied before the child runs, since it writes into this row when it closes.
    const QString lsNo = LPadStr(u'0', QString::number(ds.asInt(u"ODRF")), 2);
    const QString ljName = QStringLiteral(" ") + ds.text(u"NOADD").trimmed();
    if (sub == 1) {
        TBlstFm child(this);
        child.setGeometry(ChildGeometry());
        child.nPage->setCurrentIndex(childPage);
        child.setHeadings(lsNo, ljName);
        child.exec();
    } else {
        TSlstFm child(this);
        child.setGeometry(ChildGeometry());
        // The same window class serves both documents, so it must be switched to the right page
        // before exec().
        child.nPage->setCurrentIndex(childPage);
        child.setHeadings(lsNo, ljName);
        child.exec();
    }
    QuitBtn->setAutoRaise(false);
    // The closed list wrote its totals into its row here whether or not the
    // user changed anything (its recalculation may have): the bar follows.
    page->ShowTotals();
}

// Asks page 0 only, so it suits the BOQ commands; those of the change page test their own dataset.
// A dataset not opened yet counts as empty.
bool TAlstFm::listEmpty() const
{
    const Dataset &ds = page0->dataset();
    return !ds.isOpen() || ds.isEmpty();
}

// Keeps the quit button flat while a window stands over this one. The function passed in must
// return only when its window has closed, because the button is raised again right after it.
void TAlstFm::runWindow(const std::function<void()> &window)
{
    QuitBtn->setAutoRaise(true);
    window();
    QuitBtn->setAutoRaise(false);
}

// Does nothing when no workbench opener is registered. The totals are copied into the request as
// they stand now, whereas WgcBtnClick gives its statement functions to read them with.
void TAlstFm::openWorkbench(int page, const QRect &place, const QString &title)
{
    if (!openers().workbench) return;
    WorkbenchRequest request;
    request.page = page;
    request.owner = this;
    request.place = place;
    request.title = title;
    request.projectName = dGongSa->text();
    // The cost statement starts from the totals bar.
    request.totals = {totals().P, totals().L, totals().S};
    runWindow([&] { openers().workbench(request); });
}

void TAlstFm::AlstCostClick()
{
    if (listEmpty()) return;
    // The dialog's outcome is not looked at: WorkModified() below decides alone, so a cancelled
    // adjustment after earlier edits still leads to a recalculation.
    RunBulkAdjust(this, 2, sheet::BulkRequest{});
    // Earlier changes count too: the document is recalculated whenever it
    // is not saved, its item lists first (their ratio and sum rows follow
    // the new prices), then the levels above them.
    if (!WorkModified()) return;
    RunCommand([] { RecalcEveryBoqSheet(WorkDb()); });
    page0->RecalcClick();
}

void TAlstFm::TreVewDirClick()
{
    if (listEmpty() || !openers().tree) return;
    SetEditMode(QStringLiteral("추가"));
    // The same opener serves DtailBtnClick, which passes 0 instead of 1.
    runWindow([this] { openers().tree(*this, 1); });
    // The tree edits every level: the totals bar is recomputed after it.
    ShowTotals();
}

void TAlstFm::DtailBtnClick()
{
    if (!openers().tree) return;
    // The grid shows just the top level, so rows further down are counted in the table itself.
    if (CountRows(QStringLiteral("ABFS = 'S' AND TAG = 'D'")) == 0) {
        InfoMsg(QStringLiteral("표를 작성할 대가내용이 없습니다."));
        return;
    }
    runWindow([this] { openers().tree(*this, 0); });
}

void TAlstFm::ComBtnClick()
{
    // The brackets are needed because AND binds tighter than OR in SQL. Without them a row with
    // ABFS = 'S' would count whatever its TAG, and the comparison could open with nothing to show.
    if (CountRows(QStringLiteral("(ABFS = 'S' OR ABFS = 'X') AND TAG = 'P'")) == 0) {
        InfoMsg(QStringLiteral("대비표를 작성할 자료가 없습니다."));
        return;
    }
    const QRect g = geometry();
    // Placed at the right of this window, two pixels short of its edge: at left 82 and width 1115
    // the edge is at 1197, the workbench starts at 322 and ends at 1195. A window 600 high gives
    // it 465.
    openWorkbench(2, QRect(g.left() + g.width() - 875, g.top() + 177, 873, g.height() - 135),
                  QStringLiteral("자재단가대비표"));
}

void TAlstFm::WgaBtnClick()
{
    if (listEmpty()) return;
    const QRect g = geometry();
    const int captionAdjust = CaptionAdjust;
    // Both cases end five pixels short of the right edge. For a window at 0 that is 1115 wide, a
    // tall screen gives 350 to 1110 and a lower one 330 to 1110. On the lower screen the height
    // follows this window, on the tall one it does not.
    const QRect place = ScreenTallerThan(768)
                            ? QRect(g.left() + g.width() - 765, g.top() - captionAdjust + 155, 760, 730 - captionAdjust)
                            : QRect(g.left() + g.width() - 785, g.top() - captionAdjust + 155, 780, g.height() - 117);
    openWorkbench(4, place, QStringLiteral("공사원가계산서"));
}

void TAlstFm::prtBtn0Click()
{
    if (listEmpty() || !openers().print) return;
    report::PrintContext context;
    context.projectName = dGongSa->text();
    context.grandTotal = totals().T;
    runWindow([&] { openers().print(PrintButton::AlstBoq, context, this, height()); });
}

void TAlstFm::ExcelBtn0Click()
{
    if (listEmpty() || !openers().excel) return;
    ExcelRequest request;
    request.what = ExportKind::BoqWorkbook;
    request.title = dGongSa->text();
    runWindow([&] { openers().excel(request); });
}

// Watches the project name field alone. Returning true keeps the key from the field; keys not
// listed go on to it as usual.
bool TAlstFm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == dGongSa && event->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(event);
        switch (k->key()) {
        case Qt::Key_Escape: QuitBtnClick(); return true;
        case Qt::Key_F2: page0->AppBtn0Click(); return true;
        case Qt::Key_F10: page0->SumBtn0Click(); return true;
        case Qt::Key_F11: {
            if (const std::optional<QString> pasted = PickSpecialChar()) {
                dGongSa->insert(*pasted);
                // Sends the text through ProjectNameEdited, so that a picked character is held to
                // the 30 bytes just like typed ones.
                Q_EMIT dGongSa->textEdited(dGongSa->text());
            }
            // The key counts as handled even when the user picked nothing.
            return true;
        }
        case Qt::Key_Return:
        case Qt::Key_Enter:
            page0->grid()->setFocus();
            return true;
        default: break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// HandStatusTipUp sees the event first, and one it takes does not go on to QWidget::event.
bool TAlstFm::event(QEvent *event) { return HandStatusTipUp(this, event) || QWidget::event(event); }

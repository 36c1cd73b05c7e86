/*
 * Builds the frameless settings dialog with its four tabs, carries the stored settings into the
 * fields and back, and starts backup, restore and reset. OpenSettingsDialog drives one run: it
 * fills the fields from ReadCfgFields, applies the LAN restrictions, runs the dialog modally and
 * reads the outcome from the shared DlgTag. The first two tabs share one apply handler, which
 * saves the fields of both together; the other two act on base data through their own buttons and
 * leave the dialog open. The folder picker, help page and server path step are function members
 * with defaults set in the constructor, so a caller can replace them.
 */
#include "settings_dialog.h"

#include "byte_limit.h"

#include "base_db_locator.h"
#include "command_edge.h"
#include "program_values.h"
#include "shell_databases.h"
#include "tool_launchers.h"
#include "tool_protocol.h"
#include "window_drag.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QClipboard>
#include <QComboBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QStackedWidget>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

QPointer<TCfgUntf> CfgUntf;

namespace {

// Button ids are the caption positions, so checkedId() gives 0 for the first choice and 1 for the
// second; the confirm handlers pass that number on, which makes the caption order part of the
// behaviour. The first button starts checked, so an id is always there to read. The caption list
// must not be empty, because button(0) would then be null.
QWidget *radioGroup(const QString &title, const QStringList &captions, QButtonGroup *group, QWidget *parent)
{
    auto *box = new QGroupBox(title, parent);
    auto *lay = new QVBoxLayout(box);
    for (int i = 0; i < captions.size(); ++i) {
        auto *r = new QRadioButton(captions.at(i), box);
        group->addButton(r, i);
        lay->addWidget(r);
    }
    group->button(0)->setChecked(true);
    return box;
}

// The tabs' rows sit close together, so the dialog keeps its height of 437
// with every field of the longest tab in view.
QVBoxLayout *compactLayout(QWidget *tab)
{
    auto *lay = new QVBoxLayout(tab);
    lay->setContentsMargins(6, 4, 6, 4);
    lay->setSpacing(2);
    return lay;
}

QLabel *heading(const QString &text, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

} // namespace

TCfgUntf::TCfgUntf(QWidget *owner) : QDialog(owner)
{
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    // OpenSettingsDialog keeps the dialog on the stack and still uses the stack frame after
    // exec(); deleting on close would destroy an object that was not made with new.
    setAttribute(Qt::WA_DeleteOnClose, false);
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(4, 4, 4, 4);
    root->setSpacing(2);

    TopTitle = new QLabel(this);
    TopTitle->setMinimumHeight(24);
    DragsWindow(TopTitle);
    root->addWidget(TopTitle);
    // The close button is in no layout; resizeEvent places it over the title.
    mExit0 = new QToolButton(this);
    mExit0->setText(QStringLiteral("X"));
    mExit0->setAutoRaise(true);
    mExit0->resize(20, 20);
    connect(mExit0, &QToolButton::clicked, this, &TCfgUntf::mExit0Click);

    nPage = new QStackedWidget(this);
    root->addWidget(nPage, 1);
    pControl = new QTabWidget(nPage);
    pControl->setDocumentMode(true);
    pControl->setStyleSheet(QStringLiteral("QTabBar::tab { width: 80px; }"));
    nPage->addWidget(pControl);

    TabSheet1 = buildUserTab();
    TabSheet0 = buildPriceTab();
    TabSheet3 = buildBackupTab();
    TabSheet4 = buildResetTab();
    // Tab positions follow these calls, not the member names: TabSheet1 is at index 0 and
    // TabSheet0 at index 1. Help1Click chooses its page by this index, so reordering the tabs
    // changes which help opens.
    pControl->addTab(TabSheet1, QStringLiteral("사용자정보"));
    pControl->addTab(TabSheet0, QStringLiteral("단가설정"));
    pControl->addTab(TabSheet3, QStringLiteral("백업＆복구"));
    pControl->addTab(TabSheet4, QStringLiteral("자재초기화"));

    auto *help = new QAction(QStringLiteral("도움말(Help)"), this);
    help->setShortcut(Qt::Key_F1);
    // F1 reacts only while the focus is in this dialog or one of its children, so it does not
    // compete with a help shortcut in another window.
    help->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(help, &QAction::triggered, this, &TCfgUntf::Help1Click);
    addAction(help);

    folderPicker = [](int top, int left, int height, int width, const QString &current) {
        return CallFolderPicker(top, left, height, width, current);
    };
    helpPage = [](const QString &page) { ShowHelpPage(page); };
    // Default step for an applied server path; OpenSettingsDialog replaces it when its caller
    // brings one. RunCommand keeps a failure inside the step, so msOk1Click still goes on to close
    // the dialog.
    serverPathStep = [](const QString &fieldText) {
        RunCommand([&fieldText] { ApplyServerPathField(fieldText, DisconnectBaseDb); });
    };
    CfgUntf = this;
}

TCfgUntf::~TCfgUntf()
{
    // Cleared only if it still names this dialog, so that an older one being destroyed does not
    // drop the pointer to a newer one.
    if (CfgUntf == this) CfgUntf = nullptr;
}

// The limit counts bytes, not characters. The edit is first a child of the dialog; the layout it
// is put in later moves it to its tab.
QLineEdit *TCfgUntf::limitedEdit(int maxBytes)
{
    auto *e = new QLineEdit(this);
    LimitEditBytes(e, maxBytes);
    return e;
}

// Ends a tab with its confirm and cancel buttons, held at the bottom right by the two stretches.
// The action must be a member function without arguments; Command wraps it for the click, while
// cancel goes straight to mExit0Click. The confirm button is returned so that the tab's builder
// can store it, which setLanMode needs for msOk3 and msOk4.
QPushButton *TCfgUntf::addButtonRow(QVBoxLayout *tab, const QString &caption, void (TCfgUntf::*action)())
{
    // Every tab ends in its own confirm button and a "취소" that closes.
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    auto *ok = new QPushButton(caption, this);
    connect(ok, &QPushButton::clicked, this, Command(this, action));
    auto *cancel = new QPushButton(QStringLiteral("취소"), this);
    connect(cancel, &QPushButton::clicked, this, &TCfgUntf::mExit0Click);
    CloseBtns << cancel;
    // Enter in a field is no click: the user applies with the button only.
    for (QPushButton *b : {ok, cancel}) b->setAutoDefault(false);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    tab->addStretch();
    tab->addLayout(buttons);
    return ok;
}

QWidget *TCfgUntf::buildUserTab()
{
    auto *w = new QWidget(this);
    auto *lay = compactLayout(w);
    lay->addWidget(heading(QStringLiteral(" 1. 사용자정보등록"), w));
    auto *form = new QFormLayout;
    form->setVerticalSpacing(2);
    SanghoEdt = limitedEdit(CfgWidths::Sangho);
    NameEdt = limitedEdit(CfgWidths::Name);
    TelEdt = new QLineEdit(w);
    // The number is stored as "(area)exchange-line": that form must fit.
    LimitEditBytes(TelEdt, CfgWidths::Tel, [](const QString &text) { return StoredTel(text); });
    // The validator also covers pasted text, which the key filter installed on the next line does
    // not see as single characters.
    TelEdt->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9 -]*")), TelEdt));
    TelEdt->installEventFilter(this);
    UpteaEdt = limitedEdit(CfgWidths::Uptea);
    UpjogEdt = limitedEdit(CfgWidths::Upjog);
    SanoEdt = new QLineEdit(w);
    // Ten digits grouped 3-2-5, with "_" shown for a blank. text() drops the blanks but keeps the
    // hyphens, so an untouched field reads "--"; fields() deals with that.
    SanoEdt->setInputMask(QStringLiteral("999-99-99999;_"));
    AddrEdt = limitedEdit(CfgWidths::Addr);
    form->addRow(QStringLiteral("상호"), SanghoEdt);
    form->addRow(QStringLiteral("대표자"), NameEdt);
    form->addRow(QStringLiteral("전화번호"), TelEdt);
    form->addRow(QStringLiteral("업태"), UpteaEdt);
    form->addRow(QStringLiteral("업종"), UpjogEdt);
    form->addRow(QStringLiteral("사업자No"), SanoEdt);
    form->addRow(QStringLiteral("주소"), AddrEdt);
    lay->addLayout(form);
    lay->addWidget(heading(QStringLiteral(" 2. 인쇄 명판 정보등록"), w));
    eMem1 = limitedEdit(CfgWidths::Mem);
    eMem2 = limitedEdit(CfgWidths::Mem);
    eMem3 = limitedEdit(CfgWidths::Mem);
    eMem4 = limitedEdit(CfgWidths::Mem);
    eMem5 = limitedEdit(CfgWidths::Mem);
    for (QLineEdit *e : memEdits()) lay->addWidget(e);
    connect(TelEdt, &QLineEdit::returnPressed, UpteaEdt, [this] { UpteaEdt->setFocus(); });

    msOk1 = addButtonRow(lay, QStringLiteral("적용"), &TCfgUntf::msOk1Click);
    return w;
}

QWidget *TCfgUntf::buildPriceTab()
{
    auto *w = new QWidget(this);
    auto *lay = compactLayout(w);
    lay->addWidget(heading(QStringLiteral("단가표 설정"), w));
    // Stays empty here: fill() makes the entries from the three price names.
    KndCmb = new QComboBox(w);
    lay->addWidget(KndCmb);
    lay->addWidget(heading(QStringLiteral("단가 명칭"), w));
    AcostEdt = limitedEdit(CfgWidths::Cost);
    BcostEdt = limitedEdit(CfgWidths::Cost);
    CcostEdt = limitedEdit(CfgWidths::Cost);
    for (QLineEdit *e : {AcostEdt, BcostEdt, CcostEdt}) lay->addWidget(e);
    lay->addWidget(heading(QStringLiteral("기초자료경로"), w));
    auto *pathRow = new QHBoxLayout;
    SubDrve = new QLineEdit(w);
    SubDrve->setToolTip(QStringLiteral("네트워크상에서 서브에 해당되는 경로를 설정합니다."));
    SubDrveButton = new QToolButton(w);
    SubDrveButton->setText(QStringLiteral("..."));
    connect(SubDrveButton, &QToolButton::clicked, this, &TCfgUntf::SubDrveButtonClick);
    pathRow->addWidget(SubDrve, 1);
    pathRow->addWidget(SubDrveButton);
    lay->addLayout(pathRow);

    msOk0 = addButtonRow(lay, QStringLiteral("적용"), &TCfgUntf::msOk1Click);
    return w;
}

QWidget *TCfgUntf::buildBackupTab()
{
    auto *w = new QWidget(this);
    auto *lay = compactLayout(w);
    lay->addWidget(new QLabel(QStringLiteral("※ 랜으로 연결하여 작업하는 PC인 경우 서브가 아닌 클라이언트에서는"), w));
    lay->addWidget(new QLabel(QStringLiteral("백업과 복구 작업을 할 수 없습니다. "), w));
    BakGbn = new QButtonGroup(w);
    // The order of these captions sets the ids: 0 backs up, 1 restores. msOk3Click hands the id to
    // RunBackupOrRestore.
    BakGbnBox = radioGroup(QStringLiteral(" 작업구분 "),
                           {QStringLiteral(" 기초자료를 백업합니다."), QStringLiteral(" 백업 파일을 기초자료로 복구합니다.")},
                           BakGbn, w);
    lay->addWidget(BakGbnBox);
    lay->addWidget(new QLabel(QStringLiteral("파일경로"), w));
    auto *pathRow = new QHBoxLayout;
    PathEdt = new QLineEdit(w);
    PathEdt->setToolTip(QStringLiteral("백업경로"));
    PathEdtButton = new QToolButton(w);
    PathEdtButton->setText(QStringLiteral("..."));
    connect(PathEdtButton, &QToolButton::clicked, this, &TCfgUntf::PathEdtButtonClick);
    pathRow->addWidget(PathEdt, 1);
    pathRow->addWidget(PathEdtButton);
    lay->addLayout(pathRow);

    msOk3 = addButtonRow(lay, QStringLiteral("확인"), &TCfgUntf::msOk3Click);
    return w;
}

QWidget *TCfgUntf::buildResetTab()
{
    auto *w = new QWidget(this);
    auto *lay = compactLayout(w);
    lay->addWidget(new QLabel(QStringLiteral("※ 한 번 초기화 한 자료는 백업 파일이 없는 한 복구할 수 없습니다. "), w));
    lay->addWidget(new QLabel(QStringLiteral("초기화 작업 전에 충분히 검토할 것을 당부하는 바입니다."), w));
    packGbn = new QButtonGroup(w);
    // Id 0 resets materials, unit prices and equipment, id 1 the labour rates; msOk4Click passes
    // the id on, so swapping the captions would reset the wrong data.
    packGbnBox = radioGroup(QStringLiteral(" 작업구분 "),
                            {QStringLiteral("자재항목, 일위대가, 장비항목 내용을 초기화 합니다. "),
                             QStringLiteral("직종별 인건비 항목을 초기화 합니다.")},
                            packGbn, w);
    lay->addWidget(packGbnBox);
    msOk4 = addButtonRow(lay, QStringLiteral("확인"), &TCfgUntf::msOk4Click);
    return w;
}

// Puts one set of settings into the fields of all tabs; fields() is its counterpart, so a setting
// added to one must be added to the other or it is lost at the next save.
void TCfgUntf::fill(const CfgFields &f)
{
    SanghoEdt->setText(f.sangho);
    NameEdt->setText(f.name);
    TelEdt->setText(f.tel);
    UpteaEdt->setText(f.uptea);
    UpjogEdt->setText(f.upjog);
    SanoEdt->setText(f.sano);
    AddrEdt->setText(f.addr);
    const QList<QLineEdit *> mems = memEdits();
    for (int i = 0; i < 5; ++i) mems.at(i)->setText(f.mem[size_t(i)]);
    AcostEdt->setText(f.acost);
    BcostEdt->setText(f.bcost);
    CcostEdt->setText(f.ccost);
    KndCmb->clear();
    // The entries are built from the price name fields, so those must be filled first. Clearing
    // beforehand keeps a second fill from doubling the list.
    KndCmb->addItems(PriceKindEntries(AcostEdt->text(), BcostEdt->text(), CcostEdt->text()));
    // A stored kind outside the list falls back to the first entry: with three entries, 2 is kept
    // while 3 or -1 becomes 0.
    KndCmb->setCurrentIndex(f.kind >= 0 && f.kind < KndCmb->count() ? f.kind : 0);
    SubDrve->setText(f.subDrve);
    PathEdt->setText(f.backupPath);
}

CfgFields TCfgUntf::fields() const
{
    CfgFields f;
    f.sangho = SanghoEdt->text();
    f.name = NameEdt->text();
    f.tel = TelEdt->text();
    f.uptea = UpteaEdt->text();
    f.upjog = UpjogEdt->text();
    // The mask's separators alone are no number.
    f.sano = SanoEdt->text();
    // "--" becomes an empty string, while "123-45-67890" is kept with its hyphens.
    if (QString(f.sano).remove(u'-').trimmed().isEmpty()) f.sano.clear();
    f.addr = AddrEdt->text();
    const QList<QLineEdit *> mems = memEdits();
    for (int i = 0; i < 5; ++i) f.mem[size_t(i)] = mems.at(i)->text();
    f.acost = AcostEdt->text();
    f.bcost = BcostEdt->text();
    f.ccost = CcostEdt->text();
    // An empty combo box reports -1, which is stored as 0.
    f.kind = std::max(0, KndCmb->currentIndex());
    f.subDrve = SubDrve->text();
    f.backupPath = PathEdt->text();
    return f;
}

// In LAN mode the backup, restore and reset controls are greyed out; disabling the two group boxes
// takes their radio buttons with them. The cancel buttons and the apply buttons of the first two
// tabs stay usable. Passing false enables everything again.
void TCfgUntf::setLanMode(bool lan)
{
    for (QWidget *w : std::initializer_list<QWidget *>{PathEdt, PathEdtButton, BakGbnBox, packGbnBox, msOk3, msOk4})
        w->setEnabled(!lan);
}

// Serves the apply buttons of the first two tabs. The fields of both are saved whichever tab is
// open, but the server path step runs only when the price tab is the current one. The path is read
// from its field before close() ends the modal loop.
void TCfgUntf::msOk1Click()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    SaveUserSettings(fields());
    QApplication::restoreOverrideCursor();
    // The server path follows whether the saving succeeded or not.
    if (pControl->currentWidget() == TabSheet0 && serverPathStep) serverPathStep(SubDrve->text());
    close();
}

// Works with the path as it stands in the field, whether or not it was saved; the dialog stays
// open afterwards.
void TCfgUntf::msOk3Click()
{
    RunBackupOrRestore(BakGbn->checkedId(), PathEdt->text(), backupHooks);
}

// The folder picker is a separate tool that talks through the clipboard: the text set here goes in
// before the call, and the chosen folder comes back the same way. A false result from the picker
// leaves the field alone, and so does the agreed answer for "no folder".
void TCfgUntf::PathEdtButtonClick()
{
    QClipboard *clip = QGuiApplication::clipboard();
    clip->setText(QStringLiteral("자료백업"));
    const QRect g = geometry();
    // The order is top, left, height, width. For a dialog at top 178, left 500 and 437 high, the
    // picker gets 158, 650, 577 and 296.
    if (!folderPicker || !folderPicker(g.top() - 20, g.left() + 150, g.height() + 140, 296, PathEdt->text())) return;
    const QString answer = clip->text();
    if (answer != QLatin1String(tool_protocol::kNoFolderAnswer)) PathEdt->setText(answer);
}

void TCfgUntf::msOk4Click()
{
    // The question comes before anything is opened or the wait cursor is set, so declining leaves
    // the data untouched.
    if (!ConfirmReset()) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    OpenAndResetBaseData(packGbn->checkedId());
    QApplication::restoreOverrideCursor();
}

void TCfgUntf::Help1Click()
{
    if (helpPage) helpPage(CfgHelpPage(pControl->currentIndex()));
}

void TCfgUntf::mExit0Click()
{
    close();
}

// Picks the settings file itself, not a folder, so the field then holds a full file path.
// Cancelling returns an empty string and keeps the old path.
void TCfgUntf::SubDrveButtonClick()
{
    const QString file = QFileDialog::getOpenFileName(this, QString(), SubDrve->text(),
                                                      QStringLiteral("작업환경파일(JaxoNCfg.ini)"));
    if (!file.isEmpty()) SubDrve->setText(file);
}

void TCfgUntf::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    // At the dialog's width of 460 the button, 20 wide, sits at x 433 and leaves 7 pixels to the
    // edge. Raising it keeps the title label from covering it and taking its clicks.
    mExit0->move(width() - 27, 4);
    mExit0->raise();
}

// Sees the phone field's key presses before the field does. Returning true swallows a printable
// character that TelKeyAccepted refuses; everything else goes on to the field.
bool TCfgUntf::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == TelEdt && event->type() == QEvent::KeyPress) {
        auto *ke = static_cast<QKeyEvent *>(event);
        const QString t = ke->text();
        // Printable characters only: editing and navigation keys pass.
        if (!t.isEmpty() && t.at(0).isPrint() && !TelKeyAccepted(t.at(0))) return true;
    }
    return QDialog::eventFilter(watched, event);
}

// Runs the dialog once and returns true if DlgTag became 99 meanwhile. An empty serverPathStep
// keeps the dialog's default, and beforeShow gets the dialog fully filled just before the modal
// loop starts.
bool OpenSettingsDialog(QWidget *mainWindow, const std::function<void(const QString &)> &serverPathStep,
                        const std::function<void(TCfgUntf &)> &beforeShow)
{
    // Reset first, so a 99 left by an earlier dialog is not taken for this one's result.
    DlgTag = 0;
    TCfgUntf dlg(mainWindow);
    if (serverPathStep) dlg.serverPathStep = serverPathStep;
    if (mainWindow) {
        const QRect m = mainWindow->geometry();
        dlg.setGeometry(m.width() - 475, m.top() - CaptionAdjust + 78, 460, 437);
    }
    // Also gives the dialog its size when there is no main window to place it by.
    dlg.setFixedSize(460, 437);
    dlg.nPage->setCurrentIndex(0);
    dlg.pControl->setCurrentIndex(0);
    dlg.TopTitle->setText(QStringLiteral("      프로그램작업자환경설정"));
    dlg.fill(ReadCfgFields());
    // Must follow fill(), which puts the backup path into the field read here.
    EnsureBackupFolder(dlg.PathEdt->text());
    dlg.setLanMode(LanMode);
    // The first field takes the keyboard, so typing at once fills it.
    dlg.SanghoEdt->setFocus();
    if (beforeShow) beforeShow(dlg);
    dlg.exec();
    return DlgTag == 99;
}

/*
 * Provides the print option dialogs and turns their entries into print jobs. OpenPrintDialog
 * builds a TBfPrtf, Prepare picks one of its five pages and fills in the stored settings, and the
 * OK button of that page goes through runPage, which stores the settings, creates the output and
 * runs the job. A job may ask back for a page range through TPrtPagef, whose answer travels in two
 * globals. The dialog closes itself after a job that ran to its end and otherwise stays open for
 * another try.
 */
#include "print_dialogs.h"

#include "byte_limit.h"
#include "command_edge.h"
#include "config_error.h"
#include "config_file.h"
#include "ini_access.h"
#include "message_box.h"
#include "program_values.h"
#include "system_queries.h"
#include "text_helpers.h"
#include "tool_launchers.h"
#include "user_message.h"
#include "wait_window.h"
#include "window_drag.h"
#include "work_module.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QStandardPaths>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

// The page-range dialog leaves its answer in this pair, and AskPageRange reads it after the dialog
// has closed. Zero in both means every page.
int32_t PrtFromPage = 0;
int32_t PrtToPage = 0;
// Points to the option dialog built last, and is null when that one is gone.
TBfPrtf *BfPrtf = nullptr;

namespace {

// Prepare reads the offsets and the orientation from this section and runPage writes them back, so
// both must use the same one.
const QString kSection = QStringLiteral("인쇄출력");

// The dialogs have no system caption: their title is what moves them.
QLabel *titleLabel(const QString &text, QWidget *parent)
{
    // The window has no frame, so without DragsWindow on this label the user could not move it.
    auto *l = new QLabel(text, parent);
    l->setStyleSheet(QStringLiteral("background:#1a1b16; color:white; padding:3px; font-weight:bold;"));
    DragsWindow(l);
    return l;
}

// Only builds the button; each dialog connects it to reject itself.
QToolButton *closeButton(QWidget *parent)
{
    auto *b = new QToolButton(parent);
    b->setText(QStringLiteral("X"));
    return b;
}

// Captions in the first column, their fields filling the second.
QGridLayout *captionGrid()
{
    auto *grid = new QGridLayout;
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(3);
    grid->setColumnStretch(1, 1);
    return grid;
}

// A line edit as wide as `sample` in its font.
void fitWidth(QLineEdit *edit, const QString &sample)
{
    // Measures the sample in the edit's own font and fixes the width, so the layout can neither
    // stretch nor squeeze the field.
    const QMargins m = edit->textMargins();
    edit->setFixedWidth(edit->fontMetrics().horizontalAdvance(sample) + m.left() + m.right() + 14);
}

// An offset edit: at most three characters; a decimal point is accepted
// here and refused when the number is used.
QLineEdit *offsetEdit(QWidget *parent)
{
    // The three characters include sign and point: -12 and 1.5 can be typed, -120 cannot. The
    // pattern also lets an empty text or a lone minus stand, so the number is judged by
    // OffsetValue when printing starts.
    auto *e = new QLineEdit(QStringLiteral("0"), parent);
    e->setMaxLength(3);
    e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?[0-9]*\\.?[0-9]*")), e));
    e->setAlignment(Qt::AlignRight);
    // The sample has one character more than can be typed, which leaves room for the cursor.
    fitWidth(e, QStringLiteral("-000"));
    return e;
}

// Returns the row it made so that a crowded page can put its buttons on the same line instead of
// adding another.
QHBoxLayout *addOffsets(QVBoxLayout *box, QLineEdit *top, QLineEdit *left, const QString &leftCaption, QWidget *page)
{
    // Room the page does not need stays above the offsets and the buttons.
    box->addStretch();
    auto *row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("위쪽여백"), page));
    row->addWidget(top);
    row->addWidget(new QLabel(leftCaption, page));
    row->addWidget(left);
    box->addLayout(row);
    return row;
}

// "확인" and "취소" at the right of `row`.
void addButtons(QHBoxLayout *row, QPushButton *&ok, QPushButton *&cancel, QWidget *page)
{
    // The two pointers are passed by reference, so the caller's own members are filled and can be
    // connected afterwards.
    ok = new QPushButton(QStringLiteral("확인"), page);
    cancel = new QPushButton(QStringLiteral("취소"), page);
    row->addStretch();
    row->addWidget(ok);
    row->addWidget(cancel);
}

// Gives the buttons a row of their own, for pages with room to spare.
void addButtons(QVBoxLayout *box, QPushButton *&ok, QPushButton *&cancel, QWidget *page)
{
    auto *row = new QHBoxLayout;
    addButtons(row, ok, cancel, page);
    box->addLayout(row);
}

// A page-range entry as a whole number; nullopt (and told) otherwise.
std::optional<int> wholeNumber(const QString &text)
{
    bool ok = false;
    // Commas are dropped before parsing, so 1,200 reads as 1200. An empty text, 2.5 or a number
    // too large for int fails and brings up the message, which quotes the entry as typed, commas
    // included.
    const int v = QString(text).remove(QLatin1Char(',')).trimmed().toInt(&ok);
    if (ok) return v;
    InfoMsg(QStringLiteral("'%1'은(는) 올바른 정수가 아닙니다.").arg(text.trimmed()));
    return std::nullopt;
}

// The text colour of the breakdown wait bar (a stored BGR colour value).
QColor waitColour(int bgr) { return QColor(bgr & 0xff, (bgr >> 8) & 0xff, (bgr >> 16) & 0xff); }

} // namespace

// ---- RadioGroup ------------------------------------------------------------------------

RadioGroup::RadioGroup(const QString &caption, const QStringList &items, QWidget *parent, Qt::Orientation orientation)
    : QGroupBox(caption, parent)
{
    // The cast gives both branches of the condition one type. Passing `this` installs the layout
    // on the group box at once.
    QBoxLayout *box = orientation == Qt::Vertical ? static_cast<QBoxLayout *>(new QVBoxLayout(this))
                                                  : new QHBoxLayout(this);
    box->setContentsMargins(3, 1, 3, 1);
    box->setSpacing(orientation == Qt::Vertical ? 0 : 4);
    // Keeps the box from growing taller than its buttons need when the page has height left over.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    for (int i = 0; i < items.size(); ++i) {
        auto *b = new QRadioButton(items[i], this);
        buttons_ << b;
        box->addWidget(b);
        // Qt sends clicked for user actions and not for setChecked, so setItemIndex raises no
        // signal. Code that sets the index and needs the follow-up must call the handler itself.
        connect(b, &QRadioButton::clicked, this, [this, i] { Q_EMIT clicked(i); });
    }
}

// Returns -1 when no button is checked, which is also the state of a new group until setItemIndex
// is called.
int RadioGroup::itemIndex() const
{
    for (int i = 0; i < buttons_.size(); ++i)
        if (buttons_[i]->isChecked()) return i;
    return -1;
}

// An index outside the list clears the choice: 2 in a group of two leaves both unchecked, and
// itemIndex then gives -1.
void RadioGroup::setItemIndex(int index)
{
    if (index >= 0 && index < buttons_.size()) buttons_[index]->setChecked(true);
    else
        for (QRadioButton *b : buttons_) {
            // An exclusive radio button that is checked refuses to be unchecked, so exclusiveness
            // is lifted for the moment of the change and restored right after.
            b->setAutoExclusive(false);
            b->setChecked(false);
            b->setAutoExclusive(true);
        }
}

// ---- TPrtPagef -------------------------------------------------------------------------

TPrtPagef::TPrtPagef(QWidget *owner) : QDialog(owner, Qt::Dialog | Qt::FramelessWindowHint)
{
    // Builds the widgets without giving them values. FormShow sets the start state at each
    // showing, and the estimated last page comes from AskPageRange.
    auto *box = new QVBoxLayout(this);
    auto *head = new QHBoxLayout;
    TopTitle = titleLabel(QStringLiteral("      인 쇄 범 위 를  확 인 하 세 요"), this);
    mExit0 = closeButton(this);
    head->addWidget(TopTitle, 1);
    head->addWidget(mExit0);
    box->addLayout(head);
    auto *panel = new QHBoxLayout;
    panel->addWidget(new QLabel(QStringLiteral("   인쇄범위:"), this));
    pCheck0 = new QCheckBox(QStringLiteral("전체"), this);
    FCntEdt0 = new QLineEdit(this);
    LCntEdt0 = new QLineEdit(this);
    panel->addWidget(pCheck0);
    panel->addWidget(FCntEdt0);
    panel->addWidget(new QLabel(QStringLiteral("~"), this));
    panel->addWidget(LCntEdt0);
    box->addLayout(panel);
    addButtons(box, mOk0, mVode0, this);
    // Connected to clicked and not to toggled, so FormShow has to call the handler itself after
    // checking the box.
    connect(pCheck0, &QCheckBox::clicked, this, Command(this, &TPrtPagef::pCheck0Click));
    connect(mOk0, &QPushButton::clicked, this, Command(this, &TPrtPagef::mOk0Click));
    connect(mVode0, &QPushButton::clicked, this, &QDialog::reject);
    connect(mExit0, &QToolButton::clicked, this, &QDialog::reject);
    resize(250, 150);
}

// Runs the reset at each showing, so a dialog shown again does not start from the answers of the
// previous time.
void TPrtPagef::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FormShow();
}

// Leaves the last-page field alone, because AskPageRange has already put the estimate there before
// the dialog is shown.
void TPrtPagef::FormShow()
{
    // Closing without OK leaves this pair, 1 and 0, in the globals, which differs from the 0 and 0
    // that stands for every page.
    PrtFromPage = 1;
    PrtToPage = 0;
    FCntEdt0->setText(QStringLiteral("1"));
    pCheck0->setChecked(true);
    pCheck0Click();
    pCheck0->setFocus();
}

// With "전체" checked the two page fields count for nothing, so they are disabled; mOk0Click then
// ignores their text as well.
void TPrtPagef::pCheck0Click()
{
    FCntEdt0->setEnabled(!pCheck0->isChecked());
    LCntEdt0->setEnabled(!pCheck0->isChecked());
}

void TPrtPagef::mOk0Click()
{
    if (pCheck0->isChecked()) {
        PrtFromPage = 0;
        PrtToPage = 0;
    } else {
        // Both fields are parsed before either global is written. If the second one is refused,
        // the dialog stays open and the globals keep the values from FormShow.
        const auto from = wholeNumber(FCntEdt0->text());
        if (!from) return;
        const auto to = wholeNumber(LCntEdt0->text());
        if (!to) return;
        PrtFromPage = *from;
        PrtToPage = *to;
    }
    accept();
}

// Radio buttons with the same parent exclude each other by default; a group limits that to the
// buttons listed. The list must not be empty, since its first button supplies the parent, which
// then owns the group and deletes it with the page.
void MakeOneChoice(const QList<QRadioButton *> &buttons)
{
    auto *group = new QButtonGroup(buttons.first()->parentWidget());
    for (QRadioButton *b : buttons) group->addButton(b);
}

void FillPrinterChoices(QComboBox *box)
{
    const QStringList choices = report::PrinterChoices();
    // The box is filled anew at each showing, so the old entries go first; otherwise the printers
    // would pile up.
    box->clear();
    box->addItems(choices);
    box->setCurrentIndex(report::DefaultPrinterChoice(choices));
}

// Turns the text chosen in the printer box into an output object owned by the caller. A null
// result means that the user named no PDF file, which is a cancel and not an error.
std::unique_ptr<report::ReportOutput> OutputForChoice(QWidget *owner, const QString &choice)
{
    if (choice != report::PdfFileChoice()) return std::make_unique<report::PrinterOutput>(choice);
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // The documents folder may be unknown or not exist on this machine; the home folder then
    // serves as the starting point.
    if (folder.isEmpty() || !QDir(folder).exists()) folder = QDir::homePath();
    const QString file = QFileDialog::getSaveFileName(owner, QStringLiteral("PDF 파일로 저장"),
                                                      QDir(folder).filePath(QStringLiteral("인쇄.pdf")),
                                                      QStringLiteral("PDF 파일 (*.pdf)"), nullptr,
                                                      QFileDialog::DontUseNativeDialog);
    if (file.isEmpty()) return nullptr;
    const QFileInfo info(file);
    // The output takes folder and name apart, and just the last suffix is dropped: a file named
    // offer.v2.pdf gives the name offer.v2.
    return std::make_unique<report::PdfOutput>(info.absolutePath(), info.completeBaseName());
}

// Shows the range dialog over its owner and returns whatever the globals hold afterwards. The
// result of exec is not looked at, so a cancel is known solely by the pair FormShow put there.
std::pair<int, int> AskPageRange(QWidget *owner, int estimate)
{
    TPrtPagef dialog(owner);
    if (owner) dialog.move(owner->x() + 10, owner->y() + 70);
    dialog.resize(250, 150);
    // Must come before exec, because FormShow does not fill this field.
    dialog.LCntEdt0->setText(QString::number(estimate));
    dialog.exec();
    return {PrtFromPage, PrtToPage};
}

// ---- TBfPrtf ---------------------------------------------------------------------------

TBfPrtf::TBfPrtf(QWidget *owner) : QDialog(owner, Qt::Dialog | Qt::FramelessWindowHint)
{
    BfPrtf = this;
    auto *box = new QVBoxLayout(this);
    box->setContentsMargins(4, 4, 4, 4);
    box->setSpacing(3);
    auto *head = new QHBoxLayout;
    TopTitle = titleLabel(QStringLiteral("     인  쇄  옵  션"), this);
    mExit0 = closeButton(this);
    head->addWidget(TopTitle, 1);
    head->addWidget(mExit0);
    box->addLayout(head);
    auto *toPnel = new QHBoxLayout;
    toPnel->addWidget(new QLabel(QStringLiteral("Print"), this));
    PrtComb = new QComboBox(this);
    toPnel->addWidget(PrtComb, 1);
    box->addLayout(toPnel);
    nPage = new QStackedWidget(this);
    // Connected before the first page is added, so sizeForPage can run while the stack is
    // incomplete; it goes by the current count and copes with that.
    box->addWidget(nPage, 1);
    // Each caller sizes the dialog for its own page: the pages not shown
    // must not hold it at the size of the largest.
    connect(nPage, &QStackedWidget::currentChanged, this, &TBfPrtf::sizeForPage);

    const QStringList orientations = {QStringLiteral("가로방향인쇄"), QStringLiteral("세로방향인쇄")};
    // Plain local arrays for building the pages. The widgets belong to nPage and outlive them.
    QWidget *pages[5];
    QVBoxLayout *boxes[5];
    for (int i = 0; i < 5; ++i) {
        pages[i] = new QWidget(nPage);
        pages[i]->setObjectName(QStringLiteral("Sht%1").arg(i));
        boxes[i] = new QVBoxLayout(pages[i]);
        boxes[i]->setContentsMargins(2, 2, 2, 2);
        boxes[i]->setSpacing(3);
        nPage->addWidget(pages[i]);
    }
    // Page 0.
    Nmal0 = new QRadioButton(QStringLiteral("일반내역인쇄"), pages[0]);
    Zero0 = new QRadioButton(QStringLiteral("공내역인쇄"), pages[0]);
    Nmal0->setChecked(true);
    // Ties the two buttons that stand directly on the page. The orientation buttons below have
    // their RadioGroup as parent and are exclusive among themselves.
    MakeOneChoice({Nmal0, Zero0});
    boxes[0]->addWidget(Nmal0);
    boxes[0]->addWidget(Zero0);
    rPtGbn0 = new RadioGroup(QString(), orientations, pages[0]);
    rPtGbn0->setItemIndex(0);
    boxes[0]->addWidget(rPtGbn0);
    TopEdt0 = offsetEdit(pages[0]);
    LftEdt0 = offsetEdit(pages[0]);
    addOffsets(boxes[0], TopEdt0, LftEdt0, QStringLiteral("좌측여백"), pages[0]);
    // Page 1: the most options in the least room, so its choices stand in
    // rows and its captions in one column.
    QGridLayout *fields = captionGrid();
    fields->addWidget(new QLabel(QStringLiteral("출력일자"), pages[1]), 0, 0);
    auto *dayRow = new QHBoxLayout;
    EdtDay = new QLineEdit(pages[1]);
    // The mask fixes the points and takes digits alone, so Prepare must supply the date in the
    // same yyyy.MM.dd shape.
    EdtDay->setInputMask(QStringLiteral("9999.99.99;_"));
    fitWidth(EdtDay, QStringLiteral("0000.00.00"));
    dayRow->addWidget(EdtDay);
    prtAll = new QRadioButton(QStringLiteral("내역전체인쇄"), pages[1]);
    prtAlst = new QRadioButton(QStringLiteral("집계표(갑지)인쇄"), pages[1]);
    prtAlst->setChecked(true);
    MakeOneChoice({prtAll, prtAlst});
    dayRow->addWidget(prtAll);
    dayRow->addWidget(prtAlst);
    fields->addLayout(dayRow, 0, 1);
    boxes[1]->addLayout(fields);
    pGbn = new RadioGroup(QStringLiteral("양식선택"),
                          {QStringLiteral("일반양식"), QStringLiteral("견적서"), QStringLiteral("계약서"),
                           QStringLiteral("내역서"), QStringLiteral("표지인쇄")},
                          pages[1], Qt::Horizontal);
    pGbn->setItemIndex(0);
    boxes[1]->addWidget(pGbn);
    QGridLayout *texts = captionGrid();
    texts->addWidget(new QLabel(QStringLiteral("표지명"), pages[1]), 0, 0);
    EdtTitl = new QComboBox(pages[1]);
    EdtTitl->setEditable(true);
    LimitEditBytes(EdtTitl->lineEdit(), 30);
    EdtTitl->addItems({QStringLiteral("見          積          書"), QStringLiteral("契  約   內   譯   書"),
                       QStringLiteral("內          譯          書"), QStringLiteral("일     위      대      가"),
                       QStringLiteral("물   가    대   비    표"), QStringLiteral("인 건 비  산  출  조 서")});
    EdtTitl->setCurrentIndex(0);
    texts->addWidget(EdtTitl, 0, 1);
    // Adds a caption and its edit in one row and installs this dialog as event filter, which is
    // what makes Escape and F11 work in those fields. The caption row number must follow the title
    // row, which has 0.
    auto textRow = [&](int row, const QString &caption, int maxLength) {
        texts->addWidget(new QLabel(caption, pages[1]), row, 0);
        auto *e = new QLineEdit(pages[1]);
        LimitEditBytes(e, maxLength);
        e->installEventFilter(this);
        texts->addWidget(e, row, 1);
        return e;
    };
    EdtBalJu = textRow(1, QStringLiteral("발주처"), 25);
    EdtMesg = textRow(2, QStringLiteral("덧붙임"), 60);
    boxes[1]->addLayout(texts);
    auto *choices = new QHBoxLayout;
    rPtGbn1 = new RadioGroup(QString(), orientations, pages[1], Qt::Horizontal);
    rPtGbn1->setItemIndex(0);
    choices->addWidget(rPtGbn1);
    // The amount choice gets a box of its own as parent, so Qt keeps it exclusive apart from the
    // prtAll and prtAlst pair on the same page, and no MakeOneChoice is needed.
    auto *blankBox = new QGroupBox(pages[1]);
    blankBox->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    auto *blankRow = new QHBoxLayout(blankBox);
    blankRow->setContentsMargins(3, 1, 3, 1);
    blankRow->setSpacing(4);
    Nmal1 = new QRadioButton(QStringLiteral("일반내역"), blankBox);
    Zero1 = new QRadioButton(QStringLiteral("공내역인쇄"), blankBox);
    Nmal1->setChecked(true);
    blankRow->addWidget(Nmal1);
    blankRow->addWidget(Zero1);
    choices->addWidget(blankBox);
    boxes[1]->addLayout(choices);
    TopEdt1 = offsetEdit(pages[1]);
    LftEdt1 = offsetEdit(pages[1]);
    // The row is kept because the buttons of this page are added to it in the loop below.
    QHBoxLayout *lastRow1 = addOffsets(boxes[1], TopEdt1, LftEdt1, QStringLiteral("좌측"), pages[1]);
    // Page 2.
    degaGbn = new RadioGroup(QString(), {QStringLiteral("대가목록"), QStringLiteral("내가내역")}, pages[2]);
    degaGbn->setItemIndex(0);
    boxes[2]->addWidget(degaGbn);
    TopEdt2 = offsetEdit(pages[2]);
    LftEdt2 = offsetEdit(pages[2]);
    addOffsets(boxes[2], TopEdt2, LftEdt2, QStringLiteral("좌측여백"), pages[2]);
    // Page 3.
    TopEdt3 = offsetEdit(pages[3]);
    LftEdt3 = offsetEdit(pages[3]);
    addOffsets(boxes[3], TopEdt3, LftEdt3, QStringLiteral("좌측여백"), pages[3]);
    // Page 4.
    prtcAll = new QRadioButton(QStringLiteral("내역전체인쇄"), pages[4]);
    prtAcst = new QRadioButton(QStringLiteral("집계표만인쇄"), pages[4]);
    prtAcst->setChecked(true);
    MakeOneChoice({prtcAll, prtAcst});
    boxes[4]->addWidget(prtcAll);
    boxes[4]->addWidget(prtAcst);
    TopEdt4 = offsetEdit(pages[4]);
    LftEdt4 = offsetEdit(pages[4]);
    addOffsets(boxes[4], TopEdt4, LftEdt4, QStringLiteral("좌측여백"), pages[4]);
    // Page 1 is short of height, so its buttons share the line with the offsets; the other pages
    // get a separate row. Cancel is the same everywhere, while each OK has its own handler.
    for (int i = 0; i < 5; ++i) {
        if (i == 1) addButtons(lastRow1, mOk[i], mVode[i], pages[i]);
        else addButtons(boxes[i], mOk[i], mVode[i], pages[i]);
        connect(mVode[i], &QPushButton::clicked, this, &QDialog::reject);
    }
    connect(mOk[0], &QPushButton::clicked, this, Command(this, &TBfPrtf::mOk0Click));
    connect(mOk[1], &QPushButton::clicked, this, Command(this, &TBfPrtf::mOk1Click));
    connect(mOk[2], &QPushButton::clicked, this, Command(this, &TBfPrtf::mOk2Click));
    connect(mOk[3], &QPushButton::clicked, this, Command(this, &TBfPrtf::mOk3Click));
    connect(mOk[4], &QPushButton::clicked, this, Command(this, &TBfPrtf::mOk4Click));
    connect(mExit0, &QToolButton::clicked, this, &QDialog::reject);
    connect(pGbn, &RadioGroup::clicked, this, Command(this, &TBfPrtf::pGbnClick));

    // The job reaches the user through these three functions, not through direct calls, so another
    // caller can put its own in their place before printing.
    makeOutput = [this](const QString &printer) { return OutputForChoice(this, printer); };
    askPageRange = [this](int estimate) { return AskPageRange(this, estimate); };
    pause = WaitMs;
    // Without the work module the pointer is not set here, and runPage refuses the print with a
    // message if it is still null.
    if (dMf) store = &dMf->store();
    // Pages added after the first do not change the current index and raise no signal, so this
    // call gives them their size policy.
    sizeForPage();
    resize(441, 305);
}

TBfPrtf::~TBfPrtf()
{
    // Clears the global if it still means this dialog. If a second one was built meanwhile, its
    // pointer must survive the end of the first.
    if (BfPrtf == this) BfPrtf = nullptr;
}

// A stack is as large as its largest page unless the hidden ones are set to Ignored. The current
// page keeps Preferred, so its own needs decide how small the dialog can get.
void TBfPrtf::sizeForPage()
{
    const int current = nPage->currentIndex();
    for (int i = 0; i < nPage->count(); ++i) {
        const auto policy = i == current ? QSizePolicy::Preferred : QSizePolicy::Ignored;
        nPage->widget(i)->setSizePolicy(policy, policy);
    }
    nPage->updateGeometry();
}

// Readies the dialog for one print button and has to run before it is shown: it picks page, title,
// size and position and loads the stored offsets. The form choice and cover title keep whatever
// they had.
void TBfPrtf::Prepare(PrintButton button, int ownerHeight)
{
    struct Setup {
        int page, tag;   // tag -1: DlgTag is not set
        const char16_t *title;
        int titleWidth, width, height;
    };
    // The button's enum value is the index, so the rows must stand in the order of PrintButton,
    // and a new button needs its row at the matching place.
    static const Setup setups[] = {
        {1, -1, u"내   역   서   인   쇄   설   정", 70, 390, 350},
        {4, -1, u"변 경 내 역 서 인 쇄", 45, 270, 200},
        {0, 1, u"내 역 서 공 종 인 쇄", 48, 270, 235},
        {3, 4, u"변 경 내 역 서 인 쇄", 42, 250, 175},
        {0, 2, u"내 역 서 공 종 인 쇄", 48, 270, 235},
        {3, 3, u"변 경 내 역 서 인 쇄", 42, 250, 175},
        {0, 0, u"내 역 서 을 지 인 쇄", 48, 270, 235},
        {3, 2, u"변 경 내 역 서 인 쇄", 42, 250, 175},
        {2, -1, u"일 위 대 가 표 인 쇄", 42, 250, 200},
        {0, 0, u"내 역 서 을 지 인 쇄", 48, 270, 235},
        {3, 0, u"물 가 대 비 표 인 쇄", 42, 250, 175},
        {3, 1, u"원 가 계 산 서 인 쇄", 42, 250, 175},
        {3, 5, u"원 가 계 산 서 인 쇄", 42, 250, 175},
        {3, 6, u"인 건 비 산 출 조 서", 42, 250, 175},
    };
    const Setup &s = setups[int(button)];
    // Comes before the resize on purpose: the page change runs sizeForPage, and without it a
    // larger page could hold the dialog above the wanted size.
    nPage->setCurrentIndex(s.page);
    // Pages 0 and 3 serve several buttons and read DlgTag to tell them apart. The rows with -1
    // lead to pages 1, 2 and 4, whose handlers do not use it.
    if (s.tag >= 0) DlgTag = s.tag;
    TopTitle->setText(CenterStr(QString::fromUtf16(s.title), s.titleWidth));
    resize(s.width, s.height);
    const QRect screen = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->geometry() : QRect();
    // With an owner height of 700 and a dialog of 350 the top is 175. A height of zero or less
    // means no owner is given, and the screen height is used instead.
    const int top = ownerHeight > 0 ? (ownerHeight - s.height) / 2 : (screen.height() - s.height) / 2;
    move((screen.width() - s.width) / 2, top);

    // One pair of offsets is stored for all pages, so a value used on one page appears on the next
    // one opened. The text is shown as stored and is checked when printing.
    const QString fpTop = ReadIniStr(ConfigIniName, kSection, QStringLiteral("fpTop"), QStringLiteral("0"));
    const QString fpLft = ReadIniStr(ConfigIniName, kSection, QStringLiteral("fpLft"), QStringLiteral("0"));
    topEdit(s.page)->setText(fpTop);
    leftEdit(s.page)->setText(fpLft);
    // Pages 0 and 1 share this stored orientation; the other pages have no such choice.
    const int gubn = ReadIniInt(ConfigIniName, kSection, QStringLiteral("Gubn"), 0);
    if (s.page == 0) rPtGbn0->setItemIndex(gubn);
    if (s.page == 1) {
        rPtGbn1->setItemIndex(gubn);
        EdtDay->setText(QDate::currentDate().toString(QStringLiteral("yyyy.MM.dd")));
        EdtBalJu->clear();
        EdtMesg->clear();
    }
}

void TBfPrtf::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FormShow();
}

void TBfPrtf::FormShow()
{
    // Reset at each showing, so an earlier print without amounts does not carry over into this
    // one.
    State.PrintAmounts = true;
    // Prepare gives the dialog a different width for each button, so the box is sized here and not
    // in the constructor: 390 gives 333, and 250 gives 193.
    PrtComb->setFixedWidth(std::max(60, width() - 57));
    FillPrinterChoices(PrtComb);
    // Setting the form choice in code sends no click, so the fields that depend on it are brought
    // into line by hand.
    if (nPage->currentIndex() == 1) pGbnClick();
    nPage->setFocus();
}

// The general form uses neither cover title nor client, so both are locked. The message stays
// open, and mOk1Click passes all texts on whatever the form.
void TBfPrtf::pGbnClick()
{
    const bool general = pGbn->itemIndex() == 0;
    EdtTitl->setEnabled(!general);
    EdtBalJu->setEnabled(!general);
}

// Gives the client and message fields two keys: Escape closes the dialog and F11 inserts a picked
// character at the cursor. Other keys and other widgets go on to the base class.
bool TBfPrtf::eventFilter(QObject *watched, QEvent *event)
{
    if ((watched == EdtBalJu || watched == EdtMesg) && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Escape) {
            reject();
            return true;
        }
        if (key->key() == Qt::Key_F11) {
            if (const std::optional<QString> chosen = PickSpecialChar()) {
                // The cast holds because the test above lets through just the two line edits of
                // page 1. The key is swallowed even when nothing was picked.
                if (nPage->currentIndex() == 1) static_cast<QLineEdit *>(watched)->insert(*chosen);
                else Beep();
            }
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// A page number outside 0 to 4 is drawn to the nearest end, so 7 gives the edit of page 4 and the
// array is not overrun.
QLineEdit *TBfPrtf::topEdit(int page) const
{
    QLineEdit *edits[5] = {TopEdt0, TopEdt1, TopEdt2, TopEdt3, TopEdt4};
    return edits[std::clamp(page, 0, 4)];
}

QLineEdit *TBfPrtf::leftEdit(int page) const
{
    QLineEdit *edits[5] = {LftEdt0, LftEdt1, LftEdt2, LftEdt3, LftEdt4};
    return edits[std::clamp(page, 0, 4)];
}

// Shared course of all five OK buttons: check the offsets, store the settings, make the output,
// run `job`. The caller's function fills in the options of its own page and starts the matching
// print; `orientation` says whether the page has an orientation to store.
void TBfPrtf::runPage(int page, bool orientation,
                      const std::function<void(report::PrintJob &, report::PrintOptions &)> &job)
{
    // A refusal of the print (an offset, no printer, no file) is told by the
    // command edge in its own words; the dialog stays open.
    bool printed = false;
    // `printed` is set by the last statement, so an exception or the early return leaves it false
    // and the dialog open.
    RunCommand([&] {
        const QString top = topEdit(page)->text(), left = leftEdit(page)->text();
        // An offset refused here never reaches the settings.
        report::PrintOptions options;
        options.topOffset = report::OffsetValue(top);
        options.leftOffset = report::OffsetValue(left);
        if (orientation) {
            // Only pages 0 and 1 pass true for `orientation`, which is why two groups are enough
            // here.
            RadioGroup *group = page == 0 ? rPtGbn0 : rPtGbn1;
            WriteIniInt(ConfigIniName, kSection, QStringLiteral("Gubn"), group->itemIndex());
        }
        // Stored once both offsets have been accepted but before any output exists, so the entries
        // are kept even if the user then cancels the file dialog.
        WriteIniStr(ConfigIniName, kSection, QStringLiteral("fpTop"), top);
        WriteIniStr(ConfigIniName, kSection, QStringLiteral("fpLft"), left);
        if (!store) throw report::PrintError(QStringLiteral("작업 데이타베이스가 연결되지 않았습니다."));
        auto output = makeOutput(PrtComb->currentText());
        if (!output) return;   // no file named: the dialog stays
        // The job works on the output through a reference. Being declared later, it is destroyed
        // first, so the output lives as long as the job does.
        report::PrintJob printJob(store, *output, context, State);
        printJob.askPageRange = askPageRange;
        printJob.pause = pause;
        // Override cursors stack in Qt, so each call with true needs one with false, or the wait
        // cursor stays after the print.
        printJob.busy = [](bool on) {
            if (on) {
                QApplication::setOverrideCursor(Qt::WaitCursor);
                // 1448730 is 22 * 65536 + 27 * 256 + 26, which waitColour splits into red 26,
                // green 27 and blue 22, the same #1a1b16 as the title labels.
                ShowWaitBar(waitColour(1448730), QStringLiteral("대가자료를 준비중 입니다.. 잠시만..."));
            } else {
                HideWait();
                QApplication::restoreOverrideCursor();
            }
        };
        job(printJob, options);
        printed = true;
    });
    // Stands outside the guarded block, so the dialog closes after output and job have been
    // released.
    if (printed) accept();
}

// The lambda may capture by reference because runPage calls it before returning. DlgTag, set by
// Prepare, decides which list is printed.
void TBfPrtf::mOk0Click()
{
    const int selector = DlgTag;
    runPage(0, true, [&](report::PrintJob &job, report::PrintOptions &o) {
        o.orientation = rPtGbn0->itemIndex();
        o.printAmounts = Nmal0->isChecked();
        job.PrintList(selector, o);
    });
}

// Gathers the page with the most options. The texts go over as they stand in the fields, even when
// the general form has title and client disabled.
void TBfPrtf::mOk1Click()
{
    runPage(1, true, [&](report::PrintJob &job, report::PrintOptions &o) {
        o.orientation = rPtGbn1->itemIndex();
        o.printAmounts = Nmal1->isChecked();
        o.formChoice = pGbn->itemIndex();
        o.printAll = prtAll->isChecked();
        o.title = EdtTitl->currentText();
        o.client = EdtBalJu->text();
        o.message = EdtMesg->text();
        o.day = EdtDay->text();
        job.PrintSummary(o);
    });
}

void TBfPrtf::mOk2Click()
{
    // No orientation on this page, so the stored one is left untouched and the option keeps its
    // default; the same holds for pages 3 and 4.
    runPage(2, false, [&](report::PrintJob &job, report::PrintOptions &o) {
        o.breakdownChoice = degaGbn->itemIndex();
        job.PrintBreakdowns(o);
    });
}

// One page stands for several reports that need nothing but offsets, and the selector from DlgTag
// tells PrintPage3 which one is wanted.
void TBfPrtf::mOk3Click()
{
    const int selector = DlgTag;
    runPage(3, false, [&](report::PrintJob &job, report::PrintOptions &o) { job.PrintPage3(selector, o); });
}

// Passes the choice between the whole document and the summary alone as an argument, not through
// the options.
void TBfPrtf::mOk4Click()
{
    runPage(4, false, [&](report::PrintJob &job, report::PrintOptions &o) {
        job.PrintChangeSummary(prtcAll->isChecked(), o);
    });
}

void OpenPrintDialog(PrintButton button, const report::PrintContext &context, int guardRows, QWidget *owner,
                     int ownerHeight)
{
    // These four reports open without a row count; any other button does nothing, and says
    // nothing, when guardRows is zero or less.
    const bool guarded = button != PrintButton::PriceComparison && button != PrintButton::CostStatement &&
                         button != PrintButton::ChangeCostStatement && button != PrintButton::LabourSheet;
    if (guarded && guardRows <= 0) return;
    // The dialog lives on the stack, so BfPrtf is valid only while this function runs. The context
    // must be set before exec, since runPage hands it to the job.
    TBfPrtf dialog(owner);
    dialog.context = context;
    dialog.Prepare(button, ownerHeight);
    dialog.exec();
}

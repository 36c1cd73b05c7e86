/*
 * Builds the print dialog, keeps its type and offsets in the ini file and turns an OK click into a
 * print run. Both pages are built, but only the one given to the constructor is shown; Prepare
 * places the dialog and presets its controls, and the printer list is filled when it is shown.
 * Each OK handler gives run() a job. run() reads and stores the page's choices, makes the output
 * and calls the job with a ProgressPrintRun; the dialog is accepted only when the job returns
 * normally.
 */
#include "print_dialog.h"

#include "command_edge.h"
#include "ini_access.h"
#include "message_box.h"
#include "module_values.h"
#include "print_dialogs.h"
#include "print_runs.h"
#include "progress_module.h"
#include "system_queries.h"
#include "text_helpers.h"
#include "window_drag.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace progress {

namespace {

const QString kIni = QStringLiteral("JaxoNCfg.ini");
const QString kSection = QStringLiteral("인쇄출력");

// Three characters at most, typed or set from the ini file; what they contain is judged only when
// run() turns the text into an offset.
QLineEdit *OffsetEdit(QWidget *parent)
{
    auto *e = new QLineEdit(QStringLiteral("0"), parent);
    e->setMaxLength(3);
    e->setMaximumWidth(48);
    e->setAlignment(Qt::AlignRight);
    return e;
}

RadioGroup *TypeGroup(QWidget *parent)
{
    return new RadioGroup(QStringLiteral("  인쇄출력타입   "), {QStringLiteral("㉮Type"), QStringLiteral("㉯Type")}, parent);
}

} // namespace

TBfPrtf::TBfPrtf(QWidget *owner, int page) : QDialog(owner, Qt::Dialog | Qt::FramelessWindowHint), page_(page)
{
    auto *box = new QVBoxLayout(this);
    box->setContentsMargins(4, 2, 4, 4);
    box->setSpacing(2);
    auto *head = new QHBoxLayout;
    TopTitle = new QLabel(this);
    // An ignored width keeps a long title from setting how narrow the dialog can be.
    TopTitle->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    head->addWidget(DragsWindow(TopTitle), 1);
    mExit0 = new QToolButton(this);
    mExit0->setObjectName(QStringLiteral("mExit0"));
    mExit0->setText(QStringLiteral("×"));
    mExit0->setAutoRaise(true);
    head->addWidget(mExit0);
    box->addLayout(head);
    auto *printer = new QHBoxLayout;
    printer->addWidget(new QLabel(QStringLiteral("Print"), this));
    PrtComb = new QComboBox(this);
    // Keeps a long printer name from widening the combo box; resizeEvent sets its width.
    PrtComb->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    printer->addWidget(PrtComb, 1);
    box->addLayout(printer);
    nPage = new QStackedWidget(this);
    box->addWidget(nPage, 1);

    // The offsets stand in two rows of two cells from (row, column).
    auto offsets = [](QGridLayout *g, int row, int column, QWidget *p, QLineEdit *&top, QLineEdit *&left) {
        // top and left are references to the dialog's members, so one call both lays out the edits
        // and fills in that page's pair of pointers.
        g->addWidget(new QLabel(QStringLiteral("위쪽여백"), p), row, column);
        top = OffsetEdit(p);
        g->addWidget(top, row, column + 1);
        g->addWidget(new QLabel(QStringLiteral("좌측여백"), p), row + 1, column);
        left = OffsetEdit(p);
        g->addWidget(left, row + 1, column + 1);
    };
    // Page 0: one list or item sheet; the offsets beside the type.
    auto *p0 = new QWidget(nPage);
    auto *g0 = new QGridLayout(p0);
    g0->setContentsMargins(0, 0, 0, 0);
    g0->setVerticalSpacing(2);
    pTypm = TypeGroup(p0);
    g0->addWidget(pTypm, 0, 0, 2, 1);
    // The type group takes rows 0 and 1 of column 0, so the offsets start at column 1 and the
    // buttons span all three columns of row 2.
    offsets(g0, 0, 1, p0, TopEdt0, LftEdt0);
    mOk0 = new QPushButton(QStringLiteral("확인"), p0);
    mVode0 = new QPushButton(QStringLiteral("취소"), p0);
    auto *buttons0 = new QHBoxLayout;
    buttons0->addWidget(mOk0);
    buttons0->addWidget(mVode0);
    g0->addLayout(buttons0, 2, 0, 1, 3);
    nPage->addWidget(p0);
    // Page 1: the summary and the whole document.
    auto *p1 = new QWidget(nPage);
    auto *g1 = new QGridLayout(p1);
    g1->setContentsMargins(0, 0, 0, 0);
    g1->setVerticalSpacing(2);
    pType = TypeGroup(p1);
    g1->addWidget(pType, 0, 0, 2, 1);
    prtmAll = new QRadioButton(QStringLiteral("내역전체인쇄"), p1);
    prtAmst = new QRadioButton(QStringLiteral("집계표만인쇄"), p1);
    // The summary alone is the default at each opening: LoadSettings does not restore this choice,
    // so printing the whole document has to be picked each time.
    prtAmst->setChecked(true);
    MakeOneChoice({prtmAll, prtAmst});
    g1->addWidget(prtmAll, 0, 1);
    g1->addWidget(prtAmst, 1, 1);
    offsets(g1, 2, 0, p1, TopEdt1, LftEdt1);
    mOk1 = new QPushButton(QStringLiteral("확인"), p1);
    mVode1 = new QPushButton(QStringLiteral("취소"), p1);
    g1->addWidget(mOk1, 4, 0);
    g1->addWidget(mVode1, 4, 1);
    nPage->addWidget(p1);
    // page must be 0 or 1, because the hidden page is found as 1 - page.
    nPage->setCurrentIndex(page);
    // The page not shown must not widen the dialog.
    nPage->widget(1 - page)->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);

    connect(mOk0, &QPushButton::clicked, this, [this] { RunCommand([this] { mOk0Click(); }); });
    connect(mOk1, &QPushButton::clicked, this, [this] { RunCommand([this] { mOk1Click(); }); });
    for (QAbstractButton *b : {static_cast<QAbstractButton *>(mVode0), static_cast<QAbstractButton *>(mVode1),
                               static_cast<QAbstractButton *>(mExit0)})
        connect(b, &QAbstractButton::clicked, this, &QDialog::reject);

    // The defaults use this dialog as parent. They can be replaced after construction, since run()
    // reads them only when OK is pressed.
    makeOutput = [this](const QString &name) { return OutputForChoice(this, name); };
    askPageRange = [this](int estimate) { return AskPageRange(this, estimate); };
    pause = [](int ms) { WaitMs(ms); };
}

void TBfPrtf::LoadSettings()
{
    // Any stored value but 1 selects the first type. Both pages get the same type and offsets, so
    // what was stored from one page presets the other.
    const int type = ReadIniInt(kIni, kSection, QStringLiteral("pType"), 0) == 1 ? 1 : 0;
    const QString top = ReadIniStr(kIni, kSection, QStringLiteral("fpTop"), QStringLiteral("0"));
    const QString left = ReadIniStr(kIni, kSection, QStringLiteral("fpLft"), QStringLiteral("0"));
    for (RadioGroup *g : {pTypm, pType}) g->setItemIndex(type);
    for (QLineEdit *e : {TopEdt0, TopEdt1}) e->setText(top);
    for (QLineEdit *e : {LftEdt0, LftEdt1}) e->setText(left);
}

void TBfPrtf::Prepare(const QRect &frame, const QSize &size, int titleWidth)
{
    // For a frame at left 100, 1000 wide, and a dialog 400 wide, left is 100 + 600 / 2 = 400. A
    // dialog larger than the frame starts outside it by half the difference.
    setGeometry(frame.left() + (frame.width() - size.width()) / 2, frame.top() + (frame.height() - size.height()) / 2,
                size.width(), size.height());
    TopTitle->setText(CenterStr(QStringLiteral("기 성 내 역 서 인 쇄"), titleWidth));
    LoadSettings();
}

void TBfPrtf::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    RunCommand([this] { FillPrinterChoices(PrtComb); });
    nPage->setFocus();
}

void TBfPrtf::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    // A dialog 300 wide gives the combo box 243; below 117 the floor of 60 applies.
    PrtComb->setFixedWidth(std::max(60, width() - 57));
}

// Carries out one OK click for the given page. Everything that can be refused happens inside
// RunCommand, so an exception from any step skips the rest and leaves printed false.
void TBfPrtf::run(int page, const std::function<void(progress_report::ProgressPrintRun &,
                                                       const progress_report::PrintChoice &)> &job)
{
    RadioGroup *type = page == 0 ? pTypm : pType;
    QLineEdit *top = page == 0 ? TopEdt0 : TopEdt1, *left = page == 0 ? LftEdt0 : LftEdt1;
    // A refusal of the print is told by the command edge in its own words;
    // the dialog stays open.
    bool printed = false;
    RunCommand([&] {
        progress_report::PrintChoice choice;
        choice.type = type->itemIndex() == 1 ? 1 : 0;
        // A refused offset leaves the settings as they were.
        choice.topOffset = report::OffsetValue(top->text());
        choice.leftOffset = report::OffsetValue(left->text());
        choice.printAll = page == 1 && prtmAll->isChecked();
        // Written only after both offsets were accepted, but before the database and output are
        // checked, so the choices are kept even if nothing gets printed.
        WriteIniInt(kIni, kSection, QStringLiteral("pType"), choice.type);
        WriteIniStr(kIni, kSection, QStringLiteral("fpTop"), top->text().trimmed());
        WriteIniStr(kIni, kSection, QStringLiteral("fpLft"), left->text().trimmed());
        if (!dMf || !dMf->Connected())
            throw report::PrintError(QStringLiteral("작업 데이타베이스가 연결되지 않았습니다."));
        auto output = makeOutput(PrtComb->currentText());
        if (!output) return;   // no file named: the dialog stays
        // A new state for each click, so no heading carries over from an earlier print. Output and
        // state are declared before the run that uses them and so outlive it.
        report::PrintState state;
        progress_report::ProgressPrintRun printRun(&dMf->store(), *output, state);
        printRun.askPageRange = askPageRange;
        printRun.pause = pause;
        // Set only after makeOutput has returned, so a question it asks is not under the wait
        // cursor. Override cursors stack in Qt, and the guard takes this one off again even when
        // the job throws.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        struct Restore {
            ~Restore() { QApplication::restoreOverrideCursor(); }
        } restore;
        job(printRun, choice);
        printed = true;
    });
    if (printed) accept();
}

void TBfPrtf::mOk0Click()
{
    // DlgTag is program-wide, so its value is fixed before the run starts. Tag 0 prints list level
    // 1, tag 1 level 2 and tag 2 the item sheet; other values print nothing.
    const int what = DlgTag;
    run(0, [this, what](progress_report::ProgressPrintRun &r, const progress_report::PrintChoice &c) {
        if (what == 0 || what == 1) r.PrintList(what + 1, acode, bcode, heading, c);
        else if (what == 2) r.PrintItems(items, heading, c);
    });
}

void TBfPrtf::mOk1Click()
{
    // No heading is passed: PrintSummary takes its title texts from summary and makes the headings
    // of the whole-document print itself.
    run(1, [this](progress_report::ProgressPrintRun &r, const progress_report::PrintChoice &c) {
        r.PrintSummary(summary, c);
    });
}

} // namespace progress

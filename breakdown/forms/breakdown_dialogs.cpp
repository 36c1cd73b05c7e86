/*
 * Lets the user choose what goes into a base breakdown: a picker with pages for names, trades and
 * ratio lines, an insertion dialog for the chosen name, a prompt for a quantity or a surcharge
 * percentage, and a read-only viewer. The dialogs keep the lists behind their grids and pass the
 * insertions and ratio changes to one shared BreakdownEditor. A grid's row number doubles as the
 * index into its list, so the two must be filled together. A picked name opens the insertion
 * dialog over the picker, and closing the picker closes that dialog first. The ratio page needs
 * PrepareRatio after construction, because the constructor loads no lines for it.
 */
#include "breakdown_dialogs.h"

#include "byte_limit.h"
#include "column_fit.h"
#include "enter_moves.h"
#include "message_box.h"
#include "money_text.h"
#include "ratio_entry.h"
#include "select_on_focus.h"
#include "text_helpers.h"
#include "wait_window.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QRadioButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QToolButton>

namespace sumbro {

using pricing_forms::MoneyCell;
using pricing_forms::PickGrid;

namespace {

QString number(double v, int decimals) { return MoneyCell(Money::fromDouble(v), decimals); }

// The kind field takes Backspace and Enter only: it is filled by choosing a
// kind, and emptied to drop the kind filter.
class KindKeys : public QObject {
public:
    using QObject::QObject;
    // Returning true swallows the event. Presses that carry no text, such as the arrow keys, still
    // pass, and input method events are swallowed as well, because composed Hangul arrives through
    // them and not as key presses.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            return key != Qt::Key_Backspace && key != Qt::Key_Return && key != Qt::Key_Enter &&
                   !static_cast<QKeyEvent *>(event)->text().isEmpty();
        }
        return event->type() == QEvent::InputMethod;
    }
};

// Row colour for names, specifications and breakdowns whose tag is F.
const QColor kTagF(240, 243, 255);    // colour value 15791103
// Row colour for the candidate lines marked for the ratio.
const QColor kMarked(249, 238, 250);  // colour value 16444921

} // namespace

// ---- applied quantity and head count -------------------------------------------

TinPUntf::TinPUntf(BreakdownEditor &editor, int page, QWidget *parent) : QDialog(parent), editor_(editor)
{
    setObjectName(QStringLiteral("inPUntf"));
    auto *layout = pricing_forms::FramelessLayout(this);
    QLabel *title = pricing_forms::MakeTitle(page == 0 ? QStringLiteral("      적용수량을 입력하세요")
                                                       : CenterStr(QStringLiteral("◎ 할 증 비 율 ◎"), 40),
                                             this);
    // The title's close button leaves as 취소 does.
    layout->addWidget(pricing_forms::MakeCaptionBar(this, {title}, 0));
    // Both pages are built whatever page says, and the one shown stays fixed for the dialog's
    // life. Each page has its own OK button and Enter handler, so the quantity and the percentage
    // never share a path.
    nPage = new QStackedWidget(this);
    layout->addWidget(nPage);
    auto *p0 = new QWidget;
    auto *l0 = new QVBoxLayout(p0);
    l0->addWidget(new QLabel(QStringLiteral("적용수량")));
    DegaNo = new QLineEdit(QStringLiteral("1.0000"));
    DegaNo->setObjectName(QStringLiteral("DegaNo"));
    l0->addWidget(DegaNo);
    auto *b0 = new QHBoxLayout;
    mOk0 = new QPushButton(QStringLiteral("확인"));
    auto *c0 = new QPushButton(QStringLiteral("취소"));
    b0->addWidget(mOk0);
    b0->addWidget(c0);
    l0->addLayout(b0);
    nPage->addWidget(p0);
    auto *p1 = new QWidget;
    auto *l1 = new QVBoxLayout(p1);
    l1->addWidget(new QLabel(QStringLiteral("할증율을 입력하세요.")));
    auto *r = new QHBoxLayout;
    r->addWidget(new QLabel(QStringLiteral("할증율")));
    RbtEdt = new QLineEdit(QStringLiteral("0"));
    RbtEdt->setObjectName(QStringLiteral("RbtEdt"));
    r->addWidget(RbtEdt);
    r->addWidget(new QLabel(QStringLiteral("%")));
    l1->addLayout(r);
    auto *b1 = new QHBoxLayout;
    mOk1 = new QPushButton(QStringLiteral("적용"));
    auto *c1 = new QPushButton(QStringLiteral("취소"));
    b1->addWidget(mOk1);
    b1->addWidget(c1);
    l1->addLayout(b1);
    nPage->addWidget(p1);
    nPage->setCurrentIndex(page);
    connect(mOk0, &QPushButton::clicked, this, pricing_forms::Command(this, &TinPUntf::mOk0Click));
    connect(mOk1, &QPushButton::clicked, this, pricing_forms::Command(this, &TinPUntf::mOk1Click));
    connect(c0, &QPushButton::clicked, this, &QDialog::reject);
    connect(c1, &QPushButton::clicked, this, &QDialog::reject);
    connect(DegaNo, &QLineEdit::returnPressed, this, pricing_forms::Command(this, &TinPUntf::mOk0Click));
    connect(RbtEdt, &QLineEdit::returnPressed, this, pricing_forms::Command(this, &TinPUntf::mOk1Click));
    // No help page: F1 beeps.
    pricing_forms::AddHelpKey(this, {});
    QLineEdit *focus = page == 0 ? DegaNo : RbtEdt;
    focus->setFocus();
    // The cursor goes behind the preset text without selecting it, so typing adds to the text
    // instead of replacing it.
    focus->end(false);
}

void TinPUntf::mOk0Click()
{
    QString reason;
    const auto q = TypedMoney(DegaNo->text(), &reason);
    // Text that can't be read as money shows the reason and leaves the dialog open with the entry
    // intact, so it can be corrected.
    if (!q) {
        InfoMsg(reason);
        return;
    }
    editor_.BreakdownModified = true;
    // Set only after a valid entry. A cancelled prompt therefore leaves no quantity, which is how
    // pStanGDblClick learns that nothing is to be inserted.
    applied_ = *q;
    accept();
}

void TinPUntf::mOk1Click()
{
    QString reason;
    const auto p = TypedMoney(RbtEdt->text(), &reason);
    if (!p) {
        InfoMsg(reason);
        return;
    }
    ShowWaitBar(QColor(0, 0, 128), QStringLiteral("적용 품셈자료를 계산중입니다. 잠시만..."));
    // The percentage goes over as typed, 10 for 10 %, with no division by 100 here. The dialog
    // closes only after the count has run, so the caller finds the lines already updated.
    editor_.HeadCount(*p);
    HideWait();
    accept();
}

// ---- viewer ------------------------------------------------------------------

TsEtcUntf::TsEtcUntf(const ViewerLines &v, const QString &label, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("sEtcUntf"));
    auto *layout = pricing_forms::FramelessLayout(this);
    layout->addWidget(pricing_forms::MakeCaptionBar(this, {pricing_forms::MakeTitle(label, this)}, 0));
    detaileG = new PickGrid({QStringLiteral("No"), QStringLiteral("명         칭"), QStringLiteral("규      격"),
                             QStringLiteral("단위"), QStringLiteral("수량"), QStringLiteral("자재단가"),
                             QStringLiteral("자재금액"), QStringLiteral("노무단가"), QStringLiteral("노무금액"),
                             QStringLiteral("경비단가"), QStringLiteral("경비금액"), QStringLiteral("비   고")},
                            this);
    // The cells follow the column titles one for one. The line's quantity and unit prices are
    // doubles and go through number(), while its amounts are Money already and are formatted
    // directly.
    QVector<QStringList> rows;
    for (const ViewerLine &l : v.lines)
        rows << QStringList{QString::number(l.odrf), l.name, l.pstan, l.punit, number(l.ino, 4), number(l.pcstt, 2),
                            MoneyCell(l.nPcost, 1), number(l.lcost, 2), MoneyCell(l.nLcost, 1), number(l.scstt, 2),
                            MoneyCell(l.nScost, 1), l.petc};
    // The indexes name the numeric columns, from the quantity (4) to the expense amount (10).
    // Adding or moving a column means changing them, the titles and the widths together.
    detaileG->setRows(rows, {4, 5, 6, 7, 8, 9, 10});
    // Quantities to four decimals, unit prices to two, amounts to one; each
    // up to the money range.
    FitColumnWidths(detaileG, {{23}, {180}, {120}, UnitColumn(30), MoneyFieldColumn(50, kPriceFormat),
                               MoneyFieldColumn(60, kHundredthsFormat), MoneyFieldColumn(60, kTenthsFormat),
                               MoneyFieldColumn(60, kHundredthsFormat), MoneyFieldColumn(60, kTenthsFormat),
                               MoneyFieldColumn(60, kHundredthsFormat), MoneyFieldColumn(60, kTenthsFormat), {74}});
    detaileG->escape = [this] { reject(); };
    layout->addWidget(detaileG);
    auto *bar = new QHBoxLayout;
    // The order of the totals must follow that of labels, since both arrays are walked by the same
    // index.
    const Money t[4] = {v.totals.material, v.totals.labour, v.totals.expense, v.totals.total};
    const char *labels[4] = {"자재비", "노무비", "경   비", "계 "};
    for (int i = 0; i < 4; ++i) {
        bar->addWidget(new QLabel(QString::fromUtf8(labels[i])));
        totals[i] = new QLineEdit(MoneyCell(t[i]));
        totals[i]->setReadOnly(true);
        FitMoneyField(totals[i], kAmountFormat);
        bar->addWidget(totals[i]);
    }
    layout->addLayout(bar);
}

// ---- insertion ----------------------------------------------------------------

TsInStanf::TsInStanf(BreakdownEditor &editor, const pricing::NameEntry &name, QWidget *parent)
    : QDialog(parent), editor_(editor), name_(name)
{
    setObjectName(QStringLiteral("sInStanf"));
    // The picker's position is kept because both place() and the viewer are laid out from it.
    // Without a parent picker_ keeps its initial value.
    if (parent) picker_ = QRect(parent->x(), parent->y(), parent->width(), parent->height());
    auto *layout = pricing_forms::FramelessLayout(this);
    auto *topLabel = new QLabel(name.ctg == 1 ? QStringLiteral("[대가명]") : QStringLiteral("[자료명]"));
    topLabel->setObjectName(QStringLiteral("TopLabel"));
    auto *title = pricing_forms::MakeTitle(name.pname, this);
    title->setObjectName(QStringLiteral("TopTitle"));
    // The name gives way in a narrow dialog; the buttons keep their captions.
    title->setSizePolicy(QSizePolicy::Ignored, title->sizePolicy().verticalPolicy());
    fmwidth = new QPushButton(QStringLiteral("＋"));
    InDtalBtn = new QPushButton(QStringLiteral("내역"));
    for (QPushButton *b : {fmwidth, InDtalBtn}) pricing_forms::NarrowButton(b);
    // The width switch and the detail button serve breakdowns (ctg 1) only; a plain specification
    // has no lines to view.
    fmwidth->setVisible(name.ctg == 1);
    InDtalBtn->setVisible(name.ctg == 1);
    layout->addWidget(pricing_forms::MakeCaptionBar(this, {topLabel, title, fmwidth, InDtalBtn}, 1));
    nPage = new QStackedWidget(this);
    pStanG = new PickGrid({QStringLiteral("No"), QStringLiteral("규   격   명"), QStringLiteral("단위"),
                           QStringLiteral("단  가"), QStringLiteral("비    고")});
    dStanG = new PickGrid({QStringLiteral("No"), QStringLiteral("규   격   명"), QStringLiteral("단위"),
                           QStringLiteral("계"), QStringLiteral("자재비"), QStringLiteral("노무비"),
                           QStringLiteral("경  비")});
    FitColumnWidths(pStanG, {{22}, {125}, UnitColumn(30), MoneyFieldColumn(60, kTenthsFormat), {62}});
    FitColumnWidths(dStanG, {{25}, {125}, UnitColumn(30), MoneyFieldColumn(60, kAmountFormat),
                             MoneyFieldColumn(58, kAmountFormat), MoneyFieldColumn(58, kAmountFormat),
                             MoneyFieldColumn(58, kAmountFormat)});
    nPage->addWidget(pStanG);
    nPage->addWidget(dStanG);
    layout->addWidget(nPage);
    for (PickGrid *g : {pStanG, dStanG}) {
        g->pick = [this] { pStanGDblClick(); };
        g->escape = [this] { reject(); };
    }
    // No help page: F1 beeps.
    pricing_forms::AddHelpKey(this, {});
    connect(InDtalBtn, &QPushButton::clicked, this, pricing_forms::Command(this, &TsInStanf::InDtalBtnClick));
    connect(fmwidth, &QPushButton::clicked, this, [this] {
        // The button's caption is the only record of the state: ＋ means the dialog is narrow now
        // and this click widens it.
        const bool wide = fmwidth->text() == QStringLiteral("＋");
        fmwidth->setText(wide ? QStringLiteral("－") : QStringLiteral("＋"));
        // Either width keeps the dialog's right edge by the editor's.
        const int width = shownWidth(wide);
        // The left edge moves by the difference in width. At x 1000, going from 343 to 460 gives x
        // 883, and the right edge stays at 1343.
        setGeometry(x() + this->width() - width, y(), width, height());
        dStanG->setFocus();
    });

    if (name.ctg == 1) {
        nPage->setCurrentIndex(1);
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // The copy is loaded before the list is asked for, both for the same name, so keep the two
        // calls in this order.
        editor_.LoadBreakdownCopy(name);
        breakdowns = editor_.BreakdownList(name);
        QApplication::restoreOverrideCursor();
        QVector<QStringList> rows;
        // Rows are added in the order of breakdowns without skipping any, because InDtalBtnClick
        // and pStanGDblClick use the grid row as an index into it.
        for (int i = 0; i < breakdowns.size(); ++i) {
            const auto &b = breakdowns[i];
            rows << QStringList{QString::number(i + 1), b.pstan, b.punit, MoneyCell(b.total), MoneyCell(b.pcost),
                                MoneyCell(b.lcost), MoneyCell(b.scost)};
        }
        dStanG->setRows(rows, {3, 4, 5, 6});
        for (int i = 0; i < breakdowns.size(); ++i)
            if (breakdowns[i].tag == u"F") dStanG->setRowColour(i, kTagF);
        dStanG->setFocus();
    } else {
        nPage->setCurrentIndex(0);
        // The applied price of each specification depends on the price kind the editor has at this
        // moment; the list isn't read again while the dialog is open.
        specs = pricing::LoadSpecifications(name, editor_.priceKind());
        QVector<QStringList> rows;
        for (int i = 0; i < specs.size(); ++i) {
            const auto &s = specs[i];
            // A specification with no applied price is shown with a zero amount, so the row stays
            // in the list and can still be picked.
            rows << QStringList{s.shownNumber(i + 1), s.pstan, s.punit, MoneyCell(s.applied.value_or(Money()), 1),
                                s.petc};
        }
        pStanG->setRows(rows, {3});
        for (int i = 0; i < specs.size(); ++i)
            if (specs[i].tag == u"F") pStanG->setRowColour(i, kTagF);
        pStanG->setFocus();
    }
}

int TsInStanf::shownWidth(bool wide) const
{
    // The narrow width is measured on pStanG even when a breakdown shows dStanG, so the separate
    // cost columns get their full room only after ＋ is pressed.
    const PickGrid *grid = wide ? dStanG : pStanG;
    // The scroll bar's width is counted whether or not it is showing, so a long list doesn't take
    // room from the columns.
    const int frame = 2 * grid->frameWidth() + grid->verticalScrollBar()->sizeHint().width() +
                      (grid->verticalHeader()->isHidden() ? 0 : grid->verticalHeader()->width());
    const QMargins margins = layout()->contentsMargins();
    // The fixed numbers are lower limits. If the narrow grid needs 320 and the frame and margins
    // add 27, the result is 347; with 300 it would be 327, and 343 applies.
    return qMax(wide ? 460 : 343, grid->neededWidth() + frame + margins.left() + margins.right());
}

void TsInStanf::place(const QRect &editor)
{
    // Starts narrow, which agrees with the ＋ caption the button is created with.
    const int width = shownWidth(false);
    // The right edge ends 2 pixels inside the editor's: left 100, width 958 and a dialog of 343
    // give x 713. The height follows the picker but never falls below 200, so a picker of 250
    // gives 200 and one of 600 gives 530.
    setGeometry(editor.left() + editor.width() - width - 2, picker_.top() + 95, width,
                qMax(200, picker_.height() - 70));
}

void TsInStanf::pStanGDblClick()
{
    // Both grids report their picks here, and the page on view tells which list the row belongs
    // to. The range check covers an empty grid, where no valid row is current.
    if (nPage->currentIndex() == 0) {
        const int row = pStanG->currentRowIndex();
        if (row < 0 || row >= specs.size()) return;
        // The dialog isn't closed after an insertion, here or for a breakdown below, so several
        // rows can be inserted one after another.
        editor_.InsertSpec(name_, specs[row]);
        return;
    }
    const int row = dStanG->currentRowIndex();
    if (row < 0 || row >= breakdowns.size()) return;
    if (!ConfirmMsg(QStringLiteral("일위대가를 대가자료로 적용하시겠습니까?"))) return;
    editor_.BreakdownModified = true;
    TinPUntf ask(editor_, 0, this);
    ask.setGeometry(x() + 38, y() + 85, 180, 135);
    ask.exec();
    // The quantity decides, not the result of exec(): without one the prompt was cancelled and
    // nothing is inserted.
    if (!ask.appliedQty()) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The breakdown is named by its pcode3, not by its place in the grid. The wait cursor is set
    // only after the prompt has closed, so it doesn't cover the questions.
    editor_.InsertBreakdown(name_, breakdowns[row].pcode3, *ask.appliedQty());
    QApplication::restoreOverrideCursor();
}

void TsInStanf::InDtalBtnClick()
{
    const int row = dStanG->currentRowIndex();
    if (row < 0 || row >= breakdowns.size()) {
        QApplication::beep();
        return;
    }
    // The lines are fetched anew on each press, so the viewer shows the breakdown of the row that
    // is current now.
    const ViewerLines v = editor_.ViewBreakdown(name_, breakdowns[row].pcode3);
    TsEtcUntf viewer(v, QStringLiteral("대가명: ") + RPadStr(u' ', name_.pname, 30) + QStringLiteral("규격(") +
                            breakdowns[row].pstan + u')',
                     this);
    // The viewer's right edge meets the picker's, and its 890 pixels extend to the left: a picker
    // at 700 that is 358 wide puts it at x 168.
    viewer.setGeometry(picker_.left() + picker_.width() - 890, picker_.top() + 98, 890,
                       qMax(200, picker_.height() - 75));
    viewer.exec();
}

// ---- picker ------------------------------------------------------------------

TsInBsDtf::TsInBsDtf(BreakdownEditor &editor, int page, QWidget *parent) : QDialog(parent), editor_(editor)
{
    setObjectName(QStringLiteral("sInBsDtf"));
    auto *layout = pricing_forms::FramelessLayout(this);
    // Indexed by page, so page must be 0, 1 or 2. The same number selects the page of nPage and
    // the data loaded at the end of the constructor.
    const QString titles[3] = {QStringLiteral("      기초자료를 선택합니다"), QStringLiteral("      직종명을 선택합니다"),
                               QStringLiteral("      비율산 등록")};
    auto *caption = new QHBoxLayout;
    auto *title = pricing_forms::MakeTitle(titles[page], this);
    title->setObjectName(QStringLiteral("TopTitle"));
    mExit0 = new QToolButton(this);
    mExit0->setObjectName(QStringLiteral("mExit0"));
    mExit0->setText(QStringLiteral("×"));
    mExit0->setToolTip(QStringLiteral("닫기"));
    // Without focus of its own, the button leaves the keyboard with the field or grid in use when
    // it is clicked.
    mExit0->setFocusPolicy(Qt::NoFocus);
    caption->addWidget(title, 1);
    caption->addWidget(mExit0);
    layout->addLayout(caption);
    nPage = new QStackedWidget(this);
    layout->addWidget(nPage);

    // page 0: names
    auto *p0 = new QWidget;
    auto *l0 = new QVBoxLayout(p0);
    auto *search = new QHBoxLayout;
    search->addWidget(new QLabel(QStringLiteral("검색")));
    sName = new QLineEdit;
    sName->setMaxLength(30);
    sName->setToolTip(QStringLiteral("자재검색"));
    sName->setStatusTip(QStringLiteral("입력된 검색어가 포함된 자재명을 필터합니다."));
    search->addWidget(sName);
    sClose0 = new QPushButton(QStringLiteral("닫기"));
    sClose0->setObjectName(QStringLiteral("sClose0"));
    pricing_forms::NarrowButton(sClose0);
    search->addWidget(sClose0);
    l0->addLayout(search);
    auto *kind = new QHBoxLayout;
    kind->addWidget(new QLabel(QStringLiteral("분류")));
    KindCmb = new QLineEdit;
    // The field is the filter's parent, so the filter is deleted along with it.
    KindCmb->installEventFilter(new KindKeys(KindCmb));
    KindCmbButton = new QPushButton(QStringLiteral("…"));
    KindCmbButton->setObjectName(QStringLiteral("KindCmbButton"));
    KindCmbButton->setToolTip(QStringLiteral("자재분류"));
    KindCmbButton->setStatusTip(QStringLiteral("자재분류 목록을 호출합니다."));
    pricing_forms::NarrowButton(KindCmbButton);
    GKndCmb = new QComboBox;
    // GKndCmbChange passes the position of the chosen entry to LoadNames, not its text, so the
    // order of these entries carries meaning.
    GKndCmb->addItems({QStringLiteral("전체"), QStringLiteral("자재"), QStringLiteral("대가"), QStringLiteral("경비")});
    kind->addWidget(KindCmb);
    kind->addWidget(KindCmbButton);
    kind->addWidget(GKndCmb);
    l0->addLayout(kind);
    pNameG = new PickGrid({QStringLiteral("No"), QStringLiteral("자    재    명    칭  "), QStringLiteral("구분")});
    l0->addWidget(pNameG);
    KindPnl = new QWidget;
    auto *kp = new QVBoxLayout(KindPnl);
    auto *kindHead = new QHBoxLayout;
    kindHead->addWidget(new QLabel(QStringLiteral("자 료 분 류 명")), 1);
    mNamExit = new QToolButton;
    mNamExit->setObjectName(QStringLiteral("mNamExit"));
    mNamExit->setText(QStringLiteral("×"));
    mNamExit->setToolTip(QStringLiteral("닫기"));
    kindHead->addWidget(mNamExit);
    kp->addLayout(kindHead);
    pKindG = new PickGrid({QStringLiteral("자  료  분  류  명")});
    kp->addWidget(pKindG);
    // Hidden until KindCmbButton fills it. It shares the page with the name grid, so both can be
    // seen while a kind is being chosen.
    KindPnl->hide();
    l0->addWidget(KindPnl);
    nPage->addWidget(p0);

    // page 1: trades
    auto *p1 = new QWidget;
    auto *l1 = new QVBoxLayout(p1);
    LaborG = new PickGrid({QStringLiteral("No"), QStringLiteral("직   종   명"), QStringLiteral("단   가"),
                           QStringLiteral("비    고")});
    FitColumnWidths(LaborG, {{25}, {110}, MoneyFieldColumn(53, kTenthsFormat), {62}});
    l1->addWidget(LaborG);
    auto *status = new QStatusBar;
    status->setSizeGripEnabled(false);
    auto *panel0 = new QLabel(QStringLiteral("직종명선택"));
    panel0->setAlignment(Qt::AlignCenter);
    status->addWidget(panel0);
    status->addWidget(new QLabel(QStringLiteral(" 직종명 선택은 DblClick 또는 Enter")), 1);
    l1->addWidget(status);
    nPage->addWidget(p1);

    // page 2: ratio
    auto *p2 = new QWidget;
    auto *l2 = new QVBoxLayout(p2);
    EtRname = new QComboBox;
    EtRname->setEditable(true);
    EtRname->addItems({QStringLiteral("잡  자  재  비"), QStringLiteral("공  구  손  료"),
                       QStringLiteral("부    자     재"), QStringLiteral("기  구  손  료")});
    EtRstan = new QComboBox;
    EtRstan->setEditable(true);
    EtRstan->addItems({QStringLiteral("인건비의 %"), QStringLiteral("강  관 의 %"), QStringLiteral("재료비의 %"),
                       QStringLiteral("자재비의 %"), QStringLiteral("보온재의 %"), QStringLiteral("주자재비의 %")});
    // These limits count bytes, not characters; a Hangul syllable takes more than one byte, so
    // fewer of them fit than Latin letters.
    LimitEditBytes(EtRname->lineEdit(), pricing::kRatioNameBytes);
    LimitEditBytes(EtRstan->lineEdit(), pricing::kRatioBasisBytes);
    EtRate = new QLineEdit(QStringLiteral("0.0"));
    SelectAllOnFocus(EtRate);
    auto row = [&](const char *label, QWidget *w) {
        auto *h = new QHBoxLayout;
        h->addWidget(new QLabel(QString::fromUtf8(label)));
        h->addWidget(w, 1);
        l2->addLayout(h);
    };
    row("명칭:", EtRname);
    row("규격:", EtRstan);
    row(" 비율:           % ", EtRate);
    GrupRte = new QButtonGroup(this);
    auto *targets = new QHBoxLayout;
    targets->addWidget(new QLabel(QStringLiteral("적용:")));
    const char *names3[] = {"자재", "노무", "경비"};
    for (int i = 0; i < 3; ++i) {
        auto *b = new QRadioButton(QString::fromUtf8(names3[i]));
        // The ids 0, 1 and 2 are converted to RatioTarget in mOk2Click and back in PrepareRatio,
        // so the button order must follow the values of that type.
        GrupRte->addButton(b, i);
        targets->addWidget(b);
    }
    GrupRte->button(0)->setChecked(true);
    l2->addLayout(targets);
    detaileR = new PickGrid({QStringLiteral("No"), QStringLiteral("자     료     명"), QStringLiteral("규   격   용"),
                             QStringLiteral("단위")});
    FitColumnWidths(detaileR, {{40}, {100}, {100}, UnitColumn(32)});
    l2->addWidget(detaileR);
    auto *buttons = new QHBoxLayout;
    mOk2 = new QPushButton(QStringLiteral("적용"));
    auto *cancel = new QPushButton(QStringLiteral("취소"));
    buttons->addWidget(mOk2);
    buttons->addWidget(cancel);
    l2->addLayout(buttons);
    nPage->addWidget(p2);
    nPage->setCurrentIndex(page);

    connect(sName, &QLineEdit::returnPressed, this, pricing_forms::Command(this, &TsInBsDtf::GKndCmbChange));
    // Emptying the field drops the kind filter and reloads at once. The KindFilter test avoids a
    // second load when no filter is in force, and text that isn't blank loads nothing here.
    connect(KindCmb, &QLineEdit::textChanged, this, [this](const QString &text) {
        if (DelSpace(text).isEmpty() && KindFilter != 0) pricing_forms::RunCommand([this] { GKndCmbChange(); });
    });
    // Connected after the entries were added, because adding the first one changes the current
    // index and would start a load too early.
    connect(GKndCmb, &QComboBox::currentIndexChanged, this, pricing_forms::Command(this, &TsInBsDtf::GKndCmbChange));
    connect(KindCmbButton, &QPushButton::clicked, this, [this] { pricing_forms::RunCommand([this] {
        // The kinds are read again at each press, and their order is that of the rows, so the pick
        // handler below can use the row as an index.
        kinds = pricing::LoadKinds();
        QVector<QStringList> rows;
        for (const auto &k : kinds) rows << QStringList{k.pkind};
        pKindG->setRows(rows);
        KindPnl->show();
        pKindG->setFocus();
    }); });
    pKindG->pick = [this] {
        const int r = pKindG->currentRowIndex();
        if (r < 0 || r >= kinds.size()) return;
        // The code is set before the text, and GKndCmbChange runs once both are in place, as it
        // clears KindFilter when the field is blank. The panel stays open, so another kind can be
        // tried right away.
        KindFilter = kinds[r].pcode1;
        KindCmb->setText(kinds[r].pkind);
        GKndCmbChange();
    };
    pKindG->escape = [this] { mNamExitClick(); };
    connect(mNamExit, &QToolButton::clicked, this, &TsInBsDtf::mNamExitClick);
    connect(mExit0, &QToolButton::clicked, this, pricing_forms::Command(this, &TsInBsDtf::mExit0Click));
    connect(sClose0, &QPushButton::clicked, this, pricing_forms::Command(this, &TsInBsDtf::mExit0Click));
    pNameG->pick = [this] { pNameGDblClick(); };
    pNameG->escape = [this] { reject(); };
    LaborG->pick = [this] { LaborGDblClick(); };
    LaborG->escape = [this] { reject(); };
    detaileR->pick = [this] {
        // The candidates are read again instead of being kept, so the row is checked against the
        // current list. It must come in the same order as loadRatioLines showed it.
        const auto lines = editor_.RatioCandidates();
        const int r = detaileR->currentRowIndex();
        if (r < 0 || r >= lines.size()) return;
        editor_.ToggleRatioMark(lines[r].odrf);
        loadRatioLines();
        // loadRatioLines refills the grid, so the current row is put back and the next key or pick
        // goes on from the same line.
        detaileR->setCurrentRowIndex(r);
    };
    // Enter leads from the name to the basis, the rate and then the lines, where a pick marks or
    // unmarks a line. Applying is left to the button.
    EnterMovesOn(EtRname, [this] { EtRstan->setFocus(); });
    EnterMovesOn(EtRstan, [this] { EtRate->setFocus(); });
    EnterMovesOn(EtRate, [this] { detaileR->setFocus(); });
    connect(mOk2, &QPushButton::clicked, this, pricing_forms::Command(this, &TsInBsDtf::mOk2Click));
    connect(cancel, &QPushButton::clicked, this, pricing_forms::Command(this, &TsInBsDtf::CancelRatio));

    if (page == 0) {
        // The first load runs with an empty search, no kind and the first category entry, so the
        // picker opens on the unfiltered list.
        GKndCmbChange();
        sName->setFocus();
    } else if (page == 1) {
        trades = pricing::LoadTrades();
        QVector<QStringList> rows;
        for (int i = 0; i < trades.size(); ++i)
            rows << QStringList{QString::number(i + 1), trades[i].pstan, MoneyCell(trades[i].lcost, 1),
                                trades[i].petc};
        LaborG->setRows(rows, {2});
        LaborG->setFocus();
    }
}

void TsInBsDtf::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        // Escape on the ratio page must go through CancelRatio; the plain QDialog handling would
        // close the picker and leave the marks in the editor.
        if (nPage->currentIndex() == 2) {
            pricing_forms::RunCommand([this] { CancelRatio(); });
            return;
        }
        // With the kind panel open, the first Escape closes just the panel, and a second one
        // reaches QDialog and closes the picker.
        if (KindPnl->isVisible()) {
            KindPnl->hide();
            return;
        }
    }
    QDialog::keyPressEvent(event);
}

void TsInBsDtf::GKndCmbChange()
{
    // A blank field means no kind filter. KindFilter is held apart from the text, so without this
    // line a code chosen earlier would go on filtering after the text was deleted.
    if (DelSpace(KindCmb->text()).isEmpty()) KindFilter = 0;
    // Search text, kind and category are applied together, so a change to one keeps the other two.
    // The result replaces names, and the grid is refilled from it straight away.
    names = pricing::LoadNames(sName->text(), KindFilter, GKndCmb->currentIndex());
    QVector<QStringList> rows;
    for (int i = 0; i < names.size(); ++i)
        rows << QStringList{QString::number(i + 1), names[i].pname, names[i].categoryText()};
    pNameG->setRows(rows);
    for (int i = 0; i < names.size(); ++i)
        if (names[i].tag == u"F") pNameG->setRowColour(i, kTagF);
    // The first row becomes current, so Enter can pick at once. When nothing matches, the range
    // check in pNameGDblClick keeps a pick from doing anything.
    pNameG->setCurrentRowIndex(0);
}

void TsInBsDtf::pNameGDblClick()
{
    const int r = pNameG->currentRowIndex();
    if (r < 0 || r >= names.size()) return;
    TsInStanf dialog(editor_, names[r], this);
    // The dialog is placed against the editor window, the picker's parent. A picker without a
    // parent uses its own rectangle instead.
    const QWidget *editorWindow = parentWidget() ? parentWidget() : this;
    dialog.place(QRect(editorWindow->x(), editorWindow->y(), editorWindow->width(), editorWindow->height()));
    // While the dialog is open the picker is closed by its title button
    // only, which closes the dialog with it; nothing else of it acts.
    sClose0->hide();
    // The controls are disabled one by one and not through the picker as a whole, because mExit0
    // has to stay usable. The held name controls also keep names from being reloaded while the
    // dialog works on one of its entries.
    const QList<QWidget *> held{sName, KindCmb, KindCmbButton, GKndCmb, pNameG, KindPnl};
    for (QWidget *w : held) w->setEnabled(false);
    // done() uses this pointer to close the dialog along with the picker. The dialog is a local
    // object, so the pointer is cleared as soon as it has finished and must not outlive this
    // method.
    insertion_ = &dialog;
    pricing_forms::RunOwnedDialog(dialog);
    insertion_ = nullptr;
    for (QWidget *w : held) w->setEnabled(true);
    sClose0->show();
    pNameG->setFocus();
}

void TsInBsDtf::mNamExitClick()
{
    // Closing the panel leaves KindFilter and the field alone, so a kind already chosen stays in
    // force.
    KindPnl->hide();
    pNameG->setFocus();
}

void TsInBsDtf::mExit0Click()
{
    // The ratio page leaves through CancelRatio, so its marks are cleared whichever way it is
    // closed without applying.
    if (nPage->currentIndex() == 2) {
        CancelRatio();
        return;
    }
    // Unlike Escape, this closes an open kind panel and the picker in a single step.
    if (nPage->currentIndex() == 0 && KindPnl->isVisible()) mNamExitClick();
    reject();
}

void TsInBsDtf::done(int result)
{
    // QDialog's accept() and reject() both end in done(), so this one place covers either way of
    // closing. The insertion dialog goes first, since it is a child that is still running inside
    // pNameGDblClick.
    if (insertion_) insertion_->reject();
    QDialog::done(result);
}

void TsInBsDtf::LaborGDblClick()
{
    const int r = LaborG->currentRowIndex();
    if (r < 0 || r >= trades.size()) return;
    // The picker stays open, so further trades can be inserted in turn.
    editor_.InsertLabour(trades[r]);
}

void TsInBsDtf::loadRatioLines()
{
    const auto lines = editor_.RatioCandidates();
    QVector<QStringList> rows;
    for (const auto &l : lines)
        rows << QStringList{l.marked ? QStringLiteral("▶") : QString::number(l.odrf), l.name, l.pstan, l.punit};
    detaileR->setRows(rows);
    for (int i = 0; i < lines.size(); ++i)
        if (lines[i].marked) detaileR->setRowColour(i, kMarked);
}

void TsInBsDtf::PrepareRatio(std::optional<int> odrf)
{
    // Remembered for mOk2Click, which hands it to ApplyRatio: a number stands for the ratio line
    // being edited, an empty value for a new one.
    ratioOdrf = odrf;
    if (odrf) {
        // If the editor returns no settings for the line, the fields keep what they held. The
        // candidates are loaded after this call in either case, so the grid shows the marks as the
        // call leaves them.
        if (const auto s = editor_.PrepareRatioEdit(*odrf)) {
            EtRname->setEditText(s->name);
            EtRstan->setEditText(s->basis);
            EtRate->setText(s->percent.toPlainText());
            GrupRte->button(int(s->target))->setChecked(true);
        }
        loadRatioLines();
        // An edit starts at the lines, as the fields are already filled, while a new ratio starts
        // at its name.
        detaileR->setFocus();
    } else {
        EtRname->setEditText(QString());
        EtRstan->setEditText(QString());
        EtRate->setText(QStringLiteral("0.0"));
        GrupRte->button(0)->setChecked(true);
        loadRatioLines();
        EtRname->setFocus();
    }
}

void TsInBsDtf::mOk2Click()
{
    QString reason;
    const auto rate = TypedMoney(EtRate->text(), &reason);
    if (!rate) {
        InfoMsg(reason);
        return;
    }
    RatioInput in;
    in.name = EtRname->currentText();
    in.basis = EtRstan->currentText();
    in.percent = rate.value_or(Money());
    // checkedId() is -1 when no button is checked; qMax turns that into 0, the first target, so
    // the conversion never sees a negative number.
    in.target = RatioTarget(qMax(0, GrupRte->checkedId()));
    if (!editor_.ApplyRatio(in, ratioOdrf)) {
        // After a refusal the page stays open and the focus shows what to correct. A blank name
        // with 5 % goes to the name; a zero rate goes to the rate, even if the name is blank too.
        // For other refusals the focus stays where it is.
        if (DelSpace(in.name).isEmpty() && !in.percent.isZero()) EtRname->setFocus();
        else if (in.percent.isZero()) EtRate->setFocus();
        return;
    }
    accept();
}

void TsInBsDtf::CancelRatio()
{
    // The marks are held by the editor, not by this dialog, so they would outlast it and show up
    // again the next time the candidates are listed.
    editor_.ClearMarks();
    reject();
}

} // namespace sumbro

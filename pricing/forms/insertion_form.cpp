/*
 * Turns an entry of a picked name into a row of the caller's list. setName must run before the
 * dialog is first shown, because the first show loads the entries for that name once. A pick in
 * either grid then asks the caller for the current place, inserts the entry there and reports the
 * new order number. When the place is itself a breakdown, the second dialog asks for a quantity
 * and answers through the shared globals AppliedQty and DlgTag. That second dialog also displays
 * the lines and totals of a single breakdown.
 */
#include "insertion_form.h"

#include "base_edit.h"
#include "column_fit.h"
#include "firebird.h"
#include "money_text.h"
#include "pricing_values.h"
#include "program_values.h"
#include "sheet_dialogs.h"
#include "text_helpers.h"
#include "user_message.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QScreen>
#include <QVBoxLayout>

using namespace pricing;
using namespace pricing_forms;

// Each constructor points its global at the new instance; a destructor clears it only if it still
// points at the object being destroyed, so a newer instance keeps its entry.
TInStanf *InStanf = nullptr;
TEtcUntf *EtcUntf = nullptr;

TInStanf::TInStanf(QWidget *parent) : QDialog(parent)
{
    InStanf = this;
    auto *v = FramelessLayout(this);
    auto *bar = new QHBoxLayout;
    fmwidth = new QPushButton(QStringLiteral("＋"));
    // Tag 0 means narrow and 1 means wide; fmwidthClick reads and flips it.
    fmwidth->setProperty("tag", 0);
    TopLabel = new QLabel(QStringLiteral("[자료명]"));
    TopTitle = MakeTitle(QString(), this);
    iconBtn = new QToolButton;
    InDtalBtn = new QPushButton(QStringLiteral("내역"));
    mExit0 = new QToolButton;
    mExit0->setText(QStringLiteral("×"));
    // The bar keeps to the width the picker gives, whatever the name: the
    // name gives way and the two buttons take no more than their captions.
    TopTitle->setSizePolicy(QSizePolicy::Ignored, TopTitle->sizePolicy().verticalPolicy());
    for (QPushButton *b : {fmwidth, InDtalBtn}) b->setMaximumWidth(b->fontMetrics().horizontalAdvance(b->text()) + 24);
    bar->addWidget(fmwidth);
    bar->addWidget(TopLabel);
    bar->addWidget(TopTitle, 1);
    bar->addWidget(iconBtn);
    bar->addWidget(InDtalBtn);
    bar->addWidget(mExit0);
    v->addLayout(bar);
    nPage = new QStackedWidget;
    // The column order here and in dStanG must match the string lists built in load, and so must
    // the column indexes passed there to setRows.
    pStanG = new PickGrid({QStringLiteral("No"), QStringLiteral("규   격   명"), QStringLiteral("단위"),
                           QStringLiteral("단  가"), QStringLiteral("비    고")});
    dStanG = new PickGrid({QStringLiteral("No"), QStringLiteral("규   격   명"), QStringLiteral("단위"),
                           QStringLiteral("계"), QStringLiteral("자재비"), QStringLiteral("노무비"),
                           QStringLiteral("경  비"), QStringLiteral("비    고")});
    // Prices and amounts reach the money range: their columns are wide
    // enough for the widest in the floor font, and the grid scrolls.
    FitColumnWidths(pStanG, {{40}, {125}, UnitColumn(30), MoneyFieldColumn(60, kPriceFormat), {62}});
    FitColumnWidths(dStanG, {{40}, {125}, UnitColumn(30), MoneyFieldColumn(60, kAmountFormat),
                             MoneyFieldColumn(58, kAmountFormat), MoneyFieldColumn(58, kAmountFormat),
                             MoneyFieldColumn(58, kAmountFormat), {62}});
    nPage->addWidget(pStanG);
    nPage->addWidget(dStanG);
    v->addWidget(nPage, 1);
    // Both grids share one pick handler, which tells them apart by m_name.ctg and not by the
    // sender.
    for (PickGrid *g : {pStanG, dStanG}) {
        g->pick = [this] { pStanGDblClick(); };
        g->escape = [this] { close(); };
        g->keys = &ToolLaunchKey;
    }
    // The dialog has no help page of its own: F1 beeps.
    AddHelpKey(this, {});
    connect(mExit0, &QToolButton::clicked, this, &QDialog::close);
    connect(InDtalBtn, &QPushButton::clicked, this, Command(this, &TInStanf::InDtalBtnClick));
    connect(fmwidth, &QPushButton::clicked, this, &TInStanf::fmwidthClick);
}

TInStanf::~TInStanf()
{
    if (InStanf == this) InStanf = nullptr;
}

// A ctg of 1 marks a breakdown name, anything else a specification name. The grids are not
// refilled here, so calling this after the first show would leave the rows of the earlier name on
// screen while picks use the new one.
void TInStanf::setName(const NameEntry &name)
{
    m_name = name;
    const bool breakdown = name.ctg == 1;
    TopLabel->setText(breakdown ? QStringLiteral("[대가명]") : QStringLiteral("[자료명]"));
    TopTitle->setText(name.pname);
    nPage->setCurrentIndex(breakdown ? 1 : 0);
    iconBtn->setVisible(!breakdown);
    fmwidth->setVisible(breakdown);
    InDtalBtn->setVisible(breakdown);
}

// A dialog can receive several show events; m_loaded keeps the later ones from reading the entries
// again.
void TInStanf::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!m_loaded) load();
}

void TInStanf::load()
{
    // Set before reading, so a load that fails is not repeated at the next show.
    m_loaded = true;
    pricing_forms::RunCommand([this] {
        if (m_name.ctg != 1) {
            // Grid row i stands for m_specs[i]; the pick uses the current row directly as an
            // index, so the rows must keep this order.
            m_specs = LoadSpecifications(m_name, PriceKind);
            QVector<QStringList> rows;
            for (int i = 0; i < m_specs.size(); ++i) {
                const SpecEntry &s = m_specs[i];
                // An entry without an applied price gets an empty cell, which keeps it distinct
                // from a price of zero.
                rows << QStringList{s.shownNumber(i + 1), s.pstan, s.punit,
                                    s.applied ? MoneyCell(*s.applied, 4) : QString(), s.petc};
            }
            pStanG->setRows(rows, {0, 3});
            for (int i = 0; i < m_specs.size(); ++i)
                if (m_specs[i].tag == u"F") pStanG->setRowColour(i, QColor(255, 243, 240));
            pStanG->setFocus();
        } else {
            QApplication::setOverrideCursor(Qt::WaitCursor);
            // The list is read only if this step succeeds. Otherwise m_breakdowns stays empty and
            // the grid shows no rows.
            const bool loaded = LoadBaseBreakdowns(m_name, PriceKind);
            QApplication::restoreOverrideCursor();
            if (loaded) m_breakdowns = LoadBreakdownList(m_name);
            QVector<QStringList> rows;
            for (int i = 0; i < m_breakdowns.size(); ++i) {
                const BreakdownEntry &b = m_breakdowns[i];
                rows << QStringList{QString::number(i + 1), b.pstan, b.punit, MoneyCell(b.total), MoneyCell(b.pcost),
                                    MoneyCell(b.lcost), MoneyCell(b.scost), b.petc};
            }
            dStanG->setRows(rows, {0, 3, 4, 5, 6});
            for (int i = 0; i < m_breakdowns.size(); ++i)
                if (m_breakdowns[i].tag == u"F") dStanG->setRowColour(i, QColor(255, 243, 240));
            dStanG->setFocus();
        }
    });
}

// The place is asked for at each pick, and without one nothing happens. The dialog stays open
// afterwards, so several entries can be picked in turn.
void TInStanf::pStanGDblClick()
{
    const auto place = placeSource ? placeSource() : std::nullopt;
    if (!place) return;
    int order = 0;
    PickResult result = PickResult::Nothing;
    if (m_name.ctg != 1) {
        const int row = pStanG->currentRowIndex();
        if (row < 0 || row >= m_specs.size()) return;
        result = InsertSpecification(*place, m_name, m_specs[row], &order);
    } else {
        const int row = dStanG->currentRowIndex();
        if (row < 0 || row >= m_breakdowns.size()) return;
        // Into any other list a breakdown goes as a single item; into a breakdown it is merged,
        // after a confirmation and a quantity.
        if (place->target != Target::Breakdown) {
            result = InsertBreakdownItem(*place, m_name, m_breakdowns[row], PriceKind, &order);
        } else {
            if (!UserMessage(MsgKind::Confirm, MergeQuestion())) return;
            // The prompt reports through DlgTag, so the caller's value is saved and replaced by 1,
            // which keeps an old 999 from counting as a confirmation. With a caller value of 2,
            // the tag goes 2, 1, then 999 on OK or still 1 on cancel, and back to 2.
            const int callerTag = DlgTag;
            DlgTag = 1;
            {
                // The inner block destroys the prompt, and so clears EtcUntf, before the answer is
                // evaluated and the merge starts.
                TEtcUntf prompt(this);
                prompt.TopLabel->setText(QStringLiteral("  적용수량을 입력하세요"));
                prompt.setGeometry(x() + 38, y() + 85, 200, 145);
                prompt.showPrompt();
                pricing_forms::RunDialog(prompt);
            }
            const bool confirmed = DlgTag == 999;
            DlgTag = callerTag; // the target stays what the caller set
            if (!confirmed) return;
            // AppliedQty is written only on confirmation, so it may be read only past the check
            // above; after a cancel it would still hold an earlier quantity.
            result = MergeBreakdown(*place, m_name, m_breakdowns[row], Money::fromDouble(AppliedQty), PriceKind);
        }
    }
    // Other results leave order without meaning for the caller, so its dataset is refreshed only
    // after a real insertion.
    if (result == PickResult::Inserted && onInserted) onInserted(order);
}

void TInStanf::InDtalBtnClick()
{
    const int row = dStanG->currentRowIndex();
    if (row < 0 || row >= m_breakdowns.size()) {
        QApplication::beep();
        return;
    }
    TEtcUntf viewer(this);
    viewer.TopLabel->setText(QStringLiteral("대가명:  ") + RPadStr(u' ', m_name.pname, 30) + QStringLiteral("규격(")
                             + m_breakdowns[row].pstan + u')');
    // The viewer is 75 pixels lower than this dialog but at least 200 high: a height of 600 gives
    // 525, while 250 would give 175 and is raised to 200.
    viewer.setGeometry(x() + 1, y() + 98, 890, qMax(200, height() - 75));
    viewer.showBreakdown(m_name, m_breakdowns[row].pcode3);
    pricing_forms::RunDialog(viewer);
}

// Here wide is the state being switched to: tag 0 becomes 1 with width 537, tag 1 becomes 0 with
// width 343. Focus returns to dStanG because the button is visible only for breakdown names.
void TInStanf::fmwidthClick()
{
    const bool wide = fmwidth->property("tag").toInt() == 0;
    fmwidth->setProperty("tag", wide ? 1 : 0);
    fmwidth->setText(wide ? QStringLiteral("－") : QStringLiteral("＋"));
    resize(wide ? 537 : 343, height());
    dStanG->setFocus();
}

TEtcUntf::TEtcUntf(QWidget *parent) : QDialog(parent)
{
    EtcUntf = this;
    auto *v = FramelessLayout(this);
    TopLabel = MakeTitle(QString(), this);
    // The title's close button closes either page as 취소 and Esc do.
    QWidget *caption = MakeCaptionBar(this, {TopLabel}, 0);
    // The lookup depends on MakeCaptionBar naming its close button mExit0. findChild returns null
    // for an unknown name, and the next line dereferences the result.
    mExit = caption->findChild<QToolButton *>(QStringLiteral("mExit0"));
    mExit->setObjectName(QStringLiteral("mExit"));
    v->addWidget(caption);
    nPage = new QStackedWidget;
    auto *viewer = new QWidget;
    auto *vv = new QVBoxLayout(viewer);
    detaileG = new PickGrid({QStringLiteral("No"), QStringLiteral("명         칭"), QStringLiteral("규      격"),
                             QStringLiteral("단위"), QStringLiteral("수량"), QStringLiteral("자재단가"),
                             QStringLiteral("자재금액"), QStringLiteral("노무단가"), QStringLiteral("노무금액"),
                             QStringLiteral("경비단가"), QStringLiteral("경비금액"), QStringLiteral("비   고")});
    // Quantities and unit prices to four decimals, amounts to two.
    FitColumnWidths(detaileG, {{40}, {180}, {120}, UnitColumn(30), MoneyFieldColumn(50, kPriceFormat),
                               MoneyFieldColumn(60, kPriceFormat), MoneyFieldColumn(60, kHundredthsFormat),
                               MoneyFieldColumn(60, kPriceFormat), MoneyFieldColumn(60, kHundredthsFormat),
                               MoneyFieldColumn(60, kPriceFormat), MoneyFieldColumn(60, kHundredthsFormat), {74}});
    detaileG->escape = [this] { close(); };
    vv->addWidget(detaileG, 1);
    auto *totals = new QHBoxLayout;
    auto total = [&](const QString &caption) {
        totals->addWidget(new QLabel(caption));
        auto *edit = new QLineEdit;
        edit->setReadOnly(true);
        edit->setAlignment(Qt::AlignRight);
        FitMoneyField(edit, kAmountFormat);
        totals->addWidget(edit, 1);
        return edit;
    };
    totals->addWidget(new QLabel(QStringLiteral(">>>")));
    LCSTPTm = total(QStringLiteral("자재비"));
    LCSTPLm = total(QStringLiteral("노무비"));
    LCSTPCm = total(QStringLiteral("경   비"));
    LCSTTOT = total(QStringLiteral("계 "));
    totals->addWidget(new QLabel(QStringLiteral("≪≫")));
    vv->addLayout(totals);
    nPage->addWidget(viewer);
    auto *prompt = new QWidget;
    auto *pv = new QVBoxLayout(prompt);
    auto *ph = new QHBoxLayout;
    ph->addWidget(new QLabel(QStringLiteral("적용수량")));
    DegaNo = new QLineEdit;
    DegaNo->setAlignment(Qt::AlignRight);
    ph->addWidget(DegaNo, 1);
    pv->addLayout(ph);
    auto *buttons = new QHBoxLayout;
    mOk1 = new QPushButton(QStringLiteral("확인"));
    mVode1 = new QPushButton(QStringLiteral("취소"));
    buttons->addWidget(mOk1);
    buttons->addWidget(mVode1);
    pv->addLayout(buttons);
    nPage->addWidget(prompt);
    v->addWidget(nPage, 1);
    connect(mOk1, &QPushButton::clicked, this, Command(this, &TEtcUntf::mOk1Click));
    // Cancelling leaves DlgTag and AppliedQty untouched, which is how the opener recognises it.
    connect(mVode1, &QPushButton::clicked, this, &QDialog::reject);
    connect(DegaNo, &QLineEdit::returnPressed, this, Command(this, &TEtcUntf::mOk1Click));
}

TEtcUntf::~TEtcUntf()
{
    if (EtcUntf == this) EtcUntf = nullptr;
}

// Fills the page but does not show the dialog; the opener runs it afterwards.
void TEtcUntf::showBreakdown(const NameEntry &name, int pcode3)
{
    nPage->setCurrentIndex(0);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_view = LoadBreakdownView(name, pcode3);
    QApplication::restoreOverrideCursor();
    QVector<QStringList> rows;
    for (int i = 0; i < m_view.lines.size(); ++i) {
        const ViewLine &l = m_view.lines[i];
        // A line with mve "T" shows the arrow in place of its number, yet still counts: with the
        // third line marked, the column reads 1, 2, ▶, 4.
        rows << QStringList{l.mve == u"T" ? QStringLiteral("▶") : QString::number(i + 1), l.shownName(), l.pstan, l.punit,
                            MoneyCell(l.ino, 4), MoneyCell(l.pcstt, 4), MoneyCell(l.nPcost, 2), MoneyCell(l.lcost, 4),
                            MoneyCell(l.nLcost, 2), MoneyCell(l.scstt, 4), MoneyCell(l.nScost, 2), l.petc};
    }
    detaileG->setRows(rows, {0, 4, 5, 6, 7, 8, 9, 10});
    // The totals come from the loaded view and are not added up from the formatted cells.
    LCSTPTm->setText(MoneyCell(m_view.material));
    LCSTPLm->setText(MoneyCell(m_view.labour));
    LCSTPCm->setText(MoneyCell(m_view.expense));
    LCSTTOT->setText(MoneyCell(m_view.total));
    detaileG->setFocus();
}

// The preset text is selected, so typing replaces it and confirming it unchanged applies a
// quantity of 1.
void TEtcUntf::showPrompt()
{
    nPage->setCurrentIndex(1);
    DegaNo->setText(QStringLiteral("1.0000"));
    DegaNo->setFocus();
    DegaNo->selectAll();
}

void TEtcUntf::mOk1Click()
{
    // Text that gives no amount keeps the prompt open and returns the focus to the field, with
    // both globals unchanged.
    const auto qty = MoneyToCurr(DegaNo->text());
    if (!qty) {
        DegaNo->setFocus();
        return;
    }
    // Quantity and tag are set before accept, since the opener reads both as soon as the modal run
    // ends.
    AppliedQty = qty->toDouble();
    DlgTag = 999;
    accept();
}

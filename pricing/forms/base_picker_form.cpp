/*
 * Runs one dialog with three stacked pages: material names with their kinds, labour trades, and a
 * rate entered as a percentage. The caller chooses the page before showing it; the first show
 * opens the base database where the page needs it and fills the list. Rows are kept in a vector
 * beside each grid, so a grid row number is also the index into that vector, and edits and
 * deletions end by reloading both. With placeSource set, a pick inserts into the caller's table;
 * without it, the dialog manages the base data. Closing passes through done(), which ends a nested
 * insertion dialog and clears leftover ratio marks.
 */
#include "base_picker_form.h"

#include "base_data.h"
#include "base_database.h"
#include "base_db_locator.h"
#include "base_edit.h"
#include "line_entry.h"
#include "tool_launchers.h"
#include "config_file.h"
#include "enter_moves.h"
#include "ini_access.h"
#include "base_entry_pages.h"
#include "byte_limit.h"
#include "column_fit.h"
#include "insertion_form.h"
#include "spec_editor_form.h"
#include "money_text.h"
#include "program_values.h"
#include "select_on_focus.h"
#include "text_helpers.h"
#include "sheet_dialogs.h"
#include "user_message.h"

#include <QApplication>
#include <QGroupBox>
#include <QScreen>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace pricing;
using namespace pricing_forms;

// Points to the form constructed last. The destructor clears it only while it still points to the
// dying form, so destroying an older form leaves a newer one reachable.
TInBsDtf *InBsDtf = nullptr;

TInBsDtf::TInBsDtf(QWidget *parent) : QDialog(parent)
{
    InBsDtf = this;
    auto *layout = FramelessLayout(this);
    auto *bar = new QHBoxLayout;
    TopTitle = MakeTitle(QStringLiteral("  기초자료선택"), this);
    mExit0 = new QToolButton(this);
    mExit0->setText(QStringLiteral("×"));
    bar->addWidget(TopTitle, 1);
    bar->addWidget(mExit0);
    layout->addLayout(bar);
    nPage = new QStackedWidget(this);
    layout->addWidget(nPage, 1);
    buildPage0();
    buildPage1();
    buildRatioPage();
    connect(mExit0, &QToolButton::clicked, this, &TInBsDtf::mExit0Click);
    // The page is looked up when the help key is pressed, not here, because setPage runs after
    // construction.
    AddHelpKey(this, [this] {
        return m_page == 0 ? QStringLiteral("basdt01.htm")
               : m_page == 1 ? QStringLiteral("basdt05.htm")
                             : QStringLiteral("slst02.htm");
    });
    // A replaceable default: pNameGDblClick goes through this member and does not call
    // showInsertionDialog directly.
    openInsertion = [this](const NameEntry &name) { showInsertionDialog(name); };
    resize(400, 520);
}

TInBsDtf::~TInBsDtf()
{
    if (InBsDtf == this) InBsDtf = nullptr;
}

void TInBsDtf::buildPage0()
{
    auto *page = new QWidget;
    auto *v = new QVBoxLayout(page);
    mColBar00 = new QWidget;
    auto *search = new QHBoxLayout(mColBar00);
    search->setContentsMargins(0, 0, 0, 0);
    mName = new QLineEdit;
    mName->setMaxLength(30);
    sNameButton = new QPushButton(QStringLiteral("찾기"));
    DtApp0 = new QPushButton(QStringLiteral("추가"));
    DtEdit0 = new QPushButton(QStringLiteral("수정"));
    DtDel0 = new QPushButton(QStringLiteral("삭제"));
    mClose0 = new QPushButton(QStringLiteral("닫기"));
    for (QWidget *w : {static_cast<QWidget *>(mName), static_cast<QWidget *>(sNameButton),
                       static_cast<QWidget *>(DtApp0), static_cast<QWidget *>(DtEdit0),
                       static_cast<QWidget *>(DtDel0), static_cast<QWidget *>(mClose0)})
        search->addWidget(w);
    for (QPushButton *b : {sNameButton, DtApp0, DtEdit0, DtDel0, mClose0}) NarrowButton(b);
    v->addWidget(mColBar00);
    TpPnl0 = new QWidget;
    auto *kind = new QHBoxLayout(TpPnl0);
    kind->setContentsMargins(0, 0, 0, 0);
    kind->addWidget(new QLabel(QStringLiteral("분류")));
    KindCmb = new QLineEdit;
    KindCmb->setMaxLength(30);
    KindCmbButton = new QToolButton;
    KindCmbButton->setText(QStringLiteral("…"));
    GKndCmb = new QComboBox;
    GKndCmb->addItems({QStringLiteral("전체"), QStringLiteral("자재"), QStringLiteral("대가"), QStringLiteral("경비")});
    StanBtn = new QPushButton(QStringLiteral("규격"));
    kind->addWidget(KindCmb, 1);
    kind->addWidget(KindCmbButton);
    kind->addWidget(GKndCmb);
    kind->addWidget(StanBtn);
    NarrowButton(StanBtn);
    v->addWidget(TpPnl0);
    auto *lists = new QHBoxLayout;
    pNameG = new PickGrid({QStringLiteral("No"), QStringLiteral("자    재    명    칭  "), QStringLiteral("구분")});
    lists->addWidget(pNameG, 1);
    KindPnl = new QWidget;
    auto *kv = new QVBoxLayout(KindPnl);
    auto *kh = new QHBoxLayout;
    mKindLabel = new QLabel(QStringLiteral("자 료 분 류 명"));
    mNamExit = new QToolButton;
    mNamExit->setText(QStringLiteral("×"));
    kh->addWidget(mKindLabel, 1);
    kh->addWidget(mNamExit);
    kv->addLayout(kh);
    pKindG = new PickGrid({QStringLiteral("자  료  분  류  명")});
    kv->addWidget(pKindG, 1);
    KindPnl->hide();
    lists->addWidget(KindPnl);
    v->addLayout(lists, 1);
    nPage->addWidget(page);

    connect(sNameButton, &QPushButton::clicked, this, &TInBsDtf::GKndCmbChange);
    connect(mName, &QLineEdit::returnPressed, this, &TInBsDtf::GKndCmbChange);
    // Index changes before prepare has run must not query, because the database is opened there.
    connect(GKndCmb, &QComboBox::currentIndexChanged, this, [this] { if (m_prepared) GKndCmbChange(); });
    connect(KindCmbButton, &QToolButton::clicked, this, &TInBsDtf::KindCmbButtonClick);
    // Emptying the field is how the user drops the kind filter. Erasing only part of the text
    // keeps SelKindCode and the list as they are; the reload comes when nothing but blanks is
    // left. With SelKindCode already 0 there is nothing to reset and no query is made.
    connect(KindCmb, &QLineEdit::textChanged, this, [this](const QString &text) {
        if (DelSpace(text).isEmpty() && SelKindCode != 0) {
            SelKindCode = 0;
            GKndCmbChange();
        }
    });
    KindCmb->installEventFilter(this);
    connect(mNamExit, &QToolButton::clicked, this, &TInBsDtf::mNamExitClick);
    connect(mClose0, &QPushButton::clicked, this, &TInBsDtf::mExit0Click);
    pNameG->pick = [this] { pNameGDblClick(); };
    pNameG->escape = [this] { close(); };
    pKindG->pick = [this] { pKindGDblClick(); };
    // This property follows the move mode: SetKindMoveMode sets it to 1 or 0, and a completed
    // MoveKind sets it back to 0.
    mKindLabel->setProperty("Tag", 0);
    // The second argument tells gridKeys which list sent the key: 0 names, 1 kinds, 2 trades.
    pNameG->keys = [this](QKeyEvent *e) { return gridKeys(e, 0); };
    pKindG->keys = [this](QKeyEvent *e) { return gridKeys(e, 1); };
    connect(DtApp0, &QPushButton::clicked, this, &TInBsDtf::DtApp0Click);
    connect(DtEdit0, &QPushButton::clicked, this, &TInBsDtf::DtEdit0Click);
    connect(DtDel0, &QPushButton::clicked, this, &TInBsDtf::DtDel0Click);
    connect(StanBtn, &QPushButton::clicked, this, &TInBsDtf::StanBtnClick);
}

void TInBsDtf::buildPage1()
{
    auto *page = new QWidget;
    auto *v = new QVBoxLayout(page);
    auto *buttons = new QHBoxLayout;
    DtApp1 = new QPushButton(QStringLiteral("등록"));
    DtEdit1 = new QPushButton(QStringLiteral("수정"));
    DtDel1 = new QPushButton(QStringLiteral("삭제"));
    sClose1 = new QPushButton(QStringLiteral("닫기"));
    buttons->addStretch(1);
    for (QPushButton *b : {DtApp1, DtEdit1, DtDel1, sClose1}) {
        NarrowButton(b);
        buttons->addWidget(b);
    }
    v->addLayout(buttons);
    LaborG = new PickGrid({QStringLiteral("No"), QStringLiteral("직   종   명"), QStringLiteral("단   가"),
                           QStringLiteral("비    고")});
    // The remark takes what the 340-pixel window leaves; a day rate up to
    // the money range widens its column.
    FitColumnWidths(LaborG, {{40}, {90}, MoneyFieldColumn(85, kTenthsFormat)});
    v->addWidget(LaborG, 1);
    Msgbar = new QStatusBar;
    MsgPanel0 = new QLabel(QStringLiteral("직종명선택"));
    MsgPanel1 = new QLabel(QStringLiteral(" 직종명 선택은 DblClick 또는 Enter"));
    Msgbar->addWidget(MsgPanel0);
    Msgbar->addWidget(MsgPanel1, 1);
    v->addWidget(Msgbar);
    nPage->addWidget(page);
    connect(sClose1, &QPushButton::clicked, this, &TInBsDtf::mExit0Click);
    LaborG->pick = [this] { LaborGDblClick(); };
    LaborG->escape = [this] { close(); };
    LaborG->keys = [this](QKeyEvent *e) { return gridKeys(e, 2); };
    connect(DtApp1, &QPushButton::clicked, this, &TInBsDtf::DtApp1Click);
    connect(DtEdit1, &QPushButton::clicked, this, &TInBsDtf::DtEdit1Click);
    connect(DtDel1, &QPushButton::clicked, this, &TInBsDtf::DtDel1Click);
}

void TInBsDtf::buildRatioPage()
{
    auto *page = new QWidget;
    auto *v = new QVBoxLayout(page);
    // A free-text field with its pick list and caption.
    auto pickField = [v](const QString &caption, const QStringList &items) {
        auto *row = new QHBoxLayout;
        row->addWidget(new QLabel(caption));
        auto *combo = new QComboBox;
        combo->setEditable(true);
        combo->addItems(items);
        // Filling an empty combo box selects its first item; -1 undoes that, so the field starts
        // blank and no name or basis is applied that the user did not choose.
        combo->setCurrentIndex(-1);
        row->addWidget(combo, 1);
        v->addLayout(row);
        return combo;
    };
    EtRname = pickField(QStringLiteral("명칭:"), RatioNameChoices());
    EtRstan = pickField(QStringLiteral("규격:"), RatioBasisChoices());
    LimitEditBytes(EtRname->lineEdit(), kRatioNameBytes);
    LimitEditBytes(EtRstan->lineEdit(), kRatioBasisBytes);
    auto *rateRow = new QHBoxLayout;
    rateRow->addWidget(new QLabel(QStringLiteral(" 비율:")));
    EtRate = new QLineEdit(QStringLiteral("0.0"));
    EtRate->setAlignment(Qt::AlignRight);
    SelectAllOnFocus(EtRate);
    rateRow->addWidget(EtRate, 1);
    rateRow->addWidget(new QLabel(QStringLiteral("% ")));
    v->addLayout(rateRow);
    auto *group = new QGroupBox(QStringLiteral("적용:"));
    group->setToolTip(QStringLiteral("비율산 적용 위치를 결정합니다."));
    auto *gh = new QHBoxLayout(group);
    GrupRte = new QButtonGroup(this);
    const QStringList columns{QStringLiteral("자재"), QStringLiteral("노무"), QStringLiteral("경비")};
    for (int i = 0; i < 3; ++i) {
        auto *radio = new QRadioButton(columns[i]);
        // The button id is the numeric value of RatioColumn: setRatioFields casts the enum to an
        // id and mOk2Click casts the id back. The captions and the enum must therefore stay in the
        // same order, 0 to 2.
        GrupRte->addButton(radio, i);
        gh->addWidget(radio);
    }
    GrupRte->button(0)->setChecked(true);
    v->addWidget(group);
    auto *buttons = new QHBoxLayout;
    mOk2 = new QPushButton(QStringLiteral("적용"));
    mVode2 = new QPushButton(QStringLiteral("취소"));
    buttons->addStretch(1);
    buttons->addWidget(mOk2);
    buttons->addWidget(mVode2);
    v->addLayout(buttons);
    detaileR = new PickGrid({QStringLiteral("No"), QStringLiteral("자     료     명"), QStringLiteral("규   격   용"),
                             QStringLiteral("단위")});
    FitColumnWidths(detaileR, {{40}, {100}, {100}, UnitColumn(32)});
    v->addWidget(detaileR, 1);
    nPage->addWidget(page);
    connect(mOk2, &QPushButton::clicked, this, &TInBsDtf::mOk2Click);
    connect(mVode2, &QPushButton::clicked, this, &TInBsDtf::mVode2Click);
    detaileR->pick = [this] { detaileRDblClick(); };
    // Enter moves from field to field, then into the list; applying is the
    // button's alone.
    EnterMovesOn(EtRname, [this] { EtRstan->setFocus(); });
    EnterMovesOn(EtRstan, [this] { EtRate->setFocus(); });
    EnterMovesOn(EtRate, [this] { detaileR->setFocus(); });
}

// Call this before the dialog is first shown, since prepare loads only the page that is current
// then. m_page keeps the number as given while the stack stops at index 2: page 3 shows the ratio
// page with m_page 3, which is why other code tests for 2 or more.
void TInBsDtf::setPage(int page)
{
    m_page = page;
    nPage->setCurrentIndex(page >= 2 ? 2 : page);
}

void TInBsDtf::setRatioFields(const QString &name, const QString &basis, Money percent, RatioColumn column)
{
    EtRname->setEditText(name);
    EtRstan->setEditText(basis);
    // The rate should read like the field's initial 0.0. When the one-decimal text comes back
    // without a point, the plain text gets ".0" added, so 5 is shown as 5.0.
    EtRate->setText(MoneyCell(percent, 1).contains(u'.') ? MoneyCell(percent, 1) : MoneyCell(percent) + QStringLiteral(".0"));
    GrupRte->button(int(column))->setChecked(true);
}

bool TInBsDtf::pickerUse() const { return bool(placeSource); }

// Asked anew for every action, so the target follows the caller's present position instead of the
// one at opening. An empty result means there is nowhere to insert, and the handlers then do
// nothing.
std::optional<ListPlace> TInBsDtf::currentPlace() const
{
    return placeSource ? placeSource() : std::nullopt;
}

// The lists are loaded on the first show only; hiding and showing the dialog again keeps what it
// holds.
void TInBsDtf::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!m_prepared) prepare();
}

void TInBsDtf::prepare()
{
    // Set before any loading, because the category combo's handler ignores changes until this is
    // true. It also stays true when the database cannot be opened, so a later show does not try
    // again.
    m_prepared = true;
    if (m_page <= 1) {
        if (!OpenBaseDb(BaseDbPath)) return; // reported there; the lists stay empty
    }
    if (m_page == 0) {
        GKndCmb->setCurrentIndex(0);
        SelKindCode = 0;
        PriceKind = ReadIniInt(ConfigIniName, QStringLiteral("자료선택"), QStringLiteral("Kind"), 0);
        KindPnl->hide();
        GKndCmbChange();
        mName->setFocus();
    } else if (m_page == 1) {
        loadTrades();
        LaborG->setFocus();
    } else {
        loadCandidates();
        if (ratioEditOrder) detaileR->setFocus();
        else EtRname->setFocus();
    }
}

// The one place where the name list is read; search button, Enter in the search field, category,
// kind filter and the reload helpers all end here. It combines the search text, SelKindCode and
// the category index. A failed read empties m_names, so the grid never shows rows that the vector
// does not hold.
void TInBsDtf::GKndCmbChange()
{
    if (!pricing_forms::RunCommand(
            [this] { m_names = LoadNames(mName->text(), SelKindCode, GKndCmb->currentIndex()); }))
        m_names.clear();
    QVector<QStringList> rows;
    for (int i = 0; i < m_names.size(); ++i)
        rows << QStringList{QString::number(i + 1), m_names[i].pname, m_names[i].categoryText()};
    pNameG->setRows(rows, {0});
    for (int i = 0; i < m_names.size(); ++i)
        if (m_names[i].tag == u"F") pNameG->setRowColour(i, QColor(255, 243, 240));
}

void TInBsDtf::loadKinds()
{
    if (!pricing_forms::RunCommand([this] { m_kinds = LoadKinds(); })) m_kinds.clear();
    QVector<QStringList> rows;
    for (const KindEntry &k : m_kinds) rows << QStringList{k.shown()};
    pKindG->setRows(rows);
    for (int i = 0; i < m_kinds.size(); ++i)
        if (m_kinds[i].mve == u"T") pKindG->setRowColour(i, QColor(255, 225, 233));
}

void TInBsDtf::KindCmbButtonClick()
{
    // The add button may have been left hidden by pNameGDblClick. With the kind panel open it adds
    // a kind, so it has to be available again.
    DtApp0->show();
    KindPnl->show();
    loadKinds();
    pKindG->setFocus();
}

// A pick means two things here: in move mode the row is the destination for the kind being moved,
// otherwise it becomes the filter of the name list.
void TInBsDtf::pKindGDblClick()
{
    if (kindMoveMode()) {
        MoveKind();
        return;
    }
    const int row = pKindG->currentRowIndex();
    if (row < 0 || row >= m_kinds.size()) return;
    SelKindCode = m_kinds[row].pcode1;
    {
        // SelKindCode is already set at this point. Without the blocker, a kind whose name is
        // blank would run the textChanged handler, which would reset the code to 0 at once.
        const QSignalBlocker block(KindCmb);
        KindCmb->setText(m_kinds[row].pkind);
    }
    GKndCmbChange();
    // The picker keeps the panel open so that kinds can be switched quickly.
    if (!pickerUse()) mNamExitClick();
}

void TInBsDtf::mNamExitClick()
{
    // Move mode has to end before the panel goes, because SetKindMoveMode works on the kind list's
    // current row. It also enables the name list again, which could not take the focus below while
    // disabled.
    if (kindMoveMode()) SetKindMoveMode(false);
    KindPnl->hide();
    pNameG->setFocus();
}

void TInBsDtf::pNameGDblClick()
{
    const int row = pNameG->currentRowIndex();
    if (row < 0 || row >= m_names.size()) return;
    // In management there is no place to insert into, so a pick opens the specification editor
    // instead.
    if (!pickerUse()) {
        StanBtnClick();
        return;
    }
    DtApp0->hide();
    StanBtn->hide();
    // While the dialog is open only the form's close buttons act: a name,
    // kind or search chosen meanwhile would pick past the dialog.
    const QList<QWidget *> held{mName, sNameButton, DtEdit0, DtDel0, TpPnl0, pNameG, KindPnl};
    for (QWidget *w : held) w->setEnabled(false);
    openInsertion(m_names[row]);
    for (QWidget *w : held) w->setEnabled(true);
    // The add button returns only if a kind is chosen or the kind panel is open. Otherwise it
    // stays hidden, and F2 in the name list does nothing, until KindCmbButtonClick shows it again.
    DtApp0->setVisible(SelKindCode != 0 || KindPnl->isVisible());
    StanBtn->show();
    pNameG->setFocus();
}

void TInBsDtf::showInsertionDialog(const NameEntry &name)
{
    TInStanf dialog(this);
    dialog.setName(name);
    dialog.placeSource = placeSource;
    dialog.onInserted = onInserted;
    // The dialog covers the area below the search rows. Its height follows this form but never
    // falls under 200: a form 520 high gives 445, one 250 high gives 200.
    dialog.setGeometry(x() + 1, y() + 95, 343, qMax(200, height() - 75));
    // The dialog lives on this stack frame, so the pointer is valid only while it runs. done()
    // uses it to end the dialog when this form is closed first.
    m_insertion = &dialog;
    pricing_forms::RunOwnedDialog(dialog);
    m_insertion = nullptr;
}

void TInBsDtf::loadTrades()
{
    if (!pricing_forms::RunCommand([this] { m_trades = LoadTrades(); })) m_trades.clear();
    QVector<QStringList> rows;
    for (int i = 0; i < m_trades.size(); ++i)
        rows << QStringList{QString::number(i + 1), m_trades[i].pstan, MoneyCell(m_trades[i].lcost, 1), m_trades[i].petc};
    LaborG->setRows(rows, {0, 2});
}

// Inserts the trade at the caller's place and reports its order. The form stays open, so several
// trades can be picked one after another; in management there is no place and a pick does nothing.
void TInBsDtf::LaborGDblClick()
{
    const int row = LaborG->currentRowIndex();
    const auto place = currentPlace();
    if (!place || row < 0 || row >= m_trades.size()) return;
    int order = 0;
    if (InsertLabourRow(*place, m_trades[row], &order) == PickResult::Inserted && onInserted) onInserted(order);
}

void TInBsDtf::loadCandidates()
{
    const auto place = currentPlace();
    // Cleared first, so that a missing place or a failed read both leave an empty list without
    // further checks.
    m_candidates.clear();
    if (place) pricing_forms::RunCommand([&] { m_candidates = RatioCandidates(*place); });
    QVector<QStringList> rows;
    for (const RatioCandidate &c : m_candidates) rows << QStringList{c.shownNumber(), c.name, c.stan, c.unit};
    // The row is read before setRows replaces the contents and put back afterwards, so toggling
    // one mark after another does not lose the user's position.
    const int keep = detaileR->currentRowIndex();
    detaileR->setRows(rows, {0});
    for (int i = 0; i < m_candidates.size(); ++i)
        detaileR->setRowColour(i, m_candidates[i].marked() ? QColor(249, 237, 250) : QColor(Qt::white));
    if (keep >= 0) detaileR->setCurrentRowIndex(keep);
}

void TInBsDtf::detaileRDblClick()
{
    const int row = detaileR->currentRowIndex();
    const auto place = currentPlace();
    if (!place || row < 0 || row >= m_candidates.size()) return;
    // The mark is not kept in m_candidates; it is changed at the target and the list is read
    // again, which also recolours the row.
    ToggleRatioMark(*place, m_candidates[row].odrf);
    loadCandidates();
}

void TInBsDtf::mOk2Click()
{
    const auto place = currentPlace();
    if (!place) return;
    // A rate that cannot be read is passed on as zero, and ApplyRatio decides what to do with it.
    // The NoRate answer brings the user back to the rate field.
    const auto percent = MoneyToCurr(EtRate->text());
    RatioInput input{EtRname->currentText(), EtRstan->currentText(), percent.value_or(Money()),
                     RatioColumn(qMax(0, GrupRte->checkedId()))};
    int order = 0;
    switch (ApplyRatio(*place, input, ratioEditOrder, &order)) {
    case RatioResult::Applied:
        // Must come before accept(), which runs done(); done() would otherwise treat this as a
        // cancelled page and clear the marks.
        m_ratioDone = true;
        if (onInserted) onInserted(order);
        accept();
        return;
    case RatioResult::NoName:
        EtRname->setFocus();
        return;
    case RatioResult::NoRate:
        EtRate->setFocus();
        return;
    default:
        return;
    }
}

void TInBsDtf::mVode2Click()
{
    close();
}

void TInBsDtf::mExit0Click()
{
    // Closing the kind panel first also ends a running move mode, so its mark is withdrawn before
    // the form goes away.
    if (m_page == 0 && KindPnl->isVisible()) mNamExitClick();
    close();
}

void TInBsDtf::done(int result)
{
    // The insertion dialog runs its own event loop inside a call of this form. It is told to end
    // first, so that loop can return once this form closes.
    if (m_insertion) m_insertion->reject();
    SetMainStatus(1, QStringLiteral("Kelmor소프트"));
    // Leaving the ratio page any other way than by applying clears the marks.
    if (m_page >= 2 && !m_ratioDone) {
        // Set before clearing, so a second call of done() does not clear the marks again.
        m_ratioDone = true;
        if (const auto place = currentPlace()) ClearRatioMarks(place->target);
    }
    QDialog::done(result);
}

bool TInBsDtf::eventFilter(QObject *watched, QEvent *event)
{
    // The kind field is filled by choosing a kind; from the keyboard it takes
    // only Backspace (to clear it) and Enter.
    if (watched == KindCmb && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Returning true swallows the key, so Tab and the arrow keys are stopped here along with
        // the letters.
        return key != Qt::Key_Backspace && key != Qt::Key_Return && key != Qt::Key_Enter;
    }
    // Composed text such as Hangul arrives as input method events without ordinary key presses, so
    // the key check above would not stop it.
    if (watched == KindCmb && event->type() == QEvent::InputMethod) return true;
    return QDialog::eventFilter(watched, event);
}

void TInBsDtf::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
}

// ---- upkeep of the base data ---------------------------------------------------

QRect TInBsDtf::entryOwner() const { return geometry(); }

// Returns true when the key is used up. The sending grid only separates trades from the rest: the
// add, edit and delete handlers of page 0 choose between kind and name by whether the kind panel
// is visible. F3 or Delete in the name list therefore acts on the current kind while the panel is
// open.
bool TInBsDtf::gridKeys(QKeyEvent *e, int grid)
{
    if (e->modifiers() & Qt::AltModifier) return ToolLaunchKey(e);
    switch (e->key()) {
    case Qt::Key_F2:
        if (grid == 2) DtApp1Click();
        else if (grid == 1 || DtApp0->isVisible()) DtApp0Click();
        return true;
    case Qt::Key_F3:
        if (grid == 2) DtEdit1Click();
        else DtEdit0Click();
        return true;
    case Qt::Key_Delete:
        if (grid == 2) DtDel1Click();
        else DtDel0Click();
        return true;
    case Qt::Key_F9:
        if (grid == 1) SetKindMoveMode(!kindMoveMode());
        return grid == 1;
    default:
        return false;
    }
}

// A negative row means that nothing was selected before, and the selection is then left as the
// reload made it.
void TInBsDtf::reloadKindsAt(int row)
{
    loadKinds();
    if (row >= 0) pKindG->setCurrentRowIndex(row);
}

void TInBsDtf::reloadNamesAt(int row)
{
    GKndCmbChange();
    if (row >= 0) pNameG->setCurrentRowIndex(row);
}

void TInBsDtf::reloadNamesOn(int kind, int code)
{
    {
        // The search text and category are dropped because they could filter out the name just
        // written. Blocking the combo's signal avoids an extra query before the one below. The
        // kind filter stays, so a name outside it is not found and no row is selected.
        const QSignalBlocker a(mName), b(GKndCmb);
        mName->clear();
        GKndCmb->setCurrentIndex(0);
    }
    GKndCmbChange();
    for (int i = 0; i < m_names.size(); ++i)
        if (m_names[i].pcode1 == kind && m_names[i].pcode2 == code) pNameG->setCurrentRowIndex(i);
}

void TInBsDtf::reloadTradesOn(int code)
{
    loadTrades();
    for (int i = 0; i < m_trades.size(); ++i)
        if (m_trades[i].pcode3 == code) LaborG->setCurrentRowIndex(i);
}

void TInBsDtf::fillKindCombo(QComboBox *combo, const QString &current)
{
    // While a kind filter is active the entry belongs to that kind: the combo offers it alone and
    // is locked. Without a filter every kind is offered.
    combo->setEnabled(SelKindCode == 0);
    if (SelKindCode != 0) {
        combo->addItem(KindCmb->text());
        combo->setCurrentIndex(0);
        return;
    }
    QVector<KindEntry> all;
    pricing_forms::RunCommand([&all] { all = LoadKinds(); });
    for (const KindEntry &k : all) combo->addItem(k.pkind);
    // A null string means no kind is preselected, and a name that is not in the list also gives
    // -1. An add passes a null string, so the user has to choose.
    combo->setCurrentIndex(current.isNull() ? -1 : combo->findText(current));
}

void TInBsDtf::DtApp0Click()
{
    KindCmb->setProperty("Tag", SelKindCode);
    // Carries the outcome out of the callback: 99 after a successful write, otherwise 0. It is
    // reset here so that an earlier add cannot open the specification editor below.
    pNameG->setProperty("Tag", 0);
    boq::DialogContext ctx;
    ctx.owner = entryOwner();
    if (KindPnl->isVisible()) {
        const int kindRow = pKindG->currentRowIndex(), nameRow = pNameG->currentRowIndex();
        auto *page = new TKindPage;
        BaseEntryTarget t;
        t.written = [this, kindRow, nameRow](EntryResult r, int, int) {
            if (r == EntryResult::Written) {
                // The old count is the new row's index: with five kinds in rows 0 to 4, the added
                // one is row 5. The next line selects the last row by the reloaded count, which
                // also holds if the list changed by more than one kind meanwhile.
                reloadKindsAt(int(m_kinds.size())); // the new kind has the last order
                pKindG->setCurrentRowIndex(pKindG->model()->rowCount() - 1);
            } else if (r == EntryResult::Failed) {
                reloadKindsAt(kindRow);
                reloadNamesAt(nameRow);
            }
        };
        page->setTarget(t);
        ShowEntryPage(boq::KindNameSetup(false, ctx), page);
        pKindG->setFocus();
        return;
    }
    auto *page = new TMaterialNamePage;
    fillKindCombo(page->pKndCmb, QString());
    BaseEntryTarget t;
    t.written = [this](EntryResult r, int kind, int code) {
        pNameG->setProperty("Tag", r == EntryResult::Written ? 99 : 0);
        reloadNamesOn(kind, code);
    };
    page->setTarget(t);
    ShowEntryPage(boq::MaterialNameSetup(false, ctx), page);
    pNameG->setFocus();
    // A new name has no specifications to show yet, so their editor opens for the row that
    // reloadNamesOn selected. This waits until the entry page has returned instead of nesting
    // inside its callback.
    if (pNameG->property("Tag").toInt() == 99) StanBtnClick();
}

void TInBsDtf::DtEdit0Click()
{
    boq::DialogContext ctx;
    ctx.owner = entryOwner();
    if (KindPnl->isVisible()) {
        const int kindRow = pKindG->currentRowIndex(), nameRow = pNameG->currentRowIndex();
        if (kindRow < 0 || kindRow >= m_kinds.size()) return;
        // The dialog shows the kind as the server holds it now.
        std::optional<KindEntry> now;
        if (!pricing_forms::RunCommand([&] { now = CurrentKind(m_kinds[kindRow].pcode1); })) return;
        if (!now) {
            UserMessage(MsgKind::Warning, DeletedMeanwhileText());
            reloadKindsAt(kindRow);
            reloadNamesAt(nameRow);
            return;
        }
        const KindEntry kind = *now;
        auto *page = new TKindPage;
        page->KindEdit->setText(kind.pkind);
        page->rememberShown();
        BaseEntryTarget t;
        t.dlgTag = 2;
        t.code = kind.pcode1;
        t.written = [this, kindRow, nameRow](EntryResult, int, int) {
            reloadKindsAt(kindRow);
            reloadNamesAt(nameRow);
        };
        page->setTarget(t);
        ShowEntryPage(boq::KindNameSetup(true, ctx), page);
        // The renamed kind may be the active filter, whose text is shown in KindCmb. m_kinds was
        // reloaded by the written callback, so the new text is taken from there, with signals
        // blocked because the filter itself does not change.
        if (kind.pcode1 == SelKindCode) {
            for (const KindEntry &k : m_kinds)
                if (k.pcode1 == kind.pcode1) {
                    const QSignalBlocker block(KindCmb);
                    KindCmb->setText(k.pkind);
                }
        }
        pKindG->setFocus();
        return;
    }
    const int row = pNameG->currentRowIndex();
    if (row < 0 || row >= m_names.size()) return;
    // The dialog shows the name as the server holds it now.
    std::optional<NameEntry> now;
    if (!pricing_forms::RunCommand([&] { now = CurrentName(m_names[row].pcode1, m_names[row].pcode2); })) return;
    if (!now) {
        UserMessage(MsgKind::Warning, DeletedMeanwhileText());
        reloadNamesAt(row);
        return;
    }
    const NameEntry name = *now;
    auto *page = new TMaterialNamePage;
    page->NameEdit->setText(RTrimStr(name.pname));
    page->IndxEdit->setText(RTrimStr(name.pindx));
    // A category without a button of its own gives null here, and the page's own preset then
    // stands.
    if (auto *b = page->GbnRadio->button(name.ctg)) b->setChecked(true);
    QString kindName;
    pricing_forms::RunCommand([&] {
        for (const KindEntry &k : LoadKinds())
            if (k.pcode1 == name.pcode1) kindName = k.pkind;
    });
    fillKindCombo(page->pKndCmb, kindName);
    page->rememberShown();
    BaseEntryTarget t;
    t.dlgTag = 2;
    t.kind = name.pcode1;
    t.name = name.pcode2;
    t.written = [this](EntryResult, int kind, int code) { reloadNamesOn(kind, code); };
    page->setTarget(t);
    ShowEntryPage(boq::MaterialNameSetup(true, ctx), page);
    pNameG->setFocus();
}

void TInBsDtf::DtDel0Click()
{
    const int kindRow = pKindG->currentRowIndex(), nameRow = pNameG->currentRowIndex();
    if (KindPnl->isVisible()) {
        if (kindRow < 0 || kindRow >= m_kinds.size()) return;
        const int code = m_kinds[kindRow].pcode1;
        const bool inUse = SelKindCode != 0 ? code == SelKindCode
                                            : nameRow >= 0 && nameRow < m_names.size() && m_names[nameRow].pcode1 == code;
        const BaseEditResult r = ConfirmAndDeleteKind(code);
        // These three results leave the lists as they are. Any other result, including an
        // unsuccessful one, reloads them to show what the database holds now.
        if (r == BaseEditResult::Declined || r == BaseEditResult::NoTransaction || r == BaseEditResult::ServerLost) return;
        reloadKindsAt(kindRow);
        if (inUse) KindCmb->clear(); // resets the kind filter and reloads the names
        else reloadNamesAt(nameRow);
        pKindG->setFocus();
        return;
    }
    if (nameRow < 0 || nameRow >= m_names.size()) return;
    const BaseEditResult r = ConfirmAndDeleteName(m_names[nameRow].pcode1, m_names[nameRow].pcode2);
    if (r == BaseEditResult::Declined || r == BaseEditResult::NoTransaction || r == BaseEditResult::ServerLost) return;
    reloadNamesAt(nameRow);
    pNameG->setFocus();
}

void TInBsDtf::DtApp1Click()
{
    boq::DialogContext ctx;
    ctx.owner = entryOwner();
    auto *page = new TLabourTradePage;
    page->EdtCost->setText(QStringLiteral("0"));
    BaseEntryTarget t;
    t.written = [this](EntryResult, int, int code) { reloadTradesOn(code); };
    page->setTarget(t);
    ShowEntryPage(boq::LabourTradeSetup(false, ctx), page);
    LaborG->setFocus();
}

void TInBsDtf::DtEdit1Click()
{
    const int row = LaborG->currentRowIndex();
    if (row < 0 || row >= m_trades.size()) return;
    // The dialog shows the trade as the server holds it now, and so does
    // the list when another user changed it since it was read.
    const int code = m_trades[row].pcode3;
    std::optional<TradeEntry> now;
    if (!pricing_forms::RunCommand([&] { now = CurrentTrade(code); })) return;
    if (!now) {
        UserMessage(MsgKind::Warning, DeletedMeanwhileText());
        loadTrades();
        LaborG->setCurrentRowIndex(qMin(row, LaborG->model()->rowCount() - 1));
        return;
    }
    const TradeEntry trade = *now;
    // This refers into m_trades, which reloadTradesOn replaces. Nothing after the comparison may
    // use it; the page is filled from the copy in trade.
    const TradeEntry &listed = m_trades[row];
    if (trade.pstan != listed.pstan || trade.petc != listed.petc || trade.lcost != listed.lcost) reloadTradesOn(code);
    boq::DialogContext ctx;
    ctx.owner = entryOwner();
    auto *page = new TLabourTradePage;
    page->EdtLName->setText(RTrimStr(trade.pstan));
    // Four decimals here against one in the list, so that opening and saving a trade does not cut
    // its price down to the list's rounding.
    page->EdtCost->setText(MoneyCell(trade.lcost, 4));
    page->EdtLEtc->setText(RTrimStr(trade.petc));
    page->rememberShown();
    BaseEntryTarget t;
    t.dlgTag = 2;
    t.code = trade.pcode3;
    t.written = [this](EntryResult, int, int code) { reloadTradesOn(code); };
    page->setTarget(t);
    ShowEntryPage(boq::LabourTradeSetup(true, ctx), page);
    LaborG->setFocus();
}

void TInBsDtf::DtDel1Click()
{
    const int row = LaborG->currentRowIndex();
    if (row < 0 || row >= m_trades.size()) return;
    const BaseEditResult r = ConfirmAndDeleteTrade(m_trades[row].pcode3);
    if (r == BaseEditResult::Declined || r == BaseEditResult::NoTransaction || r == BaseEditResult::ServerLost) return;
    loadTrades();
    // Keeps the cursor near the deleted row: of ten trades, deleting row 9 leaves nine, and min(9,
    // 8) selects the new last row. An emptied list gives -1.
    LaborG->setCurrentRowIndex(qMin(row, LaborG->model()->rowCount() - 1));
    LaborG->setFocus();
}

void TInBsDtf::SetKindMoveMode(bool on)
{
    const int kindRow = pKindG->currentRowIndex(), nameRow = pNameG->currentRowIndex();
    if (kindRow < 0 || kindRow >= m_kinds.size()) return;
    // Remembered only on entering, because the cursor moves on while a destination is sought.
    // Leaving the mode or dropping the kind then still refers to the kind that was marked.
    if (on) DlgTag = m_kinds[kindRow].pcode1;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const BaseEditResult r = SetKindMoveMark(on, DlgTag);
    QApplication::restoreOverrideCursor();
    if (r == BaseEditResult::Done) {
        // Only the kind list stays usable during a move, since a new filter, search or edit would
        // get in its way. If the mark could not be set or removed, the controls and caption keep
        // their former state.
        for (QWidget *w : {static_cast<QWidget *>(pNameG), mColBar00, TpPnl0}) w->setEnabled(!on);
        mKindLabel->setProperty("Tag", on ? 1 : 0);
        mKindLabel->setText(on ? QStringLiteral("자료이동모드") : QStringLiteral("자 료 분 류 명"));
    }
    reloadKindsAt(kindRow);
    reloadNamesAt(nameRow);
    pKindG->setFocus();
}

void TInBsDtf::MoveKind()
{
    const int kindRow = pKindG->currentRowIndex(), nameRow = pNameG->currentRowIndex();
    if (kindRow < 0 || kindRow >= m_kinds.size()) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The qualified name reaches the library function, which the member of the same name hides. It
    // gets the code of the marked kind and the order value of the picked row. Unless the result is
    // Done, the controls stay locked and another destination can be picked.
    const BaseEditResult r = pricing::MoveKind(DlgTag, m_kinds[kindRow].odrf);
    QApplication::restoreOverrideCursor();
    if (r == BaseEditResult::Done) {
        for (QWidget *w : {static_cast<QWidget *>(pNameG), mColBar00, TpPnl0}) w->setEnabled(true);
        mKindLabel->setProperty("Tag", 0);
        mKindLabel->setText(QStringLiteral("자 료 분 류 명"));
    }
    reloadKindsAt(kindRow);
    reloadNamesAt(nameRow);
    pKindG->setFocus();
}

void TInBsDtf::StanBtnClick()
{
    const int row = pNameG->currentRowIndex();
    if (row < 0 || row >= m_names.size()) return;
    // A copy, because restoreLists reloads m_names while the editor is still open.
    const NameEntry name = m_names[row];
    const int kindRow = KindPnl->isVisible() ? pKindG->currentRowIndex() : -1;
    TStanUntf editor(this);
    editor.setName(name);
    const QWidget *main = parentWidget() ? parentWidget()->window() : nullptr;
    const int mainWidth = main ? main->width() : (screen() ? screen()->geometry().width() : 1024);
    // On the left half of the main window the editor starts one pixel right of this form. On the
    // right half it moves 263 left, which is its width of 610 less the manager's 347, so the right
    // edges meet. With a main window 1000 wide, x 100 gives 101, and x 700 gives 437 with the edge
    // at 1047.
    editor.setGeometry(x() < mainWidth / 2 ? x() + 1 : x() - 263, y() + 95, 610, qMax(200, height() - 75));
    editor.managerOnRight = screen() && x() > screen()->geometry().width() / 2;
    editor.restoreLists = [this, kindRow, row] {
        if (kindRow >= 0) reloadKindsAt(kindRow);
        reloadNamesAt(row);
    };
    RunDialog(editor);
    pNameG->setFocus();
}

// Runs the form for upkeep: placeSource is left unset, so picks edit the base data instead of
// inserting. Blocks until the dialog is closed; without a main window a 1024 by 768 area stands in
// for its position.
void OpenBaseDataManager(QWidget *mainWindow, int page)
{
    TInBsDtf form(mainWindow);
    const QRect m = mainWindow ? mainWindow->geometry() : QRect(0, 0, 1024, 768);
    if (page == 0) {
        form.setGeometry(m.left() + 7, m.top() + CaptionAdjust + 68, 347, m.height() - 78);
        form.TopTitle->setText(QStringLiteral("     기초자료를 관리합니다"));
        form.pKindG->setToolTip(QStringLiteral("추가 F2 /수정 F3 /삭제 Delete"));
        form.pNameG->setToolTip(QStringLiteral("추가 F2 /수정 F3 /삭제 Delete"));
        form.mColBar00->show();
    } else {
        form.setGeometry(m.left() + 7, m.top() - CaptionAdjust + 70, 340, m.height() - CaptionAdjust - 75);
        form.TopTitle->setText(QStringLiteral("     직종명을 관리합니다"));
        form.MsgPanel0->setText(QStringLiteral("직종명관리"));
        form.MsgPanel1->setText(QStringLiteral(" 직종명 및 단가관리"));
    }
    // The offsets above assume a lower button bar than the main window's;
    // the manager starts below the bar so the buttons' captions stay readable.
    if (const QWidget *bar = mainWindow ? mainWindow->findChild<QWidget *>(QStringLiteral("mColBar")) : nullptr;
        bar && !bar->isHidden()) {
        const int below = bar->mapToGlobal(QPoint(0, bar->height())).y() + 2;
        if (QRect g = form.geometry(); g.top() < below) {
            // setTop moves the upper edge alone and keeps the bottom, so the form becomes shorter:
            // a top of 100 moved to 130 costs 30 pixels of height.
            g.setTop(below);
            form.setGeometry(g);
        }
    }
    form.setPage(page);
    pricing_forms::RunDialog(form);
}

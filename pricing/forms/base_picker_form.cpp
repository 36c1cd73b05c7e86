#include "base_picker_form.h"

#include "base_database.h"
#include "config_file.h"
#include "ini_access.h"
#include "insertion_form.h"
#include "money_text.h"
#include "program_values.h"
#include "text_helpers.h"
#include "sheet_dialogs.h"
#include "user_message.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace pricing;
using namespace pricing_forms;

TInBsDtf *InBsDtf = nullptr;

namespace {

QString fail(const db::Error &e)
{
    qWarning("pricing: %s", qPrintable(e.message()));
    return e.message();
}

} // namespace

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
    auto *search = new QHBoxLayout;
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
    v->addLayout(search);
    auto *kind = new QHBoxLayout;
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
    v->addLayout(kind);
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
    connect(GKndCmb, &QComboBox::currentIndexChanged, this, [this] { if (m_prepared) GKndCmbChange(); });
    connect(KindCmbButton, &QToolButton::clicked, this, &TInBsDtf::KindCmbButtonClick);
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
    for (QPushButton *b : {DtApp1, DtEdit1, DtDel1, sClose1}) buttons->addWidget(b);
    v->addLayout(buttons);
    LaborG = new PickGrid({QStringLiteral("No"), QStringLiteral("직   종   명"), QStringLiteral("단   가"),
                           QStringLiteral("비    고")});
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
        combo->setCurrentIndex(-1);
        row->addWidget(combo, 1);
        v->addLayout(row);
        return combo;
    };
    EtRname = pickField(QStringLiteral("명칭:"), RatioNameChoices());
    EtRstan = pickField(QStringLiteral("규격:"), RatioBasisChoices());
    auto *rateRow = new QHBoxLayout;
    rateRow->addWidget(new QLabel(QStringLiteral(" 비율:")));
    EtRate = new QLineEdit(QStringLiteral("0.0"));
    EtRate->setAlignment(Qt::AlignRight);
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
    v->addWidget(detaileR, 1);
    nPage->addWidget(page);
    connect(mOk2, &QPushButton::clicked, this, &TInBsDtf::mOk2Click);
    connect(mVode2, &QPushButton::clicked, this, &TInBsDtf::mVode2Click);
    detaileR->pick = [this] { detaileRDblClick(); };
    // Enter moves from field to field, then into the list.
    connect(EtRname->lineEdit(), &QLineEdit::returnPressed, this, [this] { EtRstan->setFocus(); });
    connect(EtRstan->lineEdit(), &QLineEdit::returnPressed, this, [this] { EtRate->setFocus(); });
    connect(EtRate, &QLineEdit::returnPressed, this, [this] { detaileR->setFocus(); });
}

void TInBsDtf::setPage(int page)
{
    m_page = page;
    nPage->setCurrentIndex(page >= 2 ? 2 : page);
}

void TInBsDtf::setRatioFields(const QString &name, const QString &basis, Money percent, RatioColumn column)
{
    EtRname->setEditText(name);
    EtRstan->setEditText(basis);
    EtRate->setText(MoneyCell(percent, 1).contains(u'.') ? MoneyCell(percent, 1) : MoneyCell(percent) + QStringLiteral(".0"));
    GrupRte->button(int(column))->setChecked(true);
}

bool TInBsDtf::pickerUse() const { return bool(placeSource); }

std::optional<ListPlace> TInBsDtf::currentPlace() const
{
    return placeSource ? placeSource() : std::nullopt;
}

void TInBsDtf::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!m_prepared) prepare();
}

void TInBsDtf::prepare()
{
    m_prepared = true;
    if (m_page <= 1) {
        if (!OpenBaseDb(BaseDbPath)) return; // reported by OpenBaseDb; the lists stay empty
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

void TInBsDtf::GKndCmbChange()
{
    try {
        m_names = LoadNames(mName->text(), SelKindCode, GKndCmb->currentIndex());
    } catch (const db::Error &e) {
        fail(e);
        m_names.clear();
    }
    QVector<QStringList> rows;
    for (int i = 0; i < m_names.size(); ++i)
        rows << QStringList{QString::number(i + 1), m_names[i].pname, m_names[i].categoryText()};
    pNameG->setRows(rows, {0});
    for (int i = 0; i < m_names.size(); ++i)
        if (m_names[i].tag == u"F") pNameG->setRowColour(i, QColor(255, 243, 240));
}

void TInBsDtf::loadKinds()
{
    try {
        m_kinds = LoadKinds();
    } catch (const db::Error &e) {
        fail(e);
        m_kinds.clear();
    }
    QVector<QStringList> rows;
    for (const KindEntry &k : m_kinds) rows << QStringList{k.shown()};
    pKindG->setRows(rows);
    for (int i = 0; i < m_kinds.size(); ++i)
        if (m_kinds[i].mve == u"T") pKindG->setRowColour(i, QColor(255, 225, 233));
}

void TInBsDtf::KindCmbButtonClick()
{
    DtApp0->show();
    KindPnl->show();
    loadKinds();
    pKindG->setFocus();
}

void TInBsDtf::pKindGDblClick()
{
    const int row = pKindG->currentRowIndex();
    if (row < 0 || row >= m_kinds.size()) return;
    SelKindCode = m_kinds[row].pcode1;
    {
        const QSignalBlocker block(KindCmb);
        KindCmb->setText(m_kinds[row].pkind);
    }
    GKndCmbChange();
    // The picker keeps the panel open so that kinds can be switched quickly.
    if (!pickerUse()) mNamExitClick();
}

void TInBsDtf::mNamExitClick()
{
    KindPnl->hide();
    pNameG->setFocus();
}

void TInBsDtf::pNameGDblClick()
{
    const int row = pNameG->currentRowIndex();
    if (row < 0 || row >= m_names.size()) return;
    if (!pickerUse()) return; // the manager opens the specification editor here
    DtApp0->hide();
    StanBtn->hide();
    openInsertion(m_names[row]);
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
    dialog.setGeometry(x() + 1, y() + 95, 343, qMax(200, height() - 75));
    pricing_forms::RunDialog(dialog);
}

void TInBsDtf::loadTrades()
{
    try {
        m_trades = LoadTrades();
    } catch (const db::Error &e) {
        fail(e);
        m_trades.clear();
    }
    QVector<QStringList> rows;
    for (int i = 0; i < m_trades.size(); ++i)
        rows << QStringList{QString::number(i + 1), m_trades[i].pstan, MoneyCell(m_trades[i].lcost, 1), m_trades[i].petc};
    LaborG->setRows(rows, {0, 2});
}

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
    m_candidates.clear();
    if (place) {
        try {
            m_candidates = RatioCandidates(*place);
        } catch (const db::Error &e) {
            fail(e);
        }
    }
    QVector<QStringList> rows;
    for (const RatioCandidate &c : m_candidates) rows << QStringList{c.shownNumber(), c.name, c.stan, c.unit};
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
    ToggleRatioMark(*place, m_candidates[row].odrf);
    loadCandidates();
}

void TInBsDtf::mOk2Click()
{
    const auto place = currentPlace();
    if (!place) return;
    const auto percent = MoneyToCurr(EtRate->text());
    RatioInput input{EtRname->currentText(), EtRstan->currentText(), percent.value_or(Money()),
                     RatioColumn(qMax(0, GrupRte->checkedId()))};
    int order = 0;
    switch (ApplyRatio(*place, input, ratioEditOrder, &order)) {
    case RatioResult::Applied:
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
    if (m_page == 0 && KindPnl->isVisible()) mNamExitClick();
    close();
}

void TInBsDtf::done(int result)
{
    // Leaving the ratio page any other way than by applying clears the marks.
    if (m_page >= 2 && !m_ratioDone) {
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
        return key != Qt::Key_Backspace && key != Qt::Key_Return && key != Qt::Key_Enter;
    }
    if (watched == KindCmb && event->type() == QEvent::InputMethod) return true;
    return QDialog::eventFilter(watched, event);
}

void TInBsDtf::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
}

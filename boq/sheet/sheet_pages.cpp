/*
 * Builds the premium-rate page and the bulk adjustment page of the line-entry dialog and starts
 * their work. Each page holds a target prepared by its owner; on confirmation it copies the
 * target, adds the rate typed by the user and hands the request to ApplyPremiumRate or BulkAdjust.
 * Both read the rate through CurrencyEditValue and ask to be closed with closeRequested instead of
 * closing themselves.
 */
#include "sheet_pages.h"

#include "base_database.h"
#include "base_db_locator.h"
#include "command_edge.h"
#include "program_values.h"
#include "rollup.h"
#include "shadow_label.h"
#include "user_message.h"
#include "wait_window.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

// Strips grouping commas and spaces before parsing, so "1,234.5" is read as 1234.5. An empty text
// or a lone minus sign counts as zero; callers treat nullopt as text that is not a number.
std::optional<Money> CurrencyEditValue(const QString &text)
{
    QString plain = text;
    plain.remove(u',').remove(u' ');
    if (plain.isEmpty() || plain == u"-") return Money();
    return Money::parse(plain);
}

namespace {

QLineEdit *currencyEdit(QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    edit->setAlignment(Qt::AlignRight);
    // The pattern also accepts an empty text and a lone "-", so Enter still raises returnPressed
    // for them. It does not check the grouping: "1,,2" passes and is read as 12.
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?[0-9,]*\\.?[0-9]*")), edit));
    return edit;
}

} // namespace

// ---------------------------------------------------------------- page 1

TPremiumPage::TPremiumPage(QWidget *parent) : QWidget(parent)
{
    SdLabel2 = new TSdLabel(QStringLiteral("할증율을 입력하세요."), this);
    Label16 = new QLabel(QStringLiteral("할증율               %"), this);
    RatEdt = currencyEdit(this);
    mOk1 = new QPushButton(QStringLiteral("적용"), this);
    mVode1 = new QPushButton(QStringLiteral("취소"), this);

    auto *rate = new QHBoxLayout;
    rate->addWidget(Label16);
    rate->addWidget(RatEdt);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(mOk1);
    buttons->addWidget(mVode1);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(SdLabel2);
    layout->addLayout(rate);
    layout->addLayout(buttons);

    connect(mOk1, &QPushButton::clicked, this, Command(this, &TPremiumPage::mOk1Click));
    connect(mVode1, &QPushButton::clicked, this, &TPremiumPage::closeRequested);
    connect(RatEdt, &QLineEdit::returnPressed, this, Command(this, &TPremiumPage::mOk1Click));
}

void TPremiumPage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Each show event puts the rate back to 0, so a rate from an earlier use is not applied by
    // mistake.
    RatEdt->setText(QStringLiteral("0"));
    // Needed only when no database was set on the page; mOk1Click then falls back on the shared
    // base connection.
    if (!m_base) OpenBaseDb(BaseDbPath);
}

void TPremiumPage::mOk1Click()
{
    const std::optional<Money> rate = CurrencyEditValue(RatEdt->text());
    if (!rate) {
        UserMessage(MsgKind::Warning, QStringLiteral("할증율을 숫자로 입력하세요."));
        return;
    }
    db::Database *base = m_base;
    if (!base && BaseConnection::shared() && BaseConnection::shared()->iDatabase().connected())
        base = &BaseConnection::shared()->iDatabase();
    if (!base) {
        UserMessage(MsgKind::Warning, QStringLiteral("기초자료 데이터베이스가 연결되어 있지 않습니다."));
        return;
    }
    // Works on a copy, so m_target stays unchanged for another try after a refused rate.
    sheet::PremiumRequest request = m_target;
    request.rate = *rate;
    ShowWaitBar(QColor(0, 0, 128), QStringLiteral("적용 품셈자료를 계산중입니다. 잠시만..."));
    const sheet::PremiumOutcome outcome = sheet::ApplyPremiumRate(*base, request);
    // ApplyPremiumRate reports its failures as an outcome, so the wait bar is taken down before
    // the result is looked at, whichever it is.
    HideWait();
    // A refused rate can be corrected; a failure leaves the list as it was.
    if (outcome == sheet::PremiumOutcome::RateTooLow) {
        RatEdt->setFocus();
        return;
    }
    // Reached after success and also after a database failure, which the user has already been
    // told about.
    Q_EMIT closeRequested();
}

// ---------------------------------------------------------------- page 2

TBulkPage::TBulkPage(QWidget *parent) : QWidget(parent)
{
    BulGrup = new QGroupBox(QStringLiteral("조정내용"), this);
    BulGrupItems = new QButtonGroup(this);
    auto *items = new QVBoxLayout(BulGrup);
    const QString captions[] = {QStringLiteral("자재비"), QStringLiteral("노무비"), QStringLiteral("경   비"),
                                QStringLiteral("수   량")};
    for (int i = 0; i < 4; ++i) {
        auto *b = new QRadioButton(captions[i], BulGrup);
        // The button id is the AdjustColumn value that mOk2Click casts back, so the captions must
        // stay in the order of that enum: 0 material, 1 labour, 2 expense, 3 quantity.
        BulGrupItems->addButton(b, i);
        items->addWidget(b);
    }
    BulGrupItems->button(0)->setChecked(true);
    EdtBiul = currencyEdit(this);
    Label1 = new QLabel(QStringLiteral("%"), this);
    Label1->setStyleSheet(QStringLiteral("color: blue; font-weight: bold;"));
    mOk2 = new QPushButton(QStringLiteral("확인"), this);

    auto *rate = new QHBoxLayout;
    rate->addWidget(EdtBiul);
    rate->addWidget(Label1);
    rate->addWidget(mOk2);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(BulGrup);
    layout->addLayout(rate);

    connect(mOk2, &QPushButton::clicked, this, Command(this, &TBulkPage::mOk2Click));
    connect(EdtBiul, &QLineEdit::returnPressed, this, Command(this, &TBulkPage::mOk2Click));
}

// The list, breakdown and marked rows of the target are used as given; scope, rate, column and
// recalculation are overwritten on confirmation. An empty scope makes the page close without
// adjusting anything.
void TBulkPage::setTarget(std::optional<sheet::AdjustScope> scope, const sheet::BulkRequest &target)
{
    m_scope = scope;
    m_target = target;
}

void TBulkPage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    EdtBiul->setFocus();
    // Puts the cursor after the last character without selecting; unlike the premium page, the
    // rate typed before is kept.
    EdtBiul->end(false);
}

void TBulkPage::mOk2Click()
{
    const std::optional<Money> rate = CurrencyEditValue(EdtBiul->text());
    if (!rate) {
        UserMessage(MsgKind::Warning, QStringLiteral("조정 비율을 숫자로 입력하세요."));
        return;
    }
    if (rate->isZero()) {
        Q_EMIT closeRequested();
        return;
    }
    if (!m_scope) {
        Q_EMIT closeRequested();
        return;
    }
    sheet::BulkRequest request = m_target;
    request.scope = *m_scope;
    request.rate = *rate;
    // checkedId() is -1 when no button is checked; max turns that into 0, the material column.
    request.column = sheet::AdjustColumn(std::max(0, BulGrupItems->checkedId()));
    // Without a routine set on the page, the shared roll-up is used; BulkRequest's own default
    // would re-price nothing.
    request.recalcBreakdowns = m_recalc ? m_recalc : [] { return RecalcBreakdowns(0, 0); };
    const bool document =
        request.scope == sheet::AdjustScope::Document || request.scope == sheet::AdjustScope::ChangeDocument;
    // Only the two whole-document scopes report progress, so the gauge is shown, fed and hidden
    // for them alone.
    if (document) {
        ShowWaitGauge(30, QColor(0x00, 0x6B, 0x9F), Qt::white,
                      request.scope == sheet::AdjustScope::Document
                          ? QStringLiteral("자료를 준비중입니다. 잠시만...")
                          : QStringLiteral("자료를 중비중입니다. 잠시만..."));
        request.progress = [](int percent) { SetWaitProgress(percent); };
    }
    // The outcome is not needed here: BulkAdjust rolls back and tells the user itself, and the
    // page closes in each case.
    sheet::BulkAdjust(request);
    if (document) HideWait();
    Q_EMIT closeRequested();
}

/*
 * Provides the entry page for one change line and the bar that shows a list's totals. The page
 * keeps no entry of its own: setEntry spreads one over the fields, and current() reads it back
 * from their text each time. Typing a price updates that side's total, and the total's own change
 * signal then refreshes the difference. An event filter on the fields handles Enter and Escape,
 * and the page reports the outcome through its confirmed and cancelled signals, leaving storage to
 * whoever listens.
 */
#include "change_widgets.h"

#include "bitmap_check_box.h"
#include "byte_limit.h"
#include "column_fit.h"
#include "money_text.h"
#include "number_field.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace boq {

namespace {

// Commas are dropped and the C locale is used, so "1,234.5" reads as 1234.5 whatever the system
// settings. Empty or half-typed text such as "-" counts as 0, which lets the totals follow every
// keystroke.
double NumberOf(const QLineEdit *e)
{
    QString t = e->text().trimmed();
    t.remove(u',');
    bool ok = false;
    const double v = QLocale::c().toDouble(t, &ok);
    return ok ? v : 0;
}

QString NumberText(double v) { return NumberFieldText(v); }

// The Tag property is the field's place in the Enter order; eventFilter reads it back.
QLineEdit *Field(QWidget *parent, const char *name, int tag)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setProperty("Tag", tag);
    return e;
}

} // namespace

// A value at the limit is shown as a text, since digits would pass for a real amount. Others are
// written in whole units with grouping commas, as in 1,234,567.
QString ChangeAmountText(Money value)
{
    if (value.atLimit()) return BeyondRangeText();
    return QLocale(QLocale::English).toString(qlonglong(value.units()));
}

ChangeLinePage::ChangeLinePage(QWidget *parent) : QWidget(parent)
{
    auto *top = new QVBoxLayout(this);
    auto *kinds = new QHBoxLayout;
    cGbun = new QButtonGroup(this);
    const char *captions[] = {"공종명등록", "기타비율산", "비집계항목"};
    // The button ids 0 to 2 are cast to and from LineKind by current() and setEntry, so the
    // captions must stay in the order of that enum.
    for (int i = 0; i < 3; ++i) {
        auto *r = new QRadioButton(QString::fromUtf8(captions[i]), this);
        cGbun->addButton(r, i);
        kinds->addWidget(r);
    }
    cGbun->button(0)->setChecked(true);
    gJcPnl = new QGroupBox(QStringLiteral("    하위공종"), this);
    gJcPnl->setObjectName(QStringLiteral("gJcPnl"));
    auto *sub = new QHBoxLayout(gJcPnl);
    gJcChk = new TBitCheckBox(gJcPnl);
    gJcChk->setObjectName(QStringLiteral("gJcChk"));
    sub->addWidget(gJcChk);
    kinds->addWidget(gJcPnl);
    top->addLayout(kinds);

    auto *grid = new QGridLayout;
    auto label = [&](int row, int col, const char *text) { grid->addWidget(new QLabel(QString::fromUtf8(text), this), row, col); };
    cEditName = Field(this, "cEditName", 1);
    cEditNo = Field(this, "cEditNo", 2);
    cEditCST11 = Field(this, "cEditCST11", 3);
    cEditCST21 = Field(this, "cEditCST21", 4);
    cEditCST31 = Field(this, "cEditCST31", 5);
    cEditCSTOT = Field(this, "cEditCSTOT", 6);
    cEditCST1c = Field(this, "cEditCST1c", 7);
    cEditCST2c = Field(this, "cEditCST2c", 8);
    cEditCST3c = Field(this, "cEditCST3c", 9);
    cEditCSTOc = Field(this, "cEditCSTOc", 10);
    cEditEtc = Field(this, "cEditEtc", 11);
    // Shares tag 11 with the remark, so Enter confirms the line from either field, while
    // fieldOfTag(11) leads to the remark.
    cEditBigo = Field(this, "cEditBigo", 11);
    cEditBigo->setReadOnly(true);
    // The limits count bytes, so Korean text reaches them with fewer characters than Latin text
    // does.
    LimitEditBytes(cEditName, kLineNameMaxBytes);
    LimitEditBytes(cEditEtc, kLineRemarkMaxBytes);
    for (QLineEdit *e : {cEditCST1c, cEditCST2c, cEditCST3c, cEditCSTOc}) e->setStyleSheet(QStringLiteral("color: blue"));
    cEditBigo->setStyleSheet(QStringLiteral("color: maroon"));
    label(0, 0, "명     칭");
    grid->addWidget(cEditName, 0, 1, 1, 3);
    label(1, 0, "수     량");
    grid->addWidget(cEditNo, 1, 1);
    const char *kindsText[] = {"재 료 비", "노 무 비", "경     비"};
    QLineEdit *beforeFields[] = {cEditCST11, cEditCST21, cEditCST31};
    QLineEdit *afterFields[] = {cEditCST1c, cEditCST2c, cEditCST3c};
    // The before side fills the left pair of grid columns and the after side the right pair, so
    // the same price stands on one row for comparison.
    for (int i = 0; i < 3; ++i) {
        label(2 + i, 0, kindsText[i]);
        grid->addWidget(beforeFields[i], 2 + i, 1);
        label(2 + i, 2, kindsText[i]);
        grid->addWidget(afterFields[i], 2 + i, 3);
    }
    label(5, 0, "당 초 계");
    grid->addWidget(cEditCSTOT, 5, 1);
    label(5, 2, "변 경 계");
    grid->addWidget(cEditCSTOc, 5, 3);
    label(6, 0, "비     고");
    grid->addWidget(cEditEtc, 6, 1);
    label(6, 2, "증     감");
    grid->addWidget(cEditBigo, 6, 3);
    top->addLayout(grid);
    auto *buttons = new QHBoxLayout;
    mOk8 = new QPushButton(QStringLiteral("확인"), this);
    mVode8 = new QPushButton(QStringLiteral("취소"), this);
    buttons->addStretch();
    buttons->addWidget(mOk8);
    buttons->addWidget(mVode8);
    top->addLayout(buttons);

    // textChanged also fires on setText. A price handler that rewrites its total therefore sets
    // off cEditCSTOTChange by itself and need not call it.
    for (QLineEdit *e : {cEditCST11, cEditCST21, cEditCST31})
        connect(e, &QLineEdit::textChanged, this, [this] { cEditCST11Change(); });
    for (QLineEdit *e : {cEditCST1c, cEditCST2c, cEditCST3c})
        connect(e, &QLineEdit::textChanged, this, [this] { cEditCST1cChange(); });
    for (QLineEdit *e : {cEditCSTOT, cEditCSTOc})
        connect(e, &QLineEdit::textChanged, this, [this] { cEditCSTOTChange(); });
    for (QLineEdit *e : {cEditNo, cEditCST11, cEditCST21, cEditCST31, cEditCSTOT, cEditCST1c, cEditCST2c, cEditCST3c,
                         cEditCSTOc}) {
        e->setAlignment(Qt::AlignRight);
        // A typed number is shown with its thousands separated once it is left.
        connect(e, &QLineEdit::editingFinished, e, [e] {
            // The parsing is repeated here instead of calling NumberOf because the `ok` flag is
            // needed: unreadable text stays as typed rather than being replaced by 0.
            QString t = e->text().trimmed();
            t.remove(u',');
            bool ok = false;
            const double v = QLocale::c().toDouble(t, &ok);
            if (ok && NumberText(v) != e->text()) e->setText(NumberText(v));
        });
    }
    connect(cGbun, &QButtonGroup::idClicked, this, [this] { cGbunClick(); });
    connect(mOk8, &QPushButton::clicked, this, &ChangeLinePage::confirmed);
    connect(mVode8, &QPushButton::clicked, this, &ChangeLinePage::cancelled);
    // Has to come after all fields are created; one added later would miss the Enter and Escape
    // handling.
    for (QLineEdit *e : findChildren<QLineEdit *>()) e->installEventFilter(this);

    setEntry(NewChangeLineEntry(), 0, true);
}

// The inverse of the tags given in the constructor. An unknown tag gives nullptr, and eventFilter
// then moves nowhere.
QLineEdit *ChangeLinePage::fieldOfTag(int tag) const
{
    switch (tag) {
    case 1: return cEditName;
    case 2: return cEditNo;
    case 3: return cEditCST11;
    case 4: return cEditCST21;
    case 5: return cEditCST31;
    case 6: return cEditCSTOT;
    case 7: return cEditCST1c;
    case 8: return cEditCST2c;
    case 9: return cEditCST3c;
    case 10: return cEditCSTOc;
    case 11: return cEditEtc;
    default: return nullptr;
    }
}

bool ChangeLinePage::eventFilter(QObject *watched, QEvent *event)
{
    auto *field = qobject_cast<QLineEdit *>(watched);
    if (!field || event->type() != QEvent::KeyPress) return QWidget::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    // Returning true consumes the key, so neither the field nor a surrounding dialog acts on it as
    // well.
    if (key->key() == Qt::Key_Escape) {
        Q_EMIT cancelled();
        return true;
    }
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        // A disabled total cannot take the focus, so the state of both is passed for Enter to go
        // past it. The field itself does not see the key; its number is reformatted when the focus
        // leaves it.
        const int next = NextChangeFieldTag(field->property("Tag").toInt(), cEditCSTOT->isEnabled(),
                                            cEditCSTOc->isEnabled());
        if (next == 0)
            Q_EMIT confirmed();
        else if (QLineEdit *to = fieldOfTag(next)) {
            // Selected, so a typed number replaces the field's value rather than joining it.
            to->setFocus();
            to->selectAll();
        }
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// While a before price is set, the total is computed and locked; with all three at 0 it opens for
// typing. Prices of 100, 50 and 0 show a locked 150. Clearing them resets the field to 0 once, as
// it opens, and later calls keep what the user typed there.
void ChangeLinePage::cEditCST11Change()
{
    if (loading_) return;
    const ChangeLineEntry e = current();
    const bool typed = TotalTypedDirectly(e.before);
    if (!typed) cEditCSTOT->setText(NumberText(SplitUnitPriceTotal(e.before)));
    else if (!cEditCSTOT->isEnabled()) cEditCSTOT->setText(QStringLiteral("0"));
    // Must stay after the isEnabled test above, which relies on the old state to notice the moment
    // the field opens.
    cEditCSTOT->setEnabled(typed);
}

// The same switching for the after side. Each side has its own lock, so one total can be typed
// while the other is computed.
void ChangeLinePage::cEditCST1cChange()
{
    if (loading_) return;
    const ChangeLineEntry e = current();
    const bool typed = AfterTotalTypedDirectly(e);
    if (!typed) cEditCSTOc->setText(NumberText(AfterUnitPriceTotal(e)));
    else if (!cEditCSTOc->isEnabled()) cEditCSTOc->setText(QStringLiteral("0"));
    cEditCSTOc->setEnabled(typed);
}

// Recomputed from both sides, whichever total changed. The field is for display: current() does
// not read it.
void ChangeLinePage::cEditCSTOTChange()
{
    if (loading_) return;
    cEditBigo->setText(ChangeAmountText(ChangeLineDifference(current())));
}

void ChangeLinePage::cGbunClick()
{
    // Only a work type has sub-levels.
    const bool workType = cGbun->checkedId() == 0;
    // setEntry enables the three kind buttons together, so the state of the first tells whether
    // the kind may be edited at all.
    gJcPnl->setEnabled(workType && cGbun->button(0)->isEnabled());
    // current() reads the tick even from a disabled box, so one left behind would give a ratio or
    // non-summed line sub-levels.
    if (!workType) gJcChk->setChecked(false);
}

ChangeLineEntry ChangeLinePage::current() const
{
    ChangeLineEntry e;
    // checkedId() is -1 when no button is checked; that case falls back to the first kind, a work
    // type.
    e.before.kind = LineKind(qMax(0, cGbun->checkedId()));
    e.before.hasSubLevels = gJcChk->checked();
    e.before.name = cEditName->text();
    e.before.quantity = NumberOf(cEditNo);
    e.before.material = NumberOf(cEditCST11);
    e.before.labour = NumberOf(cEditCST21);
    e.before.expense = NumberOf(cEditCST31);
    e.before.total = NumberOf(cEditCSTOT);
    e.before.remark = cEditEtc->text();
    e.material = NumberOf(cEditCST1c);
    e.labour = NumberOf(cEditCST2c);
    e.expense = NumberOf(cEditCST3c);
    e.total = NumberOf(cEditCSTOc);
    return e;
}

ChangeLineEntry ChangeLinePage::entry() const
{
    return current();
}

void ChangeLinePage::setEntry(const ChangeLineEntry &e, int level, bool kindEditable)
{
    // Silences the change handlers while the fields are filled one by one. Without it a new price
    // would be added to prices of the previous entry, and a total could be reset midway.
    loading_ = true;
    cGbun->button(int(e.before.kind))->setChecked(true);
    gJcChk->setChecked(e.before.hasSubLevels);
    // At level 2 the box is hidden but keeps its tick, so current() returns the value the entry
    // came with unless the kind is switched away from work type.
    subVisible_ = level < 2;
    gJcChk->setVisible(subVisible_);
    gJcPnl->setTitle(subVisible_ ? QStringLiteral("    하위공종") : QString());
    // Repeats the rule of cGbunClick because setChecked does not emit idClicked.
    gJcPnl->setEnabled(kindEditable && e.before.kind == LineKind::WorkType);
    for (QAbstractButton *b : cGbun->buttons()) b->setEnabled(kindEditable);
    cEditName->setText(e.before.name);
    cEditNo->setText(NumberText(e.before.quantity));
    cEditCST11->setText(NumberText(e.before.material));
    cEditCST21->setText(NumberText(e.before.labour));
    cEditCST31->setText(NumberText(e.before.expense));
    cEditCSTOT->setText(NumberText(BeforeUnitTotal(e)));
    cEditCSTOT->setEnabled(TotalTypedDirectly(e.before));
    cEditCST1c->setText(NumberText(e.material));
    cEditCST2c->setText(NumberText(e.labour));
    cEditCST3c->setText(NumberText(e.expense));
    cEditCSTOc->setText(NumberText(AfterUnitTotal(e)));
    cEditCSTOc->setEnabled(AfterTotalTypedDirectly(e));
    cEditEtc->setText(e.before.remark);
    loading_ = false;
    // The handler returned early for each total set above, so it is run once now. `loading_` must
    // already be false, or the difference of the previous entry would remain.
    cEditCSTOTChange();
}

ChangeTotalsBar::ChangeTotalsBar(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("BtmPnl1"));
    auto *grid = new QGridLayout(this);
    auto field = [this](const char *name) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->setReadOnly(true);
        e->setAlignment(Qt::AlignRight);
        e->setText(QStringLiteral("0"));
        // Totals of up to the money range read whole.
        FitMoneyField(e, kAmountFormat);
        return e;
    };
    cLCST12A = field("cLCST12A");
    cLCST22A = field("cLCST22A");
    cLCST32A = field("cLCST32A");
    cLCSTotA = field("cLCSTotA");
    cLCST12B = field("cLCST12B");
    cLCST22B = field("cLCST22B");
    cLCST32B = field("cLCST32B");
    cLCSTotB = field("cLCSTotB");
    cLCSTBGo = field("cLCSTBGo");
    grid->addWidget(new QLabel(QStringLiteral("변경전금액 "), this), 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("변경후금액 "), this), 1, 0);
    // Both arrays list material, labour, expense and total in the same order, which puts each
    // after amount directly under its before amount.
    QLineEdit *a[] = {cLCST12A, cLCST22A, cLCST32A, cLCSTotA};
    QLineEdit *b[] = {cLCST12B, cLCST22B, cLCST32B, cLCSTotB};
    for (int i = 0; i < 4; ++i) {
        grid->addWidget(a[i], 0, 1 + i);
        grid->addWidget(b[i], 1, 1 + i);
    }
    grid->addWidget(new QLabel(QStringLiteral("증감"), this), 1, 5);
    grid->addWidget(cLCSTBGo, 1, 6);
}

// The difference is taken between the truncated totals so that it agrees with the two figures
// beside it. For 1,000.6 before and 1,200.4 after, the bar shows 1,000, 1,200 and 200; the exact
// 199.8 would not match them.
void ChangeTotalsBar::setTotals(const rollup::ChangeLevelTotals &t)
{
    totals_ = t;
    const std::pair<QLineEdit *, Money> shown[] = {
        {cLCST12A, t.P}, {cLCST22A, t.L}, {cLCST32A, t.S}, {cLCSTotA, t.T}, {cLCST12B, t.PC},
        {cLCST22B, t.LC}, {cLCST32B, t.SC}, {cLCSTotB, t.TC}, {cLCSTBGo, t.TC.truncated() - t.T.truncated()},
    };
    for (const auto &[edit, value] : shown) edit->setText(ChangeAmountText(value));
}

} // namespace boq

/*
 * One dialog serves two jobs, chosen by the page number given at construction: page 0 edits a
 * named row with twelve amounts, page 1 offers three buttons that add a sum row. On page 0 the
 * edits drive each other through textChanged: parts make their line's total, the previous and
 * current totals make the cumulative one, and that one makes the ratio. The opener must set dMf
 * and scope first, then either currentKey with DlgTag 2 to rewrite a row, or InsertMode and
 * currentOrder to add one. An added row's order comes back in addedOrder.
 */
#include "entry_dialog.h"

#include "byte_limit.h"
#include "column_fit.h"
#include "command_edge.h"
#include "ini_access.h"
#include "message_box.h"
#include "module_values.h"
#include "money_text.h"
#include "progress_module.h"
#include "progress_rules.h"
#include "select_on_focus.h"
#include "window_drag.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QToolButton>
#include <QVBoxLayout>

namespace progress {

// Reads an edit as it stands, even half typed: "1,000" gives 1000 and a blank field gives 0. Text
// that does not parse becomes a default Money without any message, so code that stores the value
// has to check the text with TypedMoney beforehand.
Money EditMoney(const QLineEdit *edit)
{
    QString t = edit->text();
    t.remove(u',');
    return Money::parse(t.trimmed().isEmpty() ? QStringLiteral("0") : t).value_or(Money());
}

// Drops any fraction before formatting. The setText here emits textChanged when the text differs,
// so writing a part or a total also starts the recalculation connected to that edit.
void SetEditMoney(QLineEdit *edit, Money value) { edit->setText(MoneyStr(0, value.truncated()).trimmed()); }

namespace {

// The tag is the edit's place in the Enter order, read back by eventFilter.
QLineEdit *AmountEdit(QWidget *parent, int tag)
{
    auto *e = new QLineEdit(parent);
    e->setAlignment(Qt::AlignRight);
    e->setProperty("tag", tag);
    e->setText(QStringLiteral("0"));
    // Enter walks the amounts: a number typed there replaces the "0".
    SelectAllOnFocus(e);
    // Every amount a row can hold is shown whole, never scrolled.
    e->setMinimumWidth(FieldWidthFor(e, WidestMoneyText(kAmountFormat)));
    return e;
}

} // namespace

TInPutf::TInPutf(QWidget *owner, int page) : QDialog(owner), page_(page)
{
    setWindowFlag(Qt::FramelessWindowHint);
    setWindowTitle(QStringLiteral("     >>>  기타내용 금액기성  <<<"));
    auto *outer = new QVBoxLayout(this);
    // The title drags the frameless dialog; the close button stands at its right.
    auto *head = new QHBoxLayout;
    head->setContentsMargins(0, 0, 0, 0);
    TopTitle = new QLabel(windowTitle(), this);
    head->addWidget(DragsWindow(TopTitle), 1);
    mExit0 = new QToolButton(this);
    mExit0->setObjectName(QStringLiteral("mExit0"));
    mExit0->setText(QStringLiteral("×"));
    mExit0->setAutoRaise(true);
    mExit0->setFocusPolicy(Qt::NoFocus);
    head->addWidget(mExit0);
    outer->addLayout(head);
    // Closed as by the window's own close: the sum menu keeps its place.
    connect(mExit0, &QToolButton::clicked, this, &QWidget::close);
    pages_ = new QStackedWidget(this);
    outer->addWidget(pages_);

    // Page 0: the other-content row.
    auto *p0 = new QWidget(pages_);
    auto *g = new QGridLayout(p0);
    g->addWidget(new QLabel(QStringLiteral("명      칭"), p0), 0, 0);
    EmName = new QLineEdit(p0);
    EmName->setObjectName(QStringLiteral("EmName"));
    EmName->installEventFilter(this);
    // The name holds 26 bytes, typed or pasted.
    LimitEditBytes(EmName, 26);
    g->addWidget(EmName, 0, 1, 1, 4);
    // The heading was drawn for a fixed-width font, where its blanks put each
    // word over its column; in the program's fonts each word stands centred
    // over its own column.
    const char *const heading[5] = {"구     분 ＼", "자     재     비", "노     무     비", "경           비", "계"};
    for (int c = 0; c < 5; ++c) {
        auto *word = new QLabel(QString::fromUtf8(heading[c]), p0);
        word->setObjectName(QStringLiteral("heading%1").arg(c));
        if (c > 0) word->setAlignment(Qt::AlignCenter);
        g->addWidget(word, 1, c);
    }
    // The members are still unset here, so the table holds their addresses and the loop below
    // stores each new edit through it. Rows are contract, previous, current and cumulative;
    // columns are the three parts and the total.
    QLineEdit **lines[4][4] = {{&EmCstr1, &EmCstr2, &EmCstr3, &EmCstr},
                               {&EmCstrA1, &EmCstrA2, &EmCstrA3, &EmCstrA},
                               {&EmCstrB1, &EmCstrB2, &EmCstrB3, &EmCstrB},
                               {&EmCstrT1, &EmCstrT2, &EmCstrT3, &EmCstrT}};
    const char *const captions[4] = {"계약금액", "전회금액", "금회금액", " 기성누계"};
    for (int l = 0; l < 4; ++l) {
        g->addWidget(new QLabel(QString::fromUtf8(captions[l]), p0), 2 + l, 0);
        for (int c = 0; c < 4; ++c) {
            QLineEdit *e = AmountEdit(p0, l < 3 ? l * 4 + c + 1 : 13);
            *lines[l][c] = e;
            g->addWidget(e, 2 + l, 1 + c);
            if (l == 3) {
                e->setReadOnly(true);
            } else {
                e->installEventFilter(this);
                // A typed amount reads as a loaded one once the field is left:
                // "1,000". One a row cannot hold is told and stays as typed, to
                // be mended, rather than turning into 0.
                connect(e, &QLineEdit::editingFinished, this, [e] {
                    QString reason;
                    if (const auto typed = TypedMoney(e->text(), &reason)) SetEditMoney(e, *typed);
                    else InfoMsg(reason);
                });
            }
        }
    }
    // Connected only after all sixteen edits exist, because a handler reads and writes edits of
    // other lines too.
    for (int l = 0; l < 3; ++l) {
        for (int c = 0; c < 3; ++c)
            connect(*lines[l][c], &QLineEdit::textChanged, this, [this, l] { RunCommand([this, l] { partChanged(l); }); });
        // Covers a total typed directly as well as one written by partChanged, so the cumulative
        // total follows in both cases.
        connect(*lines[l][3], &QLineEdit::textChanged, this, [this] {
            if (updating_) return;
            SetEditMoney(EmCstrT, EditMoney(EmCstrA) + EditMoney(EmCstrB));
        });
    }
    connect(EmCstrT, &QLineEdit::textChanged, this, [this] { RunCommand([this] { EmCstrTChange(); }); });
    g->addWidget(new QLabel(QStringLiteral(" 기성율"), p0), 6, 0);
    EmBiul = new QLineEdit(QStringLiteral("    0%"), p0);
    EmBiul->setReadOnly(true);
    EmBiul->setMaxLength(14);
    g->addWidget(EmBiul, 6, 1);
    OkBtn0 = new QPushButton(QStringLiteral("확인"), p0);
    VodeBt0 = new QPushButton(QStringLiteral("취소"), p0);
    g->addWidget(OkBtn0, 7, 3);
    g->addWidget(VodeBt0, 7, 4);
    connect(OkBtn0, &QPushButton::clicked, this, [this] { RunCommand([this] { OkBtn0Click(); }); });
    connect(VodeBt0, &QPushButton::clicked, this, &QDialog::reject);
    pages_->addWidget(p0);

    // Page 1: the sum-row menu.
    auto *p1 = new QWidget(pages_);
    auto *v = new QVBoxLayout(p1);
    BtnbSum1 = new QPushButton(QStringLiteral("소    계"), p1);
    BtnbSum2 = new QPushButton(QStringLiteral("계"), p1);
    BtnbSum3 = new QPushButton(QStringLiteral("합    계"), p1);
    int kind = 1;
    for (QPushButton *b : {BtnbSum1, BtnbSum2, BtnbSum3}) {
        v->addWidget(b);
        // The lambda copies kind, so the buttons keep 1, 2 and 3 although the variable goes on
        // counting.
        connect(b, &QPushButton::clicked, this, [this, b, kind] { RunCommand([this, b, kind] { BtnbSum1Click(kind, b->text()); }); });
        ++kind;
    }
    pages_->addWidget(p1);
    pages_->setCurrentIndex(page);
    if (page == 1) {
        // The sum menu is a small box of three buttons: the other page's
        // fields must not widen it, nor the title the opener sets.
        p0->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
        TopTitle->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        outer->setContentsMargins(2, 2, 2, 2);
        outer->setSpacing(2);
        v->setContentsMargins(4, 2, 4, 2);
        v->setSpacing(4);
        for (QPushButton *b : {BtnbSum1, BtnbSum2, BtnbSum3}) b->setMinimumWidth(0);
    }
}

// Centres the dialog on the frame at a height of 280 and a width of at least 500. With a frame
// starting at 100 and 800 wide, a 500 wide dialog starts at 100 + 150 = 250; a frame narrower than
// the dialog is overhung equally on both sides.
void TInPutf::placeIn(const QRect &frame)
{
    const int width = std::max(500, minimumSizeHint().width());
    setGeometry(frame.left() + (frame.width() - width) / 2, frame.top() + (frame.height() - 280) / 2, width, 280);
}

// Each line's parts are written before its total, and that order matters: a changed part makes
// partChanged overwrite the total with the sum. Writing the total last lets a row with parts 0, 0,
// 0 and a total of 5,000 show its 5,000.
void TInPutf::setAmounts(const Twelve &a)
{
    QLineEdit *edits[12] = {EmCstr1, EmCstr2, EmCstr3, EmCstr, EmCstrA1, EmCstrA2,
                            EmCstrA3, EmCstrA, EmCstrB1, EmCstrB2, EmCstrB3, EmCstrB};
    for (int i = 0; i < 12; ++i) SetEditMoney(edits[i], a[size_t(i)]);
}

// Returns the amounts in the order setAmounts takes them. The cumulative line is left out, since
// it is derived from the other lines.
Twelve TInPutf::amounts() const
{
    const QLineEdit *edits[12] = {EmCstr1, EmCstr2, EmCstr3, EmCstr, EmCstrA1, EmCstrA2,
                                  EmCstrA3, EmCstrA, EmCstrB1, EmCstrB2, EmCstrB3, EmCstrB};
    Twelve out{};
    for (int i = 0; i < 12; ++i) out[size_t(i)] = EditMoney(edits[i]);
    return out;
}

// Recomputes one line after a part changed; line is 0 for contract, 1 for previous, 2 for current.
// Parts of 1,000, 2,000 and 0 put 3,000 in the total and disable it, so a sum cannot be typed
// over.
void TInPutf::partChanged(int line)
{
    if (updating_) return;
    QLineEdit *parts[3][4] = {{EmCstr1, EmCstr2, EmCstr3, EmCstr},
                              {EmCstrA1, EmCstrA2, EmCstrA3, EmCstrA},
                              {EmCstrB1, EmCstrB2, EmCstrB3, EmCstrB}};
    const Money total = EditMoney(parts[line][0]) + EditMoney(parts[line][1]) + EditMoney(parts[line][2]);
    SetEditMoney(parts[line][3], total);
    // A total is typed directly only while its line's parts are all 0.
    parts[line][3]->setEnabled(total.isZero());
    // The cumulative parts add the previous and current lines column by column; the contract line
    // does not enter. Their total is set by the handler on the line totals.
    QLineEdit *cum[3] = {EmCstrT1, EmCstrT2, EmCstrT3};
    for (int c = 0; c < 3; ++c) SetEditMoney(cum[c], EditMoney(parts[1][c]) + EditMoney(parts[2][c]));
}

// Blanks are stripped from the ratio text, then it is padded on the left to seven characters: a
// text of three gets four blanks, one of seven or more gets none.
void TInPutf::EmCstrTChange()
{
    QString text = progress_rules::WorkTypeRatioText(EditMoney(EmCstrT), EditMoney(EmCstr));
    text.remove(u' ');
    EmBiul->setText(QString(std::max<qsizetype>(0, 7 - text.size()), u' ') + text);
}

void TInPutf::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (page_ == 0) {
        // For an existing row the ratio is worked out once more on showing, from the amounts
        // loaded by then.
        if (DlgTag == 2) EmCstrTChange();
        EmName->setFocus();
        EmName->end(false);
    } else {
        BtnbSum1->setFocus();
    }
}

void TInPutf::closeEvent(QCloseEvent *event)
{
    // Only the sum menu remembers its screen position.
    if (page_ == 1)
        RunCommand([this] {
            WriteIniInt(QStringLiteral("JaxoNCfg.ini"), QStringLiteral("FormTopLft"), QStringLiteral("합계Top"), y());
            WriteIniInt(QStringLiteral("JaxoNCfg.ini"), QStringLiteral("FormTopLft"), QStringLiteral("합계Lft"), x());
        });
    QDialog::closeEvent(event);
}

// Enter is consumed here, so it moves the focus instead of reaching the dialog's default button.
// Leaving the field then fires editingFinished, which formats the amount.
bool TInPutf::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress) return QDialog::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    if (watched == EmName) {
        if (enter) {
            EmCstr1->setFocus();
            return true;
        }
        return false;
    }
    if (!enter) return false;
    QLineEdit *order[12] = {EmCstr1, EmCstr2, EmCstr3, EmCstr, EmCstrA1, EmCstrA2,
                            EmCstrA3, EmCstrA, EmCstrB1, EmCstrB2, EmCstrB3, EmCstrB};
    const int tag = watched->property("tag").toInt();
    if (tag < 1 || tag > 12) return false;
    int next = tag;   // index of the next edit in `order`
    // Tags count from 1 and order from 0, so the tag itself indexes the next edit. After a line's
    // third part a disabled total is skipped: from tag 3 the focus goes to order[4], EmCstrA1.
    // From tag 11 with the total disabled, or from tag 12, next is 12 and the OK button gets the
    // focus.
    if ((tag == 3 || tag == 7 || tag == 11) && !order[tag]->isEnabled()) next = tag + 1;
    if (next >= 12) OkBtn0->setFocus();
    else order[next]->setFocus();
    return true;
}

// Every check comes before the first database call, and a refused entry leaves the dialog open
// with the offending field selected.
void TInPutf::OkBtn0Click()
{
    if (!dMf) return;
    QLineEdit *edits[12] = {EmCstr1, EmCstr2, EmCstr3, EmCstr, EmCstrA1, EmCstrA2,
                            EmCstrA3, EmCstrA, EmCstrB1, EmCstrB2, EmCstrB3, EmCstrB};
    // A line whose parts add up beyond the money range shows no figure for
    // its total: the entry is refused, naming it, and nothing is stored.
    const char16_t *const lineNames[3] = {u"계약금액의 계", u"전회금액의 계", u"금회금액의 계"};
    for (int l = 0; l < 3; ++l) {
        QLineEdit *total = edits[l * 4 + 3];
        if (total->text().trimmed() != BeyondRangeText()) continue;
        InfoMsg(ResultRangeMessage(QString::fromUtf16(lineNames[l])));
        // The focus goes to the line's first part, because the total is a computed figure and a
        // disabled edit cannot take it.
        edits[l * 4]->setFocus();
        edits[l * 4]->selectAll();
        return;
    }
    for (QLineEdit *e : edits) {
        QString reason;
        if (TypedMoney(e->text(), &reason)) continue;
        InfoMsg(reason);
        e->setFocus();
        e->selectAll();
        return;
    }
    db::Database &work = dMf->database();
    const Twelve a = amounts();
    if (DlgTag == 2) {
        const bool ok = InOneTransaction(work, [&](db::Transaction &tr) {
            // The row is read again inside the transaction and only its name and twelve amounts
            // are replaced, so its other columns go back as just read. TwelveAmounts must list its
            // members in the same order as Twelve.
            std::vector<KeyedRow> rows = ReadRows(work, tr, QStringLiteral("RDB$DB_KEY = ?"), {currentKey}, {});
            if (rows.empty()) return;
            rows[0].row.NOADD = EmName->text();
            const auto &members = progress_row::TwelveAmounts();
            for (size_t i = 0; i < 12; ++i) rows[0].row.*members[i] = a[i].toDouble();
            UpdateRow(work, tr, rows[0]);
        });
        if (!ok) return;
    } else {
        addedOrder = AddListRow(work, scope, OtherContentRow(scope, EmName->text(), a), InsertMode, currentOrder);
        // Order 0 means no row was added; the dialog then stays open with what was typed.
        if (addedOrder == 0) return;
    }
    accept();
}

// Ends with close() rather than accept(), so closeEvent runs and stores the menu's position.
// QDialog treats a close as a rejection, so the opener has to look at addedOrder, not at the
// dialog result.
void TInPutf::BtnbSum1Click(int kind, const QString &caption)
{
    if (!dMf) return;
    addedOrder = AddListRow(dMf->database(), scope, SumRowOf(scope, kind, progress_rules::SumRowTitle(caption)),
                            InsertMode, currentOrder);
    close();
}

} // namespace progress

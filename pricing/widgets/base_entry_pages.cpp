/*
 * Builds the entry pages for trades, kinds and names and shows them in the installed host or,
 * without one, in a plain modal frame. OK reads the fields and calls an add or an edit function,
 * depending on the target's dlgTag. A refusal or a lost server keeps the page open and puts the
 * focus on a field; other results go through finish, which reports to the target and then asks for
 * closing. An edit also passes the values kept by rememberShown, so that must run after the fields
 * are filled and before the user types.
 */
#include "base_entry_pages.h"

#include "byte_limit.h"
#include "control_hint.h"
#include "cp949.h"
#include "form_helpers.h"
#include "program_values.h"
#include "select_on_focus.h"
#include "sheet_pages.h"
#include "text_helpers.h"
#include "tool_launchers.h"
#include "user_message.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

using namespace pricing;

namespace {

// Enter and F11 of a text field.
class FieldKeys : public QObject {
public:
    // The field is the filter's parent, so the filter is deleted with it and needs no other owner.
    FieldKeys(QLineEdit *edit, bool special, std::function<void()> enter)
        : QObject(edit), m_edit(edit), m_special(special), m_enter(std::move(enter)) {}

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress) return false;
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Returning true stops the key here; otherwise the line edit would pass Enter on and the
        // dialog could press its default button.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && m_enter) {
            m_enter();
            return true;
        }
        if (key == Qt::Key_F11 && m_special) {
            // The character goes in at the cursor and replaces a selection. If nothing is chosen
            // the text stays, but F11 still counts as handled.
            if (const std::optional<QString> chosen = PickSpecialChar()) m_edit->insert(*chosen);
            return true;
        }
        return false;
    }

private:
    QLineEdit *m_edit;
    bool m_special;
    std::function<void()> m_enter;
};

QPushButton *button(const QString &text, QWidget *parent) { return new QPushButton(text, parent); }

QHBoxLayout *buttonRow(QPushButton *ok, QPushButton *cancel)
{
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(ok);
    row->addWidget(cancel);
    return row;
}

EntryDialogHost &host()
{
    // Built on the first call, so installing a host does not depend on the order in which the
    // static objects of different files are set up.
    static EntryDialogHost h;
    return h;
}

MainStatusHook &statusHook()
{
    static MainStatusHook h;
    return h;
}

} // namespace

void TBaseEntryPage::finish(EntryResult result, int kind, int code)
{
    // The callback runs before the close request, while the page and its dialog are still up. A
    // target without a callback simply closes.
    if (m_target.written) m_target.written(result, kind, code);
    Q_EMIT closeRequested();
}

QLineEdit *TBaseEntryPage::textField(int maxBytes, bool special, std::function<void()> enter)
{
    auto *edit = new QLineEdit(this);
    // The limit counts bytes, not characters: a Hangul syllable takes two in CP949, so a field of
    // 15 holds seven syllables and one ASCII character.
    LimitEditBytes(edit, maxBytes);
    edit->installEventFilter(new FieldKeys(edit, special, std::move(enter)));
    return edit;
}

TLabourTradePage::TLabourTradePage(QWidget *parent) : TBaseEntryPage(parent)
{
    // Enter walks from name to rate to remark, and there acts as OK. The lambda reads EdtCost when
    // the key is pressed, so it does not matter that the member is assigned only on the next line.
    EdtLName = textField(15, true, [this] { EdtCost->setFocus(); });
    EdtCost = textField(20, false, [this] { EdtLEtc->setFocus(); });
    EdtCost->setAlignment(Qt::AlignRight);
    SelectAllOnFocus(EdtCost);
    EdtLEtc = textField(15, false, [this] { mOk5Click(); });
    EdtLName->setProperty("Tag", 1);
    EdtCost->setProperty("Tag", 2);
    EdtLEtc->setProperty("Tag", 3);
    mOk5 = button(QStringLiteral("확인"), this);
    mVode5 = button(QStringLiteral("취소"), this);
    auto *grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("직  종: ")), 0, 0);
    grid->addWidget(EdtLName, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("일  당:")), 1, 0);
    grid->addWidget(EdtCost, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("비  고:")), 2, 0);
    grid->addWidget(EdtLEtc, 2, 1);
    grid->addLayout(buttonRow(mOk5, mVode5), 3, 0, 1, 2);
    connect(mOk5, &QPushButton::clicked, this, &TLabourTradePage::mOk5Click);
    // Cancel asks for closing directly and bypasses finish, so the target's callback is not
    // called.
    connect(mVode5, &QPushButton::clicked, this, &TBaseEntryPage::closeRequested);
}

void TLabourTradePage::rememberShown()
{
    // A rate that cannot be read is remembered as zero, whereas OK refuses such text.
    m_shown = {EdtLName->text(), CurrencyEditValue(EdtCost->text()).value_or(Money()), EdtLEtc->text()};
}

void TLabourTradePage::mOk5Click()
{
    // The rate is checked before anything is written; unreadable text gives a message and leaves
    // the page open on that field.
    const auto rate = CurrencyEditValue(EdtCost->text());
    if (!rate) {
        UserMessage(MsgKind::Info, QStringLiteral("일당이 올바른 숫자가 아닙니다."));
        EdtCost->setFocus();
        return;
    }
    const TradeInput in{EdtLName->text(), *rate, EdtLEtc->text()};
    // Starts as the edited trade's code. An add gets its address instead, so that finish can
    // report the key of the new record.
    int code = target().code;
    const EntryResult r = target().dlgTag == 1 ? AddLabourTrade(in, &code) : EditLabourTrade(code, m_shown, in);
    if (r == EntryResult::Refused || r == EntryResult::ServerLost) {
        EdtLName->setFocus();
        return;
    }
    finish(r, 0, code);
}

TKindPage::TKindPage(QWidget *parent) : TBaseEntryPage(parent)
{
    KindEdit = textField(20, true, [this] { mOk6Click(); });
    KindEdit->setProperty("Tag", 2);
    KindEdit->setToolTip(QStringLiteral("특수문자입력 F11"));
    mOk6 = button(QStringLiteral("확인"), this);
    mVode6 = button(QStringLiteral("취소"), this);
    auto *grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("분류명")), 0, 0);
    grid->addWidget(KindEdit, 0, 1);
    grid->addLayout(buttonRow(mOk6, mVode6), 1, 0, 1, 2);
    connect(mOk6, &QPushButton::clicked, this, &TKindPage::mOk6Click);
    connect(mVode6, &QPushButton::clicked, this, &TBaseEntryPage::closeRequested);
}

void TKindPage::rememberShown() { m_shown = KindEdit->text(); }

void TKindPage::mOk6Click()
{
    int code = target().code;
    const EntryResult r =
        target().dlgTag == 1 ? AddKind(KindEdit->text(), &code) : EditKind(code, m_shown, KindEdit->text());
    if (r == EntryResult::Refused || r == EntryResult::ServerLost) {
        KindEdit->setFocus();
        return;
    }
    // A kind is its own key, so the same code is reported as both kind and code.
    finish(r, code, code);
}

TMaterialNamePage::TMaterialNamePage(QWidget *parent) : TBaseEntryPage(parent)
{
    NameEdit = textField(30, true, [this] { IndxEdit->setFocus(); });
    IndxEdit = textField(50, true, [this] { mOk7Click(); });
    NameEdit->setProperty("Tag", 1);
    IndxEdit->setProperty("Tag", 2);
    for (QLineEdit *e : {NameEdit, IndxEdit}) e->setToolTip(QStringLiteral("특수문자입력 F11"));
    // This filter is installed after the one from textField, and Qt asks the latest filter first,
    // so the page sees the events of this field before FieldKeys does.
    IndxEdit->installEventFilter(this);
    pKndCmb = new QComboBox(this);
    pKndCmb->setEditable(false);
    pKndCmb->setMaxVisibleItems(33);
    pKndCmb->setProperty("Tag", 3);
    SetHint(pKndCmb, QStringLiteral("자재구분|자재를 구분에 따라  필터합니다."));
    auto *gbn = new QWidget(this);
    auto *gh = new QHBoxLayout(gbn);
    gh->setContentsMargins(0, 0, 0, 0);
    GbnRadio = new QButtonGroup(this);
    const QStringList items{QStringLiteral("자재항목"), QStringLiteral("일위대가"), QStringLiteral("장비항목")};
    for (int i = 0; i < 3; ++i) {
        auto *radio = new QRadioButton(items[i], gbn);
        // The button id is the position in the item list, so checkedId gives 0, 1 or 2 directly.
        GbnRadio->addButton(radio, i);
        gh->addWidget(radio);
    }
    GbnRadio->button(0)->setChecked(true);
    mOk7 = button(QStringLiteral("확인"), this);
    mVode7 = button(QStringLiteral("취소"), this);
    auto *grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("명칭 ")), 0, 0);
    grid->addWidget(NameEdit, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("검색어 ")), 1, 0);
    grid->addWidget(IndxEdit, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("분류 ")), 2, 0);
    grid->addWidget(pKndCmb, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("구분 ")), 3, 0);
    grid->addWidget(gbn, 3, 1);
    grid->addLayout(buttonRow(mOk7, mVode7), 4, 0, 1, 2);
    connect(mOk7, &QPushButton::clicked, this, &TMaterialNamePage::mOk7Click);
    connect(mVode7, &QPushButton::clicked, this, &TBaseEntryPage::closeRequested);
    // The signal `activated` comes only from a choice by the user, not from setting the index in
    // code. Taking the focus off the box keeps later arrow keys from changing the category.
    connect(pKndCmb, &QComboBox::activated, this, [this] { setFocus(); });
}

bool TMaterialNamePage::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == IndxEdit) {
        // Entering a blank search field fills it from the name, while text already there is kept.
        // The event is passed on, so the field still gets its focus.
        if (event->type() == QEvent::FocusIn && DelSpace(IndxEdit->text()).isEmpty()) IndxEditDblClick();
        if (event->type() == QEvent::MouseButtonDblClick) {
            IndxEditDblClick();
            // The double click ends here; otherwise the line edit would go on to select a word in
            // the new text.
            return true;
        }
    }
    return TBaseEntryPage::eventFilter(watched, event);
}

void TMaterialNamePage::IndxEditDblClick()
{
    // The width of 50 equals the field's own byte limit, so the proposed text fits what could be
    // typed.
    IndxEdit->setText(cp949::cutToWidth(DelSpace(NameEdit->text()), 50));
    IndxEdit->setCursorPosition(int(IndxEdit->text().size()));
}

NameInput TMaterialNamePage::fields() const
{
    // The button group reports -1 when no button is checked; that becomes 0, the first item.
    return {NameEdit->text(), IndxEdit->text(), pKndCmb->currentText(), qMax(0, GbnRadio->checkedId())};
}

void TMaterialNamePage::rememberShown() { m_shown = fields(); }

void TMaterialNamePage::mOk7Click()
{
    const NameInput in = fields();
    int kind = target().kind, code = target().name;
    // An edit passes the old key and also the addresses of kind and code, so the key given to
    // finish can differ from the one the page was opened with.
    const EntryResult r = target().dlgTag == 1 ? AddMaterialName(in, &kind, &code)
                                               : EditMaterialName(kind, code, m_shown, in, &kind, &code);
    if (r == EntryResult::ServerLost) {
        NameEdit->setFocus();
        return;
    }
    if (r == EntryResult::Refused) {
        // A refusal with a blank name leads back to the name; with a name present the focus goes
        // to the category box.
        if (DelSpace(NameEdit->text()).isEmpty()) NameEdit->setFocus();
        else pKndCmb->setFocus();
        return;
    }
    finish(r, kind, code);
}

EntryDialogHost SetEntryDialogHost(EntryDialogHost h)
{
    // Handing back the previous host lets a caller install its own for a while and then restore
    // the old one.
    EntryDialogHost old = host();
    host() = std::move(h);
    return old;
}

void ShowEntryPage(const boq::DialogPageSetup &setup, TBaseEntryPage *page)
{
    // A negative tag in the setup leaves the global DlgTag as it was.
    if (setup.dlgTag >= 0) DlgTag = setup.dlgTag;
    if (host()) {
        host()(setup, page);
        return;
    }
    QDialog frame;
    auto *layout = pricing_forms::FramelessLayout(&frame);
    layout->addWidget(pricing_forms::MakeTitle(setup.title, &frame));
    // The frame is a local object and becomes the page's parent, so the page is deleted on return.
    // It must therefore come from `new` and not be used afterwards.
    page->setParent(&frame);
    page->setObjectName(QStringLiteral("Shet%1").arg(setup.page));
    layout->addWidget(page, 1);
    // Accepting only hides the frame and ends its loop; the page still exists while finish is
    // returning from the signal.
    QObject::connect(page, &TBaseEntryPage::closeRequested, &frame, &QDialog::accept);
    frame.setGeometry(QRect(setup.place, setup.size));
    pricing_forms::RunDialog(frame);
}

MainStatusHook SetMainStatusHook(MainStatusHook h)
{
    MainStatusHook old = statusHook();
    statusHook() = std::move(h);
    return old;
}

void SetMainStatus(int panel, const QString &text)
{
    // Without an installed hook the text is dropped.
    if (statusHook()) statusHook()(panel, text);
}

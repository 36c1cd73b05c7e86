/*
 * Builds the shared entry dialog and turns what is entered on its shown page into rows of the work
 * database. The constructor fills a nine-page stack; pages 0, 3, 4 and 8 get their content here,
 * the others start blank and can be swapped through installPage. applySetup then chooses the page,
 * which decides the sizing, the first focus and the key under which the place is stored. The
 * confirm handlers write inside RunCommand and accept; if it reports failure, the dialog stays
 * open with its input. The global DlgTag tells them to add or edit, or which document to use.
 */
#include "line_entry_dialog.h"

#include "bitmap_check_box.h"
#include "byte_limit.h"
#include "change_list.h"
#include "change_widgets.h"
#include "forms_common.h"
#include "message_box.h"
#include "price_kind.h"
#include "program_values.h"
#include "select_on_focus.h"
#include "sheet_pages.h"
#include "sum_rows.h"
#include "tool_launchers.h"
#include "tree_level.h"
#include "work_module.h"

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
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

using namespace boq;
using namespace boqforms;

namespace {

// Right-aligned edit for numbers. Text that ParseNumber cannot read is left as typed, so the
// confirm handlers can still find it and send the user back to the field.
QLineEdit *NumberField(QWidget *parent)
{
    auto *e = new QLineEdit(parent);
    e->setAlignment(Qt::AlignRight);
    SelectAllOnFocus(e);
    // A typed number is shown with its thousands separated once it is left.
    QObject::connect(e, &QLineEdit::editingFinished, e, [e] {
        if (const std::optional<double> v = ParseNumber(e->text())) {
            const QString shown = NumberText(*v);
            // setText drops the undo history and moves the cursor to the end, so it is called only
            // when the text really differs.
            if (shown != e->text()) e->setText(shown);
        }
    });
    return e;
}

} // namespace

TInPutf::TInPutf(QWidget *owner) : QDialog(owner, Qt::Dialog | Qt::FramelessWindowHint)
{
    // InPutf follows the newest dialog. done() and the destructor clear it only while it still
    // points here, so a dialog opened later keeps its pointer.
    InPutf = this;
    setFont(QFont(QStringLiteral("굴림"), 9));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(1, 1, 1, 1);
    outer->setSpacing(0);

    auto *bar = new QWidget(this);
    bar->setFixedHeight(21);
    bar->setAutoFillBackground(true);
    QPalette pal = bar->palette();
    pal.setColor(QPalette::Window, QColor(0, 107, 159));
    pal.setColor(QPalette::WindowText, Qt::yellow);
    bar->setPalette(pal);
    auto *barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(1, 1, 1, 1);
    barLayout->setSpacing(2);
    iconBtn = new QToolButton(bar);
    iconBtn->setObjectName(QStringLiteral("iconBtn"));
    iconBtn->setAutoRaise(true);
    iconBtn->setFixedSize(19, 19);
    iconBtn->setFocusPolicy(Qt::NoFocus);
    TopTitle = new QLabel(bar);
    TopTitle->setObjectName(QStringLiteral("TopTitle"));
    TopTitle->setPalette(pal);
    // The window has no system frame to drag it by; eventFilter moves it by this label.
    TopTitle->installEventFilter(this);
    mExit0 = new QToolButton(bar);
    mExit0->setObjectName(QStringLiteral("mExit0"));
    mExit0->setText(QStringLiteral("×"));
    mExit0->setAutoRaise(true);
    mExit0->setFocusPolicy(Qt::NoFocus);
    mExit0->setToolTip(QStringLiteral("닫기"));
    mExit0->setStatusTip(QStringLiteral("현재활성되어 있는 화면을 종료합니다."));
    barLayout->addWidget(iconBtn);
    barLayout->addWidget(TopTitle, 1);
    barLayout->addWidget(mExit0);
    outer->addWidget(bar);
    connect(mExit0, &QToolButton::clicked, this, &QDialog::reject);

    nPage = new QStackedWidget(this);
    nPage->setObjectName(QStringLiteral("nPage"));
    // A page's number is its index in the stack, so each slot from 0 to 8 needs a widget even
    // where it stays blank: applySetup, page() and installPage address pages by index.
    for (int page = 0; page < 9; ++page) {
        QWidget *w = page == 0 ? buildLinePage()
                     : page == 3 ? buildSumPage()
                     : page == 4 ? buildPricePage()
                     : page == 8 ? buildChangeLinePage()
                                 : new QWidget(nPage);
        w->setObjectName(QStringLiteral("Shet%1").arg(page));
        nPage->addWidget(w);
    }
    outer->addWidget(nPage, 1);
    // Without this the layout would impose its own minimum size on the dialog and could override
    // the smaller size that applySetup asks for.
    outer->setSizeConstraint(QLayout::SetNoConstraint);
    connect(nPage, &QStackedWidget::currentChanged, this, [this] { fitToShownPage(); });
    fitToShownPage();
}

// A stacked widget sizes itself for its largest page. The Ignored policy takes the hidden pages
// out of that reckoning, so page 0 with its seven fields does not set the height while the single
// combo box of page 4 is shown.
void TInPutf::fitToShownPage()
{
    for (int i = 0; i < nPage->count(); ++i) {
        const bool shown = i == nPage->currentIndex();
        nPage->widget(i)->setSizePolicy(shown ? QSizePolicy::Preferred : QSizePolicy::Ignored,
                                        shown ? QSizePolicy::Preferred : QSizePolicy::Ignored);
    }
    setMinimumSize(0, 0);
}

QWidget *TInPutf::buildChangeLinePage()
{
    changeLine = new ChangeLinePage(nPage);
    connect(changeLine, &ChangeLinePage::confirmed, this, &TInPutf::mOk8Click);
    connect(changeLine, &ChangeLinePage::cancelled, this, &QDialog::reject);
    return changeLine;
}

TInPutf::~TInPutf()
{
    if (InPutf == this) InPutf = nullptr;
}

QWidget *TInPutf::buildLinePage()
{
    auto *page = new QWidget(nPage);
    auto *v = new QVBoxLayout(page);
    v->setContentsMargins(6, 4, 6, 4);

    auto *top = new QHBoxLayout;
    dGbunBox = new QFrame(page);
    dGbunBox->setObjectName(QStringLiteral("dGbun"));
    dGbunBox->setFrameShape(QFrame::StyledPanel);
    auto *radios = new QHBoxLayout(dGbunBox);
    radios->setContentsMargins(4, 2, 4, 2);
    dGbun = new QButtonGroup(this);
    const char16_t *kinds[] = {u"공종명등록", u"기타비율산", u"비집계항목"};
    // The button id is the LineKind value itself: entry() casts checkedId() to the kind and
    // setKind() uses the kind to find the button. The order of the captions must therefore match
    // the enumeration.
    for (int i = 0; i < 3; ++i) {
        auto *r = new QRadioButton(QString::fromUtf16(kinds[i]), dGbunBox);
        radios->addWidget(r);
        dGbun->addButton(r, i);
    }
    dGbun->button(0)->setChecked(true);
    connect(dGbun, &QButtonGroup::idClicked, this, [this] { dGbunClick(); });
    gJPnel = new QFrame(page);
    gJPnel->setObjectName(QStringLiteral("gJPnel"));
    gJPnel->setFrameShape(QFrame::StyledPanel);
    auto *sub = new QHBoxLayout(gJPnel);
    sub->setContentsMargins(4, 2, 4, 2);
    gJPnelCaption = new QLabel(QStringLiteral("    하위공종"), gJPnel);
    gJChek = new TBitCheckBox(gJPnel);
    gJChek->setObjectName(QStringLiteral("gJChek"));
    sub->addWidget(gJChek);
    sub->addWidget(gJPnelCaption);
    top->addWidget(dGbunBox, 3);
    top->addWidget(gJPnel, 1);
    v->addLayout(top);

    auto *grid = new QGridLayout;
    // Adds one labelled field. The Tag is its place in the Enter order, which eventFilter reads
    // back and fieldOfTag turns into a widget again. The remark has tag 0 and is reached through
    // fieldOfTag's default case, so a new field needs a tag here and a case there.
    auto field = [&](int row, const QString &label, QLineEdit *edit, const char *name, int tag) {
        edit->setObjectName(QString::fromLatin1(name));
        edit->setProperty("Tag", tag);
        edit->installEventFilter(this);
        grid->addWidget(new QLabel(label, page), row, 0);
        grid->addWidget(edit, row, 1);
    };
    EdtName = new QLineEdit(page);
    EdtNo = NumberField(page);
    EdtPCST12 = NumberField(page);
    EdtLCST12 = NumberField(page);
    EdtSCST12 = NumberField(page);
    EdtCSTTAL = NumberField(page);
    EdtEtc = new QLineEdit(page);
    LimitEditBytes(EdtName, kLineNameMaxBytes);
    LimitEditBytes(EdtEtc, kLineRemarkMaxBytes);
    field(0, QStringLiteral("명     칭"), EdtName, "EdtName", 1);
    field(1, QStringLiteral("수     량"), EdtNo, "EdtNo", 2);
    field(2, QStringLiteral("재 료 비"), EdtPCST12, "EdtPCST12", 3);
    field(3, QStringLiteral("노 무 비"), EdtLCST12, "EdtLCST12", 4);
    field(4, QStringLiteral("경     비"), EdtSCST12, "EdtSCST12", 5);
    field(5, QStringLiteral("    계    "), EdtCSTTAL, "EdtCSTTAL", 6);
    field(6, QStringLiteral("비     고"), EdtEtc, "EdtEtc", 0);
    v->addLayout(grid);
    // textChanged also fires when code sets a new text, so loading a line and adding the thousands
    // separators go through the same recalculation as typing does.
    for (QLineEdit *e : {EdtPCST12, EdtLCST12, EdtSCST12})
        connect(e, &QLineEdit::textChanged, this, [this] { EdtPCST12Change(); });

    auto *buttons = new QHBoxLayout;
    mOk0 = new QPushButton(QStringLiteral("확인"), page);
    mOk0->setObjectName(QStringLiteral("mOk0"));
    mVode0 = new QPushButton(QStringLiteral("취소"), page);
    mVode0->setObjectName(QStringLiteral("mVode0"));
    // Enter walks through the fields of this page, so neither button may be a default one that an
    // Enter reaching the dialog would press.
    for (QPushButton *b : {mOk0, mVode0}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    buttons->addStretch();
    buttons->addWidget(mOk0);
    buttons->addWidget(mVode0);
    v->addLayout(buttons);
    connect(mOk0, &QPushButton::clicked, this, &TInPutf::mOk0Click);
    connect(mVode0, &QPushButton::clicked, this, &QDialog::reject);
    return page;
}

QWidget *TInPutf::buildSumPage()
{
    auto *page = new QWidget(nPage);
    auto *v = new QVBoxLayout(page);
    v->setContentsMargins(8, 6, 8, 6);
    // Pointers to the three members, so that the loop can fill them. Kind 1 goes to slot 0, and
    // the same kind gives the caption, the object name and the argument of the one click handler.
    QPushButton **slots[] = {&BtnbSum1, &BtnbSum2, &BtnbSum3};
    for (int kind = 1; kind <= 3; ++kind) {
        auto *b = new QPushButton(SumButtonCaption(kind), page);
        b->setObjectName(QStringLiteral("BtnbSum%1").arg(kind));
        b->setProperty("Tag", kind);
        // Unlike on page 0, Enter may press a button here; showEvent puts the focus on the first
        // one.
        b->setAutoDefault(true);
        v->addWidget(b);
        *slots[kind - 1] = b;
        connect(b, &QPushButton::clicked, this, [this, kind] { BtnbSum1Click(kind); });
    }
    return page;
}

QWidget *TInPutf::buildPricePage()
{
    auto *page = new QWidget(nPage);
    auto *v = new QVBoxLayout(page);
    auto *row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("적용단가 "), page));
    KndCmb = new QComboBox(page);
    KndCmb->setObjectName(QStringLiteral("KndCmb"));
    // The position in this list is the value mOk4Click hands to ApplyPriceKind, so reordering the
    // choices would change what each one applies.
    KndCmb->addItems(PriceKindChoices());
    KndCmb->setMaxVisibleItems(5);
    row->addWidget(KndCmb, 1);
    v->addLayout(row);
    auto *buttons = new QHBoxLayout;
    mOk4 = new QPushButton(QStringLiteral("적용"), page);
    mOk4->setObjectName(QStringLiteral("mOk4"));
    mVde4 = new QPushButton(QStringLiteral("취소"), page);
    mVde4->setObjectName(QStringLiteral("mVde4"));
    buttons->addWidget(mOk4);
    buttons->addWidget(mVde4);
    v->addLayout(buttons);
    connect(mOk4, &QPushButton::clicked, this, &TInPutf::mOk4Click);
    connect(mVde4, &QPushButton::clicked, this, &QDialog::reject);
    return page;
}

void TInPutf::applySetup(const DialogPageSetup &setup)
{
    resize(setup.size);
    move(setup.place);
    nPage->setCurrentIndex(setup.page);
    // A negative mode value means that the setup brings none; DlgTag then keeps what it held
    // before.
    if (setup.dlgTag >= 0) DlgTag = setup.dlgTag;
    TopTitle->setText(setup.title);
}

QWidget *TInPutf::page(int index) const { return nPage->widget(index); }

// Replaces one page without shifting the numbers of the others. The new widget goes in first and
// pushes the old one to index + 1; removing the old one closes the gap. For index 1 the old page
// moves to 2 and page 2 to 3, and after the removal page 2 is back at 2.
void TInPutf::installPage(int index, QWidget *replacement)
{
    QWidget *old = nPage->widget(index);
    const bool current = nPage->currentIndex() == index;
    replacement->setObjectName(QStringLiteral("Shet%1").arg(index));
    nPage->insertWidget(index, replacement);
    if (old) {
        nPage->removeWidget(old);
        old->deleteLater();
    }
    // Inserting leaves the old page current and removing it makes the stack pick another one, so
    // the index has to be chosen again.
    if (current) nPage->setCurrentIndex(index);
    // The new widget comes with its own size policy, and the stack need not signal a page change
    // when a hidden page is replaced, so the fit is done by hand.
    fitToShownPage();
}

// ---- page 0 ---------------------------------------------------------------------

void TInPutf::setEntry(const LineEntry &e)
{
    // The kind comes first because dGbunClick may clear and hide the sub-level box; in the other
    // order it would wipe the flag just loaded.
    setKind(e.kind);
    gJChek->setChecked(e.hasSubLevels);
    EdtName->setText(e.name);
    EdtNo->setText(NumberText(e.quantity));
    EdtPCST12->setText(NumberText(e.material));
    EdtLCST12->setText(NumberText(e.labour));
    EdtSCST12->setText(NumberText(e.expense));
    // A price whose text is already the same raises no textChanged, yet the total's enabled state
    // has to be settled before the next line reads it.
    EdtPCST12Change();
    // The stored total counts only where it is typed directly. Otherwise the total computed from
    // the parts stays.
    if (EdtCSTTAL->isEnabled()) EdtCSTTAL->setText(NumberText(e.total));
    EdtEtc->setText(e.remark);
}

// Reads the fields without complaint: a number that cannot be parsed becomes 0. Check the texts
// first, as mOk0Click does, before writing the result.
LineEntry TInPutf::entry() const
{
    LineEntry e;
    // checkedId() is -1 when no button is chosen; max turns that into kind 0.
    e.kind = LineKind(std::max(0, dGbun->checkedId()));
    // isHidden() tells whether the box itself was hidden for its kind. isVisible() would also be
    // false while the dialog is not yet shown, and the flag would be lost.
    e.hasSubLevels = !gJChek->isHidden() && gJChek->checked();
    e.name = EdtName->text();
    e.quantity = ParseNumber(EdtNo->text()).value_or(0);
    e.material = ParseNumber(EdtPCST12->text()).value_or(0);
    e.labour = ParseNumber(EdtLCST12->text()).value_or(0);
    e.expense = ParseNumber(EdtSCST12->text()).value_or(0);
    e.total = ParseNumber(EdtCSTTAL->text()).value_or(0);
    e.remark = EdtEtc->text();
    return e;
}

// setChecked does not emit idClicked, so the handler is called directly to bring the sub-level box
// in line.
void TInPutf::setKind(LineKind kind)
{
    dGbun->button(int(kind))->setChecked(true);
    dGbunClick();
}

// Only a work type has the sub-level box. For the other kinds it is cleared as well as hidden, so
// going back to work type starts with an unchecked box and not with the earlier choice.
void TInPutf::dGbunClick()
{
    if (dGbun->checkedId() == int(LineKind::WorkType)) {
        gJChek->show();
        gJPnelCaption->setText(QStringLiteral("    하위공종"));
    } else {
        gJChek->setChecked(false);
        gJChek->hide();
        gJPnelCaption->clear();
    }
}

// Disabling changes neither the chosen button nor the check mark, so entry() still returns the
// kind and flag that were loaded.
void TInPutf::lockKindAndSubLevels(bool locked)
{
    gJPnel->setEnabled(!locked);
    dGbunBox->setEnabled(!locked);
    for (QAbstractButton *b : dGbun->buttons()) b->setEnabled(!locked);
    QPalette pal = gJPnelCaption->palette();
    pal.setColor(QPalette::WindowText, locked ? Qt::gray : palette().color(QPalette::WindowText));
    gJPnelCaption->setPalette(pal);
}

// Call this after setEntry or setKind: for a work type both run dGbunClick, which shows the box
// again.
void TInPutf::hideSubLevelBox()
{
    gJChek->setChecked(false);
    gJChek->hide();
    gJPnelCaption->clear();
}

// Serves all three price parts, not just the material price. While TotalTypedDirectly says no,
// each change rewrites the total and keeps it disabled; once it says yes, the total is opened for
// typing.
void TInPutf::EdtPCST12Change()
{
    LineEntry e;
    e.material = ParseNumber(EdtPCST12->text()).value_or(0);
    e.labour = ParseNumber(EdtLCST12->text()).value_or(0);
    e.expense = ParseNumber(EdtSCST12->text()).value_or(0);
    const bool typed = TotalTypedDirectly(e);
    // The second test catches the switch between computed and typed: the total is written once
    // more at that moment and then left alone, so a total typed by the user is not overwritten by
    // later calls.
    if (!typed || EdtCSTTAL->isEnabled() != typed) EdtCSTTAL->setText(NumberText(SplitUnitPriceTotal(e)));
    EdtCSTTAL->setEnabled(typed);
}

QLineEdit *TInPutf::fieldOfTag(int tag) const
{
    switch (tag) {
    case 1: return EdtName;
    case 2: return EdtNo;
    case 3: return EdtPCST12;
    case 4: return EdtLCST12;
    case 5: return EdtSCST12;
    case 6: return EdtCSTTAL;
    default: return EdtEtc;
    }
}

void TInPutf::mOk0Click()
{
    // This check must come before entry(), which would quietly turn an unreadable number into 0
    // and have it written.
    for (QLineEdit *e : {EdtNo, EdtPCST12, EdtLCST12, EdtSCST12, EdtCSTTAL}) {
        if (!ParseNumber(e->text())) {
            InfoMsg(QStringLiteral("숫자가 아닌 값이 입력되었습니다."));
            e->setFocus();
            e->selectAll();
            return;
        }
    }
    const LineEntry e = entry();
    // Keeps the level within the three lists: 3 becomes 2 and -1 becomes 0.
    const int level = std::clamp(CurrentLevel(), 0, 2);
    const WorkTypeList list = CurrentWorkTypeList();
    Dataset &ds = DatasetOfLevel(level);
    const bool ok = RunCommand([&] {
        if (DlgTag == 2) {
            const std::optional<int> code = CurrentCode(level);
            if (!code) return;
            // Taken while the dataset still stands on the edited row, and used after the write to
            // return there. An added line gets its order number from AddLine instead.
            const int order = ds.asInt(u"ODRF");
            EditLine(WorkDb(), list, *code, e);
            RefreshAt(ds, order);
        } else {
            const BoqRow row = AddLine(WorkDb(), list, e, InsertionPoint(ds));
            RefreshAt(ds, row.ODRF);
        }
    });
    if (!ok) return;
    accept();
}

// ---- page 8 ---------------------------------------------------------------------

void TInPutf::setChangeEntry(const ChangeLineEntry &entry, int level, bool kindEditable)
{
    changeLine->setEntry(entry, level, kindEditable);
}

// Follows the same course as mOk0Click for the change document, with nine number fields to check
// because prices are entered in two sets.
void TInPutf::mOk8Click()
{
    for (QLineEdit *e : {changeLine->cEditNo, changeLine->cEditCST11, changeLine->cEditCST21, changeLine->cEditCST31,
                         changeLine->cEditCSTOT, changeLine->cEditCST1c, changeLine->cEditCST2c,
                         changeLine->cEditCST3c, changeLine->cEditCSTOc}) {
        if (!ParseNumber(e->text())) {
            InfoMsg(QStringLiteral("숫자가 아닌 값이 입력되었습니다."));
            e->setFocus();
            e->selectAll();
            return;
        }
    }
    const ChangeLineEntry e = changeLine->entry();
    // The change page's lists place the line; the tree never shows the change BOQ.
    const int level = std::clamp(CurrentLevel(), 0, 2);
    // The table is named in the list, dataset and code lookups alike. Leaving it out of one, as
    // mOk0Click does, would take that part from the other document.
    const WorkTypeList list = ListOfLevel(level, DocTable::Change);
    Dataset &ds = DatasetOfLevel(level, DocTable::Change);
    const bool ok = RunCommand([&] {
        if (DlgTag == 2) {
            const std::optional<int> code = CurrentCode(level, DocTable::Change);
            if (!code) return;
            const int order = ds.asInt(u"ODRF");
            EditChangeLine(WorkDb(), list, *code, e);
            RefreshAt(ds, order);
        } else {
            const ChangeRow row = AddChangeLine(WorkDb(), list, e, InsertionPoint(ds));
            RefreshAt(ds, row.ODRF);
        }
    });
    if (!ok) return;
    accept();
}

// ---- page 3 ---------------------------------------------------------------------

void TInPutf::BtnbSum1Click(int kind)
{
    // On this page DlgTag names the document, not add or edit: 1 is the BOQ, 2 the change BOQ.
    // With another value the dialog closes without writing.
    if (DlgTag != 1 && DlgTag != 2) {
        reject();
        return;
    }
    const DocTable table = DlgTag == 1 ? DocTable::Boq : DocTable::Change;
    Dataset &items = table == DocTable::Boq ? dMf->TSlst : dMf->TScst;
    const bool ok = RunCommand([&] {
        // An open item dataset means that the sum row belongs to an item sheet; with it closed,
        // the row goes into the work-type list of the current level.
        if (items.isOpen()) {
            // Edits still waiting in the grid are applied first, so that the sum row is added and
            // the rows are refreshed on top of stored data.
            if (items.hasPendingChanges()) items.applyUpdates();
            const int order = AddItemSumRow(WorkDb(), table, CurrentSheetScope(), kind, InsertionPoint(items));
            RefreshAt(items, order);
        } else {
            const int level = std::clamp(CurrentLevel(), 0, 2);
            WorkTypeList list = CurrentWorkTypeList();
            // The table chosen by DlgTag overrides the list's own, so the row goes into the same
            // document whose dataset is refreshed below.
            list.table = table;
            Dataset &ds = table == DocTable::Boq ? DatasetOfLevel(level)
                                                 : (level == 0 ? dMf->TAcst : level == 1 ? dMf->TBcst : dMf->TFcst);
            const int order = AddListSumRow(WorkDb(), list, kind, InsertionPoint(ds));
            RefreshAt(ds, order);
        }
    });
    if (ok) accept();
}

// ---- page 4 ---------------------------------------------------------------------

void TInPutf::mOk4Click()
{
    // currentIndex() is -1 when nothing is chosen; the dialog then closes without applying a
    // price. A failed apply keeps it open.
    const int kind = KndCmb->currentIndex();
    if (kind >= 0 && !RunCommand([kind] { ApplyPriceKind(kind); })) return;
    accept();
}

// ---- frame ----------------------------------------------------------------------

void TInPutf::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    switch (nPage->currentIndex()) {
    case 0:
        EdtName->setFocus();
        // Puts the cursor behind the loaded name with nothing selected, so typing adds to the name
        // and does not replace it.
        EdtName->end(false);
        break;
    case 3: BtnbSum1->setFocus(); break;
    case 8:
        changeLine->cEditName->setFocus();
        changeLine->cEditName->end(false);
        break;
    default: break;
    }
}

// Stores the position under the page's number. A window close passes through here twice, from
// closeEvent and then from done(), because QDialog's closeEvent rejects a visible dialog; the flag
// lets only the first call store.
void TInPutf::storePlace()
{
    if (placeStored_) return;
    placeStored_ = true;
    try {
        StorePagePlace(nPage->currentIndex(), pos());
    } catch (const std::exception &) {
        // A place that cannot be remembered is not worth a message.
    }
}

// accept() and reject() both end here. InPutf is already cleared when exec() returns, so a caller
// that still wants to read the dialog needs its own reference to it.
void TInPutf::done(int result)
{
    storePlace();
    if (InPutf == this) InPutf = nullptr;
    QDialog::done(result);
}

void TInPutf::closeEvent(QCloseEvent *event)
{
    storePlace();
    QDialog::closeEvent(event);
}

void TInPutf::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
}

void TInPutf::mousePressEvent(QMouseEvent *event) { QDialog::mousePressEvent(event); }
void TInPutf::mouseMoveEvent(QMouseEvent *event) { QDialog::mouseMoveEvent(event); }

// Watches two kinds of object: the title label for dragging, and the fields of page 0 for Enter
// and F11.
bool TInPutf::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == TopTitle) {
        auto *m = static_cast<QMouseEvent *>(event);
        if (event->type() == QEvent::MouseButtonPress && m->button() == Qt::LeftButton) {
            dragging_ = true;
            // The distance from the window's corner to the pressed point stays fixed during the
            // drag. A press at (110, 55) on a window at (100, 50) gives (10, 5), and moving to
            // (210, 155) puts the window at (200, 150).
            dragOffset_ = m->globalPosition().toPoint() - frameGeometry().topLeft();
            return true;
        }
        if (event->type() == QEvent::MouseMove && dragging_) {
            move(m->globalPosition().toPoint() - dragOffset_);
            return true;
        }
        if (event->type() == QEvent::MouseButtonRelease) dragging_ = false;
        return QDialog::eventFilter(watched, event);
    }
    auto *edit = qobject_cast<QLineEdit *>(watched);
    if (!edit) return QDialog::eventFilter(watched, event);
    const bool textField = edit == EdtName || edit == EdtEtc;
    if (event->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(event);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            // With the tree view open Enter moves nowhere, but it is still consumed and does not
            // reach the dialog.
            if (!TreeViewOpen()) {
                // NextFieldTag is told whether the total is enabled, since a computed total cannot
                // take the focus.
                QLineEdit *next = fieldOfTag(NextFieldTag(edit->property("Tag").toInt(), EdtCSTTAL->isEnabled()));
                next->setFocus();
                next->selectAll();
            }
            return true;
        }
        if (textField && k->key() == Qt::Key_F11) {
            // Cancelling the picker gives no value and leaves the field alone; otherwise insert()
            // puts the character at the cursor, in place of any selected text.
            if (const std::optional<QString> pasted = PickSpecialChar()) edit->insert(*pasted);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

bool RunPremiumRate(QWidget *owner, const sheet::PremiumRequest &target)
{
    TInPutf dialog(owner);
    // Created without a parent; the stack takes it over in installPage and it is destroyed with
    // the dialog.
    auto *page = new TPremiumPage;
    page->setTarget(target);
    dialog.installPage(1, page);
    // Closing the page counts as accept whatever came of it, so the result of exec() says nothing
    // and the answer is read from DlgTag.
    QObject::connect(page, &TPremiumPage::closeRequested, &dialog, &QDialog::accept);
    dialog.applySetup(PremiumRateSetup(target.dlgTag));
    dialog.exec();
    return DlgTag == 99;
}

void RunBulkAdjust(QWidget *owner, int dlgTag, const sheet::BulkRequest &target)
{
    TInPutf dialog(owner);
    auto *page = new TBulkPage;
    page->setTarget(sheet::AdjustScopeFor(dlgTag, false), target);
    dialog.installPage(2, page);
    QObject::connect(page, &TBulkPage::closeRequested, &dialog, &QDialog::accept);
    dialog.applySetup(BulkAdjustSetup(dlgTag));
    page->EdtBiul->setText(QStringLiteral("0"));
    dialog.exec();
}

// HandStatusTipUp sees each event first; one it reports as handled does not go on to QDialog.
bool TInPutf::event(QEvent *event) { return HandStatusTipUp(this, event) || QDialog::event(event); }

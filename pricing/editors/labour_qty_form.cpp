/*
 * Builds a two-page dialog that serves the specification list: one page edits the labour
 * quantities of one specification, the other scales a price column of a list the caller lends. The
 * caller chooses the page with showLabour or showPriceCopy before running the dialog. An added,
 * changed or deleted quantity goes one way: the quantity function takes it under m_spec, m_rows is
 * changed to match, then reload reads the rows again and redraws the grid. Redrawing fires the
 * grid's own change signal, so m_filling tells a redraw from a user's edit.
 */
#include "labour_qty_form.h"

#include "base_picker.h"
#include "command_edge.h"
#include "control_hint.h"
#include "firebird.h"
#include "grid_commit.h"
#include "money_text.h"
#include "pricing_values.h"
#include "text_helpers.h"
#include "tool_launchers.h"
#include "user_message.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace pricing;
using namespace pricing_forms;

namespace {
// Put back when the trade picker closes; while it is open the same label tells how to pick a
// trade.
const QString kCopyHelp = QStringLiteral("  품셈복사 Crtl+Y => 붙여넣기 Ctrl+W");
}

// The order of the pages matters: they are chosen by index, 0 for labour and 1 for the price copy,
// and the help key tells them apart the same way. The commit guard comes last because it needs
// PeoplG, which buildLabourPage creates.
TinPutUntf::TinPutUntf(QWidget *parent) : QDialog(parent)
{
    auto *layout = FramelessLayout(this);
    auto *bar = new QHBoxLayout;
    TopLabel = MakeTitle(QString(), this);
    mExit = new QToolButton(this);
    mExit->setText(QStringLiteral("×"));
    bar->addWidget(TopLabel, 1);
    bar->addWidget(mExit);
    layout->addLayout(bar);
    nPage = new QStackedWidget(this);
    nPage->addWidget(buildLabourPage());
    nPage->addWidget(buildCopyPage());
    layout->addWidget(nPage, 1);
    connect(mExit, &QToolButton::clicked, this, &QDialog::close);
    AddHelpKey(this, [this] {
        return nPage->currentIndex() == 0 ? QStringLiteral("basdt04.htm") : QStringLiteral("basdt03.htm");
    });
    // A typed cell is kept whichever button or key comes next.
    GridCommit::of(PeoplG)->guard(this);
}

TinPutUntf::~TinPutUntf() = default;

// The page is made without a parent; nPage takes it over when the constructor adds it, and its
// widgets are then deleted with the dialog.
QWidget *TinPutUntf::buildLabourPage()
{
    auto *page = new QWidget;
    auto *v = new QVBoxLayout(page);
    auto *tools = new QHBoxLayout;
    DtApp0 = new QPushButton(QStringLiteral("추가"));
    SetHint(DtApp0, QStringLiteral("추가|품 추가 F2와 같습니다."));
    DtDel0 = new QPushButton(QStringLiteral("삭제"));
    SetHint(DtDel0, QStringLiteral("삭제|자료삭제 Del과 같습니다."));
    sClose0 = new QPushButton(QStringLiteral("저장"));
    tools->addWidget(DtApp0);
    tools->addWidget(DtDel0);
    tools->addStretch(1);
    tools->addWidget(sClose0);
    v->addLayout(tools);
    auto *body = new QHBoxLayout;
    PeoplG = new QTableWidget(0, 4);
    PeoplG->setHorizontalHeaderLabels({QStringLiteral("직    종    명"), QStringLiteral("공량"), QStringLiteral("단   가"),
                                       QStringLiteral("금   액")});
    PeoplG->verticalHeader()->hide();
    PeoplG->setSelectionMode(QAbstractItemView::SingleSelection);
    PeoplG->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked);
    // The filter sees a key before the grid does, so eventFilter can replace what the grid would
    // do with it.
    PeoplG->installEventFilter(this);
    body->addWidget(PeoplG, 1);
    LbrPnel = new QWidget;
    auto *lv = new QVBoxLayout(LbrPnel);
    auto *lh = new QHBoxLayout;
    lh->addWidget(new QLabel(QStringLiteral("직 종 명 선 택")), 1);
    mLbrExit = new QToolButton;
    mLbrExit->setText(QStringLiteral("×"));
    mLbrExit->setToolTip(QStringLiteral("Close"));
    lh->addWidget(mLbrExit);
    lv->addLayout(lh);
    LbrGrd = new PickGrid({QStringLiteral("직    종    명")});
    lv->addWidget(LbrGrd, 1);
    LbrPnel->hide();
    body->addWidget(LbrPnel);
    v->addLayout(body, 1);
    sMsgbar = new QStatusBar;
    sMsgPanel0 = new QLabel(QStringLiteral("품셈등록"));
    sMsgPanel1 = new QLabel(QStringLiteral(" 품셈복사 Crtl+Y =>붙여넣기 Ctrl+W"));
    sMsgbar->addWidget(sMsgPanel0);
    sMsgbar->addWidget(sMsgPanel1, 1);
    v->addWidget(sMsgbar);

    // The grid's popup menu: the copy to the buffer file and the paste from it.
    auto popup = [this](QAction *&action, const char *name, const QString &caption, QKeyCombination key,
                        void (TinPutUntf::*slot)()) {
        action = new QAction(caption, PeoplG);
        action->setObjectName(QLatin1String(name));
        action->setShortcut(key);
        // The shortcuts work only while the grid or a widget inside it has the focus, not from the
        // trade picker.
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        connect(action, &QAction::triggered, this, slot);
        PeoplG->addAction(action);
    };
    popup(TmpCpy, "TmpCpy", QStringLiteral("품셈⇒버퍼 복사"), Qt::CTRL | Qt::Key_Y, &TinPutUntf::TmpCpyClick);
    popup(TmpPaste, "TmpPaste", QStringLiteral("버퍼⇒품셈 복사"), Qt::CTRL | Qt::Key_W, &TinPutUntf::TmpPasteClick);
    PeoplG->setContextMenuPolicy(Qt::ActionsContextMenu);

    connect(DtApp0, &QPushButton::clicked, this, &TinPutUntf::DtApp0Click);
    connect(DtDel0, &QPushButton::clicked, this, &TinPutUntf::DtDel0Click);
    connect(sClose0, &QPushButton::clicked, this, &TinPutUntf::sClose0Click);
    connect(mLbrExit, &QToolButton::clicked, this, &TinPutUntf::mLbrExitClick);
    LbrGrd->pick = [this] { LbrGrdDblClick(); };
    connect(PeoplG, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *item) {
        // Only the quantity in column 1 is stored, and only when the user changed it. Without the
        // m_filling test, reload's own setText would call storeQuantity, which calls reload again.
        if (!m_filling && item->column() == 1) storeQuantity(item->row());
    });
    return page;
}

QWidget *TinPutUntf::buildCopyPage()
{
    auto *page = new QWidget;
    auto *v = new QVBoxLayout(page);
    auto *choices = new QHBoxLayout;
    auto group = [&](const QString &caption, QButtonGroup *&buttons, int checked) {
        auto *box = new QGroupBox(caption);
        auto *bv = new QVBoxLayout(box);
        buttons = new QButtonGroup(this);
        const QStringList items = PriceColumnChoices();
        for (int i = 0; i < items.size(); ++i) {
            auto *r = new QRadioButton(items[i]);
            // The button's id is the price column it stands for (0, 1 or 2), so checkedId can be
            // handed to CopyPriceColumn as it is.
            buttons->addButton(r, i);
            bv->addWidget(r);
        }
        buttons->button(checked)->setChecked(true);
        choices->addWidget(box);
    };
    // Until the user chooses otherwise the copy goes from column 0 to column 2.
    group(QStringLiteral(" >> 기준단가 <<"), sRdio, 0);
    group(QStringLiteral(">> 대상단가 <<"), tRdio, 2);
    v->addLayout(choices);
    auto *rate = new QHBoxLayout;
    rate->addWidget(new QLabel(QStringLiteral("복사비율:")));
    mRct = new QLineEdit(QStringLiteral("100.0"));
    mRct->setMaxLength(5);
    mRct->setAlignment(Qt::AlignRight);
    rate->addWidget(mRct, 1);
    rate->addWidget(new QLabel(QStringLiteral("%")));
    v->addLayout(rate);
    auto *buttons = new QHBoxLayout;
    mOk1 = new QPushButton(QStringLiteral("적용"));
    mVode1 = new QPushButton(QStringLiteral("취소"));
    buttons->addStretch(1);
    buttons->addWidget(mOk1);
    buttons->addWidget(mVode1);
    v->addLayout(buttons);
    connect(mOk1, &QPushButton::clicked, this, &TinPutUntf::mOk1Click);
    connect(mVode1, &QPushButton::clicked, this, &QDialog::close);
    return page;
}

// The old rows are cleared before the read, so a failed read leaves an empty grid instead of the
// quantities of the specification shown before.
void TinPutUntf::showLabour(const SpecKey &spec)
{
    m_spec = spec;
    CurrentSpecCode = spec.p3;
    nPage->setCurrentIndex(0);
    TopLabel->setText(QStringLiteral("품셈 등록 및 관리"));
    m_rows.clear();
    PeoplG->setRowCount(0);
    readLists();
}

// Fills the trade picker and then the grid. m_tradesRead remembers the outcome, so that
// DtApp0Click can try again later. The picker's rows stand in the order of m_trades, which lets
// LbrGrdDblClick use the row index directly.
bool TinPutUntf::readLists()
{
    m_tradesRead = pricing_forms::RunCommand([this] { m_trades = LoadTrades(); });
    if (!m_tradesRead) m_trades.clear();
    QVector<QStringList> trades;
    for (const TradeEntry &t : m_trades) trades << QStringList{t.pstan};
    LbrGrd->setRows(trades);
    // A server that did not give the trades is not asked for the rows at
    // once: the user waited and was told once.
    if (!m_tradesRead) return false;
    reload(0);
    return true;
}

// The list is borrowed, not copied: the pointer must stay valid until the dialog has closed, and
// mOk1Click changes the caller's rows through it.
void TinPutUntf::showPriceCopy(QVector<SpecRow> *rows)
{
    m_list = rows;
    nPage->setCurrentIndex(1);
    TopLabel->setText(CenterStr(QStringLiteral("◎ 자 재 단 가 일 괄 복 사 ◎"), 36));
    mRct->setText(QStringLiteral("100.0"));
}

// Reads the rows, writes them into the grid and puts the cursor on the quantity of row keepRow.
// m_rows is assigned only when the read returns, so an exception leaves the earlier rows in place
// and the grid is redrawn from them.
void TinPutUntf::reload(int keepRow, bool tell)
{
    // On a failure the rows stay as shown, with the user's change: it is
    // held until the list's save, whatever the server does meanwhile.
    ::RunCommand([this] { m_rows = LoadLabourQuantities(m_spec); },
                 [tell](const db::Error &e) { return tell ? BaseReadFailureText(e) : QString(); });
    m_filling = true;
    PeoplG->setRowCount(int(m_rows.size()));
    for (int i = 0; i < m_rows.size(); ++i) {
        const LabourQtyRow &r = m_rows[i];
        const QStringList cells{r.trade, Money::fromDouble(r.ino).toPlainText(), MoneyCell(r.dayRate, 1),
                                MoneyCell(r.amount(), 2)};
        for (int c = 0; c < 4; ++c) {
            // Items are kept and rewritten: this runs from their own change signal.
            QTableWidgetItem *item = PeoplG->item(i, c);
            if (!item) {
                item = new QTableWidgetItem;
                // Only the quantity can be typed; trade, day rate and amount are shown for
                // information.
                if (c != 1) item->setFlags(item->flags() & ~Qt::ItemIsEditable);
                if (c > 0) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
                PeoplG->setItem(i, c, item);
            }
            item->setText(cells[c]);
        }
    }
    m_filling = false;
    // The row is held within the list: after deleting index 2 of three rows, two are left and the
    // cursor goes to index 1. An empty list gets no current cell.
    if (!m_rows.isEmpty()) PeoplG->setCurrentCell(qBound(0, keepRow, int(m_rows.size()) - 1), 1);
}

// Runs from the grid's change signal once a cell editor has committed. The closing reload also
// repairs the display: it recomputes the amount, and after a refused text it puts the kept
// quantity back into the cell.
void TinPutUntf::storeQuantity(int row)
{
    if (row < 0 || row >= m_rows.size()) return;
    // What is stored is what the grid shows: four decimals, as the buffer
    // file carries quantities too. A text that is no number, or one beyond
    // the money range, is refused and the stored quantity stays.
    QString reason;
    if (const auto value = TypedMoney(PeoplG->item(row, 1)->text(), &reason)) {
        SetLabourQuantity(m_spec, m_rows[row], value->toDouble());
        // The row in memory takes the value too, because reload falls back on m_rows when the
        // server cannot be read.
        m_rows[row].ino = value->toDouble();
    } else
        UserMessage(MsgKind::Warning, reason);
    reload(row);
}

// Does nothing while the picker is already open. When the trades had to be read again and that
// failed, the picker stays hidden, since it would have nothing to offer.
void TinPutUntf::DtApp0Click()
{
    if (LbrPnel->isVisible()) return;
    // Lists the server did not give at opening are read once it answers.
    if (!m_tradesRead && !readLists()) return;
    LbrPnel->show();
    sMsgPanel1->setText(QStringLiteral(" 직종선택 DblClick ＆ Enter"));
    LbrGrd->setFocus();
}

// Adds the picked trade and leaves the picker open, so several trades can be added one after
// another.
void TinPutUntf::LbrGrdDblClick()
{
    const int row = LbrGrd->currentRowIndex();
    if (row < 0 || row >= m_trades.size()) return;
    const TradeEntry &t = m_trades[row];
    AddLabourQuantity(m_spec, t.pcode3);
    LabourQtyRow added;
    added.lcode = t.pcode3;
    added.trade = t.pstan;
    added.dayRate = t.lcost;
    // A matching row is appended by hand so that the new trade shows even if the reload fails; a
    // reload that succeeds replaces it with the row read.
    m_rows.push_back(added);
    reload(int(m_rows.size()) - 1);
}

void TinPutUntf::mLbrExitClick()
{
    LbrPnel->hide();
    sMsgPanel1->setText(kCopyHelp);
    PeoplG->setFocus();
}

// The row goes out of m_rows only after DeleteLabourQuantity was given it, since that call needs
// its contents. The cursor then stands on the row that moved up, or on the new last one.
void TinPutUntf::DtDel0Click()
{
    const int row = PeoplG->currentRow();
    if (m_rows.isEmpty() || row < 0 || row >= m_rows.size()) return;
    if (!UserMessage(MsgKind::Confirm, QStringLiteral("정말로 삭제하시겠습니까?"))) return;
    DeleteLabourQuantity(m_spec, m_rows[row]);
    m_rows.removeAt(row);
    reload(row);
}

void TinPutUntf::TmpCpyClick()
{
    CopyLabourBuffer(m_rows);
    if (!m_rows.isEmpty()) PeoplG->setCurrentCell(0, 1);
    Beep();
}

// The paste bypasses m_rows: the buffer's rows are taken in under m_spec and appear in the grid
// through the reload.
void TinPutUntf::TmpPasteClick()
{
    PasteLabourBuffer(m_spec);
    reload(0);
    Beep();
}

// Moving the current cell away makes the grid commit an open editor, which runs storeQuantity
// before the dialog closes.
void TinPutUntf::sClose0Click()
{
    // A quantity still being typed is stored first.
    const int row = PeoplG->currentRow();
    if (row >= 0) {
        PeoplG->setCurrentCell(row, 0);
        // The commit may have reloaded the grid with fewer rows, so the row is checked again
        // before the cursor returns to it.
        if (row < PeoplG->rowCount()) PeoplG->setCurrentCell(row, 1);
    }
    close();
}

// Grouping commas and outer blanks are dropped before parsing. A text that is no number keeps the
// dialog open with the cursor in the field, and the list is not touched.
void TinPutUntf::mOk1Click()
{
    const auto percent = Money::parse(QString(mRct->text()).remove(u',').trimmed());
    if (!percent) {
        mRct->setFocus();
        return;
    }
    // checkedId gives -1 when no button is checked; qMax turns that into column 0.
    if (m_list) CopyPriceColumn(*m_list, qMax(0, sRdio->checkedId()), qMax(0, tRdio->checkedId()), *percent);
    accept();
}

// Returning true keeps a key from the grid. The Ctrl keys are tested first, so Ctrl+Y and Ctrl+W
// are not taken for typed text further down.
bool TinPutUntf::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == PeoplG && event->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(event);
        const bool ctrl = k->modifiers() & Qt::ControlModifier;
        const int column = PeoplG->currentColumn();
        if (ctrl && k->key() == Qt::Key_Y) { TmpCpyClick(); return true; }
        if (ctrl && k->key() == Qt::Key_W) { TmpPasteClick(); return true; }
        if (pricing_forms::ToolLaunchKey(k)) return true;
        switch (k->key()) {
        case Qt::Key_F2: DtApp0Click(); return true;
        case Qt::Key_Insert: return true;
        // On the quantity column Delete is left to the grid, as it concerns the cell; on the other
        // columns it deletes the whole row after the question.
        case Qt::Key_Delete:
            if (column != 1) DtDel0Click();
            return column != 1;
        // Down on the last row is swallowed; on other rows the grid moves the cursor itself.
        case Qt::Key_Down:
            return PeoplG->currentRow() >= PeoplG->rowCount() - 1;
        default: break;
        }
        // Typing anywhere but in "공량" goes to "공량" and is dropped.
        if (column != 1 && !k->text().isEmpty() && k->text().at(0).isPrint()) {
            PeoplG->setCurrentCell(PeoplG->currentRow(), 1);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

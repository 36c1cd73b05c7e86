/*
 * Runs the specification editor of one name, with a page chosen by the name's category: an
 * in-memory list of specifications with prices, or a list of breakdowns that are edited in a
 * separate window. The caller gives the name with setName before the first show, because showEvent
 * then loads that page's data once. On the specification page the rows in m_specs are the truth:
 * readCell carries a typed cell into them, fillGrid redraws the grid from them, and sClose0Click
 * saves them. On the breakdown page callEditor and DtDelClick change the data and
 * ReloadBreakdownList reads the list again.
 */
#include "spec_editor_form.h"

#include "base_entry_pages.h"
#include "base_module.h"
#include "byte_limit.h"
#include "command_edge.h"
#include "config_file.h"
#include "control_hint.h"
#include "cp949.h"
#include "grid_commit.h"
#include "ini_access.h"
#include "labour_qty_form.h"
#include "labour_quantity.h"
#include "money_text.h"
#include "firebird.h"
#include "pricing_values.h"
#include "program_values.h"
#include "record_navigator.h"
#include "tool_launchers.h"
#include "user_message.h"

#include "column_fit.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

using namespace pricing;
using namespace pricing_forms;

// Points to the window made last; the constructor sets it and the destructor clears it, unless a
// newer window has taken its place by then.
TStanUntf *StanUntf = nullptr;

namespace {

// The order is shared: the header labels in showEvent, the widths in buildSpecPage and the cell
// texts in fillGrid all list nine entries in this sequence. A new column has to be added in each
// of them at the same position.
enum Col { kOrder = 0, kStan, kUnit, kPriceA, kPageA, kPriceB, kPageB, kPriceC, kRemark, kColumns };

// Translates a grid column into the price index that SpecRow::setPrice takes, for example kPriceB
// to 1. Columns without a price give -1, which callers also use as the test for a price column.
int priceColumnOf(int col) { return col == kPriceA ? 0 : col == kPriceB ? 1 : col == kPriceC ? 2 : -1; }

// Bytes a text column holds in the base database; 0 for the other columns.
int storedBytesOf(int column)
{
    // The widths are counted in CP949, where a Hangul syllable takes two bytes: 20 bytes hold ten
    // syllables and 4 bytes hold two.
    switch (column) {
    case kStan: return 20;
    case kUnit: return 4;
    case kRemark: return 15;
    default: return 0;
    }
}

// The editors of the cells: the "Page" columns take digits only, the prices
// numbers only, the texts keep to their widths in bytes. A committing
// delegate, so that the grid's commit rule keeps it instead of putting a
// plain one in its place.
class CellDelegate : public GridCommitDelegate {
public:
    using GridCommitDelegate::GridCommitDelegate;
    // The base class makes the editor; a validator is added only when it is a line edit. The
    // validators stop wrong keys early but still pass texts such as an empty one or a lone minus
    // sign, so readCell has to check the committed text again.
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QWidget *w = GridCommitDelegate::createEditor(parent, option, index);
        if (auto *edit = qobject_cast<QLineEdit *>(w)) {
            const int col = index.column();
            if (col == kPageA || col == kPageB)
                edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,4}")), edit));
            // Passes "-1,234.5678" and refuses a fifth decimal, in keeping with the four decimals
            // of a price.
            if (priceColumnOf(col) >= 0)
                edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?[0-9,]*\\.?[0-9]{0,4}")), edit));
        }
        return w;
    }
};

QString priceText(Money m) { return MoneyCell(m, 4); }

} // namespace

// Both pages are built whatever the category is, since the name is not known yet; setName picks
// the one to show. The commit guard needs pStang and therefore comes after buildSpecPage.
TStanUntf::TStanUntf(QWidget *parent) : QDialog(parent)
{
    StanUntf = this;
    // The clipboard is handed on as two functions, one that reads the text and one that clears it;
    // callEditor passes them to the breakdown editor.
    clipboard = {[] { return QGuiApplication::clipboard()->text(); }, [] { QGuiApplication::clipboard()->clear(); }};
    auto *layout = FramelessLayout(this);
    auto *bar = new QHBoxLayout;
    TpLabel = new QLabel(QStringLiteral("[자료명]"), this);
    TopLabel = MakeTitle(QString(), this);
    mExit = new QToolButton(this);
    mExit->setText(QStringLiteral("×"));
    bar->addWidget(TpLabel);
    bar->addWidget(TopLabel, 1);
    bar->addWidget(mExit);
    layout->addLayout(bar);
    nPage = new QStackedWidget(this);
    nPage->addWidget(buildSpecPage());
    nPage->addWidget(buildBreakdownPage());
    layout->addWidget(nPage, 1);
    connect(mExit, &QToolButton::clicked, this, &QDialog::close);
    // A typed cell is kept whichever button or key comes next.
    GridCommit::of(pStang)->guard(this);
    resize(610, 480);
}

TStanUntf::~TStanUntf()
{
    if (StanUntf == this) StanUntf = nullptr;
}

// Builds the page of the specification list. The tool buttons sit in a panel of their own, nPnel0,
// so that the move mode can disable them together.
QWidget *TStanUntf::buildSpecPage()
{
    auto *page = new QWidget;
    auto *v = new QVBoxLayout(page);
    nPnel0 = new QWidget;
    auto *tools = new QHBoxLayout(nPnel0);
    tools->setContentsMargins(0, 0, 0, 0);
    AppDt = new QPushButton(QStringLiteral("추가"));
    SetHint(AppDt, QStringLiteral("자료추가|새로운 자료를 추가합니다."));
    DelDt = new QPushButton(QStringLiteral("삭제"));
    SetHint(DelDt, QStringLiteral("자료삭제|현재 선택한 자료를 삭제합니다."));
    DtApp0 = new QPushButton(QStringLiteral("품셈"));
    SetHint(DtApp0, QStringLiteral("품셈등록|개별 자재 규격당 인건비 품셈을 대입합니다."));
    DanGa = new QPushButton(QStringLiteral("일괄변경"));
    DanGa->setToolTip(QStringLiteral("단가일괄변경"));
    for (QPushButton *b : {AppDt, DelDt, DtApp0, DanGa}) tools->addWidget(b);
    tools->addStretch(1);
    auto *top = new QHBoxLayout;
    top->addWidget(nPnel0, 1);
    TagLabel = new QLabel(QStringLiteral("자료이동"));
    TagLabel->hide();
    top->addWidget(TagLabel);
    downBtn = new QPushButton(QStringLiteral("↓"));
    downBtn->setProperty("Tag", 1);
    Rightbtn = new QPushButton(QStringLiteral("→"));
    Rightbtn->setProperty("Tag", 0);
    top->addWidget(downBtn);
    top->addWidget(Rightbtn);
    DBNavi0 = new TDBNavigator(page, QStringLiteral("DBNavi0"));
    top->addWidget(DBNavi0);
    sClose0 = new QPushButton(QStringLiteral("저장"));
    top->addWidget(sClose0);
    v->addLayout(top);
    // The Hangul input grid: the first syllable typed on a cell opens its
    // editor instead of being lost to the composition.
    pStang = new THStringGrid(0, kColumns);
    pStang->verticalHeader()->hide();
    pStang->setSelectionMode(QAbstractItemView::SingleSelection);
    // A double click is left out of the edit triggers because it opens the labour quantities,
    // through the cellDoubleClicked connection below.
    pStang->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed |
                            QAbstractItemView::SelectedClicked);
    pStang->setItemDelegate(new CellDelegate(pStang));
    FitColumnWidths(pStang, {{22}, {125}, UnitColumn(30), MoneyFieldColumn(75, kPriceFormat), {40},
                             MoneyFieldColumn(75, kPriceFormat), {40}, MoneyFieldColumn(75, kPriceFormat), {100}});
    pStang->setToolTip(QStringLiteral("추가 F2 /수정 F3 /삭제 Delete /이동 F9"));
    pStang->installEventFilter(this);
    v->addWidget(pStang, 1);
    DBNavi0->setGrid(pStang);

    connect(AppDt, &QPushButton::clicked, this, &TStanUntf::AppDtClick);
    connect(DelDt, &QPushButton::clicked, this, &TStanUntf::DelDtClick);
    connect(DtApp0, &QPushButton::clicked, this, &TStanUntf::DtApp0Click);
    connect(DanGa, &QPushButton::clicked, this, &TStanUntf::DanGaClick);
    connect(sClose0, &QPushButton::clicked, this, &TStanUntf::sClose0Click);
    // Each button shows the direction in force and switches to the other one: a click on the down
    // arrow sets 1, right, and a click on the right arrow sets 0, down.
    connect(downBtn, &QPushButton::clicked, this, [this] { RightbtnClick(1); });
    connect(Rightbtn, &QPushButton::clicked, this, [this] { RightbtnClick(0); });
    connect(pStang, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *item) {
        // fillGrid writes the items itself and sets m_filling meanwhile; without this test each
        // setText would run readCell, which calls fillGrid again.
        if (!m_filling) readCell(item);
    });
    connect(pStang, &QTableWidget::cellDoubleClicked, this, [this] { DtApp0Click(); });
    return page;
}

// Builds the page of the breakdown list. The buttons, the function keys and the grid's pick lead
// to the same three handlers, so a rule placed in a handler holds for every way in.
QWidget *TStanUntf::buildBreakdownPage()
{
    auto *page = new QWidget;
    auto *v = new QVBoxLayout(page);
    auto *tools = new QHBoxLayout;
    DtApp = new QPushButton(QStringLiteral("등록"));
    SetHint(DtApp, QStringLiteral("등록|자료등록 F2와 같습니다."));
    DtEdit = new QPushButton(QStringLiteral("수정"));
    SetHint(DtEdit, QStringLiteral("수정|자료수정 F3와 같습니다."));
    DtDel = new QPushButton(QStringLiteral("삭제"));
    SetHint(DtDel, QStringLiteral("삭제|자료삭제 Del과 같습니다."));
    sClose1 = new QPushButton(QStringLiteral("닫기"));
    for (QPushButton *b : {DtApp, DtEdit, DtDel}) tools->addWidget(b);
    tools->addStretch(1);
    DBNavi1 = new TDBNavigator(page, QStringLiteral("DBNavi1"));
    tools->addWidget(DBNavi1);
    tools->addWidget(sClose1);
    v->addLayout(tools);
    dStang = new PickGrid({QStringLiteral("No"), QStringLiteral("규   격   명"), QStringLiteral("단위"),
                           QStringLiteral("자재비"), QStringLiteral("노무비"), QStringLiteral("경   비"), QStringLiteral("계"),
                           QStringLiteral("비    고")});
    // A breakdown's amounts reach the money range: they draw smaller where
    // the room ends, and their columns are wide enough for the widest.
    FitNumbersOf(dStang);
    // Widths are given for the first seven columns; the eighth, the remark, has none.
    FitColumnWidths(dStang, {{40}, {125}, UnitColumn(30), MoneyFieldColumn(75, kAmountFormat),
                             MoneyFieldColumn(75, kAmountFormat), MoneyFieldColumn(75, kAmountFormat),
                             MoneyFieldColumn(75, kAmountFormat)});
    v->addWidget(dStang, 1);
    DBNavi1->setGrid(dStang);
    connect(DtApp, &QPushButton::clicked, this, &TStanUntf::DtAppClick);
    connect(DtEdit, &QPushButton::clicked, this, &TStanUntf::DtEditClick);
    connect(DtDel, &QPushButton::clicked, this, &TStanUntf::DtDelClick);
    connect(sClose1, &QPushButton::clicked, this, &QDialog::close);
    dStang->pick = [this] { DtEditClick(); };
    // Escape asks before closing here, while on the specification page it closes at once.
    dStang->escape = [this] {
        if (UserMessage(MsgKind::Confirm, QStringLiteral("대가규격 창을 닫겠습니까?"))) close();
    };
    dStang->keys = [this](QKeyEvent *k) {
        if (pricing_forms::ToolLaunchKey(k)) return true;
        switch (k->key()) {
        case Qt::Key_F2: DtAppClick(); return true;
        case Qt::Key_F3: DtEditClick(); return true;
        case Qt::Key_Delete: DtDelClick(); return true;
        case Qt::Key_F1: ShowHelpPage(QStringLiteral("basdt02.htm")); return true;
        default: return false;
        }
    };
    return page;
}

// Category 1 opens the breakdown page and any other category the specification page. The labour
// button is shown for category 0 alone; DtApp0Click checks the category again because a double
// click on the grid gets there without the button.
void TStanUntf::setName(const NameEntry &name)
{
    m_name = name;
    nPage->setCurrentIndex(name.ctg == 1 ? 1 : 0);
    TpLabel->setText(name.ctg == 1 ? QStringLiteral("[대가명]") : QStringLiteral("[자료명]"));
    TopLabel->setText(name.pname);
    DtApp0->setVisible(name.ctg == 0);
}

void TStanUntf::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A window can be shown more than once, for instance after being minimised. Loading again
    // would throw away the edits held in m_specs, so only the first show reads data.
    if (m_shown) return;
    m_shown = true;
    if (nPage->currentIndex() == 0) {
        // Restores the Enter direction that RightbtnClick stored under the same section and key.
        showDirection(ReadIniInt(ConfigIniName, QStringLiteral("단가규격"), QStringLiteral("fRight"), 0));
        const QString section = QStringLiteral("등록");
        pStang->setHorizontalHeaderLabels(
            {QStringLiteral("◎"), QStringLiteral("규   격   명"), QStringLiteral("단위"),
             ReadIniStr(ConfigIniName, section, QStringLiteral("fAcost"), DefaultPriceSourceA), QStringLiteral("Page"),
             ReadIniStr(ConfigIniName, section, QStringLiteral("fBcost"), DefaultPriceSourceB), QStringLiteral("Page"),
             ReadIniStr(ConfigIniName, section, QStringLiteral("fCcost"), DefaultPriceSourceC), QStringLiteral("비    고")});
        readSpecs();
        pStang->setFocus();
    } else {
        // Has to be set before the breakdowns are loaded. callEditor uses the same PriceKind when
        // it loads them again after an edit that was not saved.
        PriceKind = ReadIniInt(ConfigIniName, QStringLiteral("자료선택"), QStringLiteral("Kind"), 0);
        // Without a fresh working copy the list would show another name's
        // breakdowns: it stays empty (the failure was told).
        if (LoadBaseBreakdowns(m_name, PriceKind)) ReloadBreakdownList(0);
        else dStang->setRows({}, {});
    }
}

// Replaces whatever the list held, so it is meant for a list not read yet. The grid is refilled
// after a failure too, which empties it along with the list.
bool TStanUntf::readSpecs()
{
    // An unread list stays empty and is never saved over the rows it did
    // not show.
    pricing_forms::RunCommand([this] { m_specs.load(m_name.pcode1, m_name.pcode2, m_name.ctg); });
    fillGrid(0);
    return m_specs.isRead();
}

// Tries the read only when the list is unread; a list already read keeps its edits.
bool TStanUntf::listRead()
{
    // A list the server could not give is read again once it answers.
    return m_specs.isRead() || readSpecs();
}

// Redraws the grid from m_specs and puts the cursor on the given cell. The row is held within the
// list, so callers may pass -1: after deleting the first row, row - 1 is -1 and the cursor goes to
// row 0. An empty list gets no current cell.
void TStanUntf::fillGrid(int row, int column)
{
    m_filling = true;
    const auto &rows = m_specs.rows();
    pStang->setRowCount(int(rows.size()));
    for (int i = 0; i < rows.size(); ++i) {
        const SpecRow &r = rows[i];
        const QStringList cells{r.shownOrder(), r.pstan, r.punit, priceText(r.a), r.pagea, priceText(r.b), r.pageb,
                                priceText(r.c), r.petc};
        for (int c = 0; c < kColumns; ++c) {
            // Items are kept and rewritten: this runs from their own change signal.
            QTableWidgetItem *item = pStang->item(i, c);
            if (!item) {
                item = new QTableWidgetItem;
                if (c == kOrder) item->setFlags(item->flags() & ~Qt::ItemIsEditable);
                if (c == kOrder || priceColumnOf(c) >= 0) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
                // The byte width travels with the item of a text column, set once when the item is
                // made.
                if (storedBytesOf(c) > 0) item->setData(cp949::kStoredBytesRole, storedBytesOf(c));
                pStang->setItem(i, c, item);
            }
            item->setText(cells[c]);
            // Rows with TAG "F" are tinted. That is the value a SpecRow starts with and the one a
            // moved row receives.
            item->setBackground(r.tag == u"F" ? QBrush(QColor(255, 243, 240)) : QBrush());
        }
    }
    m_filling = false;
    if (!rows.isEmpty()) pStang->setCurrentCell(qBound(0, row, int(rows.size()) - 1), column);
}

// Takes a committed cell into its row and redraws, so that the grid shows what was kept and not
// what was typed. A specification text of eleven Hangul syllables is cut to the ten that fit in 20
// bytes, and the cell then shows ten.
void TStanUntf::readCell(QTableWidgetItem *item)
{
    const int i = item->row();
    if (i < 0 || i >= m_specs.size()) return;
    SpecRow &r = m_specs.rows()[i];
    const QString text = item->text();
    switch (item->column()) {
    case kStan: r.pstan = cp949::cutToWidth(text, storedBytesOf(kStan)); break;
    case kUnit: r.punit = cp949::cutToWidth(text, storedBytesOf(kUnit)); break;
    case kRemark: r.petc = cp949::cutToWidth(text, storedBytesOf(kRemark)); break;
    case kPageA: r.pagea = text.left(4); break;
    case kPageB: r.pageb = text.left(4); break;
    default:
        if (priceColumnOf(item->column()) >= 0) {
            // A price that is no number or lies beyond the money range is
            // refused; the cell shows the price kept.
            QString reason;
            if (const auto v = TypedMoney(text, &reason))
                r.setPrice(priceColumnOf(item->column()), *v);
            else
                UserMessage(MsgKind::Warning, reason);
        }
        break;
    }
    fillGrid(i, item->column());
}

// Gives -1 when the grid has no current cell or its row is not in the list. Callers either stop at
// -1 or pass it to add, which accepts it for an empty list.
int TStanUntf::currentRow() const
{
    const int r = pStang->currentRow();
    return r >= 0 && r < m_specs.size() ? r : -1;
}

// The list must have been read first: otherwise a row would be added to a list that cannot be
// saved. F2 gets here even while the button is disabled, which is why the move mode is tested as
// well.
void TStanUntf::AppDtClick()
{
    if (!listRead()) return;
    if (m_specs.moveMode()) {
        Beep();
        return;
    }
    const int at = m_specs.add(currentRow());
    fillGrid(at, kStan);
    pStang->setFocus();
}

// In the move mode or on an empty list duplicate gives -1, and the grid is left as it is.
void TStanUntf::duplicateRow()
{
    const int at = m_specs.duplicate(currentRow());
    Beep();
    if (at >= 0) fillGrid(at, kStan);
}

// Tells the owner of this window to refresh its lists after base data has changed; an owner that
// set no callback is skipped.
void TStanUntf::restore()
{
    if (restoreLists) restoreLists();
}

// The order protects the data: the uses are counted, the user is asked if there are some, the uses
// are deleted, and only then does the row leave the list. A step that fails or is declined leaves
// the list as it was. The deletion of the uses is committed at once, whereas the row itself leaves
// the database with the next save.
void TStanUntf::DelDtClick()
{
    if (m_specs.moveMode()) {
        Beep();
        return;
    }
    const int row = currentRow();
    if (row < 0) return;
    Beep();
    const SpecRow r = m_specs.rows()[row];
    const std::optional<int> uses = UsesBeforeDelete([&r] { return SpecUses(r.pcode1, r.pcode2, r.pcode3); });
    if (!uses) return;
    if (*uses > 0 && !UserMessage(MsgKind::Confirm, SpecInUseQuestion())) return;
    if (DeleteSpecUses(r.pcode1, r.pcode2, r.pcode3) != BaseEditResult::Done) return;
    m_specs.removeAt(row);
    // Closes the gap in the order numbers: 1, 3, 4 become 1, 2, 3.
    m_specs.renumber();
    restore();
    fillGrid(row - 1);
}

// Opens the labour quantities of the current specification. What is entered there is only held;
// sClose0Click writes it together with the list, and done drops it when the window closes without
// a save.
void TStanUntf::DtApp0Click()
{
    if (m_name.ctg != 0) {
        Beep();
        return;
    }
    const int row = currentRow();
    if (row < 0) return;
    const SpecRow &r = m_specs.rows()[row];
    TinPutUntf dialog(this);
    dialog.showLabour({r.pcode1, r.pcode2, r.pcode3});
    // Lays the dialog along the right edge of this window: with a width of 610 it starts 297
    // pixels in, is 310 wide and ends 3 pixels before the edge. With a height of 480 it is 438
    // high, and never less than 200.
    dialog.setGeometry(x() + width() - 313, y() + 60, 310, qMax(200, height() - 42));
    RunDialog(dialog);
}

// The dialog changes the rows of m_specs directly, past the grid, so the grid has to be refilled
// afterwards. The new prices reach the database with the next save.
void TStanUntf::DanGaClick()
{
    if (m_specs.size() == 0) return;
    const int row = currentRow();
    TinPutUntf dialog(this);
    dialog.showPriceCopy(&m_specs.rows());
    dialog.setGeometry(x() + 160, y() + 95, 280, 210);
    RunDialog(dialog);
    fillGrid(row, pStang->currentColumn() < 0 ? kStan : pStang->currentColumn());
}

void TStanUntf::showDirection(int tag)
{
    // The panel shows one button, the direction Enter takes now; a stored
    // value other than 1 is down.
    m_direction = tag == 1 ? 1 : 0;
    downBtn->setVisible(m_direction == 0);
    Rightbtn->setVisible(m_direction == 1);
}

// Takes effect at once and is stored, so the next window starts with the same direction.
void TStanUntf::RightbtnClick(int tag)
{
    showDirection(tag);
    WriteIniInt(ConfigIniName, QStringLiteral("단가규격"), QStringLiteral("fRight"), tag);
}

// F9 enters the mode and, pressed again, leaves it without moving anything. Entering changes the
// display only after startMove has accepted the row, so a refusal leaves no half-set state. The
// panel and navigator are disabled meanwhile, and whole rows are selected because Enter then picks
// a target row, not a cell.
void TStanUntf::toggleMoveMode()
{
    if (!m_specs.moveMode()) {
        const int row = currentRow();
        if (!m_specs.startMove(row)) return;
        nPnel0->setEnabled(false);
        DBNavi0->setEnabled(false);
        TagLabel->show();
        pStang->setSelectionBehavior(QAbstractItemView::SelectRows);
        fillGrid(row, kStan);
    } else {
        m_specs.endMove();
        nPnel0->setEnabled(true);
        DBNavi0->setEnabled(true);
        TagLabel->hide();
        pStang->setSelectionBehavior(QAbstractItemView::SelectItems);
        fillGrid(currentRow(), kStan);
    }
}

// Enter in the move mode ends here. The list's placeMarked ends the mode itself, so only the
// display is set back, the same way as in toggleMoveMode, and the cursor follows the moved row.
void TStanUntf::placeMarked()
{
    const int at = m_specs.placeMarked(currentRow());
    nPnel0->setEnabled(true);
    DBNavi0->setEnabled(true);
    TagLabel->hide();
    pStang->setSelectionBehavior(QAbstractItemView::SelectItems);
    fillGrid(at, kStan);
}

// Renumbers from 1 in the order shown and keeps the cursor on its cell; without a current column
// the cursor goes to the specification text.
void TStanUntf::RenumberSpecs()
{
    m_specs.renumber();
    fillGrid(currentRow(), pStang->currentColumn() < 0 ? kStan : pStang->currentColumn());
    pStang->setFocus();
}

void TStanUntf::sClose0Click()
{
    // A list read only now is shown first; nothing of it is saved unseen.
    if (!m_specs.isRead()) {
        readSpecs();
        return;
    }
    // A cell still being edited is stored first.
    if (pStang->currentRow() >= 0) {
        const int r = pStang->currentRow(), c = pStang->currentColumn();
        // The grid commits an open editor only when the current cell really changes. The way round
        // is therefore the order column, or the text column when the cursor already stands in the
        // order column.
        pStang->setCurrentCell(r, c == kOrder ? kStan : kOrder);
        pStang->setCurrentCell(r, c);
    }
    const BaseEditResult result = m_specs.save();
    // A failed save keeps the window and its edits, so the user can try
    // again; the base-data window's lists are as they were (nothing was
    // committed), and reading them from a lost server would only say so twice.
    if (result == BaseEditResult::Failed || result == BaseEditResult::ServerLost) return;
    restore();
    // Must be set before accept: accept runs done, which drops the pending labour quantities of a
    // window not marked as saved.
    m_saved = true;
    accept();
}

// Reads the breakdowns and rebuilds the list. The row counts from 1, and 0 asks for no particular
// row. It is held to the list's length: after deleting the fifth of five, 5 is passed, four are
// left, and index 3 becomes current. A failed read is logged and leaves the list empty.
void TStanUntf::ReloadBreakdownList(int row)
{
    try {
        m_breakdowns = LoadBreakdownList(m_name);
    } catch (const db::Error &e) {
        qWarning("breakdowns: %s", qPrintable(e.message()));
        m_breakdowns.clear();
    }
    QVector<QStringList> rows;
    for (int i = 0; i < m_breakdowns.size(); ++i) {
        const BreakdownEntry &b = m_breakdowns[i];
        rows << QStringList{QString::number(i + 1), b.pstan, b.punit, MoneyCell(b.pcost), MoneyCell(b.lcost),
                            MoneyCell(b.scost), MoneyCell(b.total), b.petc};
    }
    dStang->setRows(rows, {0, 3, 4, 5, 6});
    for (int i = 0; i < m_breakdowns.size(); ++i)
        if (m_breakdowns[i].tag == u"F") dStang->setRowColour(i, QColor(255, 243, 240));
    if (row > 0) dStang->setCurrentRowIndex(qMin(row, int(m_breakdowns.size())) - 1);
    dStang->setFocus();
}

// Mode 1 creates a breakdown under the next free code, mode 2 opens the current one. The arguments
// carry the name, the code and the place on screen; for an existing breakdown the text and unit
// are added too. What follows depends on the result: a save refreshes the owner's lists and this
// one, while closing without a save only loads the working copy again.
void TStanUntf::callEditor(int mode)
{
    const int remembered = dStang->currentRowIndex() + 1;
    BreakdownEditorArgs args;
    args.top = y() + 26;
    args.left = managerOnRight ? x() + width() - 960 : x() + 10;
    args.height = height() - 6;
    args.mode = mode;
    args.pcode1 = m_name.pcode1;
    args.pcode2 = m_name.pcode2;
    args.baseDbPath = BaseDbPath;
    if (mode == 1) {
        // Without a code no editor opens: a failure to get the number is told and the call ends
        // here.
        const bool numbered = ::RunCommand(
            [this] { CurrentSpecCode = NextBreakdownCode(m_name.pcode1, m_name.pcode2); },
            [](const db::Error &e) {
                return FailureMessage(BaseReadFailureText(e, NoTransactionText()),
                                      BaseServerFault(e) ? MsgKind::Warning : MsgKind::Info);
            });
        if (!numbered) return;
        args.pcode3 = CurrentSpecCode;
    } else {
        const int row = dStang->currentRowIndex();
        if (row < 0 || row >= m_breakdowns.size()) return;
        args.pcode3 = m_breakdowns[row].pcode3;
        args.spec = m_breakdowns[row].pstan;
        args.unit = m_breakdowns[row].punit;
    }
    const auto result = CallBreakdownEditor(args, clipboard, mode == 2, [] {
        SetMainStatus(2, QStringLiteral(" 자료호출F5 /노무호출F6 /비율산F8 /이동F9"));
    });
    if (result == BreakdownCallResult::NotSaved) {
        // The editor worked on the working copy: closed without saving, what
        // it changed there is dropped, so that the next 수정 starts from the
        // saved breakdown instead of the discarded edit.
        LoadBaseBreakdowns(m_name, PriceKind);
        return;
    }
    // Results other than a save or a close without saving leave the lists as they are.
    if (result != BreakdownCallResult::Saved) return;
    restore();
    ReloadBreakdownList(mode == 1 ? int(m_breakdowns.size() + 1) : remembered);
    // After an addition the last row becomes current, however many rows the reload brought: with
    // three before and five now, the reload alone would stop at index 3, and this goes on to index
    // 4.
    if (mode == 1) dStang->setCurrentRowIndex(int(m_breakdowns.size()) - 1);
}

void TStanUntf::DtAppClick() { callEditor(1); }

void TStanUntf::DtEditClick()
{
    if (m_breakdowns.isEmpty()) return;
    callEditor(2);
}

// The row is passed on as row + 1 because ReloadBreakdownList counts from 1; the cursor stays at
// the same place, now on the breakdown that moved up.
void TStanUntf::DtDelClick()
{
    const int row = dStang->currentRowIndex();
    if (row < 0 || row >= m_breakdowns.size()) return;
    if (!UserMessage(MsgKind::Confirm, QStringLiteral("자료를 정말 삭제하시겠습니까??"))) return;
    // Nothing was deleted when it failed (told): the lists stand as they
    // were, and reading them from a lost server would only say so again.
    if (DeleteBaseBreakdown(m_name.pcode1, m_name.pcode2, m_breakdowns[row].pcode3) != BaseEditResult::Done) return;
    restore();
    ReloadBreakdownList(row + 1);
}

// Accepting, rejecting and closing the dialog all pass through here, which makes it the one place
// for the clean-up. On the breakdown page the two data sets are closed, provided the data module
// exists.
void TStanUntf::done(int result)
{
    if (nPage->currentIndex() == 0) {
        // Standard labour quantities entered for a list that is not saved
        // go with it.
        if (!m_saved) DropPendingLabourQuantities();
    } else if (dBMf) {
        dBMf->TdStan.close();
        dBMf->LnkStan.close();
    }
    QDialog::done(result);
}

// Handles the keys of the specification grid before the grid sees them; true means the key is used
// up. It runs only for keys that reach the grid itself, so a cell's open editor gets its own keys
// first.
bool TStanUntf::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != pStang || event->type() != QEvent::KeyPress) return QDialog::eventFilter(watched, event);
    auto *k = static_cast<QKeyEvent *>(event);
    const bool alt = k->modifiers() & Qt::AltModifier;
    const int col = pStang->currentColumn();
    if (pricing_forms::ToolLaunchKey(k)) return true;
    // Every Alt combination is settled in this block, so Alt with F2 or Delete does not set off
    // the plain key's action below.
    if (alt) {
        switch (k->key()) {
        case Qt::Key_R: RenumberSpecs(); return true;
        case Qt::Key_Z: duplicateRow(); return true;
        default: return false;
        }
    }
    switch (k->key()) {
    case Qt::Key_F1: ShowHelpPage(QStringLiteral("basdt03.htm")); return true;
    case Qt::Key_F2: AppDtClick(); return true;
    case Qt::Key_Delete: DelDtClick(); return true;
    case Qt::Key_Insert: return true;
    case Qt::Key_Escape: close(); return true;
    case Qt::Key_F9: toggleMoveMode(); return true;
    // On the last row, or in an empty grid where -1 is compared with -1, Down is swallowed;
    // elsewhere the grid moves the cursor.
    case Qt::Key_Down: return pStang->currentRow() >= pStang->rowCount() - 1;
    case Qt::Key_F11:
        if (col == kStan || col == kUnit || col == kRemark) {
            const int row = currentRow();
            const std::optional<QString> chosen = PickSpecialChar();
            // Setting the item's text fires the change signal, so the character reaches the row
            // through readCell like typed text. Nothing happens when the picker was left without a
            // choice.
            if (row >= 0 && chosen) {
                QTableWidgetItem *item = pStang->item(row, col);
                // A character the column cannot hold any more is refused, as typed ones are.
                if (FitsBytes(item->text() + *chosen, storedBytesOf(col))) item->setText(item->text() + *chosen);
            }
        }
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // The cases are tried in this order. The move mode comes first, so that Enter places the
        // marked row whatever the column. From the remark the cursor returns to the specification
        // text of the same row in either direction. Otherwise it goes one column right, for
        // example from kPriceC to kRemark, or one row down in the same column, and stays put on
        // the last row.
        if (m_specs.moveMode()) placeMarked();
        else if (col == kRemark) pStang->setCurrentCell(pStang->currentRow(), kStan);
        else if (m_direction == 1) pStang->setCurrentCell(pStang->currentRow(), qMin(col + 1, int(kRemark)));
        else if (pStang->currentRow() < pStang->rowCount() - 1) pStang->setCurrentCell(pStang->currentRow() + 1, col);
        return true;
    default:
        break;
    }
    // Only digits in the "Page" columns.
    if ((col == kPageA || col == kPageB) && !k->text().isEmpty() && k->text().at(0).isPrint() &&
        !k->text().at(0).isDigit())
        return true;
    return false;
}

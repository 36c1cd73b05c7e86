/*
 * Shows a cost statement in an editable grid and keeps the two in step. A committed cell goes from
 * the delegate through itemChanged into statement_, while the buttons and Enter change statement_
 * first and let showStatement write it all back. stored_ is a snapshot of the last loaded or
 * stored state; comparing against it decides whether closing has anything to write. Statement row
 * 0 holds the headings, so grid row 0 is statement row 1.
 */
#include "cost_statement_page.h"

#include "column_fit.h"
#include "cp949.h"
#include "page_frame.h"
#include "filtered_edit_delegate.h"
#include "user_message.h"

#include <QHeaderView>
#include <QKeyEvent>

using namespace workbench;

namespace {

constexpr int kRowHeight = 20;

bool IsEnter(const QKeyEvent *k) { return k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter; }

} // namespace

CostStatementPage::CostStatementPage(CostStatementGrid::Page page, std::function<CostTotals()> totals,
                                     std::function<CostTotals()> afterTotals, QWidget *parent)
    : QWidget(parent)
    , statement_(page)
    , stored_(page)
    , totals_(std::move(totals))
    , afterTotals_(std::move(afterTotals))
{
    const bool change = statement_.isChange();
    grid_ = new THStringGrid(kCostRows, statement_.columnCount(), this);
    grid_->setObjectName(change ? QStringLiteral("cGrid") : QStringLiteral("dGrid"));
    grid_->setToolTip(QStringLiteral("원가계산서 내용입력 그리드."));
    grid_->setItemDelegate(new FilteredEditDelegate(
        this, grid_, [this](int column, const QString &text) { return statement_.storedText(column, text); }));
    grid_->verticalHeader()->hide();
    grid_->horizontalHeader()->setMinimumSectionSize(1);  // the hidden formula column is 1 pixel wide
    // The columns widen to what is typed, also while the grid is scrolled to
    // its end; scrolled by pixel, the view and its scroll bar stay together
    // (scrolled by column, the view stays aligned to the old end).
    grid_->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    grid_->verticalHeader()->setDefaultSectionSize(kRowHeight);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->installEventFilter(this);

    reset_ = new QPushButton(QStringLiteral("초기화"), this);
    recalc_ = new QPushButton(QStringLiteral("재계산"), this);
    recalc_->setToolTip(QStringLiteral("재계산"));
    formula_ = new QPushButton(QStringLiteral("수식입력"), this);
    close_ = new QPushButton(QStringLiteral("닫기"), this);
    reset_->setObjectName(change ? QStringLiteral("WgcPak") : QStringLiteral("WgaPak"));
    recalc_->setObjectName(change ? QStringLiteral("clCalc") : QStringLiteral("wlCalc"));
    formula_->setObjectName(change ? QStringLiteral("WcCal") : QStringLiteral("WgCal"));
    close_->setObjectName(change ? QStringLiteral("sClose5") : QStringLiteral("sClose4"));

    LayOutPage(this, grid_, {reset_, recalc_, formula_}, close_);

    // itemChanged also fires for changes made by code, alignment and flags included. Without the
    // filling_ test, showStatement would write cells back into the statement it is reading from
    // and refit the columns each time.
    connect(grid_, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *item) {
        if (filling_) return;
        statement_.setCell(item->column(), statementRow(item->row()), item->text());
        applyWidths();
    });
    // Qt's stock delegates send SubmitModelCache when Enter ends the editor, after committing the
    // text, so statement_ already has the new value here. Tab and Escape give other hints and skip
    // enterPressed.
    connect(grid_->itemDelegate(), &QAbstractItemDelegate::closeEditor, this,
            [this](QWidget *, QAbstractItemDelegate::EndEditHint hint) {
                if (hint == QAbstractItemDelegate::SubmitModelCache) enterPressed(grid_->currentRow());
            });
    // Calling an empty std::function throws, hence CostTotals{} where no after-change source was
    // given.
    connect(reset_, &QPushButton::clicked, this, [this] {
        if (statement_.isChange())
            ResetChangeCostStatement(statement_, totals_(), afterTotals_ ? afterTotals_() : CostTotals{});
        else
            ResetCostStatement(statement_, totals_());
        showStatement();
    });
    // Puts fresh totals into the existing statement. On the change page only those after the
    // change are passed; the ones before it come in through Load and reset.
    connect(recalc_, &QPushButton::clicked, this, [this] {
        ApplyCostTotals(statement_, statement_.isChange() ? (afterTotals_ ? afterTotals_() : CostTotals{}) : totals_());
        showStatement();
    });
    connect(formula_, &QPushButton::clicked, this, &CostStatementPage::toggleFormula);
    connect(close_, &QPushButton::clicked, this, [this] {
        if (Store()) Q_EMIT closeRequested();
    });

    showStatement();
}

// The snapshot is taken after loading, whatever the result, so values the load filled in by itself
// do not count as an edit.
bool CostStatementPage::Load()
{
    const bool ok = statement_.isChange()
                        ? LoadChangeCostStatement(statement_, totals_(), afterTotals_ ? afterTotals_() : CostTotals{})
                        : LoadCostStatement(statement_, totals_());
    showStatement();
    stored_ = statement_;
    return ok;
}

bool CostStatementPage::Store()
{
    // A statement only looked at is not stored: looking changes no document.
    if (!edited()) return true;
    const bool ok = statement_.isChange() ? StoreChangeCostStatement(statement_) : StoreCostStatement(statement_);
    // After a failed write the old snapshot stays, so edited() remains true and the next Store
    // tries again.
    if (ok) stored_ = statement_;
    return ok;
}

void CostStatementPage::showStatement()
{
    filling_ = true;
    QStringList headings;
    for (int c = 0; c < statement_.columnCount(); ++c) headings << statement_.cell(c, 0);
    grid_->setHorizontalHeaderLabels(headings);
    for (int row = 1; row <= kCostRows; ++row) {
        for (int c = 0; c < statement_.columnCount(); ++c) {
            grid_->setCell(c, row - 1, statement_.cell(c, row));
            QTableWidgetItem *item = grid_->item(row - 1, c);
            Qt::Alignment align = Qt::AlignVCenter;
            if (c <= CostStatementGrid::kNameColumn) align |= Qt::AlignHCenter;
            else if (statement_.isAmountColumn(c)) align |= Qt::AlignRight;
            else align |= Qt::AlignLeft;
            item->setTextAlignment(align);
            if (c == 0) item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            // The delegate reads this role when it opens an editor and limits the input to that
            // many bytes; a column answering 0 gets no limit.
            if (const int bytes = statement_.storedBytes(c); bytes > 0) item->setData(cp949::kStoredBytesRole, bytes);
        }
    }
    filling_ = false;
    applyWidths();
}

void CostStatementPage::recalc()
{
    if (const auto error = RecalcCostStatement(statement_)) UserMessage(MsgKind::Warning, error->message());
}

void CostStatementPage::enterPressed(int gridRow)
{
    const int column = grid_->currentColumn();
    // An entry in an amount or formula column can change other cells, so the whole sheet is
    // recalculated and redrawn; in other columns Enter only moves on.
    const bool recalcColumn = statement_.isAmountColumn(column) || column == statement_.formulaColumn();
    if (recalcColumn) {
        recalc();
        showStatement();
    }
    // Enter goes down one row in the same column, say from row 3 to 4; on the last row, kCostRows
    // - 1, the cell stays current.
    if (gridRow >= 0 && gridRow < kCostRows - 1) grid_->setCurrentCell(gridRow + 1, column);
    else grid_->setCurrentCell(gridRow, column);
}

bool CostStatementPage::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress) return QWidget::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    const int row = statementRow(grid_->currentRow());
    const int column = grid_->currentColumn();
    if (watched == grid_ && IsEnter(key) && !grid_->isEditing()) {
        enterPressed(grid_->currentRow());
        return true;
    }
    if (IsEnter(key)) return false;   // the editor commits; the page follows on closeEditor
    const QString text = key->text();
    QChar typed = text.isEmpty() ? QChar() : text.front();
    // Backspace is judged by AcceptsCostKey like a typed character. Arrows, Escape and function
    // keys yield nothing printable and pass unchecked.
    if (key->key() == Qt::Key_Backspace) typed = u'\b';
    if (typed.isNull() || (!typed.isPrint() && typed != u'\b')) return QWidget::eventFilter(watched, event);
    return !AcceptsCostKey(statement_, column, row, typed);
}

// The caption names what the next click does. Hiding recalculates, so formulas typed while the
// column was open take effect; showing only changes widths.
void CostStatementPage::toggleFormula()
{
    formulaShown_ = !formulaShown_;
    formula_->setText(formulaShown_ ? QStringLiteral("수식감춤") : QStringLiteral("수식입력"));
    if (formulaShown_) {
        applyWidths();
    } else {
        recalc();
        showStatement();
    }
}

void CostStatementPage::applyWidths()
{
    // The designed widths; amounts up to the money range and texts as long
    // as they were typed widen their columns, the grid then scrolls.
    const auto amount = [](int width) { return MoneyFieldColumn(width, kAmountFormat); };
    const auto text = [](int width) { return TextColumn(width); };
    QVector<ColumnFit> fits;
    if (statement_.isChange())
        fits = {{30}, text(150), amount(100), amount(100), amount(100)};
    else
        fits = {{30}, text(150), amount(120)};
    // One of the last two columns is always squeezed to 1 pixel, so the designed total hardly
    // moves: on the BOQ page 190 + 1 + 240 = 431 with formulas shown, 210 + 223 + 1 = 434 without.
    // The entries go by column position, so their order must follow the statement's columns.
    if (formulaShown_)
        fits << text(statement_.isChange() ? 130 : 190) << ColumnFit{1} << text(statement_.isChange() ? 251 : 240);
    else
        fits << text(210) << text(statement_.isChange() ? 169 : 223) << ColumnFit{1};
    FitColumnWidths(grid_, fits);
}

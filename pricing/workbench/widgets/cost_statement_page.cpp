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
// A remark of the fifteen bytes a row stores, in wide letters, after the
// blank the grid puts before it.
const QString kWidestRemark = QStringLiteral(" 가가가가가가가W");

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

    connect(grid_, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *item) {
        if (!filling_) statement_.setCell(item->column(), statementRow(item->row()), item->text());
    });
    connect(grid_->itemDelegate(), &QAbstractItemDelegate::closeEditor, this,
            [this](QWidget *, QAbstractItemDelegate::EndEditHint hint) {
                if (hint == QAbstractItemDelegate::SubmitModelCache) enterPressed(grid_->currentRow());
            });
    connect(reset_, &QPushButton::clicked, this, [this] {
        if (statement_.isChange())
            ResetChangeCostStatement(statement_, totals_(), afterTotals_ ? afterTotals_() : CostTotals{});
        else
            ResetCostStatement(statement_, totals_());
        showStatement();
    });
    connect(recalc_, &QPushButton::clicked, this, [this] {
        ApplyCostTotals(statement_, statement_.isChange() ? (afterTotals_ ? afterTotals_() : CostTotals{}) : totals_());
        showStatement();
    });
    connect(formula_, &QPushButton::clicked, this, &CostStatementPage::toggleFormula);
    connect(close_, &QPushButton::clicked, this, [this] {
        if (Store()) Q_EMIT closeRequested();
    });

    applyWidths();
    showStatement();
}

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
            if (const int bytes = statement_.storedBytes(c); bytes > 0) item->setData(cp949::kStoredBytesRole, bytes);
        }
    }
    filling_ = false;
}

void CostStatementPage::recalc()
{
    if (const auto error = RecalcCostStatement(statement_)) UserMessage(MsgKind::Warning, error->message());
}

void CostStatementPage::enterPressed(int gridRow)
{
    const int column = grid_->currentColumn();
    const bool recalcColumn = statement_.isAmountColumn(column) || column == statement_.formulaColumn();
    if (recalcColumn) {
        recalc();
        showStatement();
    }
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
    if (key->key() == Qt::Key_Backspace) typed = u'\b';
    if (typed.isNull() || (!typed.isPrint() && typed != u'\b')) return QWidget::eventFilter(watched, event);
    return !AcceptsCostKey(statement_, column, row, typed);
}

void CostStatementPage::toggleFormula()
{
    formulaShown_ = !formulaShown_;
    formula_->setText(formulaShown_ ? QStringLiteral("수식감춤") : QStringLiteral("수식입력"));
    applyWidths();
    if (!formulaShown_) {
        recalc();
        showStatement();
    }
}

void CostStatementPage::applyWidths()
{
    std::vector<int> widths;
    if (statement_.isChange())
        widths = formulaShown_ ? std::vector<int>{30, 150, 100, 100, 100, 130, 1, 251}
                               : std::vector<int>{30, 150, 100, 100, 100, 210, 169, 1};
    else
        widths = formulaShown_ ? std::vector<int>{30, 150, 120, 190, 1, 240} : std::vector<int>{30, 150, 120, 210, 223, 1};
    // An amount column shows the widest figure of the money range whole.
    // The remark column, which holds a few words, gives up what that takes
    // while it keeps room for a whole remark; otherwise the grid grows.
    std::vector<int> money = statement_.amountColumns();
    if (statement_.isChange()) money.push_back(statement_.differenceColumn());
    int taken = 0;
    for (int c : money) {
        const int fitted = FittedColumnWidth(grid_, MoneyFieldColumn(widths[size_t(c)], kAmountFormat));
        taken += fitted - widths[size_t(c)];
        widths[size_t(c)] = fitted;
    }
    int &remark = widths[size_t(statement_.remarkColumn())];
    if (remark > 1) remark = std::max(remark - taken, std::min(remark, CellWidthFor(grid_, kWidestRemark)));
    for (size_t c = 0; c < widths.size(); ++c) grid_->setColumnWidth(int(c), widths[c]);
}

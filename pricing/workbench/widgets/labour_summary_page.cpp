/*
 * Shows the labour sheet that summary_ computes and lets only the premium rate of its non-total
 * rows be edited. Build fills summary_ and the grid; a rate ended with Enter goes through
 * rateEntered into summary_, which is summed again and redrawn. Nothing typed reaches the item
 * list until the close button calls WriteBack.
 */
#include "labour_summary_page.h"

#include "page_frame.h"
#include "record_navigator.h"
#include "filtered_edit_delegate.h"
#include "program_values.h"

#include <QHeaderView>
#include <QKeyEvent>

using namespace workbench;

namespace {

// These six titles must keep the order of the first six cells in showSheet; the rate stands fifth,
// which is kRateColumn 4. The trade titles follow them.
QStringList FixedTitles()
{
    return {QStringLiteral("명           칭"), QStringLiteral("규      격"), QStringLiteral("단위"),
            QStringLiteral("수량"), QStringLiteral("할증"), QStringLiteral("산출수량")};
}

bool IsEnter(const QKeyEvent *k) { return k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter; }

QString Plain(double v) { return Money::fromDouble(v).toPlainText(); }

} // namespace

LabourSummaryPage::LabourSummaryPage(QWidget *parent) : QWidget(parent)
{
    grid_ = new THStringGrid(0, 6 + kLabourTradeColumns, this);
    grid_->setObjectName(QStringLiteral("GrdLSum"));
    grid_->setToolTip(QStringLiteral("인건비기초산출조서입니다. "));
    grid_->setItemDelegate(new FilteredEditDelegate(this, grid_));
    grid_->verticalHeader()->hide();
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->installEventFilter(this);
    close_ = new QPushButton(QStringLiteral("닫기"), this);
    close_->setObjectName(QStringLiteral("sClose1"));

    LayOutPage(this, grid_, {}, close_);
    auto *navigator = new TDBNavigator(this, QStringLiteral("DBNav1"));
    navigator->setGrid(grid_);
    AddPageNavigator(this, navigator);

    // When writing back fails no signal goes out, so the window stays open with the typed rates.
    connect(close_, &QPushButton::clicked, this, [this] {
        if (summary_.WriteBack()) Q_EMIT closeRequested();
    });
    // Handles Enter inside the rate editor; Enter on the grid without an editor comes through
    // eventFilter instead.
    connect(grid_->itemDelegate(), &QAbstractItemDelegate::closeEditor, this,
            [this](QWidget *, QAbstractItemDelegate::EndEditHint hint) {
                if (hint == QAbstractItemDelegate::SubmitModelCache) rateEntered(grid_->currentRow());
            });
}

bool LabourSummaryPage::Build(const rollup::ItemScope &branch)
{
    const bool ok = summary_.Build(branch);
    showSheet();
    // Must follow showSheet, which sets the row count: before it there may be no row 0 to select.
    grid_->setCurrentCell(0, kRateColumn);
    // Rates are typed as soon as the sheet shows.
    grid_->setFocus();
    return ok;
}

void LabourSummaryPage::showSheet()
{
    filling_ = true;
    grid_->setHorizontalHeaderLabels(FixedTitles() + summary_.TradeTitles());
    const auto &rows = summary_.rows();
    grid_->setRowCount(int(rows.size()));
    for (int r = 0; r < int(rows.size()); ++r) {
        const LabourSummaryRow &row = rows[size_t(r)];
        QStringList cells{row.NAME, row.STAN, row.UNIT, row.isTotal() ? QString() : Plain(row.INO),
                          row.isTotal() ? QString() : Plain(row.LRTE),
                          row.isTotal() ? QString() : QuantityWithPremiumText(row)};
        for (int k = 0; k < kLabourTradeColumns; ++k) cells << LabourTradeCellText(row, k);
        for (int c = 0; c < cells.size(); ++c) {
            grid_->setCell(c, r, cells[c]);
            QTableWidgetItem *item = grid_->item(r, c);
            const bool editable = c == kRateColumn && !row.isTotal();
            // Set both ways on each redraw, because the row at this position may have been a total
            // before and a plain item now.
            item->setFlags(editable ? item->flags() | Qt::ItemIsEditable : item->flags() & ~Qt::ItemIsEditable);
            if (c == kRateColumn) item->setBackground(Qt::white);
            if (c >= 3) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        }
    }
    filling_ = false;
}

void LabourSummaryPage::rateEntered(int row)
{
    if (row < 0) return;
    bool whole = false;
    // Only a whole number counts: " 15 " gives 15, while an empty cell or "12.5" fails to convert
    // and sets the rate to 0.
    const int percent = grid_->cell(kRateColumn, row).trimmed().toInt(&whole);
    summary_.SetRate(size_t(row), whole ? percent : 0);
    const int next = std::min(row + 1, grid_->rowCount() - 1);
    // Summed before the redraw, so the total rows already show the effect of the new rate.
    summary_.Sum();
    showSheet();
    grid_->setCurrentCell(next, kRateColumn);
}

bool LabourSummaryPage::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress) return QWidget::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    if (watched != grid_) {   // the rate editor: whole per cent only
        const QString text = key->text();
        // Drops printable characters that are no part of a rate; Enter, Backspace and the like are
        // not printable and reach the editor.
        return !text.isEmpty() && text.front().isPrint() && !AcceptsRateKey(text.front());
    }
    if (IsEnter(key) && !grid_->isEditing()) {
        if (grid_->currentColumn() == kRateColumn) rateEntered(grid_->currentRow());
        return true;
    }
    if (key->key() == Qt::Key_Insert) return true;
    if (key->key() == Qt::Key_Down && grid_->currentRow() == grid_->rowCount() - 1) return true;
    const QString text = key->text();
    if (text.isEmpty() || !text.front().isPrint()) return QWidget::eventFilter(watched, event);
    // With no editor open, a printable key gets through only in the rate column and only if a rate
    // may contain it.
    return grid_->currentColumn() != kRateColumn || !AcceptsRateKey(text.front());
}

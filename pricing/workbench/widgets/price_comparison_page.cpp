/*
 * Lists the material price comparison read only and handles its keys. Build reads the column
 * titles from the configuration, builds comparison_ and copies it into the grid in the same order,
 * so a grid row number is also the index into comparison_.rows(). Delete relies on this: it
 * removes from comparison_ first and then refills the grid. Printing and exporting are only
 * announced by signals, and closing saves nothing.
 */
#include "price_comparison_page.h"

#include "column_fit.h"
#include "page_frame.h"
#include "record_navigator.h"
#include "config_file.h"
#include "ini_access.h"
#include "money_text.h"
#include "user_message.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QScrollBar>

using namespace workbench;

namespace {

constexpr int kColumns = 10;

QString Price(double v) { return NumStr(1, 16, Money::fromDouble(v)).trimmed(); }

} // namespace

PriceComparisonPage::PriceComparisonPage(QWidget *parent) : QWidget(parent)
{
    grid_ = new THStringGrid(0, kColumns, this);
    grid_->setObjectName(QStringLiteral("GrdPrice"));
    grid_->setToolTip(QStringLiteral("내역서에 적용된 자재단가대비표입니다.  삭제 Delete /인쇄 Alt+P /엑셀 Alt+E"));
    grid_->setReadOnly(true);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->verticalHeader()->hide();
    grid_->installEventFilter(this);
    // Prices reach the money range's fifteen digits, which the designed
    // widths cannot show even in the floor font.
    FitColumnWidths(grid_, {{170}, {120}, UnitColumn(30), MoneyFieldColumn(78, kAmountFormat), {36},
                            MoneyFieldColumn(78, kAmountFormat), {36}, MoneyFieldColumn(78, kAmountFormat),
                            MoneyFieldColumn(78, kAmountFormat), {70}});
    // The window is never narrower than its grid: the applied price and the
    // remark stay in view, not behind a scroll bar.
    int columns = 0;
    // Has to come after FitColumnWidths, since it adds up the widths as they stand. Room for the
    // vertical scroll bar and the frame on both sides is added, or the last column would be cut
    // off.
    for (int c = 0; c < kColumns; ++c) columns += grid_->columnWidth(c);
    grid_->setMinimumWidth(columns + grid_->verticalScrollBar()->sizeHint().width() + 2 * grid_->frameWidth());
    close_ = new QPushButton(QStringLiteral("닫기"), this);
    close_->setObjectName(QStringLiteral("sClose2"));

    LayOutPage(this, grid_, {}, close_);
    auto *navigator = new TDBNavigator(this, QStringLiteral("DBNav2"));
    navigator->setGrid(grid_);
    AddPageNavigator(this, navigator);
    connect(close_, &QPushButton::clicked, this, [this] { Q_EMIT closeRequested(); });
}

bool PriceComparisonPage::Build()
{
    // The fallback holds Korean text and is decoded as UTF-8; the keys are plain ASCII. The names
    // land in columns 3, 5 and 7, where the window reads them back for export and printing.
    auto source = [](const char *key, const char *fallback) {
        return ReadIniStr(ConfigIniName, QStringLiteral("등록"), QString::fromLatin1(key), QString::fromUtf8(fallback));
    };
    grid_->setHorizontalHeaderLabels({QStringLiteral("자      재     명     칭"), QStringLiteral("규         격"),
                                      QStringLiteral("단위"), source("fAcost", "물가자료"), QStringLiteral("Page"),
                                      source("fBcost", "가격정보"), QStringLiteral("Page"),
                                      source("fCcost", "시중단가"), QStringLiteral("적용단가"),
                                      QStringLiteral("비 고")});
    const bool ok = comparison_.Build();
    showRows();
    return ok;
}

void PriceComparisonPage::showRows()
{
    const auto &rows = comparison_.rows();
    grid_->setRowCount(int(rows.size()));
    for (int r = 0; r < int(rows.size()); ++r) {
        const PriceRow &p = rows[size_t(r)];
        // Must list exactly kColumns values in the order of the titles set in Build, because the
        // loop below indexes it up to 9. The remark is left empty.
        const QStringList cells{p.NAME,       p.STAN,  p.UNIT,           Price(p.PCSTA), p.PAGEA,
                                Price(p.PCSTB), p.PAGEB, Price(p.PCSTC), Price(p.PCST11), QString()};
        for (int c = 0; c < kColumns; ++c) {
            grid_->setCell(c, r, cells[c]);
            QTableWidgetItem *item = grid_->item(r, c);
            item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            // Column 2 is the unit; 3, 5 and 7 are the three source prices and 8 the applied
            // price, which alone is tinted.
            if (c == 2) item->setTextAlignment(Qt::AlignCenter);
            else if (c == 3 || c == 5 || c == 7 || c == 8) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            if (c == 8) item->setBackground(QColor(255, 255, 200));
        }
    }
}

bool PriceComparisonPage::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != grid_ || event->type() != QEvent::KeyPress) return QWidget::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    const bool alt = key->modifiers() & Qt::AltModifier;
    if (key->key() == Qt::Key_Insert) return true;
    // The key is consumed even when the question is declined or there is no row, so the grid never
    // handles Delete itself.
    if (key->key() == Qt::Key_Delete) {
        const int row = grid_->currentRow();
        if (row >= 0 && !comparison_.rows().empty() &&
            UserMessage(MsgKind::Confirm, QStringLiteral(" 정말로 삭제하시겠습니까??"))) {
            comparison_.Remove(size_t(row));
            showRows();
            // The selection keeps its row number and so lands on the following row. Deleting row 4
            // of five leaves four rows, and min(4, 3) selects the new last one; after the only row
            // is gone the result is -1, no cell.
            grid_->setCurrentCell(std::min(row, grid_->rowCount() - 1), 0);
        }
        return true;
    }
    if (alt && key->key() == Qt::Key_P) {
        Q_EMIT printRequested();
        return true;
    }
    if (alt && key->key() == Qt::Key_E) {
        Q_EMIT exportRequested();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

#include "column_strip.h"

#include "column_fit.h"

#include <QHeaderView>
#include <QLabel>
#include <QScrollBar>
#include <QTableView>

#include <algorithm>

namespace progress {

ColumnStrip::ColumnStrip(QTableView *grid, const QString &caption, const QVector<int> &columns, QWidget *parent)
    : QWidget(parent), grid_(grid), columns_(columns), caption_(new QLabel(caption, this))
{
    for (qsizetype i = 0; i < columns_.size(); ++i) {
        // Each figure shows every digit an amount may have, as the grid's cells do.
        auto *cell = new NumberFitLabel(this);
        cell->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        cells_ << cell;
    }
    setFixedHeight(caption_->sizeHint().height() + 2);
    QHeaderView *header = grid_->horizontalHeader();
    connect(header, &QHeaderView::sectionResized, this, &ColumnStrip::place);
    connect(header, &QHeaderView::geometriesChanged, this, &ColumnStrip::place);
    connect(grid_->horizontalScrollBar(), &QScrollBar::valueChanged, this, &ColumnStrip::place);
}

void ColumnStrip::setValues(const QStringList &values)
{
    for (qsizetype i = 0; i < cells_.size(); ++i) cells_[i]->setText(values.value(i));
}

void ColumnStrip::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    place();
}

void ColumnStrip::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    place();
}

void ColumnStrip::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    place();
}

void ColumnStrip::place()
{
    const QHeaderView *header = grid_->horizontalHeader();
    // Where the grid's cells start, in this strip's coordinates.
    const int origin = grid_->viewport()->mapToGlobal(QPoint(0, 0)).x() - mapToGlobal(QPoint(0, 0)).x();
    // A figure stands only over the part of its column the grid shows.
    const int shownLeft = origin, shownRight = origin + grid_->viewport()->width();
    const int h = height();
    int firstLeft = 0;
    for (qsizetype i = 0; i < cells_.size(); ++i) {
        const int left = origin + header->sectionViewportPosition(columns_[i]);
        const int right = left + header->sectionSize(columns_[i]);
        const int l = std::max(left, shownLeft), r = std::min(right, shownRight);
        cells_[i]->setVisible(!header->isSectionHidden(columns_[i]) && r > l);
        // The grid's cells keep a small margin inside their lines; so do the figures.
        cells_[i]->setGeometry(left, 0, right - left - 3, h);
        if (i == 0) firstLeft = left;
    }
    // The caption keeps the room left of the first figure; with that column
    // scrolled away it keeps its own width.
    caption_->setGeometry(0, 0, firstLeft > 0 ? firstLeft : caption_->sizeHint().width(), h);
}

} // namespace progress

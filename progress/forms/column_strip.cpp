#include "column_strip.h"

#include "column_fit.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QLineEdit>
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
    for (qsizetype i = 0; i < cells_.size(); ++i)
        if (QLabel *figure = cell(int(i))) figure->setText(values.value(i));
}

void ColumnStrip::putEditor(int i, QWidget *editor)
{
    if (i < 0 || i >= cells_.size()) return;
    delete cells_[i];
    editor->setParent(this);
    cells_[i] = editor;
    setFixedHeight(std::max(height(), editor->sizeHint().height()));
    place();
}

QLabel *ColumnStrip::cell(int i) const { return qobject_cast<NumberFitLabel *>(cells_.value(i)); }

QStringList ColumnStrip::values() const
{
    QStringList out;
    for (QWidget *w : cells_) {
        const auto *figure = qobject_cast<const QLabel *>(w);
        out << (figure ? figure->text() : QString());
    }
    return out;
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
    const int shownLeft = origin, shownRight = origin + grid_->viewport()->width();
    const int h = height();
    int firstLeft = 0;
    for (qsizetype i = 0; i < cells_.size(); ++i) {
        const int left = origin + header->sectionViewportPosition(columns_[i]);
        const int right = left + header->sectionSize(columns_[i]);
        // A figure stands only under a column the grid shows whole: one half
        // scrolled away would be cut, and read as another number.
        cells_[i]->setVisible(!header->isSectionHidden(columns_[i]) && left >= shownLeft && right <= shownRight);
        // The grid's cells keep a small margin inside their lines; so do the figures.
        cells_[i]->setGeometry(left, 0, right - left - 3, h);
        if (i == 0) firstLeft = left;
    }
    // The caption keeps the room left of the first figure; with that column
    // scrolled away it keeps its own width.
    caption_->setGeometry(0, 0, firstLeft > 0 ? firstLeft : caption_->sizeHint().width(), h);
}

QWidget *TotalLinesPanel(QWidget *parent, const QStringList &captions, QLineEdit *(&totals)[4][5])
{
    auto *panel = new QWidget(parent);
    auto *g = new QGridLayout(panel);
    g->setContentsMargins(0, 0, 0, 0);
    const char *const prefixes[4] = {"m", "a", "b", "c"};
    const char *const columns[5] = {"ACST12", "ACST22", "ACST32", "ACSTot", "ACSRat"};
    for (int l = 0; l < 4; ++l) {
        g->addWidget(new QLabel(captions.value(l), panel), l, 0);
        for (int c = 0; c < 5; ++c) {
            auto *e = new QLineEdit(QStringLiteral("0"), panel);
            e->setReadOnly(true);
            e->setAlignment(Qt::AlignRight);
            e->setObjectName(QString::fromLatin1(prefixes[l]) + QString::fromLatin1(columns[c]));
            // A line edit scrolls what does not fit: an amount cut on the
            // left would read as another number.
            if (c < 4) e->setMinimumWidth(FieldWidthFor(e, WidestMoneyText(kAmountFormat)));
            totals[l][c] = e;
            g->addWidget(e, l, c + 1);
        }
    }
    return panel;
}

} // namespace progress

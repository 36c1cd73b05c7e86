/*
 * Shows a list of tables beside a grid of the selected table's rows. The constructor builds the
 * widgets, fills the list from the source and selects the first entry; each change of selection
 * then runs showTable(), which reloads the shared model and the status line. Exceptions from the
 * source are caught here and end up as status text, so the window stays usable.
 */
#include "data_browser.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QSplitter>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

#include <exception>

namespace {

bool isNumber(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
        return true;
    default:
        return false;
    }
}

QString errorText(const std::exception &e)
{
    return QString::fromUtf8("자료를 읽지 못했습니다: ") + QString::fromUtf8(e.what());
}

} // namespace

// Only a reference to `source` is kept, so it must outlive the dialog; later selections still read
// from it.
DataBrowserDialog::DataBrowserDialog(TableSource &source, QWidget *parent) : QDialog(parent), source_(source)
{
    setObjectName(QString::fromUtf8("DataView"));
    setWindowTitle(QString::fromUtf8("DB일괄열람"));
    auto *layout = new QVBoxLayout(this);
    auto *split = new QSplitter(this);
    tables_ = new QListWidget(split);
    tables_->setObjectName(QString::fromUtf8("tables"));
    view_ = new QTableView(split);
    view_->setObjectName(QString::fromUtf8("rows"));
    model_ = new QStandardItemModel(this);
    view_->setModel(model_);
    view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view_->setSelectionBehavior(QAbstractItemView::SelectRows);
    view_->verticalHeader()->setDefaultSectionSize(view_->fontMetrics().height() + 6);
    split->setStretchFactor(1, 1);
    layout->addWidget(split, 1);

    auto *bottom = new QHBoxLayout;
    status_ = new QLabel(this);
    status_->setObjectName(QString::fromUtf8("status"));
    bottom->addWidget(status_, 1);
    auto *close = new QPushButton(QString::fromUtf8("닫기"), this);
    // Otherwise Enter pressed in the list or the grid could trigger this button and close the
    // window.
    close->setAutoDefault(false);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    bottom->addWidget(close);
    layout->addLayout(bottom);

    try {
        tables_->addItems(source_.tables());
    } catch (const std::exception &e) {
        status_->setText(errorText(e));
    }
    // Connected before the first row is selected, because that selection is what loads the first
    // table.
    connect(tables_, &QListWidget::currentTextChanged, this, [this](const QString &t) { showTable(t); });
    // An empty list can also mean that tables() threw; the test on the status text keeps that
    // error from being replaced by the "no tables" message.
    if (tables_->count() > 0) tables_->setCurrentRow(0);
    else if (status_->text().isEmpty()) status_->setText(QString::fromUtf8("열람할 테이블이 없습니다."));
}

QString DataBrowserDialog::statusText() const
{
    return status_->text();
}

void DataBrowserDialog::showTable(const QString &table)
{
    // Cleared before reading, so a failed read leaves an empty grid and not the previous table's
    // rows under a new selection.
    model_->clear();
    if (table.isEmpty()) return;
    TableRows r;
    try {
        r = source_.rows(table, kRowLimit);
    } catch (const std::exception &e) {
        status_->setText(errorText(e));
        return;
    }
    model_->setColumnCount(int(r.columns.size()));
    model_->setHorizontalHeaderLabels(r.columns);
    for (const QVariantList &row : r.rows) {
        QList<QStandardItem *> items;
        // Binary values appear as their size in bytes, and null as a blank cell, though an item is
        // still added so that later values stay in their columns.
        for (const QVariant &v : row) {
            QString text;
            if (v.typeId() == QMetaType::QByteArray)
                text = QString::fromUtf8("(이진 자료 %1바이트)").arg(v.toByteArray().size());
            else if (!v.isNull())
                text = v.toString();
            auto *item = new QStandardItem(text);
            if (isNumber(v)) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            items << item;
        }
        model_->appendRow(items);
    }
    view_->resizeColumnsToContents();
    const QLocale ko(QLocale::Korean, QLocale::SouthKorea);
    QString text = table + QString::fromUtf8(": ") + ko.toString(qlonglong(r.rows.size())) + QString::fromUtf8("행");
    if (r.more) text += QString::fromUtf8(" (처음 ") + ko.toString(kRowLimit) + QString::fromUtf8("행만 보입니다)");
    status_->setText(text);
}

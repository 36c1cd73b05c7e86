/*
 * Presents a dataset as a flat Qt table and carries cell edits back into it. The dataset keeps the
 * rows; the model holds only the column list and the last error, and turns the dataset's row
 * signals into the begin/end calls Qt views need. Reads go from data() through cellData(), which
 * maps the column to a field and asks the dataset for that row. Edits go through setData() as a
 * move, a set and a post, and views are told of the new values when the dataset signals
 * rowChanged.
 */
#include "dataset_model.h"

#include "cp949.h"
#include "user_message.h"

// The dataset is used at once and held as a plain pointer, so it must exist and stay alive as long
// as the model is used. Qt wants the begin call while the old rows still stand and the end call
// after the change, which is why each change needs its pair of signals.
DatasetModel::DatasetModel(Dataset *dataset, QObject *parent) : QAbstractTableModel(parent), ds_(dataset)
{
    connect(ds_, &Dataset::aboutToReset, this, [this] { beginResetModel(); });
    connect(ds_, &Dataset::resetDone, this, [this] { endResetModel(); });
    connect(ds_, &Dataset::rowAboutToBeInserted, this, [this](int r) { beginInsertRows({}, r, r); });
    connect(ds_, &Dataset::rowInserted, this, [this](int) { endInsertRows(); });
    connect(ds_, &Dataset::rowAboutToBeRemoved, this, [this](int r) { beginRemoveRows({}, r, r); });
    connect(ds_, &Dataset::rowRemoved, this, [this](int) { endRemoveRows(); });
    connect(ds_, &Dataset::rowChanged, this, [this](int r) {
        // Without a column, columnCount() - 1 would be -1 and give an invalid index, so nothing is
        // emitted.
        if (r >= 0 && columnCount() > 0) Q_EMIT dataChanged(index(r, 0), index(r, columnCount() - 1));
    });
}

void DatasetModel::setColumns(const QVector<GridColumn> &columns)
{
    beginResetModel();
    cols_ = columns;
    endResetModel();
}

int DatasetModel::fieldOf(int column) const
{
    // Without columns the column number is the field number. Otherwise the field is looked up by
    // name on each call, so columns still match when the dataset is reopened with its fields in
    // another order; -1 means there is nothing to show.
    if (cols_.isEmpty()) return column < ds_->fieldCount() ? column : -1;
    if (column < 0 || column >= cols_.size()) return -1;
    return ds_->fieldIndex(cols_[column].field);
}

int DatasetModel::columnWidth(int column) const
{
    if (column >= 0 && column < cols_.size() && cols_[column].width > 0) return cols_[column].width;
    const int f = fieldOf(column);
    return f >= 0 ? ds_->field(f).width : 0;
}

int DatasetModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() || !ds_->isOpen() ? 0 : ds_->rowCount();
}

int DatasetModel::columnCount(const QModelIndex &parent) const
{
    if (parent.isValid()) return 0;
    return cols_.isEmpty() ? ds_->fieldCount() : int(cols_.size());
}

QVariant DatasetModel::data(const QModelIndex &index, int role) const
{
    // A view cannot take an exception: a field that cannot be shown is empty.
    try {
        return cellData(index, role);
    } catch (const std::exception &e) {
        qWarning("%s: %s", qPrintable(ds_->name()), e.what());
        return {};
    }
}

QVariant DatasetModel::cellData(const QModelIndex &index, int role) const
{
    if (!index.isValid() || !ds_->isOpen()) return {};
    const int f = fieldOf(index.column());
    if (f < 0) return {};
    const FieldType type = ds_->field(f).type;
    const bool number = type == FieldType::Integer || type == FieldType::Double || type == FieldType::Money;
    switch (role) {
    case Qt::DisplayRole: {
        const GridColumn *c = cols_.isEmpty() ? nullptr : &cols_[index.column()];
        // The column's own format wins over the field's and gets the raw value. fieldOf() has
        // found a field by now, so the column number is within cols_.
        if (c && c->format) return c->format(ds_->valueAt(index.row(), f), RowRef(*ds_, index.row()));
        return ds_->displayText(index.row(), f);
    }
    case Qt::EditRole:
        return ds_->valueAt(index.row(), f);
    case Qt::TextAlignmentRole: {
        if (!cols_.isEmpty() && cols_[index.column()].alignment) return int(cols_[index.column()].alignment);
        return int((number ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    }
    case WidthRole:
        return columnWidth(index.column());
    case cp949::kStoredBytesRole:
        // The width of the field, not of the grid column: a column may be drawn narrower than the
        // text it can hold.
        return type == FieldType::Text || type == FieldType::FixedText ? ds_->field(f).width : 0;
    default:
        return {};
    }
}

QVariant DatasetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Vertical) {
        if (role == Qt::DisplayRole) return section + 1;
        return {};
    }
    if (role == Qt::DisplayRole) {
        if (cols_.isEmpty()) return section < ds_->fieldCount() ? ds_->field(section).name : QString();
        return section < cols_.size() ? cols_[section].title : QString();
    }
    if (role == WidthRole) return columnWidth(section);
    return {};
}

Qt::ItemFlags DatasetModel::flags(const QModelIndex &index) const
{
    if (!index.isValid()) return Qt::NoItemFlags;
    Qt::ItemFlags fl = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const int f = fieldOf(index.column());
    // f < 0 has to be tested first, because ds_->field(f) indexes with it.
    const bool readOnly = f < 0 || !ds_->isEditable() || ds_->field(f).calculated ||
                          (!cols_.isEmpty() && cols_[index.column()].readOnly);
    if (!readOnly) fl |= Qt::ItemIsEditable;
    return fl;
}

bool DatasetModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable)) return false;
    const int f = fieldOf(index.column());
    lastError_.clear();
    try {
        // setValue() works on the current row, so the dataset moves to the edited row first. An
        // exception from the move is reported like one from the edit.
        if (ds_->recNo() != index.row()) ds_->setRecNo(index.row());
        ds_->setValue(f, value);
        ds_->post();
    } catch (const DatasetError &e) {
        lastError_ = e.message();
    } catch (const std::exception &e) {
        lastError_ = QString::fromUtf8(e.what());
    }
    if (!lastError_.isEmpty()) {
        // Takes the refused value back out of the row. Only an edit is cancelled here; a row still
        // being inserted stays in insert state.
        if (ds_->state() == Dataset::State::Edit) ds_->cancel();
        // A typed value is never dropped unseen: the user learns why.
        UserMessage(MsgKind::Warning, lastError_);
        Q_EMIT editFailed(lastError_);
        return false;
    }
    return true;
}

#pragma once
// A Qt table model over a dataset, for the grids: the columns a grid shows,
// their titles, widths in CP949 bytes, display formats and which of them
// the user may not edit. Edits go through to the dataset and are posted
// there, so the dataset's row events run as for any other edit.

#include "dataset.h"

#include <QAbstractTableModel>
#include <QVector>

struct GridColumn {
    GridColumn() = default;
    GridColumn(QString field_, QString title_, int width_ = 0, bool readOnly_ = false, DisplayFn format_ = {},
               Qt::Alignment alignment_ = {})
        : field(std::move(field_)), title(std::move(title_)), width(width_), readOnly(readOnly_),
          format(std::move(format_)), alignment(alignment_) {}

    QString field;          // dataset field (stored or calculated)
    QString title;
    int width = 0;          // in CP949 bytes (0: the field's width)
    bool readOnly = false;
    DisplayFn format;       // overrides the field's display format
    Qt::Alignment alignment = {};   // default: numbers right, texts left
};

class DatasetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // Role under which data() answers a column's width in CP949 bytes.
    static constexpr int WidthRole = Qt::UserRole + 1;

    explicit DatasetModel(Dataset *dataset, QObject *parent = nullptr);

    Dataset *dataset() const { return ds_; }
    // Without columns the model shows every field of the dataset.
    void setColumns(const QVector<GridColumn> &columns);
    const QVector<GridColumn> &columns() const { return cols_; }
    int columnWidth(int column) const;
    int fieldOf(int column) const;
    // The message of the last edit the dataset refused.
    const QString &lastError() const { return lastError_; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

Q_SIGNALS:
    void editFailed(const QString &message);

private:
    QVariant cellData(const QModelIndex &index, int role) const;

    Dataset *ds_;
    QVector<GridColumn> cols_;
    QString lastError_;
};

#pragma once
// The columns of a dataset: stored columns described by the statement that
// read them, and calculated columns computed from the row on every read.

#include "money.h"

#include <QMetaType>
#include <QString>
#include <QVariant>

#include <functional>

Q_DECLARE_METATYPE(Money)

enum class FieldType {
    Integer,   // SMALLINT, INTEGER, BIGINT
    Double,    // DOUBLE PRECISION, FLOAT, NUMERIC read as double
    Text,      // VARCHAR
    FixedText, // CHAR: trailing blanks are not part of the value
    Money,     // calculated amounts carried exactly (QVariant holds a Money)
    Blob,      // binary, kept as QByteArray
};

class Dataset;

// A read-only view of one row of a dataset, handed to calculated fields,
// filters and display formats. `row` is the position among the rows the
// dataset shows (0-based).
class RowRef {
public:
    RowRef(const Dataset &ds, int row) : ds_(ds), row_(row) {}
    const Dataset &dataset() const { return ds_; }
    int row() const { return row_; }
    // 1-based position of the row among the rows shown (the record number).
    int recordNumber() const { return row_ + 1; }

    QVariant value(QStringView field) const;
    bool isNull(QStringView field) const;
    QString text(QStringView field) const;   // stored text, or number as plain text
    int asInt(QStringView field) const;
    double asDouble(QStringView field) const;
    Money asMoney(QStringView field) const;

private:
    const Dataset &ds_;
    int row_;
};

using CalcFn = std::function<QVariant(const RowRef &)>;
// Turns a field's value into the text a grid or report shows.
using DisplayFn = std::function<QString(const QVariant &, const RowRef &)>;

struct FieldDef {
    QString name;           // upper case, as the database reports it
    FieldType type = FieldType::Text;
    int width = 0;          // text width in CP949 bytes (0: unlimited)
    bool nullable = true;
    bool calculated = false;
    CalcFn calc;            // calculated fields only
    DisplayFn display;      // optional display format
};

#pragma once
// The data browser's window: the tables of a database on the left, the
// rows of the chosen one on the right, read-only. Where the rows come from
// is a `TableSource`, so the window does not depend on the database layer.

#include <QDialog>
#include <QList>
#include <QStringList>
#include <QVariantList>

class QLabel;
class QListWidget;
class QStandardItemModel;
class QTableView;

struct TableRows {
    QStringList columns;
    QList<QVariantList> rows;
    bool more = false; // the table has more rows than were read
};

class TableSource {
public:
    virtual ~TableSource() = default;
    // The user tables; throws std::exception (its what() shown) on failure.
    virtual QStringList tables() = 0;
    // At most `limit` rows of `table`, one of tables().
    virtual TableRows rows(const QString &table, int limit) = 0;
};

class DataBrowserDialog : public QDialog {
public:
    static constexpr int kRowLimit = 5000;

    explicit DataBrowserDialog(TableSource &source, QWidget *parent = nullptr);

    QListWidget *tableList() const { return tables_; }
    QStandardItemModel *rowModel() const { return model_; }
    QString statusText() const;

private:
    void showTable(const QString &table);

    TableSource &source_;
    QListWidget *tables_ = nullptr;
    QTableView *view_ = nullptr;
    QStandardItemModel *model_ = nullptr;
    QLabel *status_ = nullptr;
};

#pragma once
// Rows inserted in bulk through a file the engine itself reads: the file
// holds one fixed-length record per row in the engine's own layout (integers
// and doubles as they lie in memory, texts as UTF-8 padded to their column's
// full width), and an external table over it lets one statement insert all
// of them. Row by row through the client interface, every row costs the
// engine a call of its own; this way the engine runs the whole insert in one.
//
// Only a local database can do it (the embedded engine reads the file; a
// server is configured by its administrator) and only for columns of
// INTEGER, DOUBLE PRECISION, CHAR and VARCHAR. The engine may read (and
// write) external files only in the "Bulk" folder beside the database (see
// `BulkFolderOf`), which the program alone uses. Whatever the engine does
// with the file is checked once per table and process against a record
// written both ways; a table whose layout does not agree never takes rows
// this way. Callers keep a row-by-row way for `usable() == false` and for any
// failure, which leaves nothing behind.
//
// Texts go in cut to their column's width in CP949 bytes, exactly as a bound
// parameter is cut.

#include "firebird.h"

#include <QFile>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

namespace db {

// The folder beside a local database's file where its external files stand.
QString BulkFolderOf(const QString &databasePath);

class TableFile {
public:
    // The `columns` of `table`, in that order. Reads their types; never throws.
    TableFile(Database &database, const QString &table, const QStringList &columns);
    // Drops the external table and removes the file. Never throws.
    ~TableFile();
    TableFile(const TableFile &) = delete;
    TableFile &operator=(const TableFile &) = delete;

    // False when this database or these columns cannot go through a file.
    bool usable() const { return m_usable; }

    // Set every column of a record, append it; then insert them all.
    void setInt(int column, qint64 value);
    void setDouble(int column, double value);
    void setText(int column, const QString &value);
    // False when the file cannot be written (the disk is full, say) or a
    // value set did not suit its column: the file way then ends.
    bool append();
    // Inserts every appended record into the table within `tr`. Throws Error.
    void insertInto(Transaction &tr);

private:
    enum class Kind { Int32, Double, Char, VarChar };
    struct Slot {
        Kind kind = Kind::Int32;
        int offset = 0;
        int bytes = 0;      // the value's room: a text's full width in UTF-8 bytes
        int charLength = 0; // a text's width in characters
    };

    bool readColumns(const QString &table, const QStringList &columns);
    void create(); // throws Error
    bool verified(const QString &folder);
    void dropTable();

    Database &m_database;
    QString m_table;
    QStringList m_columns;
    std::vector<Slot> m_slots;
    int m_recordLength = 0;
    std::vector<unsigned char> m_record;
    QString m_path;
    QString m_externalTable;
    QFile m_file;
    bool m_usable = false;
    bool m_recordFits = true;
    bool m_created = false;
};

} // namespace db

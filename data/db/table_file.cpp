/*
 * Writes rows as fixed-length binary records into a file and lets the engine insert them through
 * an external table laid over it. The constructor does the preparation: it reads the column types,
 * computes each value's offset, compares a trial record with the engine's own, then opens the file
 * and creates the table. After that the setters fill one shared record buffer, append writes it
 * out, and insertInto closes the file and runs the single INSERT. The destructor drops the table
 * and removes the file, also when the preparation stopped halfway.
 */
#include "table_file.h"

#include "money.h"

#include <QDir>
#include <QFileInfo>

#include <unistd.h>

#include <cstring>
#include <map>
#include <set>
#include <utility>

namespace db {

namespace {

constexpr int kUtf8 = 4;
// The engine's field types (RDB$FIELD_TYPE).
constexpr int kLong = 8, kText = 14, kDouble = 27, kVarying = 37;

// Rounds up to a multiple of the alignment: offset 9 with alignment 4 gives 12, and 8 stays 8.
int alignedTo(int offset, int alignment) { return (offset + alignment - 1) / alignment * alignment; }

// The name comes in by value because replace changes it in place; an inner quote is doubled, so
// A"B becomes "A""B".
QString quotedName(QString name) { return u'"' + name.replace(u'"', QStringLiteral("\"\"")) + u'"'; }

QString quotedText(QString text) { return u'\'' + text.replace(u'\'', QStringLiteral("''")) + u'\''; }

// The column lists of tables whose file layout was checked in this process,
// by database and table: agreed or not.
std::map<QString, bool> &checkedLayouts()
{
    // Lives until the process ends, so a disagreement is remembered too and that column list is
    // not tried again.
    static std::map<QString, bool> checked;
    return checked;
}

// Counts trial and real tables alike, which keeps the names made by one process distinct.
int g_sequence = 0;

// Drops an external table of ours in a transaction of its own; false, and
// told, when the engine would not. Never throws.
bool DropExternalTable(Database &database, const QString &name)
{
    try {
        Transaction tr(database);
        tr.start();
        database.executeImmediate(tr, QStringLiteral("DROP TABLE %1").arg(quotedName(name)));
        tr.commit();
        return true;
    } catch (const Error &e) {
        qWarning("%s: %s", qPrintable(name), qPrintable(e.message()));
        return false;
    }
}

// What a program that ended during a transfer left behind: its external
// tables in the database and its files in the folder. Once per database and
// process, before its first transfer; a data folder has one program at a time.
void ClearLeftovers(Database &database, const QString &folder)
{
    static std::set<QString> cleared;
    // insert reports false for a path already in the set, so a second TableFile does not clear
    // away the table and file of one still in use.
    if (!cleared.insert(database.path()).second) return;
    QStringList tables;
    try {
        Transaction tr(database, {Isolation::ReadCommitted, true, 10});
        tr.start();
        Statement s(database, tr,
                    QStringLiteral("SELECT TRIM(RDB$RELATION_NAME) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME "
                                   "STARTING WITH 'JAXO_BULK_' AND RDB$EXTERNAL_FILE IS NOT NULL"));
        Cursor c = s.open(tr);
        while (c.next()) tables << c.text(0);
        tr.commit();
    } catch (const Error &e) {
        qWarning("%s: %s", qPrintable(folder), qPrintable(e.message()));
    }
    // The names were collected first, so the drops run after the reading transaction is over; a
    // table that cannot be dropped is logged and the rest still go.
    for (const QString &table : std::as_const(tables)) DropExternalTable(database, table);
    // The pattern is in small letters because the constructor lowers the table's name to make the
    // file's.
    for (const QString &name : QDir(folder).entryList({QStringLiteral("jaxo_bulk_*.dat")}, QDir::Files))
        QFile::remove(folder + u'/' + name);
}

QString nextName(const char *what)
{
    // For process 1234 the first trial table is JAXO_BULK_1234_1_CHECK and the real one after it
    // JAXO_BULK_1234_2. The name is all capitals, so the unquoted CREATE and the quoted DROP mean
    // the same table.
    return QStringLiteral("JAXO_BULK_%1_%2%3").arg(::getpid()).arg(++g_sequence).arg(QLatin1String(what));
}

} // namespace

QString BulkFolderOf(const QString &databasePath)
{
    QString folder = QFileInfo(databasePath).absolutePath();
    // canonicalFilePath resolves symbolic links and gives an empty string for a folder that does
    // not exist; the absolute path is then kept.
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    if (!canonical.isEmpty()) folder = canonical;
    return folder + QStringLiteral("/Bulk");
}

TableFile::TableFile(Database &database, const QString &table, const QStringList &columns)
    : m_database(database), m_table(table), m_columns(columns)
{
    // Each early return leaves m_usable false, which sends the caller to its row-by-row way.
    if (!database.connected() || database.remote() || database.lost()) return;
    try {
        if (!readColumns(table, columns)) return;
        const QString folder = BulkFolderOf(database.path());
        if (!QDir().mkpath(folder)) return;
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        ClearLeftovers(database, folder);
        // The column list is part of the key because the offsets depend on which columns are taken
        // and in what order.
        const QString key = database.path() + u'|' + table + u'|' + columns.join(u',');
        auto checked = checkedLayouts().find(key);
        if (checked == checkedLayouts().end()) checked = checkedLayouts().emplace(key, verified(folder)).first;
        if (!checked->second) return;
        m_externalTable = nextName("");
        m_path = folder + QStringLiteral("/%1.dat").arg(m_externalTable.toLower());
        m_file.setFileName(m_path);
        if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return;
        create();
        m_usable = true;
    } catch (const Error &e) {
        qWarning("%s: rows go one by one: %s", qPrintable(table), qPrintable(e.message()));
    }
}

TableFile::~TableFile()
{
    m_file.close();
    dropTable();
    if (!m_path.isEmpty()) QFile::remove(m_path);
}

bool TableFile::readColumns(const QString &table, const QStringList &columns)
{
    struct Described {
        int type, scale, length, charLength, charSet;
    };
    // Keyed by name, so the slots can follow the caller's column order rather than the table's.
    std::map<QString, Described> described;
    {
        Transaction tr(m_database, {Isolation::ReadCommitted, true, 10});
        tr.start();
        Statement s(m_database, tr,
                    QStringLiteral("SELECT TRIM(RF.RDB$FIELD_NAME), F.RDB$FIELD_TYPE, COALESCE(F.RDB$FIELD_SCALE, 0), "
                                   "F.RDB$FIELD_LENGTH, COALESCE(F.RDB$CHARACTER_LENGTH, 0), "
                                   "COALESCE(F.RDB$CHARACTER_SET_ID, 0) FROM RDB$RELATION_FIELDS RF "
                                   "JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE "
                                   "WHERE RF.RDB$RELATION_NAME = ?"));
        Cursor c = s.open(tr, {table});
        while (c.next())
            described[c.text(0)] = {c.toInt(1), c.toInt(2), c.toInt(3), c.toInt(4), c.toInt(5)};
        tr.commit();
    }
    // The engine lays a record out after a flag bit per column, rounded up
    // to whole 32-bit words, and aligns each value from the record's start;
    // the file holds the record without those flags.
    const int flagBytes = int((columns.size() + 32) & ~31) / 8;
    // With 1 to 31 columns the flags take 4 bytes, with 32 they take 8. For an INTEGER and then a
    // DOUBLE PRECISION the values lie at 4 and 8 in the engine's record, so at 0 and 4 in the
    // file, and m_recordLength is 12.
    int offset = flagBytes;
    for (const QString &name : columns) {
        const auto d = described.find(name);
        // A scaled column such as NUMERIC(9,2) holds 12.34 as the integer 1234, which the setters
        // do not produce, so it is turned down like an unknown name.
        if (d == described.end() || d->second.scale != 0) return false;
        Slot slot;
        int alignment = 1;
        switch (d->second.type) {
        case kLong: slot.kind = Kind::Int32; slot.bytes = 4; alignment = 4; break;
        case kDouble: slot.kind = Kind::Double; slot.bytes = 8; alignment = 8; break;
        case kText: case kVarying:
            if (d->second.charSet != kUtf8 || d->second.charLength <= 0) return false;
            slot.kind = d->second.type == kText ? Kind::Char : Kind::VarChar;
            slot.bytes = d->second.length;
            slot.charLength = d->second.charLength;
            alignment = slot.kind == Kind::VarChar ? 2 : 1;
            break;
        default: return false;
        }
        const int at = alignedTo(offset, alignment);
        // A VARCHAR(10) in UTF8 has room for 40 bytes behind a 2-byte length, 42 in all.
        offset = at + slot.bytes + (slot.kind == Kind::VarChar ? 2 : 0);
        slot.offset = at - flagBytes;
        m_slots.push_back(slot);
    }
    m_recordLength = offset - flagBytes;
    // The zeros also fill the gaps that alignment leaves and no setter writes: after a VARCHAR(1)
    // of 6 bytes an INTEGER starts at 8 in the file, not at 6.
    m_record.assign(size_t(m_recordLength), 0);
    return !m_slots.empty();
}

void TableFile::create()
{
    QStringList defs;
    for (size_t i = 0; i < m_slots.size(); ++i) {
        const Slot &s = m_slots[i];
        QString type;
        switch (s.kind) {
        case Kind::Int32: type = QStringLiteral("INTEGER"); break;
        case Kind::Double: type = QStringLiteral("DOUBLE PRECISION"); break;
        case Kind::Char: type = QStringLiteral("CHAR(%1) CHARACTER SET UTF8").arg(s.charLength); break;
        case Kind::VarChar: type = QStringLiteral("VARCHAR(%1) CHARACTER SET UTF8").arg(s.charLength); break;
        }
        defs << quotedName(m_columns[qsizetype(i)]) + u' ' + type;
    }
    Transaction tr(m_database);
    tr.start();
    // The three values are put in at one go, so a percent sign in the path or in a column name is
    // not taken for a placeholder.
    m_database.executeImmediate(tr, QStringLiteral("CREATE TABLE %1 EXTERNAL FILE %2 (%3)")
                                        .arg(m_externalTable, quotedText(m_path), defs.join(QStringLiteral(", "))));
    tr.commit();
    // Set only after the commit, so dropTable has nothing to do when the creation failed.
    m_created = true;
}

// Has the engine write one record of distinct values into a file of its
// own and compares it with the record written here for the same values.
bool TableFile::verified(const QString &folder)
{
    // Borrows the name, path and record that the real transfer uses, so it has to run before the
    // constructor sets its own; name and path are cleared again at the end.
    m_externalTable = nextName("_CHECK");
    m_path = folder + QStringLiteral("/%1.dat").arg(m_externalTable.toLower());
    QFile::remove(m_path);
    bool same = false;
    try {
        create();
        QVariantList values;
        for (size_t i = 0; i < m_slots.size(); ++i) {
            const int n = int(i) + 1;
            switch (m_slots[i].kind) {
            // As integers, column 1 gets -1000003 and column 2 gets 15838, so values that changed
            // places show up in the comparison.
            case Kind::Int32: values << ((n % 2) ? -n * 1000003 : n * 7919); setInt(int(i), values.last().toInt()); break;
            case Kind::Double: values << (n * 1.125 - 1e10); setDouble(int(i), values.last().toDouble()); break;
            case Kind::Char: case Kind::VarChar:
                // Column 3 gets 가3 at a width of 10, and only the first character at a width of 1.
                // That character takes 3 bytes in UTF-8, so the check also covers a length counted
                // in bytes.
                values << QStringLiteral("가%1").arg(n).left(m_slots[i].charLength / 2 + 1);
                setText(int(i), values.last().toString());
                break;
            }
        }
        {
            Transaction tr(m_database);
            tr.start();
            QStringList marks;
            for (qsizetype i = 0; i < values.size(); ++i) marks << QStringLiteral("?");
            m_database.executeImmediate(
                tr, QStringLiteral("INSERT INTO %1 VALUES (%2)").arg(m_externalTable, marks.join(u',')), values);
            tr.commit();
        }
        // The engine lets go of the file with its table.
        dropTable();
        QFile written(m_path);
        // Compares all bytes, so padding and gaps have to agree too, and a file longer or shorter
        // than one record is a mismatch.
        same = written.open(QIODevice::ReadOnly) &&
               written.readAll() == QByteArray(reinterpret_cast<const char *>(m_record.data()), m_recordLength);
    } catch (const Error &e) {
        qWarning("%s: rows go one by one: %s", qPrintable(m_table), qPrintable(e.message()));
    }
    // Does nothing when the drop above has run; it is for the way through the handler, where the
    // table may still stand.
    dropTable();
    QFile::remove(m_path);
    m_path.clear();
    m_externalTable.clear();
    // A trial value refused by a setter would otherwise make the first real append fail.
    m_recordFits = true;
    return same;
}

void TableFile::dropTable()
{
    if (!m_created) return;
    m_created = false;
    DropExternalTable(m_database, m_externalTable);
}

void TableFile::setInt(int column, qint64 value)
{
    const Slot &s = m_slots[size_t(column)];
    if (s.kind == Kind::Double) return setDouble(column, double(value));
    // The way through 32 bits finds values out of range: 3000000000 comes back as -1294967296,
    // differs, and marks the record as unfit.
    const auto v = qint32(value);
    if (s.kind != Kind::Int32 || v != value) m_recordFits = false;
    else std::memcpy(m_record.data() + s.offset, &v, sizeof v);
}

void TableFile::setDouble(int column, double value)
{
    const Slot &s = m_slots[size_t(column)];
    // A double for an integer column is the engine's to round; one beyond
    // the money range is refused, as a bound one is.
    if (s.kind != Kind::Double || !Money::fits(value)) m_recordFits = false;
    else std::memcpy(m_record.data() + s.offset, &value, sizeof value);
}

void TableFile::setText(int column, const QString &value)
{
    const Slot &s = m_slots[size_t(column)];
    if (s.kind != Kind::Char && s.kind != Kind::VarChar) {
        m_recordFits = false;
        return;
    }
    // The padding below is sized by the difference, so this relies on ColumnTextBytes to return no
    // more than s.bytes bytes.
    const QByteArray bytes = ColumnTextBytes(value, s.charLength, s.bytes);
    unsigned char *p = m_record.data() + s.offset;
    if (s.kind == Kind::VarChar) {
        // 가1 in a VARCHAR(10) becomes the length 4, four bytes of text and 36 zeros; a CHAR(10)
        // gets the same four bytes and 36 spaces.
        const auto len = static_cast<unsigned short>(bytes.size());
        std::memcpy(p, &len, sizeof len);
        p += sizeof len;
        std::memcpy(p, bytes.constData(), size_t(bytes.size()));
        std::memset(p + bytes.size(), 0, size_t(s.bytes - bytes.size()));
    } else {
        std::memcpy(p, bytes.constData(), size_t(bytes.size()));
        std::memset(p + bytes.size(), ' ', size_t(s.bytes - bytes.size()));
    }
}

bool TableFile::append()
{
    // Reads the flag and resets it in one step; a record with a refused value is not written. The
    // buffer is not cleared between rows, so a column left unset repeats its earlier value.
    if (!std::exchange(m_recordFits, true)) return false;
    return m_file.write(reinterpret_cast<const char *>(m_record.data()), m_recordLength) == m_recordLength;
}

void TableFile::insertInto(Transaction &tr)
{
    // Flushed by hand because close returns nothing, so a failed write would go unnoticed and rows
    // would be missing. After the close no more records can be appended.
    if (!m_file.flush()) throw Error(m_file.errorString());
    m_file.close();
    QStringList names;
    for (const QString &c : m_columns) names << quotedName(c);
    const QString list = names.join(QStringLiteral(", "));
    m_database.executeImmediate(
        tr, QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM %3").arg(quotedName(m_table), list, m_externalTable));
}

} // namespace db

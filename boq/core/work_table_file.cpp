#include "work_table_file.h"

#include "firebird.h"
#include "table_file.h"

#include <QDir>
#include <QStringList>

#include <map>
#include <optional>
#include <type_traits>
#include <string_view>
#include <utility>

namespace boqfile {
namespace {

// Calls `v(column name, member)` for every column of the row, in the
// table's column order. Both the statements and the binding come from this
// one walk, so names and values cannot drift apart.
template <class Row, class V>
void forEachColumn(Row &r, V &&v)
{
    v("ACODE", r.ACODE); v("BCODE", r.BCODE); v("SCODE", r.SCODE);
    v("NAME", r.NAME); v("STAN", r.STAN); v("UNIT", r.UNIT); v("ETC", r.ETC); v("NOADD", r.NOADD);
    v("INO", r.INO);
    v("PCST11", r.PCST11); v("PCST12", r.PCST12);
    v("LCST11", r.LCST11); v("LCST12", r.LCST12);
    v("SCST11", r.SCST11); v("SCST12", r.SCST12);
    v("CSTTAL", r.CSTTAL);
    if constexpr (std::is_same_v<std::remove_const_t<Row>, ChangeRow>) {
        v("CNO", r.CNO);
        v("PCTC11", r.PCTC11); v("PCTC12", r.PCTC12);
        v("LCTC11", r.LCTC11); v("LCTC12", r.LCTC12);
        v("SCTC11", r.SCTC11); v("SCTC12", r.SCTC12);
        v("CTCTAL", r.CTCTAL);
    }
    static const char *const ratioNames[4][3] = {
        {"PRT1", "LRT1", "SRT1"}, {"PRT2", "LRT2", "SRT2"}, {"PRT3", "LRT3", "SRT3"}, {"PRT4", "LRT4", "SRT4"}};
    for (int slot = 0; slot < 4; ++slot) {
        v(ratioNames[slot][0], r.PRT[size_t(slot)]);
        v(ratioNames[slot][1], r.LRT[size_t(slot)]);
        v(ratioNames[slot][2], r.SRT[size_t(slot)]);
    }
    v("NORT", r.NORT); v("ICD1", r.ICD1); v("ICD2", r.ICD2); v("ICD3", r.ICD3);
    v("PCSTA", r.PCSTA); v("PCSTB", r.PCSTB); v("PCSTC", r.PCSTC);
    v("PAGEA", r.PAGEA); v("PAGEB", r.PAGEB);
    v("TAG", r.TAG); v("ABFS", r.ABFS); v("MVE", r.MVE);
    v("SUB", r.SUB); v("RECV", r.RECV); v("LRTE", r.LRTE); v("ODRF", r.ODRF);
}

template <class Row>
QStringList columnNames()
{
    QStringList names;
    Row row;
    forEachColumn(row, [&](const char *name, auto &) { names << QString::fromLatin1(name); });
    return names;
}

// The one-row INSERT, parameters in column order. A load runs it once per
// row: measured on the embedded engine, an EXECUTE BLOCK of several rows
// costs the engine more than the calls it saves, since every value is first
// set into a variable of the block and only then into the row, and the
// bigger the block the more it costs a row.
template <class Row>
QString insertSql(const QString &table)
{
    const QStringList names = columnNames<Row>();
    QStringList marks;
    for (qsizetype i = 0; i < names.size(); ++i) marks << QStringLiteral("?");
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
        .arg(table, names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
}

template <class Row>
void bindRow(db::Statement &st, const Row &row)
{
    int i = 0;
    forEachColumn(row, [&](const char *, const auto &value) { st.bind(i++, value); });
}

QString withEngineText(const QString &text, const db::Error &e)
{
    return e.message().isEmpty() ? text : text + u'\n' + e.message();
}

// The previous document's rows are garbage once the load commits. One read
// of the whole table has the engine remove them now, in one pass while the
// wait gauge shows, so the next document starts from a clean table: left
// there, they made the first recalculation after a second open take twice
// as long. The document is loaded either way: a failure here changes
// nothing.
void collectGarbage(db::Database &work, const QString &table)
{
    // An ordinary read-write transaction, as the clean-up was measured with.
    db::Transaction tr(work, {db::Isolation::ReadCommitted, false, 10});
    try {
        tr.start();
        db::Query q(work, tr);
        q.setSql(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table));
        q.open();
        tr.commit();
    } catch (const db::Error &e) {
        qWarning("work table %s: %s", qPrintable(table), qPrintable(e.message()));
        tr.rollbackQuietly();
    }
}

// The table's own indexes (not those behind a constraint) are off while a
// load deletes and inserts, and are built again from the loaded table.
//
// Kept up row by row, the indexes cost the inserts a quarter of their time,
// and every entry of the previous document had to be removed again one by
// one once its rows were collected. One build from the committed table costs
// less than either, and the build's pass over the table collects the deleted
// rows on its way (local databases collect old versions cooperatively), so no
// separate clean-up read is needed.
//
// Each switch is a transaction of its own: the engine applies an index change
// when its transaction commits, so an index switched off inside the load's
// transaction would still be kept up during its inserts. The rows stay all or
// nothing, since an index holds no data and the indexes are built again
// whether the load committed or not. Statements prepared on the table, on
// this attachment or another, are no obstacle; another transaction holding
// uncommitted changes to the table is: the build then waits for it, and when
// it still fails the indexes stay off until the next load builds them, reads
// meanwhile being slower, never wrong. An index left off by a run that ended
// in between is built by the next load as well, small or large.
class IndexesOffWhileLoading {
public:
    // Below this many rows, deleted and inserted together, keeping the indexes
    // up row by row costs less than the two changes of the table's structure.
    static constexpr qint64 kRebuildFrom = 5000;

    // `incoming`: the rows the load inserts.
    IndexesOffWhileLoading(db::Database &work, const QString &table, qint64 incoming) : m_work(work)
    {
        db::Transaction tr(work);
        try {
            tr.start();
            db::Query q(work, tr);
            // Rows already in the table count as well: the load deletes them.
            bool large = incoming >= kRebuildFrom;
            if (!large) {
                q.setSql(QStringLiteral("SELECT 1 FROM %1 ROWS ? TO ?").arg(table));
                q.open({kRebuildFrom - incoming, kRebuildFrom - incoming});
                large = !q.eof();
            }
            q.setSql(QStringLiteral(
                "SELECT I.RDB$INDEX_NAME, COALESCE(I.RDB$INDEX_INACTIVE, 0) FROM RDB$INDICES I "
                "WHERE I.RDB$RELATION_NAME = ? AND COALESCE(I.RDB$SYSTEM_FLAG, 0) = 0 AND NOT EXISTS "
                "(SELECT 1 FROM RDB$RELATION_CONSTRAINTS C WHERE C.RDB$INDEX_NAME = I.RDB$INDEX_NAME) "
                "ORDER BY I.RDB$INDEX_NAME"));
            QStringList on;
            for (q.open({table}); !q.eof(); q.next()) {
                const bool off = q.toInt(1) != 0;
                if (off || large) m_names << q.text(0);
                if (!off && large) on << q.text(0);
            }
            q.close();
            for (const QString &name : std::as_const(on)) switchIndex(tr, name, false);
            tr.commit();
        } catch (const db::Error &e) {
            qWarning("work table %s: indexes stay as they are: %s", qPrintable(table), qPrintable(e.message()));
            tr.rollbackQuietly();
            m_names.clear();
        }
    }
    ~IndexesOffWhileLoading() { rebuild(); }
    IndexesOffWhileLoading(const IndexesOffWhileLoading &) = delete;
    IndexesOffWhileLoading &operator=(const IndexesOffWhileLoading &) = delete;

    // Builds the indexes that were switched off; true when they were, which
    // also collected the rows deleted meanwhile. Never throws.
    bool rebuild()
    {
        if (m_names.isEmpty()) return false;
        const QStringList names = std::exchange(m_names, {});
        db::Transaction tr(m_work);
        try {
            tr.start();
            for (const QString &name : names) switchIndex(tr, name, true);
            tr.commit();
            return true;
        } catch (const db::Error &e) {
            qWarning("work table: indexes stay off until the next load: %s", qPrintable(e.message()));
            tr.rollbackQuietly();
            return false;
        }
    }

private:
    void switchIndex(db::Transaction &tr, QString name, bool on)
    {
        name.replace(u'"', QStringLiteral("\"\""));
        m_work.executeImmediate(tr, QStringLiteral("ALTER INDEX \"%1\" %2")
                                        .arg(name, on ? QStringLiteral("ACTIVE") : QStringLiteral("INACTIVE")));
    }

    db::Database &m_work;
    QStringList m_names;
};

// The rows `table` of `work` held when a document last went into it or out
// of it: what a save's gauge runs against, since counting them first would
// cost the engine a pass over the table. Edits since then only make the
// gauge a little early or late. 0 when unknown.
qint64 &rowsHeld(const db::Database &work, const QString &table)
{
    static std::map<QString, qint64> held;
    return held[work.path() + u'|' + table];
}

template <class Row>
void setRow(db::TableFile &file, const Row &row)
{
    int i = 0;
    forEachColumn(row, [&](const char *, const auto &value) {
        using V = std::decay_t<decltype(value)>;
        if constexpr (std::is_same_v<V, QString>) file.setText(i++, value);
        else if constexpr (std::is_floating_point_v<V>) file.setDouble(i++, value);
        else file.setInt(i++, value);
    });
}

// Deletes the rows of `table` and inserts those `doc` gives through
// `convert`, in one transaction: through `file` when given, else row by row.
// Nothing when the file way failed and left the table as it was.
template <class Doc, class Row, class Convert>
std::optional<FileResult> insertRows(db::Database &work, const QString &table, const Doc &doc, Gauge &gauge,
                                     Convert &convert, db::TableFile *file)
{
    db::Transaction tr(work);
    try {
        tr.start();
        work.executeImmediate(tr, QStringLiteral("DELETE FROM %1").arg(table));
        std::optional<db::Statement> insert;
        if (!file) insert.emplace(work, tr, insertSql<Row>(table));
        Row converted;
        qsizetype done = 0;
        qint64 inserted = 0;
        bool written = true;
        const FileResult read = doc.forEachRow([&](auto &&row) {
            if (convert(std::move(row), converted)) {
                if (file) {
                    setRow(*file, converted);
                    written = written && file->append();
                } else {
                    bindRow(*insert, converted);
                    insert->execute(tr);
                }
                ++inserted;
            }
            gauge.step(++done);
        });
        if (!read) {
            tr.rollbackQuietly();
            return read;
        }
        if (file) {
            if (!written) {
                tr.rollbackQuietly();
                return std::nullopt;
            }
            file->insertInto(tr);
        }
        tr.commit();
        rowsHeld(work, table) = inserted;
    } catch (const db::Error &e) {
        tr.rollbackQuietly();
        if (file && !work.lost()) {
            qWarning("work table %s: rows go one by one: %s", qPrintable(table), qPrintable(e.message()));
            return std::nullopt;
        }
        return FileResult::failure(withEngineText(
            QStringLiteral("자료를 불러오지 못했습니다. 열려 있던 작업은 그대로 남아 있습니다."), e));
    }
    return FileResult::success();
}

// Replaces `table` with the rows `doc` gives through `convert` (which may
// skip a row by returning false), in one transaction.
//
// A large document's rows go through a file the engine reads in one
// statement where it can: inserted one call at a time, the calls cost the
// engine a third more than storing the rows themselves. Making and dropping
// the file's table costs more than that saves below this many rows.
constexpr qint64 kThroughAFileFrom = 20000;

template <class Doc, class Row, class Convert>
FileResult replaceTable(db::Database &work, const QString &table, const Doc &doc,
                        const ProgressFn &progress, Convert convert)
{
    Gauge gauge(progress, doc.gaugeTotal());
    IndexesOffWhileLoading indexes(work, table, doc.rowCount());
    std::optional<FileResult> loaded;
    if (doc.rowCount() >= kThroughAFileFrom) {
        db::TableFile file(work, table, columnNames<Row>());
        if (file.usable()) loaded = insertRows<Doc, Row>(work, table, doc, gauge, convert, &file);
    }
    if (!loaded) loaded = insertRows<Doc, Row>(work, table, doc, gauge, convert, nullptr);
    if (!*loaded) return *loaded;
    if (!indexes.rebuild()) collectGarbage(work, table);
    return FileResult::success();
}

// The fetched row as the record's columns give it, one value at a time.
class FetchedFields {
public:
    explicit FetchedFields(const db::Cursor &cur) : m_cur(cur) {}
    int int32(size_t i) const { return m_cur.toInt(int(i)); }
    double money(size_t i) const { return m_cur.toDouble(int(i)); }
    std::string_view text(size_t i) const { return m_cur.textBytes(int(i)); }

private:
    const db::Cursor &m_cur;
};

template <class Rec>
SaveResult saveTable(db::Database &work, const QString &table, const QString &path,
                     const QString &projectName, const ProgressFn &progress)
{
    // One snapshot: the rows written and the count in the header, taken as
    // they are written, agree even if another connection writes meanwhile.
    db::Transaction tr(work, {db::Isolation::Snapshot, true, 10});
    RecordFileWriter<Rec> writer;
    try {
        tr.start();
        db::Query q(work, tr);
        q.setSql(QStringLiteral("SELECT 1 FROM %1 WHERE ABFS = ? ROWS 1").arg(table));
        q.open({QStringLiteral("A")});
        if (q.eof()) {
            tr.commit();
            return {SaveStatus::NothingToSave, QString()};
        }
        q.close();

        if (FileResult r = writer.beginCountedDocument(path, projectName, progress, rowsHeld(work, table)); !r)
            return {SaveStatus::Failed, r.message};
        // Each record straight from the fetched columns: no row, string or
        // amount object between the engine's buffer and the file's bytes.
        const std::vector<docrec::ColumnField> &fields = Rec::columnFields();
        QStringList names;
        int nameColumn = 0;
        for (const docrec::ColumnField &f : fields) {
            if (std::string_view(f.name) == "NAME") nameColumn = int(names.size());
            names << QString::fromLatin1(f.name);
        }
        db::Statement select(work, tr, QStringLiteral("SELECT %1 FROM %2").arg(names.join(QStringLiteral(", ")), table));
        db::Cursor cur = select.open(tr);
        const FetchedFields fetched(cur);
        docrec::TextFieldWriter texts;
        docrec::EncodeError error;
        Rec rec;
        while (cur.next()) {
            const FileResult r = rec.assignFields(fields, fetched, texts, &error)
                                     ? writer.add(rec)
                                     : writer.refuse(cur.text(nameColumn), error);
            if (!r) return {SaveStatus::Failed, r.message};
        }
        tr.commit();
    } catch (const db::Error &e) {
        tr.rollbackQuietly();
        return {SaveStatus::Failed,
                withEngineText(QStringLiteral("%1\n파일을 저장하지 못했습니다. 기존 파일은 그대로 남아 있습니다.")
                                   .arg(QDir::toNativeSeparators(path)), e)};
    }
    if (FileResult r = writer.commit(); !r) return {SaveStatus::Failed, r.message};
    rowsHeld(work, table) = writer.rowsWritten();
    return {SaveStatus::Saved, QString()};
}

} // namespace

ChangeRow changeRowFromBoq(const BoqRow &row)
{
    ChangeRow c;
    static_cast<BoqRow &>(c) = row;
    c.CNO = row.INO;
    c.PCTC11 = row.PCST11;
    c.PCTC12 = row.PCST12;
    c.LCTC11 = row.LCST11;
    c.LCTC12 = row.LCST12;
    c.SCTC11 = row.SCST11;
    c.SCTC12 = row.SCST12;
    c.CTCTAL = row.CSTTAL;
    if (c.TAG == u"D") {
        c.TAG = QStringLiteral("N");
        c.ETC.clear();
    }
    c.MVE = QStringLiteral("F");
    return c;
}

FileResult loadBoqDocument(db::Database &work, const BoqDocumentFile &doc, ProgressFn progress)
{
    return replaceTable<BoqDocumentFile, BoqRow>(work, QStringLiteral("NDTAIL"), doc, progress,
                                                 [](BoqRow &&in, BoqRow &out) { out = std::move(in); return true; });
}

FileResult loadChangeDocument(db::Database &work, const ChangeDocumentFile &doc, ProgressFn progress)
{
    return replaceTable<ChangeDocumentFile, ChangeRow>(
        work, QStringLiteral("NCHNUS"), doc, progress,
        [](ChangeRow &&in, ChangeRow &out) { out = std::move(in); return true; });
}

FileResult startChangeFromBoq(db::Database &work, const BoqDocumentFile &doc, ProgressFn progress)
{
    return replaceTable<BoqDocumentFile, ChangeRow>(work, QStringLiteral("NCHNUS"), doc, progress,
                                                    [](BoqRow &&in, ChangeRow &out) {
                                                        if (in.ABFS == u"X") return false;
                                                        out = changeRowFromBoq(in);
                                                        return true;
                                                    });
}

SaveResult saveBoqDocument(db::Database &work, const QString &path, const QString &projectName,
                           ProgressFn progress)
{
    const docrec::DocumentTexts texts(BoqDocument());
    return saveTable<TBoqFileRec>(work, QStringLiteral("NDTAIL"), path, projectName, progress);
}

SaveResult saveChangeDocument(db::Database &work, const QString &path, const QString &projectName,
                              ProgressFn progress)
{
    const docrec::DocumentTexts texts(BoqDocument());
    return saveTable<TChangeFileRec>(work, QStringLiteral("NCHNUS"), path, projectName, progress);
}

} // namespace boqfile

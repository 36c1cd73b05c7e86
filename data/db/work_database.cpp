/*
 * Holds the connections to the work database and has committed changes to the documents counted.
 * connect attaches, brings the triggers up to date and hands the document two callbacks, which
 * count and delete the rows those triggers wrote. RunSql, CommitWork and RollbackWork use the
 * connection made last: changes gather in its work transaction, while reads with no change under
 * way go through the read transaction. InOneTransaction stands apart, with a transaction of its
 * own on the database it is given.
 */
#include "work_database.h"

#include "program_folder.h"
#include "program_values.h"
#include "termination_request.h"
#include "user_message.h"
#include "work_document.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <vector>

QString WorkDbPath() { return DataPath(QStringLiteral("Temp/JAXOTMP.GDB")); }

QString WorkDbTemplatePath() { return ProgramPath(QStringLiteral("jaxotmp.dll")); }

bool PrepareWorkDb() { return CopyTemplateIfMissing(WorkDbTemplatePath(), WorkDbPath()); }

namespace {
// Live connection objects, latest last.
std::vector<WorkConnection *> &liveConnections()
{
    static std::vector<WorkConnection *> live;
    return live;
}
} // namespace

WorkConnection::WorkConnection() : WorkConnection(BoqDocument()) {}

WorkConnection::WorkConnection(WorkDocument &document)
    : m_transaction(m_database), m_read(m_database, {db::Isolation::ReadCommitted, true, 10}),
      m_scratch(m_database, m_transaction), m_document(document)
{
    // Listed from construction on, so shared can return a connection that is not attached yet.
    liveConnections().push_back(this);
}

WorkConnection::~WorkConnection()
{
    disconnect();
    // Removes this one wherever it stands; shared then returns the latest of those left.
    std::erase(liveConnections(), this);
}

void WorkConnection::connect(const QString &path, const db::Login &login)
{
    // A second call keeps the existing attachment, whatever path it names.
    if (m_database.connected()) return;
    m_database.attach(path, login);
    try {
        PrepareDocumentChanges(m_database);
    } catch (const db::Error &) {
        // Without the detach, connected would answer true with no counter handed to the document,
        // and a repeated connect would return at once.
        m_database.detach();
        throw;
    }
    countDocumentChanges();
}

namespace {
// The mark a document's changes carry in DOCUMENT_CHANGES, and its tables.
struct DocumentTables {
    const char *mark;
    QStringList tables;
};
DocumentTables tablesOf(WorkDocument::Kind kind)
{
    if (kind == WorkDocument::Kind::Progress) return {"P", {QStringLiteral("NMINUS")}};
    return {"B", {QStringLiteral("NDTAIL"), QStringLiteral("NCHNUS")}};
}

const QString kChanges = QStringLiteral("DOCUMENT_CHANGES");

// The body of the trigger that notes the changes of `table`: once per
// transaction, and for an update only when some column's value differs.
QString triggerBody(db::Database &database, db::Transaction &tr, const QString &table, const char *mark)
{
    db::Statement columns(database, tr,
                          QStringLiteral("select trim(RDB$FIELD_NAME) from RDB$RELATION_FIELDS "
                                         "where RDB$RELATION_NAME = ? order by RDB$FIELD_POSITION"));
    // "is distinct from" also sees a change to or from null, for which a plain comparison would
    // give null.
    QStringList differs;
    db::Cursor c = columns.open(tr, {table});
    while (c.next())
        differs << QStringLiteral("new.\"%1\" is distinct from old.\"%1\"").arg(c.text(0));
    // The key depends on the mark, not the table, so a transaction that changes 50 NDTAIL rows and
    // 3 NCHNUS rows adds a single B row.
    const QString key = QStringLiteral("JAXO_DOCUMENT_CHANGE_%1").arg(QLatin1String(mark));
    // The context variable holds the transaction's number rather than a plain flag, so a value
    // stored under another number counts as not set. Inserts and deletes pass the column test,
    // since it applies only while updating.
    return QStringLiteral("as\n"
                          "declare variable tx varchar(20);\n"
                          "declare variable done integer;\n"
                          "begin\n"
                          "  if (updating and not (%1)) then exit;\n"
                          "  tx = cast(current_transaction as varchar(20));\n"
                          "  if (rdb$get_context('USER_TRANSACTION', '%2') is distinct from tx) then\n"
                          "  begin\n"
                          "    insert into %3 (DOC) values ('%4');\n"
                          "    done = rdb$set_context('USER_TRANSACTION', '%2', tx);\n"
                          "  end\n"
                          "end")
        .arg(differs.join(QStringLiteral("\n    or ")), key, kChanges, QLatin1String(mark));
}

QString triggerSource(db::Database &database, db::Transaction &tr, const QString &trigger)
{
    db::Statement s(database, tr,
                    QStringLiteral("select RDB$TRIGGER_SOURCE from RDB$TRIGGERS where RDB$TRIGGER_NAME = ?"));
    db::Cursor c = s.open(tr, {trigger});
    // A missing trigger gives an empty string, which differs from the wanted body and so gets the
    // trigger created.
    return c.next() ? QString::fromUtf8(c.blob(0)) : QString();
}
} // namespace

void PrepareDocumentChanges(db::Database &database)
{
    db::Transaction tr(database);
    tr.start();
    if (!database.relationExists(tr, kChanges)) {
        database.executeImmediate(tr, QStringLiteral("create table %1 (DOC char(1) not null)").arg(kChanges));
        // Committed first, because the triggers made below insert into this table.
        tr.commit();
        tr.start();
    }
    for (const WorkDocument::Kind kind : {WorkDocument::Kind::Boq, WorkDocument::Kind::Progress}) {
        const DocumentTables d = tablesOf(kind);
        for (const QString &table : d.tables) {
            if (!database.relationExists(tr, table)) continue;
            const QString trigger = table + QStringLiteral("_CHANGES");
            const QString body = triggerBody(database, tr, table, d.mark);
            // The body names every column, so a column added to the table makes the two texts
            // differ and the trigger is made anew. Firebird keeps the source from its "as" on,
            // which is where the body starts.
            if (triggerSource(database, tr, trigger).trimmed() == body) continue;
            database.executeImmediate(
                tr, QStringLiteral("create or alter trigger %1 for %2 active after insert or update or delete "
                                   "position 0 %3")
                        .arg(trigger, table, body));
            // Each trigger is committed by itself; the transaction opened next serves the
            // following table or is ended after the loop.
            tr.commit();
            tr.start();
        }
    }
    tr.commit();
}

void WorkConnection::countDocumentChanges()
{
    const QString mark = QLatin1String(tablesOf(m_document.kind()).mark);
    WorkDocument::ChangeSource source;
    // Runs in a transaction of its own, so it counts committed rows only and leaves out what the
    // work transaction still holds.
    source.count = [this, mark]() -> quint64 {
        db::Transaction tr(m_database, {db::Isolation::ReadCommitted, true, 10});
        tr.start();
        db::Statement s(m_database, tr, QStringLiteral("select count(*) from %1 where DOC = ?").arg(kChanges));
        db::Cursor c = s.open(tr, {mark});
        const quint64 n = c.next() ? quint64(c.toInt64(0)) : 0;
        tr.commit();
        return n;
    };
    // Deletes in a transaction apart from the work transaction, so its commit does not carry along
    // changes the user has not finished. The result is the number of rows removed, with a negative
    // count taken as 0.
    source.forget = [this, mark]() -> quint64 {
        db::Transaction tr(m_database);
        tr.start();
        db::Statement s(m_database, tr, QStringLiteral("delete from %1 where DOC = ?").arg(kChanges));
        s.execute(tr, {mark});
        const qint64 n = s.affectedRows();
        tr.commit();
        return quint64(std::max<qint64>(n, 0));
    };
    m_document.attachChanges(this, std::move(source));
    m_database.onCommit([this] { m_document.committed(); });
}

void WorkConnection::disconnect()
{
    // A connection lost under the program still hands its counter back: the
    // document outlives it and must not ask a connection that is gone.
    m_database.onCommit({});
    m_document.detachChanges(this);
    // The query is closed before the transactions it may be reading in are ended, and the detach
    // comes last.
    m_scratch.close();
    endRead();
    m_transaction.rollbackQuietly();
    m_database.detach();
}

void WorkConnection::endRead()
{
    if (!m_read.active()) return;
    try {
        m_read.commit();
    } catch (const db::Error &) {
        m_read.rollbackQuietly();
    }
}

bool WorkConnection::connected() const { return m_database.connected(); }

WorkConnection *WorkConnection::shared() { return liveConnections().empty() ? nullptr : liveConnections().back(); }

namespace {
WorkConnection &connectedWork()
{
    WorkConnection *w = WorkConnection::shared();
    // When the latest connection is detached this throws; it does not fall back on an older one.
    if (!w || !w->connected()) throw db::Error(QStringLiteral("The work database is not connected"));
    return *w;
}
} // namespace

db::Query &RunSql(bool exec, const QString &sql, const QVariantList &params)
{
    WorkConnection &w = connectedWork();
    // One query object serves every call, so a caller must be done with its rows before the next
    // RunSql.
    db::Query &q = w.sQTmp();
    q.setSql(sql);
    w.endRead();
    if (exec) q.execute(params);
    else if (w.transaction().active()) q.open(params);
    else q.open(w.readTransaction(), params);
    return q;
}

bool CommitWork()
{
    WorkConnection *w = WorkConnection::shared();
    try {
        // Caught by the handler just below, so a missing connection is shown to the user like a
        // failed commit.
        if (!w || !w->connected()) throw db::Error(QStringLiteral("The work database is not connected"));
        w->endRead();
        w->transaction().ensureStarted();
        w->transaction().commit();
        return true;
    } catch (const db::Error &e) {
        qWarning("CommitWork: %s", qPrintable(e.message()));
        if (w) w->transaction().rollbackQuietly();
        Beep();
        UserMessage(MsgKind::Warning, QStringLiteral("처리실패!!"));
        return false;
    }
}

void RollbackWork()
{
    if (WorkConnection *w = WorkConnection::shared()) {
        w->endRead();
        w->transaction().rollbackQuietly();
    }
}

WorkUnit::~WorkUnit()
{
    // The unit starts no transaction of its own: changes already pending when it was made are
    // rolled back along with its steps.
    if (!m_done) RollbackWork();
}

bool WorkUnit::commit()
{
    // After a failed commit m_done is false, so the destructor calls RollbackWork although
    // CommitWork has rolled back already.
    m_done = CommitWork();
    return m_done;
}

bool InOneTransaction(db::Database &database, const std::function<void(db::Transaction &)> &body)
{
    // Separate from the work transaction, whose uncommitted changes the body cannot see.
    db::Transaction tr(database);
    try {
        tr.start();
        // A normal return leads to the commit; to give up its changes the body has to throw.
        body(tr);
    } catch (const WorkInterrupted &) {
        // The program is ending: no message may hold it; the command's edge
        // lets the request pass quietly.
        tr.rollbackQuietly();
        throw;
    } catch (const db::Error &e) {
        tr.rollbackQuietly();
        // The engine's text is for the log; the user reads the failure's kind.
        qWarning("work change: %s", qPrintable(e.message()));
        UserMessage(MsgKind::Warning, db::UserTextOf(e));
        return false;
    } catch (const std::exception &) {
        tr.rollbackQuietly();
        UserMessage(MsgKind::Warning, QStringLiteral("처리실패!!"));
        return false;
    }
    // The commit has a block of its own, so its failure beeps and shows the general message
    // instead of going through UserTextOf.
    try {
        tr.commit();
    } catch (const std::exception &) {
        tr.rollbackQuietly();
        Beep();
        UserMessage(MsgKind::Warning, QStringLiteral("처리실패!!"));
        return false;
    }
    return true;
}

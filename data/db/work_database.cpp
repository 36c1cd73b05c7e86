#include "work_database.h"

#include "program_folder.h"
#include "program_values.h"
#include "termination_request.h"
#include "user_message.h"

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

WorkConnection::WorkConnection()
    : m_transaction(m_database), m_read(m_database, {db::Isolation::ReadCommitted, true, 10}),
      m_scratch(m_database, m_transaction)
{
    liveConnections().push_back(this);
}

WorkConnection::~WorkConnection()
{
    disconnect();
    std::erase(liveConnections(), this);
}

void WorkConnection::connect(const QString &path, const db::Login &login)
{
    if (m_database.connected()) return;
    m_database.attach(path, login);
    // Whatever writes the open document's rows, through whichever statement,
    // changes the document; a write that changes no row does not.
    m_database.watchTables({QStringLiteral("NDTAIL"), QStringLiteral("NCHNUS")}, [this] {
        ++m_documentChanges;
        WorkModified = true;
    });
}

void WorkConnection::disconnect()
{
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
    if (!w || !w->connected()) throw db::Error(QStringLiteral("The work database is not connected"));
    return *w;
}
} // namespace

db::Query &RunSql(bool exec, const QString &sql, const QVariantList &params)
{
    WorkConnection &w = connectedWork();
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
    if (!m_done) RollbackWork();
}

bool WorkUnit::commit()
{
    m_done = CommitWork();
    return m_done;
}

bool InOneTransaction(db::Database &database, const std::function<void(db::Transaction &)> &body)
{
    db::Transaction tr(database);
    try {
        tr.start();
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

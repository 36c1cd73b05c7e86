#include "base_database.h"

#include "config_file.h"
#include "ini_access.h"
#include "program_folder.h"
#include "program_values.h"
#include "user_message.h"
#include "work_database.h"

#include <firebird/Interface.h>

#include <vector>

QString LocalBaseDbPath() { return DataPath(QStringLiteral("DbData/JAXOWDATA.GDB")); }

bool PrepareLocalBaseDb() { return CopyTemplateIfMissing(ProgramPath(BaseDbTemplateName), LocalBaseDbPath()); }

CompanyRecord ReadCompanyRecord()
{
    const QString section = QStringLiteral("등록");
    auto get = [&](const char *key, const QString &fallback = QString()) {
        return ReadIniStr(ConfigIniName, section, QString::fromLatin1(key), fallback);
    };
    CompanyRecord r;
    r.sangho = get("fSangho");
    r.mname = get("fName");
    r.mtel = get("fTel");
    r.uptea = get("fUptea");
    r.upjog = get("fUpjog");
    r.bsno = get("fSaNo");
    r.addr = get("fAddr");
    r.ancost = get("fAcost", DefaultPriceSourceA);
    r.bncost = get("fBcost", DefaultPriceSourceB);
    r.cncost = get("fCcost", DefaultPriceSourceC);
    r.ckind = ReadIniInt(ConfigIniName, QStringLiteral("자료선택"), QStringLiteral("Kind"), 0);
    return r;
}

namespace {
// Live connection objects, latest last.
std::vector<BaseConnection *> &liveConnections()
{
    static std::vector<BaseConnection *> live;
    return live;
}

const QString kNoTransaction = QStringLiteral("트랜잰션모드가 아닙니다.");
} // namespace

BaseConnection::BaseConnection()
    : m_baseTransaction(m_base), m_query(m_base, m_baseTransaction), m_tmp(m_base, m_baseTransaction),
      m_workTransaction(m_work)
{
    liveConnections().push_back(this);
}

BaseConnection::~BaseConnection()
{
    disconnect();
    std::erase(liveConnections(), this);
}

BaseConnection *BaseConnection::shared() { return liveConnections().empty() ? nullptr : liveConnections().back(); }

void BaseConnection::connectWork()
{
    if (m_work.connected()) return;
    m_work.attach(m_workPath.isEmpty() ? WorkDbPath() : m_workPath);
}

void BaseConnection::dropBase()
{
    m_query.close();
    m_tmp.close();
    m_baseTransaction.rollbackQuietly();
    m_base.detach();
}

void BaseConnection::disconnect()
{
    dropBase();
    m_lastPath.clear();
    m_workTransaction.rollbackQuietly();
    m_work.detach();
}

bool BaseConnection::AttachQuietly(const QString &path)
{
    if (m_base.connected()) dropBase();
    try {
        m_base.attach(path);
    } catch (const db::Error &e) {
        qWarning("base database: %s", qPrintable(e.message()));
        return false;
    }
    m_lastPath = path;
    return true;
}

BaseConnection::Answer BaseConnection::askBase()
{
    if (!m_base.connected() || m_base.lost()) return Answer::Gone;
    if (!m_base.remote()) return Answer::Yes;
    bool stalled = false;
    if (m_base.ping(&stalled)) return Answer::Yes;
    return stalled ? Answer::Stalled : Answer::Gone;
}

bool BaseConnection::EnsureAlive()
{
    const Answer a = askBase();
    if (a == Answer::Yes) return true;
    // A server that let the question pass its time limit would let an
    // attach wait its own limit too: the user is answered after one wait,
    // and the next try attaches.
    if (a == Answer::Stalled || m_lastPath.isEmpty()) return false;
    return AttachQuietly(m_lastPath);
}

void BaseConnection::RequireAlive()
{
    // A live attachment is not asked: the read itself tells, within its
    // time limit, and a stalled server is not waited for twice.
    if (m_base.connected() && !m_base.lost()) return;
    if (!m_lastPath.isEmpty() && AttachQuietly(m_lastPath)) return;
    if (UsesServer()) throw BaseServerLostError();
    throw db::Error(QStringLiteral("the base database is not attached"));
}

void BaseConnection::RunRead(const std::function<void()> &read)
{
    RequireAlive();
    try {
        read();
        return;
    } catch (const db::Error &e) {
        // A server that restarted has forgotten the attachment: only the
        // first call finds out, and the server answers the next attach.
        if (!m_base.lost() || m_base.stalled() || m_lastPath.isEmpty()) throw;
        qWarning("base database: %s; attaching again", qPrintable(e.message()));
        if (!AttachQuietly(m_lastPath)) throw BaseServerLostError();
    }
    read();
}

db::Error BaseServerLostError()
{
    return db::Error(QStringLiteral("the base database's server does not answer"), {isc_network_error, isc_net_read_err});
}

bool BaseConnection::UsesServer() const { return db::IsRemotePath(m_lastPath); }

bool BaseConnection::TableMissing(const QString &name)
{
    // Outside a change the question is asked in a read-only transaction of
    // its own: a read-write one left active would hold the engine's garbage
    // collection of the base database back for the rest of the run.
    db::Transaction read(m_base, {db::Isolation::ReadCommitted, true, 10});
    db::Transaction &t = m_baseTransaction.active() ? m_baseTransaction : read;
    m_tmp.setSql(QStringLiteral("select count(*) from RDB$RELATIONS "
                                "where coalesce(RDB$SYSTEM_FLAG, 0) = 0 and RDB$RELATION_NAME = ?"));
    m_tmp.open(t, {name});
    const bool missing = m_tmp.eof() || m_tmp.toInt(0) == 0;
    m_tmp.close();
    if (read.active()) read.commit();
    return missing;
}

bool BaseConnection::OpenBaseDb(const QString &path, bool lanMode)
{
    if (!m_work.connected()) m_workPath = WorkDbPath();
    const auto cannotConnect = [lanMode] {
        Beep();
        UserMessage(MsgKind::Info, lanMode ? QStringLiteral(" 서브 컴퓨터에 Firebird Server가 작동하지 않고 있습니다.")
                                           : QStringLiteral(" 기초 데이타베이스 파일에 문제가 있습니다."));
        return false;
    };
    // A server that stopped leaves a handle that still counts as connected:
    // only asking it tells.
    if (m_base.connected()) {
        const Answer a = m_base.path() != path ? Answer::Gone : askBase();
        if (a != Answer::Yes) dropBase();
        // A stalled server is not waited for a second time by an attach.
        if (a == Answer::Stalled) {
            m_lastPath = path;
            qWarning("OpenBaseDb: the server of %s does not answer", qPrintable(path));
            return cannotConnect();
        }
    }
    if (!m_base.connected()) {
        // Remembered even when the attach fails: the windows attach it once
        // the server answers.
        m_lastPath = path;
        try {
            m_base.attach(path);
        } catch (const db::Error &e) {
            qWarning("OpenBaseDb: %s", qPrintable(e.message()));
            return cannotConnect();
        }
    }
    upgradeSchema();
    return true;
}

bool BaseConnection::startUpgradeTransaction()
{
    try {
        m_baseTransaction.ensureStarted();
    } catch (const db::Error &e) {
        qWarning("OpenBaseDb: %s", qPrintable(e.message()));
    }
    if (m_baseTransaction.active()) return true;
    UserMessage(MsgKind::Info, kNoTransaction);
    return false;
}

// Each step acts only when its trigger is present, so calling this on a
// current database changes nothing. A failed step is rolled back as far as it
// is not committed and reported; the later steps still run.
void BaseConnection::upgradeSchema()
{
    db::Transaction &t = m_baseTransaction;

    bool missing = false;
    try {
        missing = TableMissing(QStringLiteral("PUSER"));
    } catch (const db::Error &e) {
        qWarning("OpenBaseDb: %s", qPrintable(e.message()));
    }
    if (missing && startUpgradeTransaction()) {
        bool created = false;
        try {
            m_query.setSql(QStringLiteral(
                "create table PUSER (MCD integer not null, SANGHO varchar(30), MNAME varchar(20), "
                "MTEL varchar(15), UPTEA varchar(20), UPJOG varchar(30), BSNO varchar(12), "
                "ADDR varchar(70), DJUSER integer, ANCOST varchar(10), BNCOST varchar(10), "
                "CNCOST varchar(10), CKIND integer default 0, DJIMG blob sub_type 0)"));
            m_query.execute();
            t.commit();
            created = true;
            const CompanyRecord c = ReadCompanyRecord();
            t.start();
            // The layer cuts each text to its column's width.
            m_query.setSql(QStringLiteral(
                "insert into PUSER (MCD, SANGHO, MNAME, MTEL, UPTEA, UPJOG, BSNO, ADDR, ANCOST, BNCOST, "
                "CNCOST, CKIND, DJUSER) values (1, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0)"));
            m_query.execute({c.sangho, c.mname, c.mtel, c.uptea, c.upjog, c.bsno, c.addr, c.ancost,
                             c.bncost, c.cncost, c.ckind});
            t.commit();
        } catch (const db::Error &e) {
            qWarning("OpenBaseDb: %s", qPrintable(e.message()));
            t.rollbackQuietly();
            // A user table without its row would never be filled later: take
            // the table back, so the next opening tries again.
            if (created) {
                try {
                    t.start();
                    m_query.setSql(QStringLiteral("drop table PUSER"));
                    m_query.execute();
                    t.commit();
                } catch (const db::Error &) {
                    t.rollbackQuietly();
                }
            }
            UserMessage(MsgKind::Warning, QStringLiteral("필드수정 작업이 실패했습니다."), QStringLiteral(" 수정실패"));
        }
    }

    const QString changeFailed = QStringLiteral("테이블 변경 작업이 실패했습니다.");
    const QString changeCaption = QStringLiteral(" 변경실패");

    bool oldCosts = false;
    try {
        oldCosts = !TableMissing(QStringLiteral("ZCOSTA"));
    } catch (const db::Error &e) {
        qWarning("OpenBaseDb: %s", qPrintable(e.message()));
    }
    if (oldCosts && startUpgradeTransaction()) {
        try {
            // One transaction: the old layout goes entirely or not at all.
            const char *steps[] = {
                "create table PRGM_VER (VERGBN double precision default 0, V_DATE varchar(10))",
                "alter table PNAME drop PGUBN",
                "drop table ZCOSTA", "drop table ZCOSTB", "drop table ZCOSTC",
                "drop table ZCOSTD", "drop table ZCOSTE",
            };
            for (const char *sql : steps) {
                m_query.setSql(QString::fromLatin1(sql));
                m_query.execute();
            }
            t.commit();
        } catch (const db::Error &e) {
            qWarning("OpenBaseDb: %s", qPrintable(e.message()));
            t.rollbackQuietly();
            UserMessage(MsgKind::Warning, changeFailed, changeCaption);
        }
    }

    bool oldPrices = false;
    try {
        oldPrices = !TableMissing(QStringLiteral("PCOSTB"));
    } catch (const db::Error &e) {
        qWarning("OpenBaseDb: %s", qPrintable(e.message()));
    }
    if (oldPrices && startUpgradeTransaction()) {
        try {
            for (const char *sql : {"drop table PCOSTB", "drop table PCOSTC", "drop table PCOSTD", "drop table PCOSTE"}) {
                m_query.setSql(QString::fromLatin1(sql));
                m_query.execute();
            }
            t.commit();
            t.start();
            m_query.setSql(QStringLiteral("insert into PRGM_VER (VERGBN, V_DATE) values (?, ?)"));
            m_query.execute({3.5, QStringLiteral("2008.08.13")});
            t.commit();
        } catch (const db::Error &e) {
            qWarning("OpenBaseDb: %s", qPrintable(e.message()));
            t.rollbackQuietly();
            UserMessage(MsgKind::Warning, changeFailed, changeCaption);
        }
    }
}

bool OpenBaseDb(const QString &path)
{
    BaseConnection *b = BaseConnection::shared();
    return b && b->OpenBaseDb(path, LanMode);
}

bool TableMissing(const QString &name)
{
    BaseConnection *b = BaseConnection::shared();
    return b && b->TableMissing(name);
}

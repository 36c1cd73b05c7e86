#pragma once
// The base database (the price book): its connection, opened on first use,
// and the upgrade that brings an older base database to the current layout.

#include "firebird.h"

#include <QString>

#include <functional>

// Base database in the data folder (the local location).
QString LocalBaseDbPath();
// Start-up step: a data folder without its base database gets a copy of the
// program folder's template; one that has it keeps it, whatever the build
// or an update did to the template. True when the base database exists.
bool PrepareLocalBaseDb();

// The user's company data that a new PUSER row takes, as the configuration
// file holds it.
struct CompanyRecord {
    QString sangho, mname, mtel, uptea, upjog, bsno, addr;
    QString ancost, bncost, cncost; // names of the three price sources
    int ckind = 0;                  // price kind
};
CompanyRecord ReadCompanyRecord();

// The base-data module's connections: `iDatabase` (the base database) with
// `iTranstion` and the scratch queries `iBQury` and `iBTmp`, and `mDatabase`
// (a second connection to the work database) with `mTranstion`. The
// base-data module owns one; while one lives it is the one `OpenBaseDb` and
// `TableMissing` use (the latest one made, when several live).
class BaseConnection {
public:
    BaseConnection();
    ~BaseConnection();
    BaseConnection(const BaseConnection &) = delete;
    BaseConnection &operator=(const BaseConnection &) = delete;

    db::Database &iDatabase() { return m_base; }
    db::Transaction &iTranstion() { return m_baseTransaction; }
    db::Query &iBQury() { return m_query; }
    db::Query &iBTmp() { return m_tmp; }
    db::Database &mDatabase() { return m_work; }
    db::Transaction &mTranstion() { return m_workTransaction; }

    // Where `mDatabase` connects (set by OpenBaseDb); the forms that use it
    // connect it with `connectWork`.
    QString mDatabasePath() const { return m_workPath; }
    void connectWork();

    // Connects the base database at `path` and runs the schema upgrade. An
    // attachment to another path, or one whose server no longer answers, is
    // let go first, so a server that came back is attached again. A failed
    // connection beeps and shows the LAN or local message (the engine's text
    // goes to the log). True when the base database is connected afterwards.
    bool OpenBaseDb(const QString &path, bool lanMode);
    // Attaches `path` without a word to the user (the engine's text goes to
    // the log); true when attached.
    bool AttachQuietly(const QString &path);
    // For a change about to be written: true when the base database answers,
    // after attaching the database last asked for (by OpenBaseDb or
    // AttachQuietly) once more when it is not attached or its server had
    // gone. False when there is none to write to (none asked for since the
    // last disconnect, or the server still does not answer), and at once,
    // without an attach, when the server stalled past the call's time limit.
    bool EnsureAlive();
    // For a read: attaches the database last asked for when none is attached
    // or the attachment was found lost (a live one is used without asking);
    // throws db::Error, a lost connection when the database is a server's,
    // when there is still none to read from.
    void RequireAlive();
    // Runs the read `read` as RequireAlive allows it. When it fails because
    // the connection broke (the server restarted since the last call), the
    // database is attached again and `read` runs once more before its
    // failure is let out: `read` must start from nothing each time. A
    // stalled server is not asked a second time.
    void RunRead(const std::function<void()> &read);
    // Whether the database last attached is reached through the network.
    bool UsesServer() const;
    // True when the base database has no user table named `name`.
    bool TableMissing(const QString &name);
    // Closes both connections (what is not committed is rolled back).
    void disconnect();

    static BaseConnection *shared();

private:
    enum class Answer { Yes, Gone, Stalled };
    // Whether the base attachment answers; a remote one is asked.
    Answer askBase();
    void upgradeSchema();
    bool startUpgradeTransaction();
    // Lets the base attachment go (what it held is rolled back).
    void dropBase();

    db::Database m_base;
    db::Transaction m_baseTransaction;
    db::Query m_query;
    db::Query m_tmp;
    db::Database m_work;
    db::Transaction m_workTransaction;
    QString m_workPath;
    QString m_lastPath; // the base database asked for last, until disconnect
};

// What a base-data call fails with when the base database's server does not
// answer: a lost connection, so the caller tells it as one.
db::Error BaseServerLostError();

// The shared base-data connection's routines (see BaseConnection), with the
// program-wide `LanMode` choosing the wording of a failed connection; without
// a connection object they do nothing and answer false.
bool OpenBaseDb(const QString &path);
bool TableMissing(const QString &name);

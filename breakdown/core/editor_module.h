#pragma once
// The breakdown editor's data module: its connection to the base database
// (with the base-data lists the pickers show) and its own connection to the
// work database, which holds the working copy of the edited breakdown.

#include "firebird_store.h"
#include "work_database.h"

#include <QString>

#include <memory>

class TdBMf;

namespace sumbro {

class TdBMf {
public:
    TdBMf();
    ~TdBMf();
    TdBMf(const TdBMf &) = delete;
    TdBMf &operator=(const TdBMf &) = delete;

    // Attaches the base database at `baseDbPath` and the work database of
    // the program folder. A failure is told to the user; false then, and
    // nothing stays attached.
    bool Open(const QString &baseDbPath);
    // Detaches both; what is not committed is rolled back. Never throws.
    void Close();
    bool isOpen() const;

    // The base-data lists and the base connection.
    ::TdBMf &base() { return *base_; }
    db::Database &iDatabase();
    // The work connection (scratch query of RunSql) and the store the
    // editor's datasets read and write through.
    WorkConnection &SQLConect() { return work_; }
    FirebirdStore &workStore() { return workStore_; }

    // Commits the work connection; a failure rolls back, beeps and shows
    // "처리실패!!" (false).
    bool CommitEditorWork();

private:
    std::unique_ptr<::TdBMf> base_;
    WorkConnection work_;
    FirebirdStore workStore_;
};

} // namespace sumbro

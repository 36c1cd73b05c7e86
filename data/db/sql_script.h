#pragma once
// The project's DDL and data scripts: statements separated by ";", with
// "--" and "/* */" comments and single-quoted literals (dialect 3).

#include <QString>
#include <QStringList>

namespace db {

class Database;

// The statements of a script, without comments and without the ";".
QStringList SplitSqlScript(const QString &script);
// Runs every statement of the script, each committed before the next
// (tables exist before the statements that fill them). Throws db::Error
// naming the statement that failed.
void RunSqlScript(Database &database, const QString &script);

} // namespace db

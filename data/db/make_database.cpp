// Build tool: makes a database file from the project's scripts.
//
//   jaxo_makedb [--scratch] OUTPUT SCRIPT...
//
// The file is built under a temporary name and renamed when complete, so an
// interrupted build never leaves a half-made database behind. --scratch
// makes the work-database template: synchronous writes off (a work database
// is rebuilt from documents), and the document tables' changes counted.
#include "firebird.h"
#include "sql_script.h"
#include "work_database.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // The engine's locks of a build stay in the build tree: a build never
    // writes into a user's data folder.
    qputenv("JAXO_HOME", QFile::encodeName(app.applicationDirPath()));
    QStringList args = app.arguments().mid(1);
    db::CreateOptions options;
    bool work = false;
    if (!args.isEmpty() && args.first() == QStringLiteral("--scratch")) {
        options.forcedWrites = false;
        work = true;
        args.removeFirst();
    }
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: jaxo_makedb [--scratch] OUTPUT SCRIPT...\n");
        return 2;
    }
    const QString output = QFileInfo(args.takeFirst()).absoluteFilePath();
    const QString building = output + QStringLiteral(".building");
    QDir().mkpath(QFileInfo(output).absolutePath());
    QFile::remove(building);
    try {
        db::Database database;
        database.create(building, db::InstallationLogin(), options);
        for (const QString &name : args) {
            QFile f(name);
            if (!f.open(QIODevice::ReadOnly)) {
                std::fprintf(stderr, "jaxo_makedb: cannot read %s\n", qPrintable(name));
                return 1;
            }
            db::RunSqlScript(database, QString::fromUtf8(f.readAll()));
        }
        if (work) PrepareDocumentChanges(database);
        database.detach();
    } catch (const db::Error &e) {
        std::fprintf(stderr, "jaxo_makedb: %s\n", e.message().toLocal8Bit().constData());
        QFile::remove(building);
        return 1;
    }
    QFile::remove(output);
    if (!QFile::rename(building, output)) {
        std::fprintf(stderr, "jaxo_makedb: cannot write %s\n", qPrintable(output));
        return 1;
    }
    // The engine makes a database for its owner and group alone; a template
    // is copied by every user who starts the program.
    QFile::setPermissions(output, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    return 0;
}

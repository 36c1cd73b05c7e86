// Starts a loopback Firebird server, writes its process id and folder, and
// holds it until killed: for the test that a server never outlives the
// process that started it.
#include "firebird_server.h"

#include <QCoreApplication>
#include <QDir>

#include <cstdio>

#include <unistd.h>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    FirebirdServer server(QStringLiteral("SYSDBA"), QStringLiteral("holder-pw"));
    QString why;
    if (!server.start(&why)) {
        std::fprintf(stderr, "%s\n", qPrintable(why));
        return 1;
    }
    std::printf("%lld %s\n", server.processId(), qPrintable(QDir(server.dataFolder() + QStringLiteral("..")).absolutePath()));
    std::fflush(stdout);
    for (;;) ::pause();
}

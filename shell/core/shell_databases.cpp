#include "shell_databases.h"

#include "start_up.h"

ShellConnections &Connections()
{
    static ShellConnections connections;
    return connections;
}

void ConnectWorkDb()
{
    db::Database &work = Connections().work;
    if (!work.connected()) work.attach(WorkDbPath(), db::InstallationLogin());
}

void DisconnectBaseDb()
{
    Connections().base.detach();
}

void CloseDatabases(const std::function<void(int)> &progress)
{
    ShellConnections &c = Connections();
    if (progress) progress(60);
    c.base.detach();
    c.baseWork.detach();
    if (progress) progress(80);
    c.work.detach();
}

#include "shell_databases.h"

#include "base_database.h"
#include "firebird.h"
#include "work_database.h"

void ConnectWorkDb()
{
    WorkConnection *work = WorkConnection::shared();
    if (!work) throw db::Error(QStringLiteral("작업 데이타베이스 연결이 없습니다."));
    work->connect();
}

bool WorkDbConnected()
{
    const WorkConnection *work = WorkConnection::shared();
    return work && work->connected();
}

void DisconnectBaseDb()
{
    BaseConnection *base = BaseConnection::shared();
    if (!base) return;
    base->iBQury().close();
    base->iBTmp().close();
    base->iTranstion().rollbackQuietly();
    base->iDatabase().detach();
}

void CloseDatabases(const std::function<void(int)> &progress)
{
    if (progress) progress(60);
    if (BaseConnection *base = BaseConnection::shared()) base->disconnect();
    if (progress) progress(80);
    if (WorkConnection *work = WorkConnection::shared()) work->disconnect();
}

/*
 * Opens and closes the databases through the global module pointers, testing each for null first;
 * ConnectWorkDb leaves an open connection as it is.
 */
#include "shell_databases.h"

#include "base_module.h"
#include "firebird.h"
#include "work_module.h"

void ConnectWorkDb()
{
    if (!dMf) throw db::Error(QStringLiteral("작업 데이타베이스 모듈이 없습니다."));
    if (!dMf->Connected()) dMf->Connect();
}

bool WorkDbConnected()
{
    return dMf && dMf->Connected();
}

void DisconnectBaseDb()
{
    if (dBMf) dBMf->Disconnect();
}

void CloseDatabases(const std::function<void(int)> &progress)
{
    if (progress) progress(60);
    if (dBMf) dBMf->Disconnect();
    if (progress) progress(80);
    if (dMf) dMf->Disconnect();
}

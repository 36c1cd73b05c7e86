/*
 * Reads the host name and waits while pumping Qt events.
 */
#include "system_queries.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSysInfo>
#include <QThread>

QString ReadComputerName()
{
    return QSysInfo::machineHostName();
}

void WaitMs(int ms)
{
    QElapsedTimer clock;
    clock.start();
    // Even 0 ms sleeps and processes events once.
    do {
        QThread::msleep(10);
        QCoreApplication::processEvents();
    } while (clock.elapsed() <= ms);
}

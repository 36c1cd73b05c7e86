#pragma once
// A desktop logout or a shutdown ends the program with SIGTERM (a terminal
// with SIGINT or SIGHUP). The handler only writes the signal's number into a
// pipe; the GUI thread reads it between two events and emits `requested`,
// so the program ends at a point where no document is being written and
// every database call has returned.
//
// The database client installs handlers of its own when it attaches; the
// database layer puts these back after every attach (see firebird.cpp).

#include <QObject>

class QSocketNotifier;

class TerminationSignals : public QObject {
    Q_OBJECT
public:
    // Installs the handlers; one object at a time.
    explicit TerminationSignals(QObject *parent = nullptr);
    // Gives the signals their default handling back.
    ~TerminationSignals() override;

Q_SIGNALS:
    // On the GUI thread, once per signal received.
    void requested(int signalNumber);

private:
    void readPipe();
    QSocketNotifier *m_notifier = nullptr;
};

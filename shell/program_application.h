#pragma once
// The program's application object. Every window runs its commands through
// RunCommand, which keeps the window and what was typed into it; should a
// handler still let an exception out, it stops here, is told in Korean and
// the program goes on instead of ending with the user's work.

#include <QApplication>

class ProgramApplication : public QApplication {
public:
    ProgramApplication(int &argc, char **argv) : QApplication(argc, argv) {}

    bool notify(QObject *receiver, QEvent *event) override;
};

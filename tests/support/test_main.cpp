// main() of every test binary: headless Qt, and a program folder of its own.
#include "test_support.h"

#include <QApplication>
#include <QFileDialog>
#include <QTimer>
#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    testing_support::programFolder();
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    // A real file dialog that no test scripts waits for a user no test has:
    // the test that opened it fails and goes on, instead of waiting for the
    // run's timeout. A script (ModalScript) marks the dialog it takes; one
    // still unmarked after three looks of this timer, between which the
    // script's own faster timer has run, is nobody's.
    QTimer fileDialogs;
    QObject::connect(&fileDialogs, &QTimer::timeout, [] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            auto *dialog = qobject_cast<QFileDialog *>(w);
            if (!dialog || !dialog->isVisible() || dialog->property("scripted").toBool()) continue;
            const int looks = dialog->property("unscriptedLooks").toInt() + 1;
            dialog->setProperty("unscriptedLooks", looks);
            if (looks < 3) continue;
            ADD_FAILURE() << "a file dialog waited for a user: " << dialog->windowTitle().toStdString();
            dialog->reject();
        }
    });
    fileDialogs.start(100);
    return RUN_ALL_TESTS();
}

// The BOQ window under a big document, as a user has it: 열기 on a document
// of 100,000 items (23 top x 23 middle work types x 189 lines), then the top
// list's recalculation, on the offscreen platform. Prints how long each
// took, the resident memory after each, and the process's peak.
//
//   bench_boq_window [--document FILE.Jaxo]
//
// The generated document is written by a child run of this program, so the
// measured process holds nothing but what the window itself reads.
#include "generated_boq.h"

#include "bench_support.h"
#include "databases.h"
#include "document_file.h"
#include "level_list.h"
#include "message_box.h"
#include "test_support.h"
#include "top_list_form.h"
#include "work_module.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QToolButton>

#include <sys/resource.h>

#include <cstdio>

namespace {

using benchsupport::Settle;

long PeakKiB()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

// VmRSS of /proc/self/status, in KiB.
long ResidentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').value(0).toLong();
    return 0;
}

template <class Step>
void Phase(const char *what, Step &&step)
{
    QElapsedTimer clock;
    clock.start();
    step();
    Settle();
    std::printf("%-16s %9.1f ms   resident %6.1f MiB   peak so far %6.1f MiB\n", what,
                double(clock.nsecsElapsed()) / 1e6, double(ResidentKiB()) / 1024.0, double(PeakKiB()) / 1024.0);
}

int MakeDocument(const QString &path)
{
    const boqfile::FileResult w =
        boqfile::writeBoqDocument(path, QStringLiteral("벤치마크 공사"), boqtest::shapedBoq(23, 23, 189));
    if (!w.ok) std::fprintf(stderr, "cannot write %s: %s\n", qPrintable(path), qPrintable(w.message));
    return w.ok ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    testing_support::programFolder();
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 3 && args[1] == u"--make") return MakeDocument(args[2]);

    QString source;
    QTemporaryDir dir;
    if (args.size() == 3 && args[1] == u"--document") {
        source = args[2];
    } else if (args.size() == 1) {
        source = dir.filePath(QStringLiteral("big.Jaxo"));
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--make"), source});
        if (!child.waitForFinished(-1) || child.exitCode() != 0) return 1;
    } else {
        std::fprintf(stderr, "usage: bench_boq_window [--document FILE.Jaxo]\n");
        return 2;
    }

    benchsupport::PrepareDatabases();
    TdMf module;
    module.Connect(testing_support::workDbPath());
    TAlstFm::fileChooser() = [source](bool, const QString &, const QString &, const QString &) { return source; };

    TAlstFm *form = nullptr;
    Phase("window", [&] {
        form = TAlstFm::StartBoqWork(nullptr);
        form->resize(1280, 1000);
        form->show();
    });
    if (!form) return 1;
    Phase("open", [&] { form->OpnBtn0->click(); });
    std::printf("top list: %d rows\n", form->page0->dataset().rowCount());
    Phase("recalculation", [&] { form->page0->RecalcClick(); });
    std::printf("peak memory: %.1f MiB\n", double(PeakKiB()) / 1024.0);
    return 0;
}

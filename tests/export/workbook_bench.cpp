// The whole document's workbook (the BOQ top list's Excel button) on
// generated documents of 1,000, 10,000 and 100,000 items, or on a ".Jaxo"
// file given with --document PATH.
//
// The document is opened into the work database once per size; each export
// then runs in a fresh process of this program (--export-only), so its peak
// memory (the peak resident set, VmHWM) is the export's own and not the
// opening's. Three runs per size; the median time, processor time and peak
// are reported.
//
//   bench_workbooks [--document PATH] [--runs N] [--items N ...] [--shape TxMxN] [--in-process]
//
// JAXO_BENCH_KEEP=FILE keeps the workbook of the last run; JAXO_BENCH_DOCUMENT=FILE keeps
// the shaped document.
//
// --shape 23x23x189 regroups the generated items into T top work types of M
// middle work types with one item sheet of N lines each (the generated
// document has sheets of forty lines under small work types).
//
// --in-process exports in this process instead, after opening (for a
// profiler, which follows one process); its peak then includes the opening.
#include "document_exports.h"
#include "export_blocks.h"
#include "generated_boq.h"
#include "work_module.h"
#include "work_table_file.h"

#include "databases.h"
#include "test_support.h"
#include "user_message.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <algorithm>
#include <optional>
#include <cstdio>
#include <vector>

namespace {

// A field of /proc/self/status in MiB ("VmHWM": the peak resident set of
// this program image; getrusage's maximum would also count the parent's
// size when this process was forked from it).
double statusMiB(const char *field)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith(field) && line.size() > qsizetype(qstrlen(field)) && line[qstrlen(field)] == ':')
            return line.mid(qsizetype(qstrlen(field)) + 1).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

// Processor time of this process so far (user and system), which a busy
// machine disturbs less than the time on the clock.
double cpuSeconds()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    auto seconds = [](const timeval &t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return seconds(u.ru_utime) + seconds(u.ru_stime);
}

struct Run {
    double seconds = 0, peak = 0, base = 0, cpu = 0;
    qint64 bytes = 0;
};

// Attaches to the work database of the program folder and writes the workbook.
std::optional<Run> exportOnce()
{
    QStringList shown;
    SetMessageHandler([&](MsgKind, const QString &text, const QString &) {
        shown << text;
        return true;
    });
    QString written;
    excel::Application::SetDesktopOpener([&](const QString &path) {
        written = path;
        return true;
    });
    TdMf dm;
    dm.Connect();
    const double base = statusMiB("VmRSS");
    const double cpuBefore = cpuSeconds();
    QElapsedTimer t;
    t.start();
    const bool ok = document_export::ExportBoqWorkbook(dm, QStringLiteral("벤치마크 공사"));
    const double seconds = double(t.nsecsElapsed()) / 1e9;
    const double cpu = cpuSeconds() - cpuBefore;
    if (!ok || written.isEmpty()) {
        std::fprintf(stderr, "export failed: %s\n", qPrintable(shown.join(u'\n')));
        return std::nullopt;
    }
    Run run{seconds, statusMiB("VmHWM"), base, cpu, QFileInfo(written).size()};
    // JAXO_BENCH_KEEP names a file the workbook is kept as (to compare two builds' output).
    const QString keep = qEnvironmentVariable("JAXO_BENCH_KEEP");
    if (!keep.isEmpty()) {
        QFile::remove(keep);
        QFile::rename(written, keep);
    }
    QFile::remove(written);
    return run;
}

// The child: prints "seconds peak_mib base_mib bytes cpu_seconds".
int exportOnly()
{
    const std::optional<Run> r = exportOnce();
    if (!r) return 1;
    std::printf("%.3f %.1f %.1f %lld %.3f\n", r->seconds, r->peak, r->base, static_cast<long long>(r->bytes), r->cpu);
    return 0;
}

std::vector<BoqRow> shapedBoq(int tops, int middles, int lines)
{
    const std::vector<BoqRow> generated = boqtest::generatedBoq(tops * middles * lines);
    std::vector<BoqRow> rows;
    rows.reserve(generated.size());
    auto workType = [&](const char *level, int a, int b, int sub) {
        BoqRow r;
        r.ACODE = a;
        r.BCODE = b;
        r.TAG = r.ABFS = QString::fromLatin1(level);
        r.NOADD = QStringLiteral("철근콘크리트 구조물 공사 %1").arg(b ? b : a);
        r.UNIT = QStringLiteral("식");
        r.INO = 1;
        r.SUB = sub;
        r.ODRF = b ? b : a;
        r.MVE = QStringLiteral("F");
        rows.push_back(r);
    };
    int k = 0;
    for (const BoqRow &g : generated) {
        if (g.ABFS != u"S") continue;
        const int sheet = k / lines, a = sheet / middles + 1, b = sheet % middles + 1;
        if (k % lines == 0) {
            if (b == 1) workType("A", a, 0, 1);
            workType("B", a, b, 0);
        }
        BoqRow r = g;
        r.ACODE = a;
        r.BCODE = b;
        r.SCODE = 0;
        r.ODRF = k % lines + 1;
        rows.push_back(r);
        ++k;
    }
    return rows;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// Opens `document` into this program folder's work database.
bool openDocument(const QString &document)
{
    testing_support::installDatabases();
    boqfile::BoqDocumentFile doc;
    if (!doc.load(document).ok) return false;
    TdMf dm;
    dm.Connect();
    return boqfile::loadBoqDocument(dm.database(), doc).ok;
}

bool measure(const QString &label, const QString &document, int runs, bool inProcess)
{
    if (!openDocument(document)) {
        std::fprintf(stderr, "%s: cannot open %s\n", qPrintable(label), qPrintable(document));
        return false;
    }
    std::vector<double> seconds, peaks, bases, cpu;
    qint64 bytes = 0;
    for (int i = 0; i < runs && inProcess; ++i) {
        const std::optional<Run> r = exportOnce();
        if (!r) return false;
        seconds.push_back(r->seconds);
        peaks.push_back(r->peak);
        bases.push_back(r->base);
        cpu.push_back(r->cpu);
        bytes = r->bytes;
    }
    for (int i = 0; i < runs && !inProcess; ++i) {
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("JAXO_HOME"), testing_support::programFolder());
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--export-only")});
        if (!child.waitForFinished(-1) || child.exitCode() != 0) {
            std::fprintf(stderr, "%s: the export failed\n", qPrintable(label));
            return false;
        }
        const QList<QByteArray> f = child.readAllStandardOutput().trimmed().split(' ');
        if (f.size() < 5) return false;
        seconds.push_back(f[0].toDouble());
        peaks.push_back(f[1].toDouble());
        bases.push_back(f[2].toDouble());
        bytes = f[3].toLongLong();
        cpu.push_back(f[4].toDouble());
    }
    std::printf("%-16s %8.3f s %8.3f s cpu %8.1f MiB peak %8.1f MiB before %11lld bytes  (runs:", qPrintable(label),
                median(seconds), median(cpu), median(peaks), median(bases), static_cast<long long>(bytes));
    for (size_t i = 0; i < seconds.size(); ++i) std::printf(" %.3f s/%.0f MiB", seconds[i], peaks[i]);
    std::printf(")\n");
    std::fflush(stdout);
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    if (args.contains(QStringLiteral("--export-only"))) return exportOnly();

    testing_support::programFolder();   // a program folder of our own
    QString document;
    int runs = 3;
    bool inProcess = false;
    std::vector<int> sizes;
    QList<int> shape;
    for (int i = 0; i < args.size(); ++i) {
        const QString &a = args[i];
        if (a == u"--document" && i + 1 < args.size()) document = args[++i];
        else if (a == u"--runs" && i + 1 < args.size()) runs = std::max(1, args[++i].toInt());
        else if (a == u"--items" && i + 1 < args.size()) sizes.push_back(args[++i].toInt());
        else if (a == u"--in-process") inProcess = true;
        else if (a == u"--shape" && i + 1 < args.size()) {
            for (const QString &n : args[++i].split(u'x')) shape << std::max(1, n.toInt());
        }
        else {
            std::fprintf(stderr, "usage: %s [--document PATH] [--runs N] [--items N ...] [--shape TxMxN] [--in-process]\n", argv[0]);
            return 2;
        }
    }
    std::printf("whole-document workbook, median of %d runs, %s\n", runs,
                inProcess ? "in this process after opening" : "each in a fresh process");
    if (!document.isEmpty()) return measure(QFileInfo(document).fileName(), document, runs, inProcess) ? 0 : 1;

    QTemporaryDir dir;
    if (shape.size() == 3) {
        const QString path = dir.filePath(QStringLiteral("shaped.Jaxo"));
        const std::vector<BoqRow> rows = shapedBoq(shape[0], shape[1], shape[2]);
        if (!boqfile::writeBoqDocument(path, QStringLiteral("벤치마크 공사"), rows).ok) return 1;
        // JAXO_BENCH_DOCUMENT names a file the shaped document is kept as (to open it in the program).
        if (const QString keep = qEnvironmentVariable("JAXO_BENCH_DOCUMENT"); !keep.isEmpty()) {
            QFile::remove(keep);
            QFile::copy(path, keep);
        }
        const QString label = QStringLiteral("%1x%2x%3").arg(shape[0]).arg(shape[1]).arg(shape[2]);
        return measure(label, path, runs, inProcess) ? 0 : 1;
    }
    if (sizes.empty()) sizes = {1000, 10000, 100000};
    for (int items : sizes) {
        const QString path = dir.filePath(QStringLiteral("generated-%1.Jaxo").arg(items));
        if (!boqfile::writeBoqDocument(path, QStringLiteral("벤치마크 공사"), boqtest::generatedBoq(items)).ok) {
            std::fprintf(stderr, "cannot write the generated document\n");
            return 1;
        }
        if (!measure(QStringLiteral("%1 items").arg(items), path, runs, inProcess)) return 1;
    }
    return 0;
}

// Open, recalculation and save of a BOQ document against the engine's own
// floor, measured in the same run on the same work-database template.
//
//   bench_boq_documents [--document PATH] [--runs N] [--items 1000,10000,100000]
//
// Without --document it generates documents of 1,000, 10,000 and 100,000
// items (the largest shaped like a big bid: 23 top x 23 middle work types x
// 189 lines), with their amounts posted. Every measurement runs in a fresh
// process on a fresh copy of the work database, so each starts as the
// program does and its peak memory is its own:
//   - a cycle: read the file and open it into the work table, recalculate
//     every level, save; then open the same document again over the first
//     (the previous document's rows must not slow it), recalculate, save;
//     then three more times with a read a form left on the program's
//     shared work connection, as the program runs between documents;
//   - the floor: the engine inserting the same number of rows by itself
//     (one EXECUTE BLOCK loop, one transaction) and a full fetch of them;
//     the cycle is also set against the insert and two fetches, as it reads
//     the rows twice (to recalculate, to save).
// The figures are medians of N runs (3 by default); each is printed with its
// ratio to the floor of the same run. The cycle and the floor are printed in
// processor time as well, which other work on the machine stretches far less
// than the wall clock.
#include "generated_boq.h"
#include "work_table_file.h"
#include "work_type_list.h"

#include "databases.h"
#include "firebird.h"
#include "work_database.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <utility>
#include <map>
#include <vector>

namespace {

using Figures = std::map<QString, double>;

double peakMiB()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_maxrss) / 1024.0;
}

bool isChange(const QString &path) { return path.endsWith(QStringLiteral(".Cms"), Qt::CaseInsensitive); }

double cpuMs()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
}

// The processor time, every thread of the process (the embedded engine's
// included), of the step last timed: on a machine busy with other work the
// wall-clock figures stretch with the load, this one far less.
double g_lastCpuMs = 0;

// Milliseconds `step` took; a failed step ends the process with its reason.
template <class Step>
double timed(const char *what, Step &&step)
{
    const double cpuBefore = cpuMs();
    QElapsedTimer t;
    t.start();
    QString failure;
    try {
        failure = step();
    } catch (const std::exception &e) {
        failure = QString::fromLocal8Bit(e.what());
    }
    if (!failure.isEmpty()) {
        std::fprintf(stderr, "%s failed: %s\n", what, qPrintable(failure));
        std::exit(2);
    }
    const double ms = double(t.nsecsElapsed()) / 1e6;
    g_lastCpuMs = cpuMs() - cpuBefore;
    return ms;
}

// Times `step` into f[key], its processor time into f[key + "cpu"].
template <class Step>
void timedInto(Figures &f, const char *key, const char *what, Step &&step)
{
    f[QString::fromLatin1(key)] = timed(what, std::forward<Step>(step));
    f[QString::fromLatin1(key) + QStringLiteral("cpu")] = g_lastCpuMs;
}

// The project name of the document last opened: a save writes it back.
QString g_projectName;

QString openDocument(db::Database &work, const QString &path)
{
    if (isChange(path)) {
        boqfile::ChangeDocumentFile doc;
        if (boqfile::FileResult r = doc.load(path); !r) return r.message;
        g_projectName = doc.projectName();
        return boqfile::loadChangeDocument(work, doc).message;
    }
    boqfile::BoqDocumentFile doc;
    if (boqfile::FileResult r = doc.load(path); !r) return r.message;
    g_projectName = doc.projectName();
    return boqfile::loadBoqDocument(work, doc).message;
}

QString recalculate(db::Database &work, const QString &path)
{
    if (!isChange(path)) boq::RecalcList(work, boq::WorkTypeList::top());
    return QString();
}

QString saveDocument(db::Database &work, const QString &path)
{
    const boqfile::SaveResult r = isChange(path) ? boqfile::saveChangeDocument(work, path, g_projectName)
                                                 : boqfile::saveBoqDocument(work, path, g_projectName);
    return r.status == boqfile::SaveStatus::Failed ? r.message : QString();
}

bool sameBytes(const QString &a, const QString &b)
{
    QFile fa(a), fb(b);
    return fa.open(QIODevice::ReadOnly) && fb.open(QIODevice::ReadOnly) && fa.readAll() == fb.readAll();
}

// One cycle over `source` in this process: prints its figures.
int runCycle(const QString &source)
{
    testing_support::installDatabases();
    db::Database work;
    work.attach(testing_support::workDbPath());
    QTemporaryDir dir;
    const QString target = dir.filePath(QFileInfo(source).fileName());
    Figures f;
    timedInto(f, "open", "open", [&] { return openDocument(work, source); });
    timedInto(f, "recalc", "recalculation", [&] { return recalculate(work, source); });
    timedInto(f, "save", "save", [&] { return saveDocument(work, target); });
    f[QStringLiteral("same")] = sameBytes(source, target) ? 1 : 0;
    f[QStringLiteral("open2")] = timed("second open", [&] { return openDocument(work, source); });
    f[QStringLiteral("recalc2")] = timed("second recalculation", [&] { return recalculate(work, source); });
    f[QStringLiteral("save2")] = timed("second save", [&] { return saveDocument(work, target); });
    WorkConnection shared;
    shared.connect(testing_support::workDbPath());
    RunSql(false, QStringLiteral("SELECT COUNT(*) FROM NDTAIL"));
    // A day's documents, one over the other, while the read stays open.
    for (const char *n : {"3", "4", "5"}) {
        f[QStringLiteral("open") + QLatin1String(n)] =
            timed("open over a form's read", [&] { return openDocument(work, source); });
        f[QStringLiteral("recalc") + QLatin1String(n)] =
            timed("recalculation over a form's read", [&] { return recalculate(work, source); });
    }
    f[QStringLiteral("peak")] = peakMiB();
    // Pages the engine could not reuse: the deleted documents it never collected.
    f[QStringLiteral("workdb")] = double(QFileInfo(testing_support::workDbPath()).size()) / (1024.0 * 1024.0);
    for (const auto &[k, v] : f) std::printf("%s=%.3f\n", qPrintable(k), v);
    return 0;
}

// The engine's own pace on the same template: `rows` rows inserted by one
// EXECUTE BLOCK loop (every column filled, keys spread like a document's),
// then all of them fetched, every column, without decoding.
int runFloor(const QString &source)
{
    testing_support::installDatabases();
    db::Database work;
    work.attach(testing_support::workDbPath());
    const QString table = isChange(source) ? QStringLiteral("NCHNUS") : QStringLiteral("NDTAIL");
    const qint64 rows = (QFileInfo(source).size() / (isChange(source) ? 512 : 448)) - 1;
    const QString extra = isChange(source)
                              ? QStringLiteral("CNO, PCTC11, PCTC12, LCTC11, LCTC12, SCTC11, SCTC12, CTCTAL, ")
                              : QString();
    const QString extraValues = isChange(source) ? QStringLiteral("2, 3, 4, 5, 6, 7, 8, 9, ") : QString();
    const QString insert =
        QStringLiteral(
            "EXECUTE BLOCK (N INTEGER = ?) AS DECLARE I INTEGER = 0; BEGIN WHILE (I < N) DO BEGIN "
            "INSERT INTO %1 (ACODE, BCODE, SCODE, NAME, STAN, UNIT, ETC, NOADD, INO, PCST11, PCST12, LCST11, "
            "LCST12, SCST11, SCST12, CSTTAL, %2PRT1, LRT1, SRT1, PRT2, LRT2, SRT2, PRT3, LRT3, SRT3, PRT4, LRT4, "
            "SRT4, NORT, ICD1, ICD2, ICD3, PCSTA, PCSTB, PCSTC, PAGEA, PAGEB, TAG, ABFS, MVE, SUB, RECV, LRTE, "
            "ODRF) VALUES (:I / 4347 + 1, MOD(:I / 189, 23) + 1, 0, '레미콘 타설 ' || :I, '25-240-15', '㎥', "
            "'현장', '(12.5+3.25)*2', 31.5 + MOD(:I, 17), 65000 + MOD(:I, 1000), 2047500.5, 12345.5, "
            "388883.25, 321, 10111.5, 2446495.25, %3 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, MOD(:I, 97), 2, "
            "MOD(:I, 189), 65000, 65100, 0, '123', '', 'P', 'S', 'F', 0, 0, 0, MOD(:I, 189) + 1); "
            "I = I + 1; END END")
            .arg(table, extra, extraValues);
    const QStringList names = [&] {
        QStringList n;
        if (isChange(source))
            for (auto c : kChangeColumns) n << QString::fromLatin1(c.data(), qsizetype(c.size()));
        else
            for (auto c : kBoqColumns) n << QString::fromLatin1(c.data(), qsizetype(c.size()));
        return n;
    }();
    Figures f;
    timedInto(f, "insert", "engine insert", [&] {
        db::Transaction tr(work);
        tr.start();
        work.executeImmediate(tr, insert, {int(rows)});
        tr.commit();
        return QString();
    });
    // Twice: the cycle reads the rows twice as well, to recalculate and to save.
    for (const char *key : {"fetch", "fetch2"}) {
        timedInto(f, key, "engine fetch", [&] {
            qint64 fetched = 0;
            db::Transaction tr(work, {db::Isolation::Snapshot, true, 10});
            tr.start();
            db::Statement select(work, tr, QStringLiteral("SELECT %1 FROM %2").arg(names.join(u','), table));
            db::Cursor cur = select.open(tr);
            while (cur.next()) ++fetched;
            tr.commit();
            return fetched == rows ? QString() : QStringLiteral("fetched %1 of %2 rows").arg(fetched).arg(rows);
        });
    }
    for (const auto &[k, v] : f) std::printf("%s=%.3f\n", qPrintable(k), v);
    return 0;
}

// Runs this program again as `mode` on `source` and reads back its figures.
Figures child(const QString &mode, const QString &source)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(QCoreApplication::applicationFilePath(), {mode, source});
    if (!p.waitForFinished(-1) || p.exitCode() != 0) {
        std::fprintf(stderr, "%s run on %s failed\n", qPrintable(mode), qPrintable(source));
        std::exit(1);
    }
    Figures f;
    for (const QByteArray &line : p.readAllStandardOutput().split('\n')) {
        const qsizetype eq = line.indexOf('=');
        if (eq > 0) f[QString::fromLatin1(line.left(eq))] = line.mid(eq + 1).toDouble();
    }
    return f;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// A generated document with its amounts posted (opened, recalculated and
// saved once), so a recalculation finds what a saved bid holds.
QString generated(const QTemporaryDir &dir, const QString &name, std::vector<BoqRow> rows)
{
    const QString path = dir.filePath(name);
    if (!boqfile::writeBoqDocument(path, QStringLiteral("벤치마크 공사"), rows)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        std::exit(1);
    }
    rows = {};
    testing_support::installDatabases();
    db::Database work;
    work.attach(testing_support::workDbPath());
    timed("posting", [&] { return openDocument(work, path); });
    timed("posting", [&] { return recalculate(work, path); });
    timed("posting", [&] { return saveDocument(work, path); });
    return path;
}

void report(const QString &name, qint64 rows, int runs, const QString &source)
{
    std::map<QString, std::vector<double>> all;
    for (int i = 0; i < runs; ++i) {
        for (const auto &[k, v] : child(QStringLiteral("--floor-run"), source)) all[k].push_back(v);
        for (const auto &[k, v] : child(QStringLiteral("--cycle-run"), source)) all[k].push_back(v);
    }
    const auto m = [&](const char *k) { return median(all[QString::fromLatin1(k)]); };
    const double floor = m("insert") + m("fetch");
    const double total = m("open") + m("recalc") + m("save");
    const auto line = [&](const char *what, double ms, double against) {
        std::printf("  %-44s %9.1f ms  %5.2fx\n", what, ms, against > 0 ? ms / against : 0.0);
    };
    std::printf("%s: %lld rows, median of %d runs\n", qPrintable(name), rows, runs);
    line("engine floor: insert", m("insert"), m("insert"));
    line("engine floor: fetch", m("fetch"), m("fetch"));
    line("engine floor: insert + fetch", floor, floor);
    line("open (vs engine insert)", m("open"), m("insert"));
    line("recalculation (vs floor)", m("recalc"), floor);
    line("save (vs engine fetch)", m("save"), m("fetch"));
    line("open + recalculation + save", total, floor);
    const double floor2 = floor + m("fetch2");
    line("engine floor: insert + two fetches", floor2, floor2);
    line("the cycle (vs insert + two fetches)", total, floor2);
    line("second open (vs first open)", m("open2"), m("open"));
    line("second recalculation (vs first)", m("recalc2"), m("recalc"));
    line("second save (vs first)", m("save2"), m("save"));
    line("open over a form's read (vs first)", m("open3"), m("open"));
    line("its recalculation (vs first)", m("recalc3"), m("recalc"));
    line("third open over the read (vs first)", m("open5"), m("open"));
    line("its recalculation (vs first)", m("recalc5"), m("recalc"));
    // The same cycle in processor time: the figure to trust while other
    // work loads the machine.
    const double floorCpu = m("insertcpu") + m("fetchcpu");
    line("processor time: engine floor", floorCpu, floorCpu);
    line("processor time: open (vs insert)", m("opencpu"), m("insertcpu"));
    line("processor time: recalculation", m("recalccpu"), floorCpu);
    line("processor time: save (vs fetch)", m("savecpu"), m("fetchcpu"));
    line("processor time: the cycle", m("opencpu") + m("recalccpu") + m("savecpu"), floorCpu);
    line("processor time: the cycle (vs two fetches)", m("opencpu") + m("recalccpu") + m("savecpu"),
         floorCpu + m("fetch2cpu"));
    std::printf("  %-44s %9.1f MiB\n", "peak memory (max RSS)", m("peak"));
    std::printf("  %-44s %9.1f MiB\n", "work database after the cycle", m("workdb"));
    // A document saved before its last recalculation may differ, rightly.
    std::printf("  %-44s %9s\n", "saved file equals the source", m("same") > 0 ? "yes" : "no");
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 3 && args[1] == u"--cycle-run") return runCycle(args[2]);
    if (args.size() == 3 && args[1] == u"--floor-run") return runFloor(args[2]);

    QString document;
    int runs = 3;
    QStringList sizes = {QStringLiteral("1000"), QStringLiteral("10000"), QStringLiteral("100000")};
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == u"--document" && i + 1 < args.size()) document = args[++i];
        else if (args[i] == u"--runs" && i + 1 < args.size()) runs = std::max(1, args[++i].toInt());
        else if (args[i] == u"--items" && i + 1 < args.size()) sizes = args[++i].split(u',');
        else {
            std::fprintf(stderr, "usage: %s [--document PATH] [--runs N] [--items 1000,10000,100000]\n", argv[0]);
            return 1;
        }
    }
    QTemporaryDir dir;
    if (!document.isEmpty()) {
        // The measurements save into a copy, never over the user's file.
        const QString copy = dir.filePath(QFileInfo(document).fileName());
        if (!QFile::copy(document, copy)) {
            std::fprintf(stderr, "cannot read %s\n", qPrintable(document));
            return 1;
        }
        const qint64 rows = QFileInfo(copy).size() / (isChange(copy) ? 512 : 448) - 1;
        report(QFileInfo(document).fileName(), rows, runs, copy);
        return 0;
    }
    struct Shape { const char *name; int items, tops, middles, perList; };
    for (const Shape &s : {Shape{"1,000 items", 1000, 4, 5, 50}, Shape{"10,000 items", 10000, 8, 10, 125},
                           Shape{"100,000 items", 100000, 23, 23, 189}}) {
        if (!sizes.contains(QString::number(s.items))) continue;
        const QString path = generated(dir, QStringLiteral("bench-%1.Jaxo").arg(s.tops * s.middles * s.perList),
                                       boqtest::shapedBoq(s.tops, s.middles, s.perList));
        report(QString::fromLatin1(s.name), QFileInfo(path).size() / 448 - 1, runs, path);
    }
    return 0;
}

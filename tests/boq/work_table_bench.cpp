// Timings of a document between its file and the work database: opening a
// ".Jaxo" file into NDTAIL (read, check, one transaction of inserts),
// recalculating every level as the top list's recalculation does (the
// breakdowns, then each list from the item sheets up), and saving NDTAIL
// back into a file.
#include "generated_boq.h"
#include "work_table_file.h"
#include "work_type_list.h"

#include "databases.h"
#include "firebird.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

struct Fixture {
    explicit Fixture(int items)
    {
        testing_support::installDatabases();
        work.attach(testing_support::workDbPath());
        source = dir.filePath(QStringLiteral("bench.Jaxo"));
        target = dir.filePath(QStringLiteral("saved.Jaxo"));
        ok = boqfile::writeBoqDocument(source, QStringLiteral("벤치마크 공사"), boqtest::generatedBoq(items)).ok;
    }

    bool open()
    {
        boqfile::BoqDocumentFile doc;
        return doc.load(source).ok && boqfile::loadBoqDocument(work, doc).ok;
    }

    QTemporaryDir dir;
    db::Database work;
    QString source, target;
    bool ok = false;
};

void BM_OpenIntoWorkDatabase(benchmark::State &state)
{
    Fixture f(int(state.range(0)));
    if (!f.ok) state.SkipWithError("cannot write the document");
    for (auto _ : state)
        if (!f.open()) state.SkipWithError("open failed");
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_RecalculateEveryLevel(benchmark::State &state)
{
    Fixture f(int(state.range(0)));
    if (!f.ok || !f.open()) state.SkipWithError("cannot prepare the work database");
    for (auto _ : state) {
        try {
            benchmark::DoNotOptimize(boq::RecalcList(f.work, boq::WorkTypeList::top()));
        } catch (...) {
            state.SkipWithError("recalculation failed");
        }
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_SaveFromWorkDatabase(benchmark::State &state)
{
    Fixture f(int(state.range(0)));
    if (!f.ok || !f.open()) state.SkipWithError("cannot prepare the work database");
    for (auto _ : state) {
        const boqfile::SaveResult r = boqfile::saveBoqDocument(f.work, f.target, QStringLiteral("벤치마크 공사"));
        if (r.status != boqfile::SaveStatus::Saved) state.SkipWithError("save failed");
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

} // namespace

BENCHMARK(BM_OpenIntoWorkDatabase)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RecalculateEveryLevel)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveFromWorkDatabase)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

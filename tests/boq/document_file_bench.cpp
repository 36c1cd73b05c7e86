// Timings of the document files alone on generated BOQs of 1,000, 10,000
// and 100,000 items: writing a ".Jaxo" file and reading it back.
#include "document_file.h"
#include "generated_boq.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// Both benchmarks generate their rows before the timed loop, so the cost of making them is not
// measured. Here the passes write the same path again, so after the first pass the timing covers
// replacing an existing file.
void BM_WriteBoqDocument(benchmark::State &state)
{
    const std::vector<BoqRow> rows = boqtest::generatedBoq(int(state.range(0)));
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("bench.Jaxo"));
    for (auto _ : state) {
        if (!boqfile::writeBoqDocument(file, QStringLiteral("벤치마크 공사"), rows))
            state.SkipWithError("write failed");
    }
    state.SetItemsProcessed(state.iterations() * int64_t(rows.size()));
}

void BM_ReadBoqDocument(benchmark::State &state)
{
    const std::vector<BoqRow> rows = boqtest::generatedBoq(int(state.range(0)));
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("bench.Jaxo"));
    // The read needs a file on disk, so one is written untimed; if that fails the benchmark ends
    // before its loop.
    if (!boqfile::writeBoqDocument(file, QStringLiteral("벤치마크 공사"), rows)) {
        state.SkipWithError("write failed");
        return;
    }
    for (auto _ : state) {
        // A new object for each pass keeps rows of an earlier load from being reused.
        boqfile::BoqDocumentFile doc;
        if (!doc.load(file)) state.SkipWithError("read failed");
        // DoNotOptimize keeps the compiler from dropping row reads whose results go unused.
        for (qsizetype i = 0; i < doc.rowCount(); ++i) benchmark::DoNotOptimize(doc.row(i));
    }
    state.SetItemsProcessed(state.iterations() * int64_t(rows.size()));
}

} // namespace

BENCHMARK(BM_WriteBoqDocument)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadBoqDocument)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The BOQ document benchmarks: generated documents of 1,000, 10,000 and
// 100,000 items written, read, opened into the work database and saved.
//
// `make bench` builds build/bench/bench_boq_documents; run it from anywhere
// (Google Benchmark options apply, e.g. --benchmark_filter=WorkDatabase).
// It works in a temporary program folder of its own, on a copy of the work
// database the build generates.
#include <QCoreApplication>

#include <benchmark/benchmark.h>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

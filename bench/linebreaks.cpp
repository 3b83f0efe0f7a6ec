// The check of a log's CR LF breaks in each of its ways, on a log of the given
// size in a buffer filled just before, as a load leaves it. A way that this
// processor lacks is skipped.
//
//   build-bench/bench/bench_linebreaks
#include <benchmark/benchmark.h>
#include <cstdint>
#include <cstring>
#include <memory>

#include "platform/core/linebreaks.h"

namespace {

void CheckBreaks(benchmark::State &state, TCrLfScan scan)
{
    if (!CanScan(scan)) {
        state.SkipWithError("this processor has not the instructions");
        return;
    }
    TBytes log = "\xEF\xBB\xBF";
    while (std::int64_t(log.size()) < state.range(0))
        log += "2024/05/01 12:34:56\r\n"
               "/home/user/documents/report.txt -> /home/user/documents/summary.txt\r\n"
               "/home/user/documents/summary.txt -> /home/user/documents/report.txt\r\n\r\n";
    for (auto _ : state) {
        state.PauseTiming();
        const std::unique_ptr<char[]> bytes(new char[log.size()]);
        std::memcpy(bytes.get(), log.data(), log.size());
        state.ResumeTiming();
        const auto lines = CrLfLineCount(TByteView(bytes.get(), log.size()).substr(3), scan);
        benchmark::DoNotOptimize(lines);
    }
    state.SetBytesProcessed(state.iterations() * std::int64_t(log.size()));
}

void Sizes(benchmark::internal::Benchmark *bench)
{
    for (const std::int64_t size : {10LL << 10, 1LL << 20, 10LL << 20})
        bench->Arg(size);
    bench->Unit(benchmark::kMicrosecond);
}

} // namespace

BENCHMARK_CAPTURE(CheckBreaks, Plain, TCrLfScan::Plain)->Apply(Sizes);
BENCHMARK_CAPTURE(CheckBreaks, Sse2, TCrLfScan::Sse2)->Apply(Sizes);
BENCHMARK_CAPTURE(CheckBreaks, Avx2, TCrLfScan::Avx2)->Apply(Sizes);
BENCHMARK_CAPTURE(CheckBreaks, Avx512, TCrLfScan::Avx512)->Apply(Sizes);
BENCHMARK_MAIN();

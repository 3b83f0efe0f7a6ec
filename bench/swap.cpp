// Cost of one swap: the Execute logic against the floor of the three bare
// renames and the folder sync it makes (the ratio of SwapClick to
// ThreeRenamesAndSync is the logic's overhead), and a logged swap against an
// unlogged one as the log grows.
//
//   ./build/bench/bench_swap
#include <benchmark/benchmark.h>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

#include "bench/folder.h"
#include "platform/core/strings.h"
#include "swap/nameswap.h"
#include "tolvik/tolvik.h"

namespace {

class TBenchView : public TNameSwapView {
public:
    void SetClearEnabled(bool) override {}
    bool ExecuteEnabled() const override { return FExecute; }
    void SetExecuteEnabled(bool value) override { FExecute = value; }
    void FitPairListExtent() override {}
    void FitPreviewListExtent() override {}
    bool LogChecked() const override { return Log; }
    void AnnounceResult(const String &) override {}

    bool Log = false;

private:
    bool FExecute = false;
};

// Two files of one folder with one extension: every click swaps them back and
// forth, so the same state repeats.
class TSwapBench {
public:
    explicit TSwapBench(bool log)
    {
        FView.Log = log;
        const String a = MakeFile("a.txt");
        const String b = MakeFile("b.txt");
        TStringList dropped;
        dropped.Add(b);
        dropped.Add(a);
        FSwap.DropDstFileDrop(dropped);
        MakeRawFolder(FDir.Native("data"));
        UserDataPath = FDir.Path("data/");
    }

    void Click() { FSwap.BtnExecuteClick(); }
    bool Ready() const { return FView.ExecuteEnabled(); }
    // The native bytes of the two files, of their folder and of the log.
    TBytes NativeA() const { return FDir.Native("a.txt"); }
    TBytes NativeB() const { return FDir.Native("b.txt"); }
    TBytes NativeFolder() const { return FDir.Native(); }
    TBytes LogPath() const { return FDir.Native("data/Ralvesto.log"); }

private:
    String MakeFile(const std::string &name)
    {
        WriteRaw(FDir.Native(name), "x");
        return FDir.Path(name);
    }

    TBenchFolder FDir;
    TStringList FPairList, FPreviewList;
    TBenchView FView;
    TNameSwap FSwap{FPairList, FPreviewList, FView};
};

void SwapClick(benchmark::State &state)
{
    TSwapBench bench(false);
    for (auto _ : state)
        bench.Click();
    if (!bench.Ready())
        state.SkipWithError("a swap failed");
}
BENCHMARK(SwapClick)->Unit(benchmark::kMicrosecond);

// The floor: the three renames of a swap and the sync of their folder (both
// files lie in one) as bare system calls.
void ThreeRenamesAndSync(benchmark::State &state)
{
    TSwapBench bench(false);
    const TBytes a = bench.NativeA();
    const TBytes b = bench.NativeB();
    const TBytes temp = b + ".temp";
    const TBytes folder = bench.NativeFolder();
    for (auto _ : state) {
        int failed = renameat2(AT_FDCWD, b.c_str(), AT_FDCWD, temp.c_str(), RENAME_NOREPLACE);
        failed |= renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_NOREPLACE);
        failed |= renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, a.c_str(), RENAME_NOREPLACE);
        const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        failed |= fd < 0 || ::fsync(fd) != 0;
        ::close(fd);
        if (failed != 0) {
            state.SkipWithError("a rename or the sync failed");
            break;
        }
    }
}
BENCHMARK(ThreeRenamesAndSync)->Unit(benchmark::kMicrosecond);

// A logged swap on a log that holds state.range(0) entries before each click.
void LoggedSwap(benchmark::State &state)
{
    TSwapBench bench(true);
    const TBytes a = bench.NativeA();
    const TBytes b = bench.NativeB();
    const TBytes entry =
        "(2024/03/05 14:07:09)\r\n" + a + " -> " + b + "\r\n" + b + " -> " + a + "\r\n\r\n";
    TBytes bytes = "\xEF\xBB\xBF";
    for (int i = 0; i < state.range(0); ++i)
        bytes += entry;
    for (auto _ : state) {
        state.PauseTiming();
        WriteRaw(bench.LogPath(), bytes);
        // Synced here so that the timed save's sync does not flush this write too.
        const int fd = ::open(bench.LogPath().c_str(), O_RDONLY | O_CLOEXEC);
        ::fsync(fd);
        ::close(fd);
        state.ResumeTiming();
        bench.Click();
    }
    state.counters["log_bytes"] = double(bytes.size());
}
BENCHMARK(LoggedSwap)->Arg(0)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();

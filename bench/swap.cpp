// Cost of one swap: the Execute logic against the floor of the system calls
// that a swap must make (the ratio of SwapClick to ThreeRenamesAndSync is the
// logic's overhead), with short paths and with paths of 4,000 bytes, and a
// logged swap against an unlogged one as the log grows.
//
//   bench/ratios.py build-bench/bench/bench_swap SwapClick ThreeRenamesAndSync
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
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
// forth, so the same state repeats. With a path length, the folder lies deep
// enough below the temporary one that each file's path has about that many
// bytes.
class TSwapBench {
public:
    explicit TSwapBench(bool log, std::size_t pathLength = 0)
    {
        FView.Log = log;
        for (;;) {
            const std::size_t length = NativeA().size();
            const std::size_t level =
                std::min<std::size_t>(pathLength - std::min(pathLength, length), 201);
            if (level < 2)
                break;
            FFolder += std::string(level - 1, 'd') + '/';
            MakeRawFolder(FDir.Native(FFolder));
        }
        const String a = MakeFile(FFolder + "a.txt");
        const String b = MakeFile(FFolder + "b.txt");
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
    TBytes NativeA() const { return FDir.Native(FFolder + "a.txt"); }
    TBytes NativeB() const { return FDir.Native(FFolder + "b.txt"); }
    TBytes NativeFolder() const { return FDir.Native(FFolder); }
    TBytes LogPath() const { return FDir.Native("data/Ralvesto.log"); }

private:
    String MakeFile(const std::string &name)
    {
        WriteRaw(FDir.Native(name), "x");
        return FDir.Path(name);
    }

    TBenchFolder FDir;
    std::string FFolder;
    TStringList FPairList, FPreviewList;
    TBenchView FView;
    TNameSwap FSwap{FPairList, FPreviewList, FView};
};

void SwapClick(benchmark::State &state)
{
    TSwapBench bench(false, std::size_t(state.range(0)));
    for (auto _ : state)
        bench.Click();
    if (!bench.Ready())
        state.SkipWithError("a swap failed");
}

// The floor: the system calls that a swap must make. The three renames that
// never replace, the clock read once for the result's stamp, the sync of the
// folder that holds both files, and the existence tests of both files that
// decide the button.
void ThreeRenamesAndSync(benchmark::State &state)
{
    TSwapBench bench(false, std::size_t(state.range(0)));
    const TBytes a = bench.NativeA();
    const TBytes b = bench.NativeB();
    const TBytes temp = b + ".temp";
    const TBytes folder = bench.NativeFolder();
    for (auto _ : state) {
        int failed = renameat2(AT_FDCWD, b.c_str(), AT_FDCWD, temp.c_str(), RENAME_NOREPLACE);
        failed |= renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_NOREPLACE);
        failed |= renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, a.c_str(), RENAME_NOREPLACE);
        timespec now{};
        std::tm local{};
        clock_gettime(CLOCK_REALTIME, &now);
        benchmark::DoNotOptimize(localtime_r(&now.tv_sec, &local));
        const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        failed |= fd < 0 || ::fsync(fd) != 0;
        ::close(fd);
        struct stat status {};
        failed |= ::fstatat(AT_FDCWD, a.c_str(), &status, AT_SYMLINK_NOFOLLOW);
        failed |= ::fstatat(AT_FDCWD, b.c_str(), &status, AT_SYMLINK_NOFOLLOW);
        if (failed != 0) {
            state.SkipWithError("a rename, the sync or an existence test failed");
            break;
        }
    }
}

// Paths as short as the temporary folder allows, and of 4,000 bytes.
void PathLengths(benchmark::internal::Benchmark *bench)
{
    bench->Arg(0)->Arg(4000)->Unit(benchmark::kMicrosecond);
}
BENCHMARK(SwapClick)->Apply(PathLengths);
BENCHMARK(ThreeRenamesAndSync)->Apply(PathLengths);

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

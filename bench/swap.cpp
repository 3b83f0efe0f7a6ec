// Cost of one swap: the Execute logic against the floor of the three bare
// renames and the folder sync it makes (the ratio of SwapClick to
// ThreeRenamesAndSync is the logic's overhead), and a logged swap against an
// unlogged one as the log grows.
//
//   ./build/bench/bench_swap
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

#include "platform/core/paths.h"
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
        FA = MakeFile(QStringLiteral("a.txt"));
        FB = MakeFile(QStringLiteral("b.txt"));
        TStringList dropped;
        dropped.Add(FB);
        dropped.Add(FA);
        FSwap.DropDstFileDrop(dropped);
        UserDataPath = FDir.path() + QStringLiteral("/data/");
        QDir().mkpath(UserDataPath);
    }

    void Click() { FSwap.BtnExecuteClick(); }
    bool Ready() const { return FView.ExecuteEnabled(); }
    const String &A() const { return FA; }
    const String &B() const { return FB; }
    String LogPath() const { return UserDataPath + QStringLiteral("Ralvesto.log"); }

private:
    String MakeFile(const String &name)
    {
        QFile file(FDir.filePath(name));
        file.open(QIODevice::WriteOnly);
        file.write("x");
        return file.fileName();
    }

    QTemporaryDir FDir;
    String FA, FB;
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
    const QByteArray a = QFile::encodeName(bench.A());
    const QByteArray b = QFile::encodeName(bench.B());
    const QByteArray temp = b + ".temp";
    const QByteArray folder = QFile::encodeName(ExtractFilePath(bench.A()));
    for (auto _ : state) {
        int failed = renameat2(AT_FDCWD, b, AT_FDCWD, temp, RENAME_NOREPLACE);
        failed |= renameat2(AT_FDCWD, a, AT_FDCWD, b, RENAME_NOREPLACE);
        failed |= renameat2(AT_FDCWD, temp, AT_FDCWD, a, RENAME_NOREPLACE);
        const int fd = ::open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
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
    TStringList log;
    for (int i = 0; i < state.range(0); ++i) {
        log.Add(QStringLiteral("(2024/03/05 14:07:09)"));
        log.Add(bench.A() + QStringLiteral(" -> ") + bench.B());
        log.Add(bench.B() + QStringLiteral(" -> ") + bench.A());
        log.Add(String());
    }
    const QByteArray bytes = log.ToBytes(TEncoding::ANSI());
    for (auto _ : state) {
        state.PauseTiming();
        QFile file(bench.LogPath());
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        file.write(bytes);
        file.flush();
        // Synced here so that the timed save's sync does not flush this write too.
        ::fsync(file.handle());
        file.close();
        state.ResumeTiming();
        bench.Click();
    }
    state.counters["log_bytes"] = double(bytes.size());
}
BENCHMARK(LoggedSwap)->Arg(0)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();

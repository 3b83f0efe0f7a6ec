// Appending one four-line entry to a log, the way the swap log does it (load
// the whole file, add the lines, save the whole file), against the floor: the
// same bytes read, written to a temporary file, synced and renamed with raw
// POSIX calls. Arguments are the log's starting size in bytes.
#include <benchmark/benchmark.h>
#include <cstdint>
#include <cstdio>
#include <fcntl.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

#include "bench/folder.h"
#include "tolvik/tolvik.h"

namespace {

const char Entry[] = "2024/05/01 12:34:56\r\n"
                     "/home/user/documents/report.txt -> /home/user/documents/summary.txt\r\n"
                     "/home/user/documents/summary.txt -> /home/user/documents/report.txt\r\n"
                     "\r\n";

// A log of about the given size, made of whole entries.
std::string MakeLog(const TBenchFolder &dir, std::int64_t size)
{
    const std::string path = dir.Native("Ralvesto.log");
    std::string bytes = "\xEF\xBB\xBF";
    while (std::int64_t(bytes.size()) < size)
        bytes += Entry;
    WriteRaw(path, bytes);
    return path;
}

void AppendEntry(benchmark::State &state)
{
    const TBenchFolder dir;
    const String path = FromNativeName(MakeLog(dir, state.range(0)));
    for (auto _ : state) {
        TStringList list;
        LoadStringsFromFile(list, path, TEncoding::ANSI());
        list.Add("2024/05/01 12:34:56");
        list.Add("/home/user/documents/report.txt -> /home/user/documents/summary.txt");
        list.Add("/home/user/documents/summary.txt -> /home/user/documents/report.txt");
        list.Add("");
        if (!SaveStringsToFile(list, path, TEncoding::ANSI()))
            state.SkipWithError("the save did not go ahead");
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

void CheckedWrite(int fd, const std::string &bytes)
{
    for (std::size_t done = 0; done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0)
            throw std::runtime_error("write failed");
        done += std::size_t(n);
    }
}

void PosixFloor(benchmark::State &state)
{
    const TBenchFolder dir;
    const std::string path = MakeLog(dir, state.range(0));
    const std::string temp = path + ".tmp";
    for (auto _ : state) {
        const int in = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        struct stat status {};
        ::fstat(in, &status);
        std::string bytes(std::size_t(status.st_size), '\0');
        for (std::size_t done = 0; done < bytes.size();) {
            const ssize_t n = ::read(in, bytes.data() + done, bytes.size() - done);
            if (n <= 0)
                throw std::runtime_error("read failed");
            done += std::size_t(n);
        }
        ::close(in);
        bytes += Entry;
        const int out = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        CheckedWrite(out, bytes);
        ::fsync(out);
        ::close(out);
        ::rename(temp.c_str(), path.c_str());
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

void Sizes(benchmark::internal::Benchmark *bench)
{
    for (const std::int64_t size : {10LL << 10, 100LL << 10, 1LL << 20, 10LL << 20})
        bench->Arg(size);
    bench->Unit(benchmark::kMillisecond)->UseRealTime();
}

} // namespace

BENCHMARK(AppendEntry)->Apply(Sizes);
BENCHMARK(PosixFloor)->Apply(Sizes);
BENCHMARK_MAIN();

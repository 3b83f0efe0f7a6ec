// Appending one four-line entry to a log, the way the swap log does it (load
// the whole file, add the lines, save the whole file), against the floor: the
// work of that save in plain POSIX calls, no less and no more. Arguments are
// the log's starting size in bytes.
//
//   bench/ratios.py build-bench/bench/bench_textfile AppendEntry PosixFloor
#include <benchmark/benchmark.h>
#include <cstdint>
#include <cstdio>
#include <fcntl.h>
#include <memory>
#include <stdexcept>
#include <sys/stat.h>
#include <sys/uio.h>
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

// Writes the bytes of both pieces whole.
void CheckedWrite(int fd, iovec (&pieces)[2])
{
    iovec *piece = pieces;
    for (int left = 2; left > 0;) {
        ssize_t n = ::writev(fd, piece, left);
        if (n <= 0)
            throw std::runtime_error("write failed");
        for (; left > 0 && std::size_t(n) >= piece->iov_len; --left, ++piece)
            n -= ssize_t(piece->iov_len);
        if (left > 0) {
            piece->iov_base = static_cast<char *>(piece->iov_base) + n;
            piece->iov_len -= std::size_t(n);
        }
    }
}

// The floor of the save: the log read into one buffer of its size (left
// unfilled until read), the log and the entry written to a new file, synced,
// renamed over the log, and the folder synced, which the program keeps open.
void PosixFloor(benchmark::State &state)
{
    const TBenchFolder dir;
    const std::string path = MakeLog(dir, state.range(0));
    const std::string temp = path + ".tmp";
    const int folder = ::open(dir.Native().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    for (auto _ : state) {
        const int in = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        struct stat status {};
        if (in < 0 || ::fstat(in, &status) != 0)
            throw std::runtime_error("open failed");
        const std::size_t size = std::size_t(status.st_size);
        const std::unique_ptr<char[]> bytes(new char[size]);
        for (std::size_t done = 0; done < size;) {
            const ssize_t n = ::read(in, bytes.get() + done, size - done);
            if (n <= 0)
                throw std::runtime_error("read failed");
            done += std::size_t(n);
        }
        ::close(in);
        const int out = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        iovec pieces[2] = {{bytes.get(), size}, {const_cast<char *>(Entry), sizeof Entry - 1}};
        CheckedWrite(out, pieces);
        if (::fsync(out) != 0 || ::close(out) != 0 || ::rename(temp.c_str(), path.c_str()) != 0 ||
            ::fsync(folder) != 0)
            throw std::runtime_error("the save failed");
    }
    ::close(folder);
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

void Sizes(benchmark::internal::Benchmark *bench)
{
    for (const std::int64_t size : {10LL << 10, 1LL << 20, 10LL << 20, 100LL << 20})
        bench->Arg(size);
    bench->Unit(benchmark::kMillisecond)->UseRealTime();
}

} // namespace

BENCHMARK(AppendEntry)->Apply(Sizes);
BENCHMARK(PosixFloor)->Apply(Sizes);
BENCHMARK_MAIN();

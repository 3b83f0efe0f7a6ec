// Appending one four-line entry to a log, the way the swap log does it (load
// the whole file, add the lines, save the whole file), against the floor: the
// same bytes read, written to a temporary file, synced and renamed with raw
// POSIX calls. Arguments are the log's starting size in bytes.
#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <fcntl.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

#include "tolvik/tolvik.h"

namespace {

const char Entry[] = "2024/05/01 12:34:56\r\n"
                     "/home/user/documents/report.txt -> /home/user/documents/summary.txt\r\n"
                     "/home/user/documents/summary.txt -> /home/user/documents/report.txt\r\n"
                     "\r\n";

// A log of about the given size, made of whole entries.
QString MakeLog(const QTemporaryDir &dir, qint64 size)
{
    const QString path = dir.filePath("Ralvesto.log");
    QByteArray bytes("\xEF\xBB\xBF");
    while (bytes.size() < size)
        bytes += Entry;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write the log");
    return path;
}

void AppendEntry(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = MakeLog(dir, state.range(0));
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

void CheckedWrite(int fd, const QByteArray &bytes)
{
    for (qsizetype done = 0; done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n <= 0)
            throw std::runtime_error("write failed");
        done += n;
    }
}

void PosixFloor(benchmark::State &state)
{
    QTemporaryDir dir;
    const QByteArray path = QFile::encodeName(MakeLog(dir, state.range(0)));
    const QByteArray temp = path + ".tmp";
    for (auto _ : state) {
        const int in = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
        struct stat status {};
        ::fstat(in, &status);
        QByteArray bytes(qsizetype(status.st_size), Qt::Uninitialized);
        for (qsizetype done = 0; done < bytes.size();) {
            const ssize_t n = ::read(in, bytes.data() + done, size_t(bytes.size() - done));
            if (n <= 0)
                throw std::runtime_error("read failed");
            done += n;
        }
        ::close(in);
        bytes += Entry;
        const int out = ::open(temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        CheckedWrite(out, bytes);
        ::fsync(out);
        ::close(out);
        ::rename(temp.constData(), path.constData());
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

void Sizes(benchmark::internal::Benchmark *bench)
{
    for (const qint64 size : {10LL << 10, 100LL << 10, 1LL << 20, 10LL << 20})
        bench->Arg(size);
    bench->Unit(benchmark::kMillisecond)->UseRealTime();
}

} // namespace

BENCHMARK(AppendEntry)->Apply(Sizes);
BENCHMARK(PosixFloor)->Apply(Sizes);
BENCHMARK_MAIN();

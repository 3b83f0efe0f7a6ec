// Appending one four-line entry to a log on Windows, the way the swap log does
// it (load the whole file, add the lines, save the whole file), against the
// floor: the same bytes read with ReadFile, written whole to a new file with
// WriteFile, flushed with FlushFileBuffers and renamed over the log with
// MoveFileExW. For each starting size of the log the two run in turn, RUNS
// times each, so that both see the same machine; the median wall time and the
// mean CPU time print with the ratios of the entry to the floor. (Wine counts
// a process's CPU time in clock ticks of 10 ms: only a mean over many runs
// tells less than that.)
//   bench_textfile.exe [RUNS]
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/encoding.h"
#include "platform/core/strings.h"
#include "tolvik/tolvik.h"

namespace {

const char Entry[] = "2024/05/01 12:34:56\r\n"
                     "C:\\Users\\user\\Documents\\report.txt -> "
                     "C:\\Users\\user\\Documents\\summary.txt\r\n"
                     "C:\\Users\\user\\Documents\\summary.txt -> "
                     "C:\\Users\\user\\Documents\\report.txt\r\n"
                     "\r\n";

void Check(bool ok, const char *what)
{
    if (!ok)
        throw std::runtime_error(std::string(what) + " failed, error " +
                                 std::to_string(GetLastError()));
}

// A fresh folder under the user's temporary folder, removed with its files.
class TFolder {
public:
    TFolder()
    {
        wchar_t temp[MAX_PATH + 1];
        Check(GetTempPathW(MAX_PATH + 1, temp) > 0, "GetTempPathW");
        FPath = std::wstring(temp) + L"ralvesto-bench-" + std::to_wstring(GetCurrentProcessId());
        Check(CreateDirectoryW(FPath.c_str(), nullptr), "CreateDirectoryW");
    }
    ~TFolder()
    {
        WIN32_FIND_DATAW found;
        const HANDLE search = FindFirstFileW((FPath + L"\\*").c_str(), &found);
        if (search != INVALID_HANDLE_VALUE) {
            do {
                DeleteFileW((FPath + L"\\" + found.cFileName).c_str());
            } while (FindNextFileW(search, &found));
            FindClose(search);
        }
        RemoveDirectoryW(FPath.c_str());
    }
    TFolder(const TFolder &) = delete;
    TFolder &operator=(const TFolder &) = delete;

    std::wstring Path(const wchar_t *name) const { return FPath + L"\\" + name; }

private:
    std::wstring FPath;
};

void WriteWhole(HANDLE file, const std::string &bytes)
{
    for (std::size_t done = 0; done < bytes.size();) {
        DWORD written = 0;
        Check(WriteFile(file, bytes.data() + done, DWORD(bytes.size() - done), &written, nullptr) &&
                  written > 0,
              "WriteFile");
        done += written;
    }
}

// A log of about the given size in the system's code page, made of whole
// entries.
void MakeLog(const std::wstring &path, std::size_t size)
{
    std::string bytes = TEncoding::ANSI().GetPreamble();
    while (bytes.size() < size)
        bytes += Entry;
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    Check(file != INVALID_HANDLE_VALUE, "CreateFileW");
    WriteWhole(file, bytes);
    CloseHandle(file);
}

void AppendEntry(const std::wstring &path)
{
    const String log(path.c_str());
    TStringList list;
    LoadStringsFromFile(list, log, TEncoding::ANSI());
    list.Add("2024/05/01 12:34:56");
    list.Add("C:\\Users\\user\\Documents\\report.txt -> C:\\Users\\user\\Documents\\summary.txt");
    list.Add("C:\\Users\\user\\Documents\\summary.txt -> C:\\Users\\user\\Documents\\report.txt");
    list.Add("");
    Check(SaveStringsToFile(list, log, TEncoding::ANSI()), "SaveStringsToFile");
}

void Floor(const std::wstring &path)
{
    const HANDLE in = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    Check(in != INVALID_HANDLE_VALUE, "CreateFileW");
    LARGE_INTEGER size{};
    Check(GetFileSizeEx(in, &size), "GetFileSizeEx");
    std::string bytes(std::size_t(size.QuadPart), '\0');
    for (std::size_t done = 0; done < bytes.size();) {
        DWORD read = 0;
        Check(ReadFile(in, bytes.data() + done, DWORD(bytes.size() - done), &read, nullptr) &&
                  read > 0,
              "ReadFile");
        done += read;
    }
    CloseHandle(in);
    bytes += Entry;
    const std::wstring temp = path + L".tmp";
    const HANDLE out = CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                   FILE_ATTRIBUTE_NORMAL, nullptr);
    Check(out != INVALID_HANDLE_VALUE, "CreateFileW");
    WriteWhole(out, bytes);
    Check(FlushFileBuffers(out), "FlushFileBuffers");
    CloseHandle(out);
    Check(
        MoveFileExW(temp.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH),
        "MoveFileExW");
}

double WallMilliseconds()
{
    static const double frequency = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return double(f.QuadPart);
    }();
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return double(now.QuadPart) * 1000.0 / frequency;
}

// The process's user and kernel time.
double CpuMilliseconds()
{
    FILETIME creation, exit, kernel, user;
    GetProcessTimes(GetCurrentProcess(), &creation, &exit, &kernel, &user);
    const auto ticks = [](const FILETIME &t) {
        return double(ULONGLONG(t.dwHighDateTime) << 32 | t.dwLowDateTime);
    };
    return (ticks(kernel) + ticks(user)) / 10000.0;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

double Mean(const std::vector<double> &values)
{
    double sum = 0;
    for (const double value : values)
        sum += value;
    return sum / double(values.size());
}

struct TTimes {
    std::vector<double> Wall;
    std::vector<double> Cpu;
};

template <typename TRun> void Time(TRun run, const std::wstring &path, TTimes &times)
{
    const double wall = WallMilliseconds();
    const double cpu = CpuMilliseconds();
    run(path);
    times.Wall.push_back(WallMilliseconds() - wall);
    times.Cpu.push_back(CpuMilliseconds() - cpu);
}

} // namespace

int main(int argc, char **argv)
{
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
    try {
        const TFolder folder;
        std::printf("code page %d, %d runs each; wall: median ms, cpu: mean ms\n",
                    TEncoding::ANSI().CodePage(), runs);
        std::printf("%-10s %11s %11s %11s %11s %7s %7s\n", "bytes", "entry wall", "entry cpu",
                    "floor wall", "floor cpu", "wall x", "cpu x");
        for (const std::size_t size :
             {std::size_t(10) << 10, std::size_t(1) << 20, std::size_t(10) << 20}) {
            const std::wstring entryLog = folder.Path(L"Ralvesto.log");
            const std::wstring floorLog = folder.Path(L"floor.log");
            MakeLog(entryLog, size);
            MakeLog(floorLog, size);
            TTimes entry, floor;
            for (int i = 0; i < runs; ++i) {
                Time(AppendEntry, entryLog, entry);
                Time(Floor, floorLog, floor);
            }
            const double entryWall = Median(entry.Wall), entryCpu = Mean(entry.Cpu);
            const double floorWall = Median(floor.Wall), floorCpu = Mean(floor.Cpu);
            std::printf("%-10zu %11.2f %11.2f %11.2f %11.2f %7.2f %7.2f\n", size, entryWall,
                        entryCpu, floorWall, floorCpu, entryWall / floorWall,
                        floorCpu > 0 ? entryCpu / floorCpu : 0.0);
        }
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}

// Start-up to the first shown window and peak memory of Windows programs, each
// started anew and ended once one of its top-level windows is visible. Runs
// the programs in turn, so that all see the same machine, and prints the
// medians, their ratios to the first program and to the program on the line
// above.
//   startup.exe RUNS PROGRAM.exe [OTHER.exe ...]
#include <windows.h>

#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

namespace {

struct TSample {
    double Milliseconds;
    double PeakMiB;
};

struct TSearch {
    DWORD Process;
    bool Found;
};

BOOL CALLBACK FindShown(HWND wnd, LPARAM param)
{
    auto *search = reinterpret_cast<TSearch *>(param);
    DWORD process = 0;
    GetWindowThreadProcessId(wnd, &process);
    if (process == search->Process && IsWindowVisible(wnd)) {
        search->Found = true;
        return FALSE;
    }
    return TRUE;
}

// One run: from CreateProcess to the first visible top-level window.
bool Run(const std::wstring &program, TSample &sample)
{
    LARGE_INTEGER frequency, start, shown;
    QueryPerformanceFrequency(&frequency);
    std::wstring commandLine = L"\"" + program + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    QueryPerformanceCounter(&start);
    if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        nullptr, &startup, &process))
        return false;
    TSearch search{process.dwProcessId, false};
    while (!search.Found) {
        if (WaitForSingleObject(process.hProcess, 0) == WAIT_OBJECT_0)
            break;
        EnumWindows(FindShown, LPARAM(&search));
        if (!search.Found)
            Sleep(1);
    }
    QueryPerformanceCounter(&shown);
    PROCESS_MEMORY_COUNTERS memory{};
    memory.cb = sizeof memory;
    GetProcessMemoryInfo(process.hProcess, &memory, sizeof memory);
    TerminateProcess(process.hProcess, 0);
    WaitForSingleObject(process.hProcess, INFINITE);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    sample = {double(shown.QuadPart - start.QuadPart) * 1000.0 / double(frequency.QuadPart),
              double(memory.PeakWorkingSetSize) / (1024.0 * 1024.0)};
    return search.Found;
}

// The name after the program's last folder.
const wchar_t *FileName(const std::wstring &Path)
{
    const std::size_t slash = Path.find_last_of(L"\\/");
    return Path.c_str() + (slash == std::wstring::npos ? 0 : slash + 1);
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

} // namespace

int wmain(int argc, wchar_t **argv)
{
    if (argc < 3) {
        std::fputs("usage: startup.exe RUNS PROGRAM.exe [OTHER.exe ...]\n", stderr);
        return 2;
    }
    const int runs = std::max(1, _wtoi(argv[1]));
    // A window of our own for the whole run keeps the desktop up, so that no
    // run pays for starting it (Wine ends its desktop once the last window goes).
    HWND keeper = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                                  GetModuleHandleW(nullptr), nullptr);
    const std::vector<std::wstring> programs(argv + 2, argv + argc);
    std::vector<std::vector<double>> times(programs.size()), peaks(programs.size());
    for (int run = 0; run < runs; ++run) {
        for (std::size_t i = 0; i < programs.size(); ++i) {
            TSample sample{};
            if (!Run(programs[i], sample)) {
                std::fwprintf(stderr, L"%ls showed no window\n", programs[i].c_str());
                return 1;
            }
            times[i].push_back(sample.Milliseconds);
            peaks[i].push_back(sample.PeakMiB);
        }
    }
    DestroyWindow(keeper);
    // Each ratio is this line's median over the first program's or the above's.
    std::printf("%-28s %10s %10s %10s %10s %10s %10s\n", "program", "start ms", "peak MiB",
                "time/1st", "mem/1st", "time/above", "mem/above");
    for (std::size_t i = 0; i < programs.size(); ++i) {
        const std::size_t above = i ? i - 1 : 0;
        const double time = Median(times[i]);
        const double peak = Median(peaks[i]);
        std::printf("%-28ls %10.1f %10.2f %10.3f %10.3f %10.3f %10.3f\n", FileName(programs[i]),
                    time, peak, time / Median(times[0]), peak / Median(peaks[0]),
                    time / Median(times[above]), peak / Median(peaks[above]));
    }
    return 0;
}

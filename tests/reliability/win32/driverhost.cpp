// The driver's host on Windows. Right before the operation the driver sets the
// event named by RALVESTO_BEGIN, for a process that means to kill it at a
// moment of its choosing, and the import hooks (importfaults.h) go in and
// count. The report adds "elapsed: <microseconds of the operation>" and the
// calls that were counted.
#include "tests/reliability/driverhost.h"

#include <cstdlib>

#include "platform/core/winapi.h"
#include "tests/reliability/win32/importfaults.h"

namespace {

LARGE_INTEGER Begin{};
LARGE_INTEGER End{};

long long Microseconds(const LARGE_INTEGER &from, const LARGE_INTEGER &to)
{
    LARGE_INTEGER frequency{};
    ::QueryPerformanceFrequency(&frequency);
    return (to.QuadPart - from.QuadPart) * 1000000 / frequency.QuadPart;
}

void SignalBegin()
{
    const char *name = std::getenv("RALVESTO_BEGIN");
    if (!name)
        return;
    const HANDLE event = ::OpenEventA(EVENT_MODIFY_STATE, FALSE, name);
    if (!event)
        return;
    ::SetEvent(event);
    ::CloseHandle(event);
}

} // namespace

std::vector<String> DriverArguments(int, char **)
{
    // The wide command line: the names exactly as given, in no code page.
    int count = 0;
    LPWSTR *const list = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    std::vector<String> arguments;
    for (int i = 1; list && i < count; ++i)
        arguments.emplace_back(list[i]);
    ::LocalFree(list);
    return arguments;
}

bool UseRenameStrategy(const String &)
{
    return false;
}

TFormatSettings FixedFormats()
{
    return {"yyyy/MM/dd", "HH:mm:ss"};
}

void MarkOperation(bool begin)
{
    if (begin) {
        InstallImportFaults();
        SignalBegin();
        ::QueryPerformanceCounter(&Begin);
        CountImportCalls(true);
    } else {
        CountImportCalls(false);
        ::QueryPerformanceCounter(&End);
    }
}

void WriteReport(const std::string &report)
{
    const std::string all =
        report + "elapsed: " + std::to_string(Microseconds(Begin, End)) + '\n' + ImportCallReport();
    const HANDLE out = ::GetStdHandle(STD_OUTPUT_HANDLE);
    std::size_t done = 0;
    while (done < all.size()) {
        DWORD written = 0;
        if (!::WriteFile(out, all.data() + done, DWORD(all.size() - done), &written, nullptr) ||
            written == 0)
            return;
        done += written;
    }
}

// Two copies of the program saving the settings file at the same moment, each
// in a process of its own: one save may lose to the other, and then says so.
#include <cstdlib>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/exceptions.h"
#include "platform/core/files.h"
#include "platform/core/inifile.h"
#include "platform/core/winapi.h"
#include "tests/support/tempfolder.h"

namespace {

constexpr int SavesEach = 300;

String Environment(const wchar_t *name)
{
    wchar_t value[MAX_PATH + 1] = {};
    const DWORD length = ::GetEnvironmentVariableW(name, value, MAX_PATH + 1);
    return length > 0 && length <= MAX_PATH ? String(value, int(length)) : String();
}

// One copy's part, run as a process of its own by the test below: saves the
// settings again and again, and writes the message of each failed save to
// its report, one per line.
TEST(TwoCopies, OneCopySaving)
{
    const String folder = Environment(L"RALVESTO_SAVING_FOLDER");
    if (folder.IsEmpty())
        GTEST_SKIP() << "one of the copies that TwoCopies.EachFailureNamesTheOtherCopy starts";
    // Read once, as at start-up; a read that fails beside the other copy's save
    // counts as a failure and is tried again.
    std::optional<TMemIniFile> ini;
    TBytes report;
    for (int i = 0; i < SavesEach; ++i) {
        try {
            if (!ini)
                ini.emplace(folder + u"\\Ralvesto.ini");
            ini->WriteInteger("Window", "Width", i);
            ini->UpdateFile();
        } catch (const Exception &e) {
            report += Utf8(e.Message()) + "\n";
        }
    }
    WriteBytes(Environment(L"RALVESTO_SAVING_REPORT"), report);
}

// Starts this executable again as one copy, saving into the folder.
PROCESS_INFORMATION StartCopy(const String &folder, const String &report)
{
    wchar_t exe[MAX_PATH + 1] = {};
    ::GetModuleFileNameW(nullptr, exe, MAX_PATH);
    std::wstring command = L"\"" + std::wstring(exe) + L"\" --gtest_filter=TwoCopies.OneCopySaving";
    ::SetEnvironmentVariableW(L"RALVESTO_SAVING_FOLDER", PChar(folder));
    ::SetEnvironmentVariableW(L"RALVESTO_SAVING_REPORT", PChar(report));
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    const bool started = ::CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0,
                                          nullptr, nullptr, &startup, &process);
    ::SetEnvironmentVariableW(L"RALVESTO_SAVING_FOLDER", nullptr);
    ::SetEnvironmentVariableW(L"RALVESTO_SAVING_REPORT", nullptr);
    EXPECT_TRUE(started);
    return process;
}

std::vector<std::string> Lines(const TBytes &bytes)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = bytes.find('\n', start)) != TBytes::npos; start = end + 1)
        lines.push_back(bytes.substr(start, end - start));
    return lines;
}

// Every save that fails beside the other copy's names the sharing violation,
// never a side effect such as a temporary file that the other copy took
// away; no temporary file is left, and the file holds one whole save.
TEST(TwoCopies, EachFailureNamesTheOtherCopy)
{
    const TTempFolder data;
    const TTempFolder reports;
    const String reportPaths[] = {reports.Path("0"), reports.Path("1")};
    PROCESS_INFORMATION copies[] = {StartCopy(data.Path(), reportPaths[0]),
                                    StartCopy(data.Path(), reportPaths[1])};
    for (const PROCESS_INFORMATION &copy : copies) {
        ASSERT_EQ(::WaitForSingleObject(copy.hProcess, 300 * 1000), WAIT_OBJECT_0);
        DWORD status = 1;
        ::GetExitCodeProcess(copy.hProcess, &status);
        EXPECT_EQ(status, 0u);
        ::CloseHandle(copy.hProcess);
        ::CloseHandle(copy.hThread);
    }

    const std::string sharing = Utf8(SystemErrorText(ERROR_SHARING_VIOLATION));
    int failures = 0;
    for (const String &report : reportPaths) {
        for (const std::string &line : Lines(ReadBytes(report))) {
            ++failures;
            EXPECT_NE(line.find(sharing), std::string::npos) << line;
        }
    }
    EXPECT_LT(failures, 2 * SavesEach) << "no save went through";
    EXPECT_EQ(FolderEntries(data.Path()), std::vector<String>{"Ralvesto.ini"});
    const TMemIniFile ini(data.Path("Ralvesto.ini"));
    EXPECT_GE(ini.ReadInteger("Window", "Width", -1), 0);
    std::printf("%d of %d saves failed, each for the other copy\n", failures, 2 * SavesEach);
}

} // namespace

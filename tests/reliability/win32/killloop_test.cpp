// The Windows build's durability, shown with the reliability driver: a logged
// swap and a settings save are killed (TerminateProcess) at random moments,
// and the system's file calls of both are failed one at a time (the driver's
// import hooks). After every run and the program's next start, each file is
// under exactly one of its names with its content, the log holds its former
// bytes or those and one whole entry, the settings file its former or its new
// bytes, and no save's temporary file is left. A run that ended by itself
// reported what the files say.
//
// Under Wine each process start costs much of a second, so the loop lives in
// this one process: it starts the driver, waits for the driver's sign that the
// operation begins, lets a random time pass and ends the driver; the next start
// (the data folder's preparation) runs here too.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/core/files.h"
#include "platform/core/winapi.h"
#include "tests/support/tempfolder.h"
#include "tolvik/tolvik.h"

namespace {

constexpr DWORD KillCode = 0xDEAD;
// Kills per scene: three scenes, 480 kills in all.
constexpr int KillsPerScene = 160;
// A run that takes longer than this hangs.
constexpr DWORD HangLimit = 120000;
// Tries at starting the driver when Wine reports an internal error.
constexpr int StartAttempts = 5;

const std::string Stamp = "(2024/01/02 03:04:05)";
const std::string Success = "成功しました" + Stamp;
const std::string Failure = "失敗しました" + Stamp;
const std::string WriteError = "ストリームへの書き込みエラー";

using TReport = std::map<std::string, std::vector<std::string>>;

struct TRun {
    bool Killed = false;
    bool Hung = false;
    DWORD Status = 0;
    TReport Report;

    std::vector<std::string> All(const std::string &key) const
    {
        const auto found = Report.find(key);
        return found == Report.end() ? std::vector<std::string>() : found->second;
    }
    std::string First(const std::string &key) const
    {
        const std::vector<std::string> values = All(key);
        return values.empty() ? std::string() : values.front();
    }
    bool Has(const std::string &key) const { return Report.count(key) > 0; }
};

// A fault for one run: RALVESTO_FAULT of the driver (importfaults.h).
struct TFault {
    std::string Function;
    long Ordinal = 0;
    DWORD Error = 0;
    bool Done = false;
    std::string Call; // the call as the counting run listed it

    // The value of RALVESTO_FAULT that asks the driver for this fault.
    std::string Setting() const
    {
        return Function + ':' + std::to_string(Ordinal) + ':' + std::to_string(Error) + ':' +
               (Done ? "done" : "fail");
    }
    std::string Describe() const { return (Done ? "done then failed: " : "failed: ") + Call; }
};

String Quoted(const String &argument)
{
    // A backslash before the closing quote would escape it.
    String text = u'"' + argument;
    for (int i = argument.Length() - 1; i >= 0 && argument[i] == u'\\'; --i)
        text += u'\\';
    return text + u'"';
}

TReport ParseReport(const std::string &text)
{
    TReport report;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = text.substr(start, end - start);
        const std::size_t colon = line.find(": ");
        if (colon != std::string::npos)
            report[line.substr(0, colon)].push_back(line.substr(colon + 2));
        start = end + 1;
    }
    return report;
}

// Waits until the performance counter reaches the moment.
void SpinUntil(LONGLONG moment)
{
    LARGE_INTEGER now{};
    do
        ::QueryPerformanceCounter(&now);
    while (now.QuadPart < moment);
}

// The reliability driver beside this executable, started with a sign for the
// operation's beginning (RALVESTO_BEGIN) and its report read from a pipe.
class TDriver {
public:
    TDriver()
        : FPath(ExeFolder() + "\\reliability_driver.exe"),
          FBeginName("ralvesto-killloop-" + std::to_string(::GetCurrentProcessId())),
          FBegin(::CreateEventA(nullptr, FALSE, FALSE, FBeginName.c_str()))
    {
        ::QueryPerformanceFrequency(&FFrequency);
    }
    ~TDriver() { ::CloseHandle(FBegin); }
    TDriver(const TDriver &) = delete;
    TDriver &operator=(const TDriver &) = delete;

    bool Exists() const { return EntryExists(FPath); }

    // Runs the driver to its end, or, with a kill delay, ends it that many
    // microseconds after its operation began.
    TRun Run(const std::vector<String> &arguments, const TFault *fault = nullptr,
             long long killAfter = -1)
    {
        String commandLine = Quoted(FPath);
        for (const String &argument : arguments)
            commandLine += u' ' + Quoted(argument);
        ::SetEnvironmentVariableA("RALVESTO_BEGIN", FBeginName.c_str());
        ::SetEnvironmentVariableA("RALVESTO_FAULT", fault ? fault->Setting().c_str() : nullptr);
        ::ResetEvent(FBegin);

        SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
        HANDLE readEnd = nullptr;
        HANDLE writeEnd = nullptr;
        if (!::CreatePipe(&readEnd, &writeEnd, &inherited, 0))
            throw std::runtime_error("no pipe");
        ::SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = nullptr;
        startup.hStdOutput = writeEnd;
        startup.hStdError = ::GetStdHandle(STD_ERROR_HANDLE);
        PROCESS_INFORMATION process{};
        std::vector<wchar_t> line(commandLine.Length() + 1);
        std::copy_n(PChar(commandLine), commandLine.Length() + 1, line.data());
        // Wine now and then fails a start with an internal error when the
        // machine is busy; a start that fails for another reason is final.
        BOOL started = FALSE;
        DWORD error = ERROR_SUCCESS;
        for (int attempt = 1; attempt <= StartAttempts; ++attempt) {
            started = ::CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                       nullptr, &startup, &process);
            error = started ? ERROR_SUCCESS : ::GetLastError();
            if (started || error != ERROR_INTERNAL_ERROR)
                break;
            ::Sleep(100 * attempt);
        }
        ::CloseHandle(writeEnd);
        if (!started) {
            ::CloseHandle(readEnd);
            throw std::runtime_error("cannot start the driver: error " + std::to_string(error));
        }
        ::CloseHandle(process.hThread);
        // Read while it runs: a report longer than the pipe's buffer would hold it.
        std::string output;
        std::thread reader([&] {
            char buffer[4096];
            DWORD count = 0;
            while (::ReadFile(readEnd, buffer, sizeof buffer, &count, nullptr) && count > 0)
                output.append(buffer, count);
        });

        if (killAfter >= 0) {
            const HANDLE waits[] = {FBegin, process.hProcess};
            if (::WaitForMultipleObjects(2, waits, FALSE, HangLimit) == WAIT_OBJECT_0) {
                LARGE_INTEGER begun{};
                ::QueryPerformanceCounter(&begun);
                SpinUntil(begun.QuadPart + killAfter * FFrequency.QuadPart / 1000000);
                ::TerminateProcess(process.hProcess, KillCode);
            }
        }
        TRun run;
        if (::WaitForSingleObject(process.hProcess, HangLimit) != WAIT_OBJECT_0) {
            run.Hung = true;
            ::TerminateProcess(process.hProcess, KillCode);
            ::WaitForSingleObject(process.hProcess, INFINITE);
        }
        reader.join();
        ::CloseHandle(readEnd);
        ::GetExitCodeProcess(process.hProcess, &run.Status);
        ::CloseHandle(process.hProcess);
        run.Killed = run.Status == KillCode;
        run.Report = ParseReport(output);
        return run;
    }

private:
    String FPath;
    std::string FBeginName;
    HANDLE FBegin;
    LARGE_INTEGER FFrequency{};
};

// What a check found: violations, and the outcome for the figures.
struct TVerdict {
    std::vector<std::string> Problems;
    std::string Outcome;
};

std::string Text(const String &path)
{
    return Utf8(path);
}

// The log's bytes for lines of ASCII, as the save writes them in the ANSI
// code page: with UTF-8's mark only when that code page is UTF-8.
std::string LogBytes(const std::string &lines)
{
    return (::GetACP() == CP_UTF8 ? "\xEF\xBB\xBF" : "") + lines;
}

// The data folder with a log and a settings file, and one operation on them.
// Before each run the files are set to their former content.
class TScene {
public:
    virtual ~TScene() = default;
    virtual const char *Name() const = 0;
    virtual std::vector<String> Arguments() const = 0;
    // The files the operation works on, other than the two of the data folder.
    virtual void SetFiles() {}
    // Lets go of what SetFiles holds open: after the run, before the next start.
    virtual void CloseFiles() const {}
    // The operation's own checks after a run and the next start.
    virtual void Check(const TRun &run, const TFault *fault, TVerdict &verdict) const = 0;

    void Set()
    {
        EmptyFolder(DataFolder());
        WriteBytes(LogPath(), FormerLog);
        WriteBytes(IniPath(), FormerIni);
        SetFiles();
    }

    // After a run: the next start, then every check.
    TVerdict Judge(const TRun &run, const TFault *fault, int &tempsLeft) const
    {
        CloseFiles();
        TVerdict verdict;
        const auto leftovers = [&] {
            std::vector<String> names = FolderEntries(DataFolder());
            std::erase_if(names, [](const String &name) {
                return name == "Ralvesto.log" || name == "Ralvesto.ini";
            });
            return names;
        };
        if (!leftovers().empty())
            ++tempsLeft;
        String problem;
        if (!PrepareDataFolder("Ralvesto", false, &problem))
            verdict.Problems.push_back("the next start failed: " + Text(problem));
        for (const String &name : leftovers())
            verdict.Problems.push_back("left in the data folder after the next start: " +
                                       Text(name));
        if (run.Hung)
            verdict.Problems.push_back("the driver hung");
        if (!run.Killed) {
            if (run.Status != 0 && run.Status != 1)
                verdict.Problems.push_back("the driver ended with status " +
                                           std::to_string(run.Status));
            if (run.Status == 1 && !run.Has("error"))
                verdict.Problems.push_back("status 1 without an error report");
            for (const std::string &message : run.All("error")) {
                if (!IsFileError(message))
                    verdict.Problems.push_back("error text is no file error of the program: " +
                                               message);
            }
        }
        Check(run, fault, verdict);
        return verdict;
    }

protected:
    const std::string FormerLog = LogBytes("(2023/12/31 23:59:59)\r\nC:\\x\\old -> C:\\x\\new\r\n"
                                           "C:\\y\\old -> C:\\y\\new\r\n\r\n");
    // Written with UTF-8's mark, which the rewrite keeps whatever the code page.
    const std::string FormerIni = "\xEF\xBB\xBF[Window]\r\nTop=1\r\nLeft=2\r\nWidth=3\r\n\r\n"
                                  "[Option]\r\nCheck=1\r\n\r\n";

    static String DataFolder() { return UserDataPath.SubString(0, UserDataPath.Length() - 1); }
    static String LogPath() { return UserDataPath + "Ralvesto.log"; }
    static String IniPath() { return UserDataPath + "Ralvesto.ini"; }

    // Checks a file that the operation may replace: its former or its new bytes.
    // Gives which, or empty with a problem.
    static std::string Whole(const String &path, const std::string &former, const std::string &now,
                             TVerdict &verdict)
    {
        if (!EntryExists(path)) {
            verdict.Problems.push_back(Text(path) + " is gone");
            return std::string();
        }
        const TBytes bytes = ReadBytes(path);
        if (bytes == former)
            return "former";
        if (bytes == now)
            return "new";
        verdict.Problems.push_back(Text(path) + " holds neither its former nor its new bytes (" +
                                   std::to_string(bytes.size()) + " bytes)");
        return std::string();
    }

    static void Unchanged(const String &path, const std::string &former, TVerdict &verdict)
    {
        if (!EntryExists(path) || ReadBytes(path) != former)
            verdict.Problems.push_back(Text(path) +
                                       " changed, though the operation does not write it");
    }

    // A fault of the save's probe: the save then declines as if another
    // process held the file, and the entry is lost without an error.
    static bool ProbeFailed(const TFault *fault, const String &path)
    {
        return fault && fault->Function == "CreateFileW" &&
               fault->Call.find(' ' + Text(path)) != std::string::npos;
    }

private:
    static bool IsFileError(const std::string &message)
    {
        if (message == WriteError)
            return true;
        for (const String &path : {LogPath(), IniPath()}) {
            const std::string name = Text(path);
            const std::string open = "ファイル " + name + " は開けません。 ";
            const std::string create = "ファイル \"" + name + "\" を作成できません。";
            if (message.size() > open.size() + 1 && message.starts_with(open) &&
                message.ends_with(" "))
                return true;
            if (message.size() > create.size() && message.starts_with(create))
                return true;
        }
        return false;
    }
};

// A swap of a.txt in one folder and b.doc in another, with the log on.
class TLoggedSwap : public TScene {
public:
    explicit TLoggedSwap(const TTempFolder &work)
        : FOld0(work.Path("one\\a.txt")), FOld1(work.Path("two\\b.doc")),
          FNew0(work.Path("one\\b.txt")), FNew1(work.Path("two\\a.doc")), FTemp(FOld1 + ".temp"),
          FOne(work.MakeFolder("one")), FTwo(work.MakeFolder("two"))
    {
        NewLog = FormerLog + Stamp + "\r\n" + Text(FOld0) + " -> " + Text(FNew0) + "\r\n" +
                 Text(FOld1) + " -> " + Text(FNew1) + "\r\n\r\n";
    }
    const char *Name() const override { return "logged swap"; }
    std::vector<String> Arguments() const override { return {"swap", FOld0, FOld1, "--log"}; }
    void SetFiles() override
    {
        EmptyFolder(FOne);
        EmptyFolder(FTwo);
        WriteBytes(FOld0, Content0);
        WriteBytes(FOld1, Content1);
    }

    void Check(const TRun &run, const TFault *fault, TVerdict &verdict) const override
    {
        Unchanged(IniPath(), FormerIni, verdict);
        const std::string log = Whole(LogPath(), FormerLog, NewLog, verdict);

        // Where each file is, by its content; a name holding neither is a stray.
        std::vector<String> at0, at1, strays;
        for (const String &folder : {FOne, FTwo}) {
            for (const String &name : FolderEntries(folder)) {
                const String path = folder + u'\\' + name;
                const TBytes bytes = ReadBytes(path);
                (bytes == Content0 ? at0 : bytes == Content1 ? at1 : strays).push_back(path);
            }
        }
        // Rename that failed -> where the two files are (the table of the swap).
        const struct {
            const char *Row;
            String File0, File1;
        } rows[] = {{"rename 1", FOld0, FOld1},
                    {"rename 2", FOld0, FTemp},
                    {"rename 3", FNew0, FTemp},
                    {"none", FNew0, FNew1}};
        const char *row = nullptr;
        for (const auto &candidate : rows) {
            if (at0 == std::vector<String>{candidate.File0} &&
                at1 == std::vector<String>{candidate.File1})
                row = candidate.Row;
        }
        for (const String &stray : strays)
            verdict.Problems.push_back("a file of neither content at " + Text(stray));
        if (!row) {
            verdict.Outcome = "files misplaced";
            verdict.Problems.push_back(
                "files not where a step of the swap leaves them: file 0 at " + Places(at0) +
                ", file 1 at " + Places(at1));
            return;
        }
        const bool swapped = std::string(row) == "none";
        if (log == "new" && !swapped)
            verdict.Problems.push_back(std::string("the log names a swap that stopped at ") + row);
        verdict.Outcome = swapped ? (log == "new" ? "swapped, logged" : "swapped, log former")
                                  : std::string("stopped at ") + row;
        if (run.Killed || log.empty())
            return;

        const std::string result = run.First("result");
        const bool lateFailure = swapped && result == Failure && fault && fault->Done;
        if (lateFailure)
            verdict.Outcome = "swapped, reported failed";
        else if (result != (swapped ? Success : Failure))
            verdict.Problems.push_back("result line \"" + result + "\", the files say " +
                                       (swapped ? Success : Failure));
        if (swapped && result == Success && log == "former" && !run.Has("error")) {
            if (ProbeFailed(fault, LogPath()))
                verdict.Outcome = "log declined: its probe failed";
            else
                verdict.Problems.push_back("the log entry is missing and nothing reported it");
        }
        if (run.Has("error") && log == "new")
            verdict.Outcome = "logged, failure reported";
    }

private:
    static std::string Places(const std::vector<String> &paths)
    {
        std::string text;
        for (const String &path : paths)
            text += (text.empty() ? "" : " and ") + Text(path);
        return text.empty() ? "nowhere" : text;
    }

    const std::string Content0 = "file 0\r\n";
    const std::string Content1 = "file 1\r\n";
    String FOld0, FOld1, FNew0, FNew1, FTemp, FOne, FTwo;
    std::string NewLog;
};

// The settings written at a close: new values into an existing file.
class TSettingsSave : public TScene {
public:
    const char *Name() const override { return "settings save"; }
    std::vector<String> Arguments() const override
    {
        return {"settings", "100", "200", "300", "0"};
    }

    void Check(const TRun &run, const TFault *, TVerdict &verdict) const override
    {
        Unchanged(LogPath(), FormerLog, verdict);
        const std::string ini = Whole(IniPath(), FormerIni, NewIni, verdict);
        verdict.Outcome = "settings " + (ini.empty() ? "torn or gone" : ini);
        if (run.Killed || ini.empty())
            return;
        const bool reported = run.Has("error");
        if (ini == "former" && !reported)
            verdict.Problems.push_back("the settings were not written and nothing reported it");
        if (ini == "new" && !reported && run.First("saved") != "true")
            verdict.Problems.push_back("the settings were written, but the save did not end");
        if (ini == "new" && reported)
            verdict.Outcome = "settings new, failure reported";
    }

private:
    const std::string NewIni = "\xEF\xBB\xBF[Window]\r\nTop=100\r\nLeft=200\r\nWidth=300\r\n\r\n"
                               "[Option]\r\nCheck=0\r\n\r\n";
};

// The same save while another program reads the settings file and shares it
// for reading, writing and deleting, as a viewer does: the save cannot rename
// over a file that is open, so it moves the former file aside first. The
// reader lets go after the run, and the former content is then no more.
class TSettingsSaveBesideAReader : public TSettingsSave {
public:
    ~TSettingsSaveBesideAReader() override { CloseFiles(); }
    const char *Name() const override { return "settings save beside a reader"; }
    void SetFiles() override
    {
        FReader = ::CreateFileW(PChar(IniPath()), GENERIC_READ,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(FReader, INVALID_HANDLE_VALUE) << "the reader could not open the settings";
    }
    void CloseFiles() const override
    {
        if (FReader != INVALID_HANDLE_VALUE)
            ::CloseHandle(std::exchange(FReader, INVALID_HANDLE_VALUE));
    }

private:
    mutable HANDLE FReader = INVALID_HANDLE_VALUE;
};

// A data folder of the test's own in %APPDATA% (the test's Wine prefix is its
// own), made afresh and removed again; a user's own is never touched.
class Durability : public testing::Test {
protected:
    void SetUp() override
    {
        if (!Driver.Exists())
            GTEST_SKIP() << "reliability_driver.exe is not beside this test";
        const String maker = GetSpecialFolder(sfAppData) + "\\Tolvik Project";
        if (EntryExists(maker))
            GTEST_SKIP() << "%APPDATA% holds a Tolvik Project of the user's";
        ASSERT_TRUE(PrepareDataFolder("Ralvesto", false));
        FMaker = maker;
        if (const char *seed = std::getenv("RALVESTO_SEED"))
            FSeed = std::strtoul(seed, nullptr, 10);
        Random.seed(FSeed);
        std::printf("seed %lu (RALVESTO_SEED replays it)\n", FSeed);
    }
    void TearDown() override
    {
        if (FMaker.IsEmpty())
            return;
        EmptyFolder(FMaker);
        ::RemoveDirectoryW(PChar(FMaker));
    }

    // Runs the scene once to its end and checks it all.
    TRun Complete(TScene &scene, const TFault *fault = nullptr)
    {
        scene.Set();
        TRun run = Driver.Run(scene.Arguments(), fault);
        int tempsLeft = 0;
        Record(scene.Judge(run, fault, tempsLeft), fault ? fault->Describe() : "uninterrupted");
        return run;
    }

    void Record(const TVerdict &verdict, const std::string &moment, const std::string &how = "")
    {
        if (std::getenv("RALVESTO_VERBOSE"))
            std::printf("%s: %s\n", moment.c_str(), verdict.Outcome.c_str());
        ++Outcomes[how + (verdict.Outcome.empty() ? "(unclassified)" : verdict.Outcome)];
        for (const std::string &problem : verdict.Problems)
            Violations.push_back(moment + ": " + problem);
    }

    void KillLoop(TScene &scene)
    {
        // The operation's time when nothing ends it (the middle of three runs:
        // one slow sync must not stretch it); kills fall in that time and a
        // quarter beyond it, so that some runs end by themselves.
        std::vector<long long> times;
        for (int i = 0; i < 3; ++i) {
            const TRun run = Complete(scene);
            ASSERT_FALSE(run.Killed);
            ASSERT_TRUE(run.Has("elapsed")) << "the driver reported no time";
            times.push_back(std::atoll(run.First("elapsed").c_str()));
        }
        ASSERT_TRUE(Violations.empty()) << Violations.front();
        Outcomes.clear();
        std::sort(times.begin(), times.end());
        const auto spanOf = [](long long elapsed) { return elapsed * 5 / 4 + 1; };
        long long window = spanOf(times[1]);

        int kills = 0, completed = 0, tempsLeft = 0;
        while (kills < KillsPerScene) {
            const long long delay = std::uniform_int_distribution<long long>(0, window)(Random);
            scene.Set();
            const TRun run = Driver.Run(scene.Arguments(), nullptr, delay);
            (run.Killed ? kills : completed) += 1;
            // A run that ended by itself tells the operation's time again.
            if (!run.Killed && run.Has("elapsed"))
                window = std::min(window, spanOf(std::atoll(run.First("elapsed").c_str())));
            Record(scene.Judge(run, nullptr, tempsLeft),
                   std::string(run.Killed ? "killed" : "not killed") + " at " +
                       std::to_string(delay) + " us of " + std::to_string(window),
                   run.Killed ? "killed: " : "ended by itself: ");
            ASSERT_LT(completed, 10 * KillsPerScene) << "the driver keeps ending before its kill";
        }
        std::printf("%s: %d kills, %d runs ended by themselves, window %lld us; "
                    "temporary files left by a kill and removed at the next start: %d\n",
                    scene.Name(), kills, completed, window, tempsLeft);
        PrintOutcomes();
        ExpectNoViolations();
    }

    void FaultSweep(TScene &scene)
    {
        // The calls that the operation makes, from a run that counts them.
        const TRun counted = Complete(scene);
        ASSERT_TRUE(Violations.empty()) << Violations.front();
        Outcomes.clear();
        ASSERT_TRUE(counted.Has("call")) << "the driver counted no calls";
        const std::vector<std::string> calls = counted.All("call");
        std::map<std::string, int> points;
        int runs = 0;
        for (const std::string &call : calls) {
            // NAME ORDINAL OUTCOME [WHAT]
            TFault fault;
            const std::size_t name = call.find(' ');
            const std::size_t ordinal = call.find(' ', name + 1);
            const std::size_t outcome = call.find(' ', ordinal + 1);
            fault.Function = call.substr(0, name);
            fault.Ordinal = std::atol(call.c_str() + name + 1);
            fault.Call = fault.Function + " #" + std::to_string(fault.Ordinal) +
                         (outcome == std::string::npos ? "" : call.substr(outcome));
            fault.Error = ErrorFor(fault.Function);
            ++points[fault.Function];
            for (const bool done : {false, true}) {
                // A handle that is not closed would stay with the process.
                if (!done && fault.Function == "CloseHandle")
                    continue;
                fault.Done = done;
                Complete(scene, &fault);
                ++runs;
            }
        }
        std::printf("%s: %zu calls (", scene.Name(), calls.size());
        for (const auto &[function, count] : points)
            std::printf(" %s %d", function.c_str(), count);
        std::printf(" ), %d runs with one of them failed\n", runs);
        PrintOutcomes();
        ExpectNoViolations();
    }

    static DWORD ErrorFor(const std::string &function)
    {
        if (function == "WriteFile")
            return ERROR_DISK_FULL;
        if (function == "ReadFile" || function == "FlushFileBuffers" || function == "CloseHandle")
            return ERROR_IO_DEVICE;
        return ERROR_ACCESS_DENIED;
    }

    void PrintOutcomes() const
    {
        for (const auto &[outcome, count] : Outcomes)
            std::printf("  %-40s %d\n", outcome.c_str(), count);
    }

    void ExpectNoViolations() const
    {
        std::string shown;
        for (std::size_t i = 0; i < Violations.size() && i < 20; ++i)
            shown += Violations[i] + '\n';
        EXPECT_TRUE(Violations.empty()) << Violations.size() << " violations:\n" << shown;
    }

    TDriver Driver;
    TTempFolder Work;
    std::mt19937_64 Random;
    std::map<std::string, int> Outcomes;
    std::vector<std::string> Violations;

private:
    String FMaker;
    unsigned long FSeed = std::random_device()();
};

TEST_F(Durability, LoggedSwapKilledAtRandomMoments)
{
    TLoggedSwap scene(Work);
    KillLoop(scene);
}

TEST_F(Durability, SettingsSaveKilledAtRandomMoments)
{
    TSettingsSave scene;
    KillLoop(scene);
}

TEST_F(Durability, SettingsSaveBesideAReaderKilledAtRandomMoments)
{
    TSettingsSaveBesideAReader scene;
    KillLoop(scene);
}

TEST_F(Durability, LoggedSwapWithEachFileCallFailed)
{
    TLoggedSwap scene(Work);
    FaultSweep(scene);
}

TEST_F(Durability, SettingsSaveWithEachFileCallFailed)
{
    TSettingsSave scene;
    FaultSweep(scene);
}

} // namespace

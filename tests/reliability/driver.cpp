// Test driver of the reliability checks: performs one operation of the program
// with the program's own code and reports what the program reported.
//
//   reliability_driver swap OLD0 OLD1 [--log] [--rename link] [--pause]
//   reliability_driver log OLD0 NEW0 OLD1 NEW1 [--pause]
//   reliability_driver settings TOP LEFT WIDTH CHECK [--pause]
//   reliability_driver save FILE [LINE...]
//   reliability_driver start
//
// The data folder is the program's own, under $XDG_DATA_HOME (on Windows
// %APPDATA%); it is prepared as at start-up before the operation. "start" is
// the program's next start as far as its files go: the data folder is
// prepared, then the log and the settings are read back. "--rename link"
// (Linux) renames by link and unlink, as where the file system refuses
// RENAME_NOREPLACE. With --pause the driver waits for a line on its input just
// before the operation (after the start-up, and for a swap after the preview):
// the time a person takes to click or to close the window, in which another
// process may change the files.
//
// The operation itself runs between two marks (driverhost.h), so that a tracer
// or an import hook can tell its system calls from those of start-up; the
// report goes out afterwards. Report lines: "result: <result line>", "saved:
// true|false", "error: <exception message>", "rows: <n>", "line: <text>",
// "ini: <values>", and those that the system's host adds. Exit status 0 when
// the operation ended normally, 1 when it raised, 2 for a usage error.
#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/core/datetime.h"
#include "platform/core/encoding.h"
#include "platform/core/exceptions.h"
#include "platform/core/files.h"
#include "platform/core/inifile.h"
#include "platform/core/strings.h"
#include "swap/nameswap.h"
#include "swap/swaplog.h"
#include "tests/reliability/driverhost.h"
#include "tolvik/tolvik.h"

namespace {

class TDriverView : public TNameSwapView {
public:
    explicit TDriverView(bool log) : FLog(log) {}
    void SetClearEnabled(bool) override {}
    bool ExecuteEnabled() const override { return FExecute; }
    void SetExecuteEnabled(bool value) override { FExecute = value; }
    void FitPairListExtent() override {}
    void FitPreviewListExtent() override {}
    bool LogChecked() const override { return FLog; }
    void AnnounceResult(const String &) override {}

private:
    bool FLog;
    bool FExecute = false;
};

std::string Report;

void Say(const char *key, const String &text)
{
    Report += key;
    Report += ": ";
    Report += Utf8(text);
    Report += '\n';
}

// Start-up work whose system calls must not count as the operation's: the
// lazy loads of the locale, the codecs and the error texts.
void WarmUp()
{
    TMemIniFile names{String()};
    names.WriteInteger("Warm", "Up", 1);
    (void)names.ReadInteger("warm", "up", 0);
    (void)TEncoding::ANSI().GetBytes(u"warm");
    (void)TEncoding::ANSI().GetString("warm");
    (void)SystemErrorText(ENOENT);
    (void)SwapStamp();
    (void)ExeFolder();
}

// Reports the result line of a swap when it leaves scope, also by an exception.
class TResultReport {
public:
    explicit TResultReport(const TStrings &previewList) : FPreviewList(previewList) {}
    ~TResultReport()
    {
        if (FPreviewList.Count() == 3)
            Say("result", FPreviewList[2]);
    }
    TResultReport(const TResultReport &) = delete;
    TResultReport &operator=(const TResultReport &) = delete;

private:
    const TStrings &FPreviewList;
};

int Usage()
{
    std::fputs("usage: reliability_driver swap|log|settings|save|start ...\n", stderr);
    return 2;
}

String Flag(bool value)
{
    return value ? "true" : "false";
}

// The program's next start: the data folder, then the log and the settings read back.
void Start()
{
    if (!PrepareDataFolder("Ralvesto", false)) {
        Say("start", "no data folder");
        return;
    }
    TStringList lines;
    const int rows = LoadStringsFromFile(lines, UserDataPath + "Ralvesto.log", TEncoding::ANSI());
    Say("rows", IntToStr(rows));
    for (int i = 0; i < lines.Count(); ++i)
        Say("line", lines[i]);
    const TMemIniFile ini(UserDataPath + "Ralvesto.ini");
    const String window = "Window";
    Say("ini", IntToStr(ini.ReadInteger(window, "Top", -1)) + " " +
                   IntToStr(ini.ReadInteger(window, "Left", -1)) + " " +
                   IntToStr(ini.ReadInteger(window, "Width", -1)) + " " +
                   Flag(ini.ReadBool("Option", "Check", true)));
}

} // namespace

int main(int argc, char **argv)
{
    std::vector<String> args = DriverArguments(argc, argv);
    if (args.empty())
        return Usage();
    const String op = args.front();
    args.erase(args.begin());
    bool log = false;
    bool pause = false;
    if (op == "swap") {
        if (args.size() < 2)
            return Usage();
        for (std::size_t i = 2; i < args.size(); ++i) {
            const String value = i + 1 < args.size() ? args[i + 1] : String();
            if (args[i] == "--log") {
                log = true;
            } else if (args[i] == "--pause") {
                pause = true;
            } else if (args[i] == "--rename" && UseRenameStrategy(value)) {
                ++i;
            } else {
                return Usage();
            }
        }
    } else {
        pause = (op == "log" || op == "settings") && !args.empty() && args.back() == "--pause";
        const std::size_t count = args.size() - (pause ? 1 : 0);
        if ((op == "log" && count != 4) || (op == "settings" && count != 4) ||
            (op == "save" && count == 0) || (op == "start" && count != 0))
            return Usage();
    }

    // A fixed clock and fixed formats: the same stamp in every run.
    SetClock([] { return TDateTime{2024, 1, 2, 3, 4, 5, 6}; });
    FormatSettings() = FixedFormats();
    WarmUp();
    if (op != "start" && op != "save" && !PrepareDataFolder("Ralvesto", false)) {
        std::fputs("no data folder\n", stderr);
        return 2;
    }

    TStringList pairList;
    TStringList previewList;
    TDriverView view(log);
    TNameSwap swap(pairList, previewList, view);
    if (op == "swap") {
        // The pair as two dropped files: row 0 is the one dropped second.
        TStringList dropped;
        dropped.Add(args[1]);
        dropped.Add(args[0]);
        swap.DropDstFileDrop(dropped);
        if (!view.ExecuteEnabled()) {
            std::fputs("the two files cannot be swapped\n", stderr);
            return 2;
        }
    }
    if (pause) {
        std::puts("ready");
        std::fflush(stdout);
        (void)std::getchar();
    }

    int status = 0;
    MarkOperation(true);
    try {
        if (op == "swap") {
            // The result line stands before the log is written, also when that fails.
            const TResultReport result(previewList);
            swap.BtnExecuteClick();
        } else if (op == "log") {
            Say("saved", Flag(WriteSwapLogEntry(args[0], args[1], args[2], args[3])));
        } else if (op == "settings") {
            TMemIniFile ini(UserDataPath + "Ralvesto.ini");
            ini.WriteInteger("Window", "Top", StrToIntDef(args[0], 0));
            ini.WriteInteger("Window", "Left", StrToIntDef(args[1], 0));
            ini.WriteInteger("Window", "Width", StrToIntDef(args[2], 0));
            ini.WriteBool("Option", "Check", args[3] == "1");
            ini.UpdateFile();
            Say("saved", Flag(true));
        } else if (op == "save") {
            TStringList lines;
            for (std::size_t i = 1; i < args.size(); ++i)
                lines.Add(args[i]);
            Say("saved", Flag(SaveStringsToFile(lines, args[0], TEncoding::ANSI())));
        } else if (op == "start") {
            Start();
        } else {
            return Usage();
        }
    } catch (const Exception &e) {
        Say("error", e.Message());
        status = 1;
    }
    MarkOperation(false);
    WriteReport(Report);
    return status;
}

/*
 * Swaps ten kernel32 file functions in the executable's import table for wrappers that count,
 * record and, for one chosen call, report failure. InstallImportFaults finds the real functions,
 * reads the plan from the environment and then patches the table; from then on a call goes through
 * its hook into Faulted, which decides whether the real function runs. The enum, the hook table
 * and the replacement table share one index, so their order must agree. Counters and recorded text
 * gather only while counting is switched on, and ImportCallReport hands the text out afterwards,
 * so a test can pick a call from one run and fail it in the next.
 */
#include "tests/reliability/win32/importfaults.h"

#include <cstdlib>
#include <cstring>
#include <iterator>

#include "platform/core/types.h"
#include "platform/core/winapi.h"

namespace {

// Each value is an index into Hooks and Replacements, so a new function needs an entry at the same
// position in all three.
enum TFunction {
    fnCreateFileW,
    fnReadFile,
    fnWriteFile,
    fnFlushFileBuffers,
    fnCloseHandle,
    fnMoveFileW,
    fnMoveFileExW,
    fnReplaceFileW,
    fnDeleteFileW,
    fnSetFileInformationByHandle,
};

// Name serves both to look up the real function and to match import entries, so it must be the
// exact exported spelling. Count is never reset, so ordinals run on if counting is switched on
// again.
struct THook {
    const char *Name;
    void *Real;
    long Count;
};

// The defaults choose nothing: no function has index -1, and ordinals start at 1.
struct TPlan {
    int Function = -1;
    long Ordinal = 0;
    DWORD Error = 0;
    bool Done = false;
};

bool Counting = false;
TPlan Plan;
std::string Calls;

THook Hooks[] = {
    {"CreateFileW", nullptr, 0}, {"ReadFile", nullptr, 0},
    {"WriteFile", nullptr, 0},   {"FlushFileBuffers", nullptr, 0},
    {"CloseHandle", nullptr, 0}, {"MoveFileW", nullptr, 0},
    {"MoveFileExW", nullptr, 0}, {"ReplaceFileW", nullptr, 0},
    {"DeleteFileW", nullptr, 0}, {"SetFileInformationByHandle", nullptr, 0},
};

// F must be the exact pointer type of the function at that index, since the stored pointer carries
// no type to check against.
template <class F> F Real(TFunction function)
{
    return reinterpret_cast<F>(Hooks[function].Real);
}

// Null names are skipped, as ReplaceFileW's backup name may be left out. The rest are joined by
// single spaces without quoting.
std::string Names(std::initializer_list<LPCWSTR> names)
{
    std::string text;
    for (const LPCWSTR name : names) {
        if (!name)
            continue;
        if (!text.empty())
            text += ' ';
        text += Utf8(String(name));
    }
    return text;
}

// Runs the real call, unless it is the one chosen to fail; records it. failure
// is the result that reports failure; release undoes a call that was carried
// out and is then made to fail, where it gave the caller something to let go.
template <class R, class Call, class Release>
R Faulted(TFunction function, R failure, const std::string &what, Call call, Release release)
{
    // Outside the operation the call goes straight through: no ordinal is used up and no line is
    // recorded.
    if (!Counting)
        return call();
    // Ordinals are 1-based: with a plan of DeleteFileW, 2, 5 and "fail", the first delete runs
    // normally and the second is skipped, returning FALSE with error 5.
    const long ordinal = ++Hooks[function].Count;
    const bool chosen = Plan.Function == function && Plan.Ordinal == ordinal;
    const char *outcome = "failed";
    R result = failure;
    DWORD error = Plan.Error;
    if (!chosen || Plan.Done) {
        result = call();
        if (!chosen || result == failure) {
            // Read at once, before the text building below can change the thread's last error. A
            // chosen call that fails by itself also comes here and keeps its own error, as
            // "refused".
            error = ::GetLastError();
            outcome = result == failure ? "refused" : "done";
        } else {
            release(result);
            result = failure;
            outcome = "donefail";
        }
    }
    // The line is built before the last error is set, because allocating memory may overwrite that
    // value. A successful call's last error is passed on too, since CreateFileW uses it to tell
    // that a file already existed.
    Calls += "call: " + std::string(Hooks[function].Name) + ' ' + std::to_string(ordinal) + ' ' +
             outcome + (what.empty() ? "" : " ") + what + '\n';
    ::SetLastError(error);
    return result;
}

// For functions whose success leaves the caller nothing to release.
template <class R, class Call>
R Faulted(TFunction function, R failure, const std::string &what, Call call)
{
    return Faulted(function, failure, what, call, [](R) {});
}

HANDLE WINAPI HookCreateFileW(LPCWSTR name, DWORD access, DWORD share,
                              LPSECURITY_ATTRIBUTES security, DWORD disposition, DWORD flags,
                              HANDLE templateFile)
{
    // CreateFileW reports failure by INVALID_HANDLE_VALUE, not null. A handle opened and then
    // reported failed is closed here, as the caller never sees it; the real CloseHandle is used so
    // that this close is not counted as the operation's.
    return Faulted(
        fnCreateFileW, INVALID_HANDLE_VALUE, Names({name}),
        [&] {
            return Real<decltype(&::CreateFileW)>(fnCreateFileW)(name, access, share, security,
                                                                 disposition, flags, templateFile);
        },
        [](HANDLE made) { Real<decltype(&::CloseHandle)>(fnCloseHandle)(made); });
}

BOOL WINAPI HookReadFile(HANDLE file, LPVOID buffer, DWORD size, LPDWORD read,
                         LPOVERLAPPED overlapped)
{
    return Faulted(fnReadFile, FALSE, std::string(), [&] {
        return Real<decltype(&::ReadFile)>(fnReadFile)(file, buffer, size, read, overlapped);
    });
}

BOOL WINAPI HookWriteFile(HANDLE file, LPCVOID buffer, DWORD size, LPDWORD written,
                          LPOVERLAPPED overlapped)
{
    return Faulted(fnWriteFile, FALSE, std::string(), [&] {
        return Real<decltype(&::WriteFile)>(fnWriteFile)(file, buffer, size, written, overlapped);
    });
}

BOOL WINAPI HookFlushFileBuffers(HANDLE file)
{
    return Faulted(fnFlushFileBuffers, FALSE, std::string(),
                   [&] { return Real<decltype(&::FlushFileBuffers)>(fnFlushFileBuffers)(file); });
}

BOOL WINAPI HookCloseHandle(HANDLE handle)
{
    // When this call is made to fail without being carried out, the handle stays open.
    return Faulted(fnCloseHandle, FALSE, std::string(),
                   [&] { return Real<decltype(&::CloseHandle)>(fnCloseHandle)(handle); });
}

BOOL WINAPI HookMoveFileW(LPCWSTR from, LPCWSTR to)
{
    return Faulted(fnMoveFileW, FALSE, Names({from, to}),
                   [&] { return Real<decltype(&::MoveFileW)>(fnMoveFileW)(from, to); });
}

BOOL WINAPI HookMoveFileExW(LPCWSTR from, LPCWSTR to, DWORD flags)
{
    return Faulted(fnMoveFileExW, FALSE, Names({from, to}),
                   [&] { return Real<decltype(&::MoveFileExW)>(fnMoveFileExW)(from, to, flags); });
}

BOOL WINAPI HookReplaceFileW(LPCWSTR replaced, LPCWSTR replacement, LPCWSTR backup, DWORD flags,
                             LPVOID exclude, LPVOID reserved)
{
    return Faulted(fnReplaceFileW, FALSE, Names({replaced, replacement, backup}), [&] {
        return Real<decltype(&::ReplaceFileW)>(fnReplaceFileW)(replaced, replacement, backup, flags,
                                                               exclude, reserved);
    });
}

BOOL WINAPI HookDeleteFileW(LPCWSTR name)
{
    return Faulted(fnDeleteFileW, FALSE, Names({name}),
                   [&] { return Real<decltype(&::DeleteFileW)>(fnDeleteFileW)(name); });
}

BOOL WINAPI HookSetFileInformationByHandle(HANDLE file, FILE_INFO_BY_HANDLE_CLASS kind,
                                           LPVOID information, DWORD size)
{
    return Faulted(fnSetFileInformationByHandle, FALSE, std::string(), [&] {
        return Real<decltype(&::SetFileInformationByHandle)>(fnSetFileInformationByHandle)(
            file, kind, information, size);
    });
}

void *const Replacements[] = {
    reinterpret_cast<void *>(&HookCreateFileW),
    reinterpret_cast<void *>(&HookReadFile),
    reinterpret_cast<void *>(&HookWriteFile),
    reinterpret_cast<void *>(&HookFlushFileBuffers),
    reinterpret_cast<void *>(&HookCloseHandle),
    reinterpret_cast<void *>(&HookMoveFileW),
    reinterpret_cast<void *>(&HookMoveFileExW),
    reinterpret_cast<void *>(&HookReplaceFileW),
    reinterpret_cast<void *>(&HookDeleteFileW),
    reinterpret_cast<void *>(&HookSetFileInformationByHandle),
};
// Checks only that the lengths agree; a wrong order would still compile.
static_assert(std::size(Replacements) == std::size(Hooks));

// NAME:N:ERROR:MODE, or nothing chosen.
TPlan ReadPlan()
{
    TPlan plan;
    const char *text = std::getenv("RALVESTO_FAULT");
    if (!text)
        return plan;
    const std::string value = text;
    const std::size_t first = value.find(':');
    const std::size_t second = value.find(':', first + 1);
    const std::size_t third = value.find(':', second + 1);
    if (third == std::string::npos)
        return plan;
    const std::string name = value.substr(0, first);
    // A name that matches no hook leaves Function at -1, so nothing is made to fail.
    for (std::size_t i = 0; i < std::size(Hooks); ++i) {
        if (name == Hooks[i].Name)
            plan.Function = int(i);
    }
    // For "WriteFile:2:112:done" the colons are at 9, 11 and 15; atol reads 2 from position 10 and
    // strtoul 112 from position 12, each stopping at the next colon. A mode other than "done"
    // counts as "fail".
    plan.Ordinal = std::atol(value.c_str() + first + 1);
    plan.Error = DWORD(std::strtoul(value.c_str() + second + 1, nullptr, 10));
    plan.Done = value.substr(third + 1) == "done";
    return plan;
}

// Points each of the module's imports of a hooked function at its hook.
void PatchImports(HMODULE module)
{
    // A module handle is the address the module is loaded at, and the offsets in its headers count
    // from there.
    auto *const base = reinterpret_cast<BYTE *>(module);
    const auto *const dos = reinterpret_cast<const IMAGE_DOS_HEADER *>(base);
    const auto *const headers = reinterpret_cast<const IMAGE_NT_HEADERS *>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY &imports =
        headers->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    if (imports.VirtualAddress == 0)
        return;
    for (auto *library =
             reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR *>(base + imports.VirtualAddress);
         library->Name != 0; ++library) {
        // The loader overwrites the FirstThunk table with function addresses, so the names are
        // read from the separate lookup table where there is one.
        const DWORD lookup =
            library->OriginalFirstThunk ? library->OriginalFirstThunk : library->FirstThunk;
        auto *name = reinterpret_cast<const IMAGE_THUNK_DATA *>(base + lookup);
        auto *slot = reinterpret_cast<IMAGE_THUNK_DATA *>(base + library->FirstThunk);
        // Both tables run in step: entry n of one names the function whose address is in slot n of
        // the other.
        for (; name->u1.AddressOfData != 0; ++name, ++slot) {
            // An import by ordinal has no name to compare.
            if (IMAGE_SNAP_BY_ORDINAL(name->u1.Ordinal))
                continue;
            const auto *byName =
                reinterpret_cast<const IMAGE_IMPORT_BY_NAME *>(base + name->u1.AddressOfData);
            for (std::size_t i = 0; i < std::size(Hooks); ++i) {
                if (std::strcmp(reinterpret_cast<const char *>(byName->Name), Hooks[i].Name) != 0)
                    continue;
                // The table may lie in read-only memory, so the slot is made writable for the
                // change and then given its former protection back.
                DWORD protection = 0;
                ::VirtualProtect(&slot->u1.Function, sizeof slot->u1.Function, PAGE_READWRITE,
                                 &protection);
                slot->u1.Function = reinterpret_cast<ULONG_PTR>(Replacements[i]);
                ::VirtualProtect(&slot->u1.Function, sizeof slot->u1.Function, protection,
                                 &protection);
            }
        }
    }
}

} // namespace

void InstallImportFaults()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    // The real functions come from the system, not from the table that the
    // hooks take over.
    const HMODULE kernel = ::GetModuleHandleW(L"kernel32.dll");
    // This must come before the patching: a hook calls through Real even while counting is off,
    // and would jump to null.
    for (THook &hook : Hooks)
        hook.Real = reinterpret_cast<void *>(::GetProcAddress(kernel, hook.Name));
    Plan = ReadPlan();
    // Only the executable's own table is changed; calls that other modules make through theirs are
    // not seen.
    PatchImports(::GetModuleHandleW(nullptr));
}

// MarkOperation switches this on after signalling the begin event and off before the report is
// written, which keeps the driver's own CloseHandle and WriteFile calls out of the record.
void CountImportCalls(bool on)
{
    Counting = on;
}

std::string ImportCallReport()
{
    return Calls;
}

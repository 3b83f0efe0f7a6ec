// What Windows knows of an installed Ralvesto, for the installer's test:
//   installed product <product code>   the product as Windows Installer lists
//       it to the list of installed programs: name, version, publisher and
//       icon, one "key=value" a line; "absent" when it is not installed.
//   installed start <shortcut.lnk>     starts what the shortcut points to, as
//       the Start menu does, waits up to 30 s for that process's first visible
//       window and prints "target=..." and "window=<title>", then ends it.
// Exits 1 when the product is unknown to it, or no window showed.
#include <windows.h>

#include <msi.h>
#include <objbase.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <cstdio>
#include <string>

namespace {

std::string Utf8(const std::wstring &Text)
{
    const int size = WideCharToMultiByte(CP_UTF8, 0, Text.c_str(), int(Text.size()), nullptr, 0,
                                         nullptr, nullptr);
    std::string result(size, '\0');
    WideCharToMultiByte(CP_UTF8, 0, Text.c_str(), int(Text.size()), result.data(), size, nullptr,
                        nullptr);
    return result;
}

int Product(const wchar_t *Code)
{
    const struct {
        const char *Key;
        const wchar_t *Property;
    } properties[] = {
        {"name", INSTALLPROPERTY_INSTALLEDPRODUCTNAME},
        {"version", INSTALLPROPERTY_VERSIONSTRING},
        {"publisher", INSTALLPROPERTY_PUBLISHER},
        {"icon", INSTALLPROPERTY_PRODUCTICON},
    };
    for (const auto &property : properties) {
        wchar_t value[1024];
        DWORD length = 1024;
        const UINT status = MsiGetProductInfoW(Code, property.Property, value, &length);
        if (status == ERROR_UNKNOWN_PRODUCT) {
            std::printf("absent\n");
            return 0;
        }
        if (status != ERROR_SUCCESS && status != ERROR_UNKNOWN_PROPERTY)
            return std::printf("MsiGetProductInfoW failed: %u\n", status), 1;
        std::printf("%s=%s\n", property.Key,
                    status == ERROR_SUCCESS ? Utf8(std::wstring(value, length)).c_str() : "");
    }
    return 0;
}

struct TSearch {
    DWORD Process;
    HWND Found;
};

BOOL CALLBACK FindShown(HWND Wnd, LPARAM Param)
{
    auto *search = reinterpret_cast<TSearch *>(Param);
    DWORD process = 0;
    GetWindowThreadProcessId(Wnd, &process);
    if (process == search->Process && IsWindowVisible(Wnd)) {
        search->Found = Wnd;
        return FALSE;
    }
    return TRUE;
}

int Start(const wchar_t *Shortcut)
{
    if (FAILED(CoInitialize(nullptr)))
        return std::printf("CoInitialize failed\n"), 1;
    IShellLinkW *link = nullptr;
    IPersistFile *file = nullptr;
    wchar_t target[MAX_PATH] = L"";
    wchar_t folder[MAX_PATH] = L"";
    const bool resolved =
        SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                   reinterpret_cast<void **>(&link))) &&
        SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void **>(&file))) &&
        SUCCEEDED(file->Load(Shortcut, STGM_READ)) &&
        SUCCEEDED(link->GetPath(target, MAX_PATH, nullptr, 0)) &&
        SUCCEEDED(link->GetWorkingDirectory(folder, MAX_PATH));
    if (file)
        file->Release();
    if (link)
        link->Release();
    if (!resolved || !*target)
        return std::printf("the shortcut could not be read\n"), 1;
    std::printf("target=%s\n", Utf8(target).c_str());

    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    std::wstring commandLine = L"\"" + std::wstring(target) + L"\"";
    if (!CreateProcessW(target, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        *folder ? folder : nullptr, &startup, &process))
        return std::printf("CreateProcessW failed: %lu\n", GetLastError()), 1;
    TSearch search = {process.dwProcessId, nullptr};
    for (int i = 0; i < 300 && !search.Found; ++i) {
        if (WaitForSingleObject(process.hProcess, 100) == WAIT_OBJECT_0)
            break;
        EnumWindows(FindShown, LPARAM(&search));
    }
    int result = 1;
    if (search.Found) {
        wchar_t title[256] = L"";
        GetWindowTextW(search.Found, title, 256);
        std::printf("window=%s\n", Utf8(title).c_str());
        result = 0;
    } else {
        std::printf("no window showed\n");
    }
    TerminateProcess(process.hProcess, 0);
    WaitForSingleObject(process.hProcess, 5000);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return result;
}

} // namespace

int wmain(int argc, wchar_t **argv)
{
    if (argc == 3 && std::wstring(argv[1]) == L"product")
        return Product(argv[2]);
    if (argc == 3 && std::wstring(argv[1]) == L"start")
        return Start(argv[2]);
    std::fprintf(stderr, "usage: installed product <product code> | start <shortcut.lnk>\n");
    return 2;
}

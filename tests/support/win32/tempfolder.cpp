// The temporary folders and raw file access of the tests on Windows, with the
// plain Win32 calls, so that no code under test decides what the tests see.
#include "tests/support/tempfolder.h"

#include <algorithm>
#include <random>
#include <stdexcept>

#include "platform/core/winapi.h"

namespace {

std::runtime_error Failure(const char *what, const String &path)
{
    return std::runtime_error(std::string(what) + " " + Utf8(path) + ": error " +
                              std::to_string(::GetLastError()));
}

// Removes everything inside the folder, read-only files and folders included.
void RemoveContents(const String &folder)
{
    WIN32_FIND_DATAW found{};
    const HANDLE search = ::FindFirstFileW(PChar(folder + u"\\*"), &found);
    if (search == INVALID_HANDLE_VALUE)
        return;
    do {
        const String name = found.cFileName;
        if (name == "." || name == "..")
            continue;
        const String path = folder + u'\\' + name;
        ::SetFileAttributesW(PChar(path), FILE_ATTRIBUTE_NORMAL);
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            RemoveContents(path);
            ::RemoveDirectoryW(PChar(path));
        } else {
            ::DeleteFileW(PChar(path));
        }
    } while (::FindNextFileW(search, &found));
    ::FindClose(search);
}

} // namespace

TTempFolder::TTempFolder()
{
    wchar_t base[MAX_PATH + 1];
    const DWORD length = ::GetTempPathW(MAX_PATH + 1, base);
    if (length == 0 || length > MAX_PATH)
        throw std::runtime_error("no temporary folder");
    std::random_device device;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const String path = String(base, int(length)) + "ralvesto-test-" + IntToStr(device());
        if (::CreateDirectoryW(PChar(path), nullptr)) {
            FPath = path;
            return;
        }
        if (::GetLastError() != ERROR_ALREADY_EXISTS)
            throw Failure("cannot create", path);
    }
    throw std::runtime_error("cannot find a free temporary folder name");
}

TTempFolder::~TTempFolder()
{
    ::SetFileAttributesW(PChar(FPath), FILE_ATTRIBUTE_NORMAL);
    RemoveContents(FPath);
    ::RemoveDirectoryW(PChar(FPath));
}

String TTempFolder::Path(const String &name) const
{
    return name.IsEmpty() ? FPath : FPath + u'\\' + name;
}

TBytes ReadBytes(const String &path)
{
    const HANDLE file = ::CreateFileW(PChar(path), GENERIC_READ,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        throw Failure("cannot read", path);
    TBytes content;
    char buffer[65536];
    DWORD count = 0;
    BOOL read;
    while ((read = ::ReadFile(file, buffer, sizeof buffer, &count, nullptr)) && count > 0)
        content.append(buffer, count);
    ::CloseHandle(file);
    if (!read)
        throw Failure("cannot read", path);
    return content;
}

void WriteBytes(const String &path, TByteView bytes)
{
    const HANDLE file = ::CreateFileW(PChar(path), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        throw Failure("cannot create", path);
    DWORD written = 0;
    const bool whole = ::WriteFile(file, bytes.data(), DWORD(bytes.size()), &written, nullptr) &&
                       written == bytes.size();
    ::CloseHandle(file);
    if (!whole)
        throw Failure("cannot write", path);
}

std::vector<String> FolderEntries(const String &folder)
{
    std::vector<String> entries;
    WIN32_FIND_DATAW found{};
    const HANDLE search = ::FindFirstFileW(PChar(folder + u"\\*"), &found);
    if (search == INVALID_HANDLE_VALUE)
        throw Failure("cannot list", folder);
    do {
        const String name = found.cFileName;
        if (name != "." && name != "..")
            entries.push_back(name);
    } while (::FindNextFileW(search, &found));
    ::FindClose(search);
    std::sort(entries.begin(), entries.end());
    return entries;
}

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
    // A folder that cannot be listed is left as it is: this also runs from the destructor, where
    // an exception would end the program.
    const HANDLE search = ::FindFirstFileW(PChar(folder + u"\\*"), &found);
    if (search == INVALID_HANDLE_VALUE)
        return;
    do {
        const String name = found.cFileName;
        // Following "." would recurse without end, and ".." would delete outside the folder.
        if (name == "." || name == "..")
            continue;
        // A read-only entry refuses deletion, so its attributes are reset first.
        const String path = folder + u'\\' + name;
        ::SetFileAttributesW(PChar(path), FILE_ATTRIBUTE_NORMAL);
        // These attributes were read before the reset, so the directory bit is still there. The
        // contents go first because RemoveDirectoryW takes only an empty folder.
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
    // Zero means failure. A length above MAX_PATH is the size that a larger buffer would need, and
    // base then holds no path.
    if (length == 0 || length > MAX_PATH)
        throw std::runtime_error("no temporary folder");
    std::random_device device;
    for (int attempt = 0; attempt < 100; ++attempt) {
        // The path from GetTempPathW ends with a backslash, so the name follows without another.
        const String path = String(base, int(length)) + "ralvesto-test-" + IntToStr(device());
        // Creating the folder also claims the name, so two test processes cannot end up with the
        // same one. Only a name already taken is worth another try; any other error would repeat
        // and throws at once.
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
    if (name.IsEmpty())
        return FPath;
    // Works on a copy: "one/a.txt" becomes "one\a.txt" below FPath.
    std::u16string levels(name);
    std::replace(levels.begin(), levels.end(), u'/', u'\\');
    return FPath + u'\\' + String(std::move(levels));
}

TBytes ReadBytes(const String &path)
{
    // Sharing everything lets the read succeed beside a handle that writes or deletes, as long as
    // that handle shares reading itself.
    const HANDLE file = ::CreateFileW(PChar(path), GENERIC_READ,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        throw Failure("cannot read", path);
    TBytes content;
    char buffer[65536];
    DWORD count = 0;
    BOOL read;
    // Success with a count of 0 is the end of the file, while a false result is a failure, which
    // read keeps for the check below. A file of 70000 bytes arrives as 65536, then 4464, then 0.
    while ((read = ::ReadFile(file, buffer, sizeof buffer, &count, nullptr)) && count > 0)
        content.append(buffer, count);
    ::CloseHandle(file);
    if (!read)
        throw Failure("cannot read", path);
    return content;
}

void WriteBytes(const String &path, TByteView bytes)
{
    // CREATE_ALWAYS empties an existing file, so no old bytes remain behind shorter content.
    const HANDLE file = ::CreateFileW(PChar(path), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        throw Failure("cannot create", path);
    DWORD written = 0;
    // The count is compared with the full size, so a size that the cast to DWORD cuts short is
    // reported as a failure too.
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
    // An empty folder still lists "." and "..", so an invalid handle means a failure, not an
    // absence of entries.
    if (search == INVALID_HANDLE_VALUE)
        throw Failure("cannot list", folder);
    do {
        const String name = found.cFileName;
        if (name != "." && name != "..")
            entries.push_back(name);
    } while (::FindNextFileW(search, &found));
    ::FindClose(search);
    // The order of the search depends on the file system; sorting lets tests compare whole lists.
    std::sort(entries.begin(), entries.end());
    return entries;
}

bool EntryExists(const String &path)
{
    return ::GetFileAttributesW(PChar(path)) != INVALID_FILE_ATTRIBUTES;
}

bool RemoveFile(const String &path)
{
    return ::DeleteFileW(PChar(path));
}

void EmptyFolder(const String &folder)
{
    RemoveContents(folder);
}

namespace {

// FILETIME counts 100 ns steps from 1601; Unix time seconds from 1970.
constexpr std::int64_t TicksPerSecond = 10000000;
// The two starts lie 134774 days apart: 11644473600 seconds, times TicksPerSecond.
constexpr std::int64_t UnixEpochTicks = 116444736000000000;

} // namespace

std::int64_t ModifiedTime(const String &path)
{
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!::GetFileAttributesExW(PChar(path), GetFileExInfoStandard, &data))
        throw Failure("cannot look at", path);
    const std::int64_t ticks = std::int64_t(data.ftLastWriteTime.dwHighDateTime) << 32 |
                               data.ftLastWriteTime.dwLowDateTime;
    // The division drops fractions: 1.5 seconds after the start of 1970 gives 1.
    return (ticks - UnixEpochTicks) / TicksPerSecond;
}

void SetModifiedTime(const String &path, std::int64_t seconds)
{
    // The reverse of ModifiedTime: second 1 becomes 116444736010000000 ticks, which read back as
    // 1.
    const std::uint64_t ticks = std::uint64_t(seconds * TicksPerSecond + UnixEpochTicks);
    const FILETIME time{DWORD(ticks), DWORD(ticks >> 32)};
    // The right to write attributes is all that SetFileTime needs. Without backup semantics a
    // folder does not open here, so this works on files only.
    const HANDLE file = ::CreateFileW(PChar(path), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        throw Failure("cannot open", path);
    // The null leaves the creation time alone; the last access and last write times are both set.
    const bool set = ::SetFileTime(file, nullptr, &time, &time);
    ::CloseHandle(file);
    if (!set)
        throw Failure("cannot set the time of", path);
}

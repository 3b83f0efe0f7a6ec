// Share modes are the system's own on Windows: a second handle that shares
// less holds the file against every other open, this process's included.
#include "tests/support/heldfile.h"

#include <stdexcept>

#include "platform/core/winapi.h"

THeldFile::THeldFile(const String &path, THold kind)
{
    constexpr DWORD All = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
    const DWORD share = kind == THold::Open ? All : kind == THold::Shared ? FILE_SHARE_READ : 0;
    // Backup semantics open folders too.
    const HANDLE handle = ::CreateFileW(PChar(path), GENERIC_READ, share, nullptr, OPEN_EXISTING,
                                        FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        throw std::runtime_error("cannot hold " + Utf8(path) + ": error " +
                                 std::to_string(::GetLastError()));
    FHandle = handle;
}

THeldFile::~THeldFile()
{
    ::CloseHandle(FHandle);
}

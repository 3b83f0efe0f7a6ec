// Linux's side of winapi.h for what Linux has no counterpart of: drives and
// the dialog that asks for a disk.
#include "platform/core/winapi.h"

#include <cerrno>

// No dialog ever asks for a disk here: there is no mode to keep.
UINT SetErrorMode(UINT)
{
    return 0;
}

// Linux has no drives: the one caller asks about a drive's root ("C:\"),
// which names nothing here.
BOOL GetDiskFreeSpaceExW(LPCWSTR, PULARGE_INTEGER, PULARGE_INTEGER, PULARGE_INTEGER)
{
    errno = ENOENT;
    return false;
}

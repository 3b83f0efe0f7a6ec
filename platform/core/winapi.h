// The Win32 calls and types that the program's code names. On Windows they are
// the system's own; on Linux the platform declares stand-ins with the same
// signatures, and its backends implement them.
#pragma once

#include "platform/core/types.h"

#ifdef _WIN32

#include <windows.h>

#include <shellapi.h>

#else

#include <climits>
#include <cstdint>

using BOOL = int;
using UINT = unsigned int;
using LONG = std::int32_t;
using WCHAR = char16_t;
using LPWSTR = WCHAR *;
using LPCWSTR = const WCHAR *;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;

// A window: a process-unique non-zero value that is never reused.
struct HWND__;
using HWND = HWND__ *;
// A drop object, from the drop until DragFinish.
struct HDROP__;
using HDROP = HDROP__ *;

struct POINT {
    LONG x;
    LONG y;
};
using LPPOINT = POINT *;

// The code page of UTF-8.
constexpr UINT CP_UTF8 = 65001;

// The system's limit on a path's length (PATH_MAX).
constexpr UINT MAX_PATH = PATH_MAX;

// The window was created; the first message of every window.
constexpr UINT WM_CREATE = 0x0001;
// The window is being destroyed; its handle is still valid during the message.
constexpr UINT WM_DESTROY = 0x0002;
// Files were dropped on a registered window; WParam is the HDROP.
constexpr UINT WM_DROPFILES = 0x0233;
// The user pressed one of the desktop's paste keys (Ctrl+V, Shift+Insert, the
// Paste key) in a form; sent to the form.
constexpr UINT WM_PASTE = 0x0302;
// The first message number that a program may give a meaning of its own.
constexpr UINT WM_USER = 0x0400;
// List box: the width in pixels over which the list scrolls horizontally
// (WParam); a width no wider than the list gives no horizontal scrolling.
constexpr UINT LB_SETHORIZONTALEXTENT = 0x0194;

// Whether the handle names an existing window.
BOOL IsWindow(HWND hWnd);
// Queues a message for the window; it arrives through the window's procedure
// from the message loop. False when the handle names no window.
BOOL PostMessage(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam);

// Makes the window take drops of local files (fAccept) or stop taking them.
// The registration goes with the window handle. No window: nothing happens.
void DragAcceptFiles(HWND hWnd, BOOL fAccept);
// With iFile = 0xFFFFFFFF: the number of names. With a valid index and no
// buffer: the length of that name in UTF-16 units. Otherwise copies the name
// into the buffer, cut to cch - 1 units, ends it with a zero unit and gives
// the number of units copied. 0 for an unknown drop or index, or cch 0.
UINT DragQueryFileW(HDROP hDrop, UINT iFile, LPWSTR lpszFile, UINT cch);
// The drop point in client coordinates of the window, and true: a drop here
// always lands in a client area. (0, 0) and false for an unknown drop.
BOOL DragQueryPoint(HDROP hDrop, LPPOINT ppt);
// Releases the drop object.
void DragFinish(HDROP hDrop);

// With SEM_FAILCRITICALERRORS a drive that cannot answer makes a call fail
// rather than ask the user for a disk. Linux asks nobody: 0 for no former mode.
constexpr UINT SEM_FAILCRITICALERRORS = 0x0001;
UINT SetErrorMode(UINT uMode);

struct ULARGE_INTEGER {
    std::uint64_t QuadPart;
};
using PULARGE_INTEGER = ULARGE_INTEGER *;
// The sizes of the drive that holds the folder. Linux has no drives: always
// false.
BOOL GetDiskFreeSpaceExW(LPCWSTR lpDirectoryName, PULARGE_INTEGER lpFreeBytesAvailableToCaller,
                         PULARGE_INTEGER lpTotalNumberOfBytes,
                         PULARGE_INTEGER lpTotalNumberOfFreeBytes);

// Renames a file or folder without ever replacing an existing target. False on
// failure, with errno kept (EEXIST when the target exists). A step that the
// file system carried out but reported as failed counts by what it did: the
// file keeps at least one of its names.
BOOL MoveFileW(LPCWSTR lpExistingFileName, LPCWSTR lpNewFileName);

#endif

// The text as the zero-ended UTF-16 units that the calls take.
inline LPCWSTR PChar(const String &text)
{
    return reinterpret_cast<LPCWSTR>(text.Data());
}

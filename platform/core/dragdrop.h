// The shell's drop services beyond the Win32 calls of winapi.h: the drop
// object that a drop on a window registered with DragAcceptFiles builds, and
// the files that a file manager copied, dropped by the paste keys.
#pragma once

#include <vector>

#include "platform/core/types.h"
#include "platform/core/winapi.h"

// The file index that asks DragQueryFileW for the number of names.
constexpr UINT DRAG_QUERY_COUNT = 0xFFFFFFFF;

// Builds a drop object as the shell does: full paths in the drag source's
// order, the point in client coordinates of the receiving window.
HDROP CreateFileDrop(std::vector<String> Files, POINT Point);

// Drops the files that a file manager copied to the clipboard on a window that
// takes files, at the centre of its client area: posts WM_DROPFILES as a drop
// does. False, and nothing posted, when the clipboard holds no local files.
bool PasteFileDrop(HWND Wnd);

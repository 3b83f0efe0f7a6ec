// The shell's drop services. A window registered with DragAcceptFiles takes
// drags of local files; a drop on it builds a drop object, which WM_DROPFILES
// carries to the window in WParam, and which the receiver reads and releases.
#pragma once

#include <vector>

#include "platform/qt/handles.h"
#include "platform/core/types.h"

// A drop object; lives until DragFinish. Handles are never reused.
using HDROP = WPARAM;

struct TPoint {
    int X = 0;
    int Y = 0;
};

// The file index that asks DragQueryFileW for the number of names.
constexpr UINT DRAG_QUERY_COUNT = 0xFFFFFFFF;

// Makes the window take drops of local files (Accept) or stop taking them.
// The registration goes with the window handle. No window: nothing happens.
void DragAcceptFiles(HWND Wnd, bool Accept);

// Builds a drop object as the shell does: full paths in the drag source's
// order, the point in client coordinates of the receiving window.
HDROP CreateFileDrop(std::vector<String> Files, TPoint Point);

// Drops the files that a file manager copied to the clipboard on a window that
// takes files, at the centre of its client area: posts WM_DROPFILES as a drop
// does. False, and nothing posted, when the clipboard holds no local files.
bool PasteFileDrop(HWND Wnd);

// With File = DRAG_QUERY_COUNT: the number of names. With a valid index and no
// buffer: the length of that name in UTF-16 units. Otherwise copies the name
// into Buffer, cut to Count - 1 units, ends it with a zero unit and gives the
// number of units copied. 0 for an unknown drop or index, or Count 0.
UINT DragQueryFileW(HDROP Drop, UINT File, char16_t *Buffer, UINT Count);
// The drop point in client coordinates of the window; (0, 0) for an unknown drop.
TPoint DragQueryPoint(HDROP Drop);
// Releases the drop object.
void DragFinish(HDROP Drop);

// The shell's side of a drag over a window (a WM_QTEVENT message): takes the
// drag and drop events of a registered window and gives whether it took the
// event. Called at the end of the window's message chain.
bool ShellDragMessage(HWND Wnd, TMessage &Message);

// A Linux build without a GUI backend: no window system and no windows. The
// tests of the controls put a window system of their own in place; a window
// handle here is never a window, so nothing can be posted or dropped on it.
#include "platform/core/dragdrop.h"
#include "platform/core/exceptions.h"
#include "platform/core/windowpeer.h"

TWindowSystem &NativeWindowSystem()
{
    throw Exception("this build has no window system");
}

BOOL IsWindow(HWND)
{
    return false;
}

BOOL PostMessage(HWND, UINT, WPARAM, LPARAM)
{
    return false;
}

void DragAcceptFiles(HWND, BOOL) {}

UINT DragQueryFileW(HDROP, UINT, LPWSTR, UINT)
{
    return 0;
}

BOOL DragQueryPoint(HDROP, LPPOINT ppt)
{
    *ppt = POINT{0, 0};
    return false;
}

void DragFinish(HDROP) {}

HDROP CreateFileDrop(std::vector<String>, POINT)
{
    throw Exception("this build has no drops");
}

bool PasteFileDrop(HWND)
{
    return false;
}

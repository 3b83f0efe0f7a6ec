// The window system's side of the tests on the Win32 backend: the thread's
// message queue, the shell's registration and a real list box.
#include "tests/support/windowsystem.h"

#include "platform/core/exceptions.h"
#include "platform/win32/bridge.h"
#include "tests/support/testcontrol.h"

void ProcessMessages()
{
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

bool AcceptsFiles(HWND Wnd)
{
    return IsWindow(Wnd) && (GetWindowLongPtrW(Wnd, GWL_EXSTYLE) & WS_EX_ACCEPTFILES);
}

void TTestControl::CreateWnd()
{
    if (FailCreation)
        throw Exception("no window");
    TWindowBridge::CreateControlWindow(*this, L"LISTBOX", String(),
                                       WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | LBS_NOTIFY,
                                       WS_EX_CLIENTEDGE);
}

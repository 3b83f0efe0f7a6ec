// The window system's side of the tests on the Win32 backend: the thread's
// message queue and the shell's registration.
#include "tests/support/windowsystem.h"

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

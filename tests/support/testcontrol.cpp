#include "tests/support/testcontrol.h"

#include "platform/core/exceptions.h"

// WM_APP: the first number above the range of the messages that a program
// numbers itself (from WM_USER), where the tests number theirs.
constexpr UINT FirstAppMessage = 0x8000;

bool IsProgramMessage(UINT Msg)
{
    switch (Msg) {
    case WM_CREATE:
    case WM_DESTROY:
    case WM_DROPFILES:
    case WM_PASTE:
    case LB_SETHORIZONTALEXTENT:
        return true;
    default:
        return Msg >= WM_USER && Msg < FirstAppMessage;
    }
}

std::string MessageTag(UINT Msg)
{
    switch (Msg) {
    case WM_CREATE:
        return "create";
    case WM_DESTROY:
        return "destroy";
    case WM_DROPFILES:
        return "dropfiles";
    default:
        return std::to_string(Msg);
    }
}

void TTestControl::CreateWnd()
{
    if (FailCreation)
        throw Exception("no window");
    CreatePeer(pkListBox);
}

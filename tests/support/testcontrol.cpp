#include "tests/support/testcontrol.h"

#include <QListWidget>

#include "platform/core/exceptions.h"
#include "platform/qt/handles.h"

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
        // The window system numbers its own messages from WM_APP (0x8000) up.
        return Msg >= WM_USER && Msg < 0x8000;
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
    AttachWindow(this, new QListWidget(ParentWindowWidget(this)));
}

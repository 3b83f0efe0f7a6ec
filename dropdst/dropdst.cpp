#include "dropdst/dropdst.h"

#include <array>

#include "platform/core/application.h"

namespace {
// The system's path limit plus the terminating zero unit. A longer name
// arrives cut to the limit.
constexpr UINT NameBufferSize = MAX_PATH + 1;
} // namespace

TDropDst::TDropDst(TComponent *AOwner) : TControlHook(AOwner) {}

void TDropDst::AfterLoad()
{
    TControlHook::AfterLoad();
    UpdateDragAccept();
}

void TDropDst::TargetHandleChanged(THandleChange Kind)
{
    TControlHook::TargetHandleChanged(Kind);
    UpdateDragAccept();
}

void TDropDst::TargetWndProc(TMessage &Message)
{
    if (Message.Msg != WM_DROPFILES) {
        TControlHook::TargetWndProc(Message);
        return;
    }
    // The control's own window procedure never sees the drop.
    const auto drop = HDROP(Message.WParam);
    try {
        DoFileDrop(drop);
    } catch (...) {
        Application->HandleException(this);
    }
    DragFinish(drop);
}

void TDropDst::UpdateDragAccept()
{
    // The remembered handle only: asking the control could create a window.
    const HWND wnd = HWndHookTarget();
    if (wnd == nullptr || !IsWindow(wnd))
        return;
    DragAcceptFiles(wnd, FAcceptDrop);
}

void TDropDst::DoFileDrop(HDROP Drop)
{
    if (!FOnFileDrop)
        return;
    TStringList files;
    std::array<WCHAR, NameBufferSize> name;
    const UINT count = DragQueryFileW(Drop, DRAG_QUERY_COUNT, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
        DragQueryFileW(Drop, i, name.data(), NameBufferSize);
        files.Add(String(name.data()));
    }
    POINT point;
    DragQueryPoint(Drop, &point);
    FOnFileDrop(this, files, point.x, point.y);
}

void TDropDst::ChangeAcceptDrop(bool Value)
{
    if (Value == FAcceptDrop)
        return;
    FAcceptDrop = Value;
    UpdateDragAccept();
}

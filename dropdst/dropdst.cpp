#include "dropdst/dropdst.h"

#include <vector>

#include "platform/core/application.h"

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
    // Each name whole, whatever its length: a name cut short could be another
    // file's. The buffer grows to the longest name and serves them all.
    std::vector<WCHAR> name;
    const UINT count = DragQueryFileW(Drop, DRAG_QUERY_COUNT, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
        name.resize(DragQueryFileW(Drop, i, nullptr, 0) + std::size_t(1));
        const UINT length = DragQueryFileW(Drop, i, name.data(), UINT(name.size()));
        files.Add(String(name.data(), int(length)));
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

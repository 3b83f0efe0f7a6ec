// Module DROPDST: a control hook that lets the hooked window take files
// dragged from the shell and hands each drop to its owner as full paths and
// the drop point.
#pragma once

#include "dropdst/ctlhook.h"
#include "platform/core/dragdrop.h"
#include "platform/core/strings.h"

// Sender is the drop target; Files holds the full paths in the drag source's
// order and is valid only during the call; X and Y are client coordinates of
// the window that received the drop.
using TFileDropEvent = TMethod<void(TObject *Sender, TStrings &Files, int X, int Y)>;

class TDropDst : public TControlHook {
public:
    explicit TDropDst(TComponent *AOwner);

    TFileDropEvent OnFileDrop() const { return FOnFileDrop; }
    void SetOnFileDrop(TFileDropEvent Value) { FOnFileDrop = Value; }
    bool AcceptDrop() const { return FAcceptDrop; }
    void SetAcceptDrop(bool Value) { ChangeAcceptDrop(Value); }
    using TControlHook::SetTarget;
    using TControlHook::Target;

    // Attaches again and registers the hooked window with the shell.
    void AfterLoad() override;

protected:
    void TargetHandleChanged(THandleChange Kind) override;
    void TargetWndProc(TMessage &Message) override;

private:
    void UpdateDragAccept();
    void DoFileDrop(HDROP Drop);
    void ChangeAcceptDrop(bool Value);

    TFileDropEvent FOnFileDrop;
    bool FAcceptDrop = true;
};

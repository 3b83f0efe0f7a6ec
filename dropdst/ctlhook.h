// Module CTLHOOK: a component that puts itself in front of the window
// procedure of one windowed control, or of the form that contains it, and
// follows that control through the loss and re-creation of its window.
#pragma once

#include <cstdint>

#include "platform/core/component.h"
#include "platform/core/forms.h"
#include "platform/core/messages.h"

enum THookTarget : std::uint8_t { htControl, htForm };

enum THandleChange { hcDestroyed, hcCreated };

class TControlHook : public TComponent {
public:
    // The handle remembered from a new window's WM_CREATE until its next message.
    static inline const HWND PendingHandle = HWND(-1);

    explicit TControlHook(TComponent *AOwner);
    ~TControlHook() override;

    TWinControl *Control() const { return FControl; }
    void SetControl(TWinControl *Value) { ChangeControl(Value); }

    // Attaches again with the present Control and Target.
    void AfterLoad() override;

protected:
    THookTarget Target() const { return FTargetType; }
    void SetTarget(THookTarget Value) { ChangeTarget(Value); }

    void Notification(TComponent *AComponent, TOperation Operation) override;

    // The hooked control's window is gone or has been created anew.
    virtual void TargetHandleChanged(THandleChange Kind);
    // One message for the hooked control; the base passes it on.
    virtual void TargetWndProc(TMessage &Message);

    TWinControl *HookTarget() const { return FHookTarget; }
    HWND HWndHookTarget() const { return FHWndHookTarget; }
    TWndMethod OrgHookWndProc() const { return FOrgHookWndProc; }

private:
    TWinControl *GetHookTarget();
    void SetHooked(bool Value);
    void HookWndProc(TMessage &Message);
    void ChangeControl(TWinControl *Value);
    void ChangeTarget(THookTarget Value);

    THookTarget FTargetType = htControl;
    TWinControl *FControl = nullptr;
    TWinControl *FHookTarget = nullptr;
    HWND FHWndHookTarget = nullptr;
    TWndMethod FOrgHookWndProc;
};

// The form that a component belongs to: a form is its own answer, a control
// answers with the top-level form of its parent chain, anything else asks its
// owner. nullptr when there is none.
TCustomForm *FindParentForm(TComponent *AComponent);

/*
 * Hooks a control or its form by swapping its WindowProc for HookWndProc and keeping the old one
 * in FOrgHookWndProc. Messages pass through HookWndProc, which tracks the window handle, then
 * TargetWndProc, which hands them to the saved procedure. AfterLoad and changes of control or
 * target unhook first, then hook again through SetHooked.
 */
#include "dropdst/ctlhook.h"

#include "platform/core/exceptions.h"

TCustomForm *FindParentForm(TComponent *AComponent)
{
    // A control ends the walk even when its parent chain yields no form; its owner is not asked
    // then.
    for (TComponent *component = AComponent; component; component = component->Owner()) {
        if (auto *form = dynamic_cast<TCustomForm *>(component))
            return form;
        if (auto *control = dynamic_cast<TControl *>(component))
            return GetParentForm(control);
    }
    return nullptr;
}

TControlHook::TControlHook(TComponent *AOwner) : TComponent(AOwner) {}

TControlHook::~TControlHook()
{
    SetHooked(false);
}

void TControlHook::AfterLoad()
{
    TComponent::AfterLoad();
    ChangeControl(Control());
}

void TControlHook::Notification(TComponent *AComponent, TOperation Operation)
{
    TComponent::Notification(AComponent, Operation);
    if (Operation != opRemove)
        return;
    if (AComponent == FHookTarget) {
        // The control is going away: its WindowProc is not written back.
        TargetHandleChanged(hcDestroyed);
        // With this cleared, a later SetHooked(false) returns before touching the destroyed
        // control.
        FHookTarget = nullptr;
    }
    // No later attach may reach a destroyed control.
    if (AComponent == FControl)
        FControl = nullptr;
}

void TControlHook::TargetHandleChanged(THandleChange Kind)
{
    FHWndHookTarget = Kind == hcCreated ? FHookTarget->Handle() : nullptr;
}

void TControlHook::TargetWndProc(TMessage &Message)
{
    FOrgHookWndProc(Message);
}

TWinControl *TControlHook::GetHookTarget()
{
    if (FTargetType == htForm)
        return FControl ? FindParentForm(FControl) : FindParentForm(this);
    return FControl;
}

void TControlHook::SetHooked(bool Value)
{
    if (ComponentState() & csDesigning)
        return;
    if (Value) {
        TWinControl *target = GetHookTarget();
        // Asking for the handle creates the target's window when it has none.
        if (!target || target->Handle() == nullptr) {
            // A missing form is an error, while a missing control leaves the component unhooked
            // without a word.
            if (FTargetType == htForm)
                throw Exception("フック先を特定できません。");
            return;
        }
        FHWndHookTarget = target->Handle();
        FHookTarget = target;
        target->FreeNotification(this);
        FOrgHookWndProc = target->WindowProc();
        target->SetWindowProc(TWndMethod::Bind<&TControlHook::HookWndProc>(this));
    } else {
        if (!FHookTarget)
            return;
        // Whatever WindowProc holds now: hooks stacked on one control must come
        // off in the reverse order.
        FHookTarget->SetWindowProc(FOrgHookWndProc);
        FHWndHookTarget = nullptr;
        FHookTarget = nullptr;
    }
}

void TControlHook::HookWndProc(TMessage &Message)
{
    // The handle is not asked for yet: the first later message that finds it allocated reports
    // hcCreated, before that message is passed on.
    if (Message.Msg == WM_CREATE)
        FHWndHookTarget = PendingHandle;
    else if (Message.Msg == WM_DESTROY)
        TargetHandleChanged(hcDestroyed);
    else if (FHWndHookTarget == PendingHandle && FHookTarget && FHookTarget->HandleAllocated())
        TargetHandleChanged(hcCreated);
    TargetWndProc(Message);
}

void TControlHook::ChangeControl(TWinControl *Value)
{
    // Unhooking comes first, or SetHooked(true) could save HookWndProc itself as the original
    // procedure and messages would recurse without end.
    SetHooked(false);
    FControl = Value;
    if (FControl)
        FControl->FreeNotification(this);
    SetHooked(true);
}

void TControlHook::ChangeTarget(THookTarget Value)
{
    SetHooked(false);
    // Stored before hooking, so if no form is found the exception leaves htForm set and nothing
    // hooked.
    FTargetType = Value;
    SetHooked(true);
}

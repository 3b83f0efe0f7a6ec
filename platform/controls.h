// Controls on Qt widgets. Every message for a control passes through its
// WindowProc: those sent with Perform, those that the layer raises itself
// (WM_CREATE, WM_DESTROY, posted messages) and every Qt event of its widget.
#pragma once

#include <memory>
#include <vector>

#include "platform/component.h"
#include "platform/messages.h"

class QWidget;
class TWinControl;
class TWindowBridge;

class TControl : public TComponent {
public:
    explicit TControl(TComponent *AOwner);
    ~TControl() override;

    TWinControl *Parent() const { return FParent; }
    virtual void SetParent(TWinControl *AParent);

    // The head of the message chain. Reading gives the present method, writing
    // replaces it; the control's own WndProc is the end of the chain.
    TWndMethod WindowProc() const { return FWindowProc; }
    void SetWindowProc(TWndMethod Value) { FWindowProc = Value; }

    // Sends a message through WindowProc and gives its Result. Exceptions reach
    // the caller.
    LRESULT Perform(UINT Msg, WPARAM WParam = 0, LPARAM LParam = 0);

protected:
    // The control's own window procedure.
    virtual void WndProc(TMessage &Message);

private:
    TWinControl *FParent = nullptr;
    TWndMethod FWindowProc;
};

// A control with a window of its own. A parent frees its child controls. The
// window goes in ~TWinControl, where an override of WndProc is no longer
// called: a subclass that handles WM_DESTROY calls DestroyHandle in its own
// destructor.
class TWinControl : public TControl {
public:
    explicit TWinControl(TComponent *AOwner);
    ~TWinControl() override;

    // Moving a control to another parent destroys its window; it gets a new one
    // at once when the new parent has a window.
    void SetParent(TWinControl *AParent) override;

    // The window handle. Asking for it creates the window when there is none,
    // the parents' windows first, and sends WM_CREATE; a failure to create
    // propagates.
    HWND Handle();
    bool HandleAllocated() const { return FHandle != 0; }
    void HandleNeeded();
    // Sends WM_DESTROY (the children's windows go first), then the handle stops
    // naming a window. Does nothing without a window.
    void DestroyHandle();
    // Destroys the window and creates a new one, if there is a window.
    void RecreateWnd();

    int ControlCount() const { return int(FControls.size()); }
    TControl *Controls(int Index) const { return FControls.at(Index); }

protected:
    // Makes the widget of a new window; ParentWidget is the parent's widget or
    // nullptr for a top-level window. Subclasses provide list widgets, buttons...
    virtual QWidget *CreateWidget(QWidget *ParentWidget);
    // Hands Qt events back to Qt, apart from the drags that the shell takes for
    // a window registered with DragAcceptFiles.
    void WndProc(TMessage &Message) override;

private:
    friend class TControl;

    void CreateHandle();
    void InsertControl(TControl *AControl);
    void RemoveControl(TControl *AControl);

    HWND FHandle = 0;
    std::unique_ptr<TWindowBridge> FBridge;
    std::vector<TControl *> FControls;
};

class TCustomForm : public TWinControl {
public:
    using TWinControl::TWinControl;
};

class TForm : public TCustomForm {
public:
    using TCustomForm::TCustomForm;
};

// The top-level form among the control and its parents; nullptr when the top
// of the parent chain is not a form.
TCustomForm *GetParentForm(TControl *Control);

// Queues a message for the window; it arrives through the control's WindowProc
// from the event loop. False when the handle names no window.
bool PostMessage(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam);

// Controls. Every message for a control passes through its WindowProc: those
// sent with Perform, those that the layer raises itself (WM_CREATE,
// WM_DESTROY, posted messages) and the window system's own where its windows
// have messages. The events of a toolkit without messages stay with it.
#pragma once

#include <memory>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/graphics.h"
#include "platform/core/messages.h"
#include "platform/core/windowpeer.h"

class TWinControl;

// A length at one density given at another.
int ScaleBetween(int Value, int FromPPI, int ToPPI);

// The edge of the parent's client area that a control keeps to. The parent
// places its aligned children whenever its size changes: bottom first, then
// left, right, and last the one that fills what is left.
enum TAlign { alNone, alBottom, alLeft, alRight, alClient };

class TControl : public TComponent {
public:
    explicit TControl(TComponent *AOwner);
    ~TControl() override;

    TWinControl *Parent() const { return FParent; }
    virtual void SetParent(TWinControl *AParent);

    // Position and size in the parent's client area; a form's are on the
    // screen, frame included.
    int Left() const { return FLeft; }
    int Top() const { return FTop; }
    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    void SetLeft(int Value) { SetBounds(Value, FTop, FWidth, FHeight); }
    void SetTop(int Value) { SetBounds(FLeft, Value, FWidth, FHeight); }
    void SetWidth(int Value) { SetBounds(FLeft, FTop, Value, FHeight); }
    // Does nothing when nothing changes. A new size realigns the children and
    // raises the control's resize handling; any change realigns the parent.
    void SetBounds(int ALeft, int ATop, int AWidth, int AHeight);

    TAlign Align() const { return FAlign; }
    void SetAlign(TAlign Value);

    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool Value);

    // Changing the font stops the control following its parent's (ParentFont).
    TFont &Font() { return FFont; }
    const TFont &Font() const { return FFont; }
    bool ParentFont() const { return FParentFont; }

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

    // The window takes the stored bounds; it may store other ones (a form's
    // size limits) through StoreBounds.
    virtual void UpdateBounds() {}
    void StoreBounds(int ALeft, int ATop, int AWidth, int AHeight);
    // The size has changed.
    virtual void Resized() {}
    virtual void EnabledChanged() {}
    virtual void FontChanged() {}

private:
    friend class TWinControl;

    void FontChange(TObject *Sender);
    void ParentFontChanged();

    TWinControl *FParent = nullptr;
    TWndMethod FWindowProc;
    int FLeft = 0;
    int FTop = 0;
    int FWidth = 0;
    int FHeight = 0;
    TAlign FAlign = alNone;
    bool FEnabled = true;
    TFont FFont;
    bool FParentFont = true;
    bool FTakingParentFont = false;
};

// A control with a window of its own, which its peer makes in the window
// system. A parent frees its child controls. The window goes in ~TWinControl,
// where an override of WndProc is no longer called: a subclass that handles
// WM_DESTROY calls DestroyHandle in its own destructor.
class TWinControl : public TControl, protected TWindowEvents {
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
    bool HandleAllocated() const { return FPeer && FPeer->Handle(); }
    void HandleNeeded();
    // Sends WM_DESTROY (the children's windows go first), then the handle stops
    // naming a window. Does nothing without a window.
    void DestroyHandle();
    // Destroys the window and creates a new one, if there is a window.
    void RecreateWnd();

    // The size of the area inside the frame, where the children stand.
    virtual int ClientWidth() const { return Width(); }
    virtual int ClientHeight() const { return Height(); }
    // Places the aligned children in the client area; not while loading.
    void Realign();
    // Ends loading with a realignment.
    void AfterLoad() override;

    // The place among the parent's windowed children that the keyboard focus
    // visits: 0 first. Setting it moves the others up or down.
    void SetTabOrder(int Value);

protected:
    // Makes the window, of the control's own kind (a plain one here; list
    // boxes, buttons...), inside the parent's window or at the top.
    virtual void CreateWnd();
    // Makes the control's peer of the kind and its window, which starts from
    // the parameters and the control's bounds, state and font.
    void CreatePeer(TPeerKind Kind, TPeerParams Params = {});
    // The peer of the control's window, which is made first when there is none.
    TWindowPeer &Peer();
    // The window is about to be destroyed: a subclass keeps what it holds that
    // the next window must show again.
    virtual void SaveWindowState() {}
    // The end of the chain: hands the window system's messages back to it.
    void WndProc(TMessage &Message) override;

    void UpdateBounds() override;
    void Resized() override;
    void EnabledChanged() override;
    void FontChanged() override;

    // Scales the children's bounds from one density to another; their windows
    // take their fonts at the new one.
    void ScaleChildren(int FromPPI, int ToPPI);

    // What the window tells: its messages enter WindowProc.
    void Message(TMessage &Message) override;

private:
    friend class TControl;

    void CreateHandle();
    // The window goes, and its chain gets WM_DESTROY as the last message.
    void DestroyWnd();
    // The children's windows, made after this one's, or destroyed before it.
    void CreateChildHandles();
    void DestroyChildHandles();
    void InsertControl(TControl *AControl);
    void RemoveControl(TControl *AControl);
    // Lets keyboard focus visit the windows of this control and its children
    // in tab order.
    void UpdateTabChain();
    // Places the aligned children in the client area, also while loading.
    void AlignControls();
    // The controls with windows inside this one, in tab order.
    void CollectTabControls(std::vector<TWinControl *> &Chain) const;
    // Whether the control and its parents are enabled and its window takes
    // the focus.
    bool CanFocus() const;
    // Gives the focus to the next control in tab order that can take it, or
    // to the top window when none can.
    void PassFocus();

    std::unique_ptr<TWindowPeer> FPeer;
    std::vector<TControl *> FControls;
    std::vector<TWinControl *> FTabList;
    bool FAligning = false;
};

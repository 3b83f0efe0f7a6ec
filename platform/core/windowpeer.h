// The door between the controls and a GUI backend. A control owns the peer of
// its window and hears back from it as its TWindowEvents; the window system
// makes the peers and keeps the message loop. Nothing else of a backend is
// seen by the controls.
#pragma once

#include <memory>
#include <vector>

#include "platform/core/messages.h"
#include "platform/core/types.h"

class TFont;

// What a window is: a plain container, a form's window (at the top: a window
// with a frame and a caption), or one of the standard controls.
enum TPeerKind { pkPlain, pkForm, pkButton, pkCheckBox, pkListBox };

// bsSizeToolWin: a sizeable window with the small caption bar of a tool window,
// showing only the close button.
enum TFormBorderStyle { bsSizeable, bsSizeToolWin };
// fsStayOnTop: above the ordinary windows of the desktop.
enum TFormStyle { fsNormal, fsStayOnTop };

// The density, in dots per inch, that forms are designed at.
constexpr int DesignPPI = 96;

// A place and size in pixels.
struct TBounds {
    int Left = 0, Top = 0, Width = 0, Height = 0;
    bool operator==(const TBounds &) const = default;
};

// The widths of a window's frame around its client area.
struct TFrame {
    int Left = 0, Top = 0, Right = 0, Bottom = 0;
    bool operator==(const TFrame &) const = default;
};

// The limits of a top-level window's outer size in pixels, 0 for none.
struct TSizeLimits {
    int MinWidth = 0, MinHeight = 0, MaxWidth = 0, MaxHeight = 0;
};

// What a new window starts with. A form's bounds are those of the outer window
// on the screen; a child's are in its parent's client area.
struct TPeerParams {
    TBounds Bounds;
    bool Enabled = true;
    const TFont *Font = nullptr;
    // A caption, or a list's name for screen readers.
    String Text;
    bool Checked = false;
    TFormBorderStyle BorderStyle = bsSizeable;
    TFormStyle FormStyle = fsNormal;
};

// What a control hears back from its window. The backend calls these from the
// window system's events; each reports an exception through the application
// rather than letting it into the window system's dispatch.
class TWindowEvents {
public:
    // A message for the control's WindowProc: WM_CREATE and WM_DESTROY, posted
    // messages and, where the window system has messages, all of its own.
    virtual void Message(TMessage &Message) = 0;
    // The user clicked a button or a check box.
    virtual void Clicked() {}
    // A check box's state changed.
    virtual void Toggled(bool) {}
    // The user changed a list's selection.
    virtual void RowSelected() {}

    // A form's window, at the top. The bounds the form holds, outer window.
    virtual TBounds HeldBounds() const { return {}; }
    // The frame the form holds; the window system tells a new one with FrameChanged.
    virtual TFrame HeldFrame() const { return {}; }
    virtual void FrameChanged(const TFrame &) {}
    // The window's place and size as the window system holds them now;
    // Resized: the outer size or the client area changed.
    virtual void BoundsChanged(const TBounds &, bool) {}
    // The window moved to a monitor of another density, at the bounds that the
    // window system proposes.
    virtual void DensityChanged(int, const TBounds &) {}
    virtual TSizeLimits SizeLimits() { return {}; }
    // The window manager asks the window to close.
    virtual void CloseRequested() {}
    // The desktop session ends: whether the program lets it.
    virtual bool EndSessionQueried() { return true; }

protected:
    ~TWindowEvents() = default;
};

// The window system's side of one control's window. Destroying the peer
// destroys the window, after WM_DESTROY has gone to the control.
class TWindowPeer {
public:
    virtual ~TWindowPeer() = default;

    // Makes the window, inside the parent's window or at the top. Throws when
    // the window system refuses it. Messages that the window gets meanwhile
    // already find the peer's handle.
    virtual void Create(TWindowPeer *Parent, const TPeerParams &Params) = 0;
    // The window, nullptr before Create.
    virtual HWND Handle() const = 0;
    // Sends WM_DESTROY to the control and destroys the window; the peer then
    // has no window.
    virtual void Destroy() = 0;
    // The end of the control's message chain: what the window system does
    // with a message that the control left.
    virtual void DefaultHandler(TMessage &Message) = 0;

    virtual void SetBounds(const TBounds &Bounds) = 0;
    virtual void SetEnabled(bool Enabled) = 0;
    virtual void SetFont(const TFont &Font) = 0;
    virtual void SetText(const String &Text) = 0;
    // The keyboard focus: whether it is in this window or one inside it,
    // whether the window takes it from the tab key, and taking it.
    virtual bool Focused() const = 0;
    virtual bool TakesFocus() const = 0;
    virtual void SetFocus() = 0;

    // A form's window.
    virtual bool Visible() const { return false; }
    virtual void Show() {}
    virtual void Hide() {}
    virtual void SetStyle(TFormBorderStyle, TFormStyle) {}
    // The program set the size of the client area, not the outer width.
    virtual void ClientSizeSet() {}
    // Leaves the place to the window system, as for a new window.
    virtual void SetDefaultPlace() {}
    // The density of the window's monitor where the program scales to it;
    // DesignPPI where the window system scales on its own.
    virtual int Density() const { return DesignPPI; }
    // A notification with the text as its name, for screen readers.
    virtual void Announce(const String &) {}

    // A check box.
    virtual void SetChecked(bool) {}

    // A list's rows, its selected row (-1 for none) and horizontal extent.
    virtual int RowCount() const { return 0; }
    virtual String Row(int) const { return String(); }
    virtual void InsertRow(int, const String &) {}
    virtual void DeleteRow(int) {}
    virtual void ClearRows() {}
    virtual int SelectedRow() const { return -1; }
    virtual void SelectRow(int) {}
    virtual int HorizontalExtent() const { return 0; }
    // Through the window's messages where it has them.
    virtual void SetHorizontalExtent(int) {}
};

// The window system: makes peers and runs the program's messages.
class TWindowSystem {
public:
    virtual ~TWindowSystem() = default;

    // Starts the toolkit where the process has not; the program's icon goes to
    // every window. EndSession is asked whether the desktop session may end.
    virtual void Initialize(TMethod<bool()> EndSession) = 0;
    virtual std::unique_ptr<TWindowPeer> CreatePeer(TPeerKind Kind, TWindowEvents &Events) = 0;
    // The frame that a top-level window of the styles gets, before it exists.
    virtual TFrame FormFrame(TFormBorderStyle BorderStyle, TFormStyle FormStyle) const = 0;
    // The windows, in tab order, take that order for the keyboard focus.
    virtual void SetTabOrder(const std::vector<TWindowPeer *> &Chain) = 0;
    // The screens less the desktop's panels.
    virtual std::vector<TBounds> WorkAreas() const = 0;
    virtual void ReadMenuFont(TFont &Font) const = 0;
    virtual int TextWidth(const TFont &Font, const String &Text) const = 0;

    // Processes messages until Quit; Finish ends what Initialize started.
    virtual void Run() = 0;
    virtual void Quit() = 0;
    virtual void Finish() = 0;
    virtual void ShowErrorBox(const String &Caption, const String &Text) = 0;
};

// The window system in use: the GUI backend's, or the one a test put in place.
TWindowSystem &WindowSystem();
// Puts a window system in place of the backend's (nullptr: the backend's
// again) and gives the former one.
TWindowSystem *SetWindowSystem(TWindowSystem *System);
// The GUI backend's window system, defined by the backend.
TWindowSystem &NativeWindowSystem();

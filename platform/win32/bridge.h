// The Win32 backend's side of a control's windows. Each control's window is a
// real HWND whose window procedure hands every message to the control's
// WindowProc; the end of that chain (TWinControl::WndProc) passes it on to the
// procedure that the window would have had without us: DefWindowProcW for our
// own window classes, the class's own for the system's controls. A form's
// window takes its own messages there first (TFormWindow).
//
// Bounds in the controls are device pixels, as the window system's are. A
// form is designed at 96 dots per inch: when its window lands on a monitor of
// another density, or moves to one, it scales its own size and its children's
// bounds to that monitor; fonts, kept in points, are made at the window's DPI.
#pragma once

#include "platform/core/controls.h"
#include "platform/core/forms.h"
#include "platform/core/messages.h"
#include "platform/core/winapi.h"

// The backend's state of one control, kept from its first window to its
// destruction (a new window starts from what the last one left).
class TWindowBridge {
public:
    explicit TWindowBridge(TWinControl &Control) : FControl(Control) {}
    ~TWindowBridge();
    TWindowBridge(const TWindowBridge &) = delete;
    TWindowBridge &operator=(const TWindowBridge &) = delete;

    // Makes the control's window inside its parent's window, or at the top
    // without a parent, at the control's bounds. ClassName is one of the
    // system's controls ("BUTTON", "LISTBOX") or nullptr for a window of our
    // own class; TopLevelPlace gives a top-level window its place (CW_USEDEFAULT
    // lets the system choose). Throws when the system refuses the window.
    static void CreateControlWindow(TWinControl &Control, LPCWSTR ClassName, const String &Text,
                                    DWORD Style, DWORD ExStyle, POINT TopLevelPlace = {});

    // The control whose window this is, or nullptr.
    static TWinControl *FindControl(HWND Wnd);
    // The control's bridge, made on first use.
    static TWindowBridge &Of(TWinControl &Control);

    // Destroys the window: its chain gets WM_DESTROY as the last message.
    void Destroy();

    // The end of the message chain: a form's window takes its own messages
    // (TFormWindow), the window's original procedure the rest.
    void DefaultHandler(TMessage &Message);
    // The window's original procedure.
    void OriginalHandler(TMessage &Message);
    // The window is a form's: its side of the window, from the form's
    // construction on.
    void SetFormWindow(TFormWindow *Window) { FFormWindow = Window; }
    // The notification (WM_COMMAND) of a child's window, handed to that child.
    static void ChildCommand(TWinControl &Child, WORD Code);

    // The window's font, made from the control's at the window's DPI, for a
    // system control (our own windows draw no text).
    void ApplyFont();
    // Scales the control's children from one density to another.
    static void ScaleChildren(TWinControl &Control, UINT FromDpi, UINT ToDpi);

private:
    static LRESULT CALLBACK WindowProcedure(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam);
    void Attach(HWND Wnd);
    void Detach();
    void Dispatch(TMessage &Message);

    TWinControl &FControl;
    TFormWindow *FFormWindow = nullptr;
    // The procedure that the window had before ours: the system control's.
    WNDPROC FOriginalProc = DefWindowProcW;
    bool FSystemClass = false;
    HFONT FFont = nullptr;
    // WM_CREATE raised into the chain of a system control: the system has
    // sent its own already, before the window was ours.
    bool FRaisingCreate = false;
    // DestroyHandle is destroying the window.
    bool FDestroying = false;
};

// The form's side of its window: takes the messages that a form's window
// handles itself and keeps the form's place, size and frame in step with the
// window's.
class TFormWindow {
public:
    explicit TFormWindow(TCustomForm &Form) : FForm(Form) {}

    // A message at the end of the form's chain; the window's original
    // procedure gets what the form leaves.
    void WindowMessage(TMessage &Message);
    // The frame's widths; without a window, those it will have.
    TCustomForm::TFrame CurrentFrame() const;
    // Takes the geometry that the system or the user gave the window;
    // ForceResize raises the resize handling even when the size stays.
    void SyncBounds(bool ForceResize);
    // Gives the window the form's bounds.
    void ApplyBounds();
    // The window has been shown: its first showing tells its size.
    void Shown();

private:
    TCustomForm &FForm;
    // The window is taking the form's bounds: its changes meanwhile are ours.
    bool FSyncing = false;
    bool FShown = false;
};

// The window's density; the design's without a window.
UINT WindowDpi(HWND Wnd);
// The HFONT for the font at the density; the caller deletes it.
HFONT CreateFontAtDpi(const TFont &Font, UINT Dpi);

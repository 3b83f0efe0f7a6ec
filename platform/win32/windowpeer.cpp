// The Win32 side of windowpeer.h: each control's window is a real HWND whose
// window procedure hands every message to the control's WindowProc; the end of
// that chain (DefaultHandler) passes it on to the procedure that the window
// would have had without us: DefWindowProcW for our own window class, the
// class's own for the system's controls. A form's window takes its own
// messages there first.
//
// Bounds are device pixels, as the window system's are. A form is designed at
// 96 dots per inch: when its window lands on a monitor of another density, or
// moves to one, the form scales itself to that monitor; fonts, kept in points,
// are made at the window's DPI.
#include "platform/core/windowpeer.h"

#include <algorithm>
#include <commctrl.h>
#include <map>
#include <utility>
#include <vector>

#include "platform/core/exceptions.h"
#include "platform/core/graphics.h"
#include "platform/core/winapi.h"

namespace {

// The class of our own windows: forms and panels.
constexpr wchar_t WindowClassName[] = L"Ralvesto.Window";
// The window property that names a window's peer.
constexpr wchar_t PeerProperty[] = L"Ralvesto.Peer";

// The program's icon (resource MAINICON); the system's default without one.
HICON ProgramIcon(int Size)
{
    return HICON(LoadImageW(GetModuleHandleW(nullptr), L"MAINICON", IMAGE_ICON, Size, Size,
                            LR_DEFAULTCOLOR | LR_SHARED));
}

LPCWSTR OwnWindowClass(WNDPROC Procedure)
{
    static const ATOM atom = [Procedure] {
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof(windowClass);
        windowClass.lpfnWndProc = Procedure;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        windowClass.hbrBackground = HBRUSH(COLOR_BTNFACE + 1);
        windowClass.lpszClassName = WindowClassName;
        return RegisterClassExW(&windowClass);
    }();
    return MAKEINTATOM(atom);
}

// Gives our window class, the forms' windows among it, the program's icon in
// its two sizes, once. The small one first: given the large one alone, the
// system would make a small one of its own from it.
void GiveClassIcon(HWND Wnd)
{
    static bool given = false;
    if (std::exchange(given, true))
        return;
    SetClassLongPtrW(Wnd, GCLP_HICONSM, LONG_PTR(ProgramIcon(GetSystemMetrics(SM_CXSMICON))));
    SetClassLongPtrW(Wnd, GCLP_HICON, LONG_PTR(ProgramIcon(GetSystemMetrics(SM_CXICON))));
}

// The window's density; the design's without a window.
UINT WindowDpi(HWND Wnd)
{
    const UINT dpi = Wnd ? GetDpiForWindow(Wnd) : 0;
    return dpi ? dpi : UINT(DesignPPI);
}

// The HFONT for the font at the density; the caller deletes it.
HFONT CreateFontAtDpi(const TFont &Font, UINT Dpi)
{
    LOGFONTW logFont{};
    logFont.lfHeight = -MulDiv(Font.Size(), int(Dpi), 72);
    logFont.lfWeight = FW_NORMAL;
    logFont.lfCharSet = DEFAULT_CHARSET;
    logFont.lfQuality = DEFAULT_QUALITY;
    const String &name = Font.Name();
    const int length = std::min(name.Length(), LF_FACESIZE - 1);
    std::copy_n(name.Data(), length, logFont.lfFaceName);
    return CreateFontIndirectW(&logFont);
}

// The fonts of the system's controls: one HFONT for each face, size and
// density, shared by the controls that show it and deleted with its last user.
class TSharedFonts {
public:
    HFONT Acquire(const TFont &Font, UINT Dpi)
    {
        for (TEntry &entry : FEntries) {
            if (entry.Size == Font.Size() && entry.Dpi == Dpi && entry.Name == Font.Name()) {
                ++entry.Users;
                return entry.Font;
            }
        }
        const HFONT font = CreateFontAtDpi(Font, Dpi);
        FEntries.push_back({Font.Name(), Font.Size(), Dpi, font, 1});
        return font;
    }

    void Release(HFONT Font)
    {
        const auto entry = std::find_if(FEntries.begin(), FEntries.end(),
                                        [Font](const TEntry &e) { return e.Font == Font; });
        if (entry == FEntries.end() || --entry->Users > 0)
            return;
        DeleteObject(entry->Font);
        FEntries.erase(entry);
    }

private:
    struct TEntry {
        String Name;
        int Size;
        UINT Dpi;
        HFONT Font;
        int Users;
    };
    std::vector<TEntry> FEntries;
};

TSharedFonts &SharedFonts()
{
    static TSharedFonts fonts;
    return fonts;
}

// --- Peers --------------------------------------------------------------------

// What CreateWindowExW makes for a peer: one of the system's controls
// ("BUTTON", "LISTBOX") or, for nullptr, a window of our own class.
struct TWindowClass {
    LPCWSTR ClassName;
    DWORD Style;
    DWORD ExStyle;
};

class TWin32Peer : public TWindowPeer {
public:
    explicit TWin32Peer(TWindowEvents &Events) : FEvents(Events) {}
    ~TWin32Peer() override
    {
        if (FFont)
            SharedFonts().Release(FFont);
    }
    TWin32Peer(const TWin32Peer &) = delete;
    TWin32Peer &operator=(const TWin32Peer &) = delete;

    // The peer of the window, or nullptr.
    static TWin32Peer *Find(HWND Wnd)
    {
        return static_cast<TWin32Peer *>(GetPropW(Wnd, PeerProperty));
    }

    void Create(TWindowPeer *Parent, const TPeerParams &Params) override
    {
        const HWND parent = Parent ? Parent->Handle() : nullptr;
        Make(parent, Params, WindowClass(parent != nullptr),
             POINT{Params.Bounds.Left, Params.Bounds.Top});
    }

    HWND Handle() const override { return FHandle; }

    void Destroy() override
    {
        // WM_DESTROY, then WM_NCDESTROY, which lets the window go.
        FDestroying = true;
        DestroyWindow(FHandle);
    }

    void DefaultHandler(TMessage &Message) override { OriginalHandler(Message); }

    void SetBounds(const TBounds &Bounds) override
    {
        SetWindowPos(FHandle, nullptr, Bounds.Left, Bounds.Top, Bounds.Width, Bounds.Height,
                     SWP_NOZORDER | SWP_NOACTIVATE);
    }
    void SetEnabled(bool Enabled) override { EnableWindow(FHandle, Enabled); }

    // A system control takes the font at the window's DPI; our own windows
    // draw no text. A control that has the font already is left alone, and a
    // window that nobody sees yet is drawn with its font when it shows.
    void SetFont(const TFont &Font) override
    {
        if (!FSystemClass)
            return;
        const HFONT font = SharedFonts().Acquire(Font, WindowDpi(FHandle));
        if (font == FFont) {
            SharedFonts().Release(font);
            return;
        }
        SendMessageW(FHandle, WM_SETFONT, WPARAM(font), IsWindowVisible(FHandle));
        if (FFont)
            SharedFonts().Release(FFont);
        FFont = font;
    }

    void SetText(const String &Text) override { SetWindowTextW(FHandle, PChar(Text)); }
    bool Focused() const override
    {
        const HWND focus = GetFocus();
        return focus && (focus == FHandle || IsChild(FHandle, focus));
    }
    bool TakesFocus() const override { return GetWindowLongPtrW(FHandle, GWL_STYLE) & WS_TABSTOP; }
    void SetFocus() override { ::SetFocus(FHandle); }

    // The notification (WM_COMMAND) of the window to its parent.
    virtual void Command(WORD) {}

    // The paste keys were pressed in the window.
    void Pasted()
    {
        TMessage message{WM_PASTE, 0, 0, 0};
        FEvents.Message(message);
    }

protected:
    virtual TWindowClass WindowClass(bool Child) const = 0;

    // Makes the window inside the parent's, or at the top at the place
    // (CW_USEDEFAULT lets the system choose).
    void Make(HWND Parent, const TPeerParams &Params, TWindowClass Class, POINT TopLevelPlace)
    {
        POINT place{Params.Bounds.Left, Params.Bounds.Top};
        if (Parent)
            Class.Style |= WS_CHILD;
        else
            place = TopLevelPlace;
        if (!Params.Enabled)
            Class.Style |= WS_DISABLED;
        const bool own = Class.ClassName == nullptr;
        if (own)
            CreatingPeer = this;
        const HWND wnd = CreateWindowExW(
            Class.ExStyle, own ? OwnWindowClass(WindowProcedure) : Class.ClassName,
            PChar(Params.Text), Class.Style, place.x, place.y, Params.Bounds.Width,
            Params.Bounds.Height, Parent, nullptr, GetModuleHandleW(nullptr), nullptr);
        CreatingPeer = nullptr;
        if (!wnd)
            throw Exception(SystemErrorText(int(GetLastError())));
        if (own)
            return;
        // The font before the window is ours, so that the chain's first message
        // is the WM_CREATE. A system control has had its own: the chain gets one
        // raised in its place, and sees the same messages for every window.
        Attach(wnd);
        FSystemClass = true;
        SetFont(*Params.Font);
        FOriginalProc = WNDPROC(SetWindowLongPtrW(wnd, GWLP_WNDPROC, LONG_PTR(&WindowProcedure)));
        TMessage message{WM_CREATE, 0, 0, 0};
        FRaisingCreate = true;
        FEvents.Message(message);
        FRaisingCreate = false;
    }

    // The window's original procedure.
    void OriginalHandler(TMessage &Message)
    {
        if (!FHandle || (FRaisingCreate && Message.Msg == WM_CREATE))
            return;
        if (Message.Msg == WM_COMMAND && Message.LParam) {
            if (TWin32Peer *child = Find(HWND(Message.LParam)); child && child != this)
                child->Command(HIWORD(Message.WParam));
        }
        Message.Result =
            CallWindowProcW(FOriginalProc, FHandle, Message.Msg, Message.WParam, Message.LParam);
    }

    LRESULT Send(UINT Msg, WPARAM WParam = 0, LPARAM LParam = 0) const
    {
        return SendMessageW(FHandle, Msg, WParam, LParam);
    }

    TWindowEvents &FEvents;

private:
    static LRESULT CALLBACK WindowProcedure(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam)
    {
        TWin32Peer *peer = Find(Wnd);
        if (!peer && CreatingPeer) {
            peer = std::exchange(CreatingPeer, nullptr);
            peer->Attach(Wnd);
        }
        if (!peer)
            return DefWindowProcW(Wnd, Msg, WParam, LParam);
        // While the program destroys the window, the system's traffic of its
        // end (hiding it, moving the focus away) is the window's own business:
        // the chain gets WM_DESTROY as the window's last message.
        if (peer->FDestroying && Msg != WM_DESTROY && Msg != WM_NCDESTROY)
            return CallWindowProcW(peer->FOriginalProc, Wnd, Msg, WParam, LParam);
        TMessage message{Msg, WParam, LParam, 0};
        peer->FEvents.Message(message);
        if (Msg == WM_NCDESTROY)
            peer->Detach();
        return message.Result;
    }

    void Attach(HWND Wnd)
    {
        SetPropW(Wnd, PeerProperty, this);
        FHandle = Wnd;
    }

    void Detach()
    {
        if (FOriginalProc != DefWindowProcW)
            SetWindowLongPtrW(FHandle, GWLP_WNDPROC, LONG_PTR(FOriginalProc));
        RemovePropW(FHandle, PeerProperty);
        FHandle = nullptr;
    }

    // The peer whose window CreateWindowExW is making: its first message
    // attaches the window to it.
    static thread_local TWin32Peer *CreatingPeer;

    HWND FHandle = nullptr;
    // The procedure that the window had before ours: the system control's.
    WNDPROC FOriginalProc = DefWindowProcW;
    bool FSystemClass = false;
    HFONT FFont = nullptr;
    // WM_CREATE raised into the chain of a system control: the system has
    // sent its own already, before the window was ours.
    bool FRaisingCreate = false;
    // Destroy is destroying the window.
    bool FDestroying = false;
};

thread_local TWin32Peer *TWin32Peer::CreatingPeer = nullptr;

class TPlainPeer : public TWin32Peer {
public:
    using TWin32Peer::TWin32Peer;

protected:
    TWindowClass WindowClass(bool) const override
    {
        return {nullptr, WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS, WS_EX_CONTROLPARENT};
    }
};

class TButtonPeer : public TWin32Peer {
public:
    using TWin32Peer::TWin32Peer;

    void Command(WORD Code) override
    {
        if (Code == BN_CLICKED)
            FEvents.Clicked();
    }

protected:
    TWindowClass WindowClass(bool) const override
    {
        return {L"BUTTON", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0};
    }
};

class TCheckBoxPeer : public TWin32Peer {
public:
    using TWin32Peer::TWin32Peer;

    void Create(TWindowPeer *Parent, const TPeerParams &Params) override
    {
        TWin32Peer::Create(Parent, Params);
        SetChecked(Params.Checked);
    }
    void SetChecked(bool Checked) override
    {
        Send(BM_SETCHECK, Checked ? BST_CHECKED : BST_UNCHECKED);
    }
    void Command(WORD Code) override
    {
        if (Code != BN_CLICKED)
            return;
        FEvents.Toggled(Send(BM_GETCHECK) == BST_CHECKED);
        FEvents.Clicked();
    }

protected:
    TWindowClass WindowClass(bool) const override
    {
        return {L"BUTTON", WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, 0};
    }
};

class TListPeer : public TWin32Peer {
public:
    using TWin32Peer::TWin32Peer;

    void Command(WORD Code) override
    {
        if (Code == LBN_SELCHANGE)
            FEvents.RowSelected();
    }
    // A list box shows no text of its own: its window text is its name.
    int RowCount() const override { return int(Send(LB_GETCOUNT)); }
    String Row(int Index) const override
    {
        const LRESULT length = Send(LB_GETTEXTLEN, WPARAM(Index));
        if (length == LB_ERR)
            return String();
        std::u16string text(std::size_t(length) + 1, u'\0');
        Send(LB_GETTEXT, WPARAM(Index), LPARAM(text.data()));
        text.resize(std::size_t(length));
        return String(std::move(text));
    }
    void InsertRow(int Index, const String &Text) override
    {
        Send(LB_INSERTSTRING, WPARAM(Index), LPARAM(PChar(Text)));
    }
    void DeleteRow(int Index) override { Send(LB_DELETESTRING, WPARAM(Index)); }
    void ClearRows() override { Send(LB_RESETCONTENT); }
    int SelectedRow() const override
    {
        const LRESULT index = Send(LB_GETCURSEL);
        return index == LB_ERR ? -1 : int(index);
    }
    void SelectRow(int Index) override { Send(LB_SETCURSEL, WPARAM(Index)); }
    int HorizontalExtent() const override { return int(Send(LB_GETHORIZONTALEXTENT)); }
    // The system's list box scrolls over the extent itself.
    void SetHorizontalExtent(int Extent) override { Send(LB_SETHORIZONTALEXTENT, WPARAM(Extent)); }

protected:
    TWindowClass WindowClass(bool) const override
    {
        return {L"LISTBOX",
                WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | WS_HSCROLL | LBS_NOTIFY |
                    LBS_NOINTEGRALHEIGHT,
                WS_EX_CLIENTEDGE};
    }
};

// --- Forms --------------------------------------------------------------------

DWORD FormStyle(TFormBorderStyle BorderStyle)
{
    // A tool window's caption shows the close button alone.
    return BorderStyle == bsSizeToolWin ? WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME
                                        : WS_OVERLAPPEDWINDOW;
}

DWORD FormExStyle(TFormBorderStyle BorderStyle, TFormStyle Style)
{
    DWORD exStyle = WS_EX_CONTROLPARENT;
    if (BorderStyle == bsSizeToolWin)
        exStyle |= WS_EX_TOOLWINDOW;
    if (Style == fsStayOnTop)
        exStyle |= WS_EX_TOPMOST;
    return exStyle;
}

// Where the system puts a new top-level window that it may place.
POINT SystemDefaultPlace()
{
    const HWND probe = CreateWindowExW(0, L"STATIC", L"", WS_OVERLAPPED, CW_USEDEFAULT,
                                       CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr,
                                       nullptr, GetModuleHandleW(nullptr), nullptr);
    RECT rect{};
    GetWindowRect(probe, &rect);
    DestroyWindow(probe);
    return {rect.left, rect.top};
}

TBounds BoundsOf(const RECT &Rect)
{
    return {Rect.left, Rect.top, Rect.right - Rect.left, Rect.bottom - Rect.top};
}

// A form's window: takes the messages that a form's window handles itself and
// keeps the form's place, size and frame in step with the window's.
class TFormPeer : public TWin32Peer {
public:
    using TWin32Peer::TWin32Peer;

    void Create(TWindowPeer *Parent, const TPeerParams &Params) override
    {
        FTopLevel = Parent == nullptr;
        FBorderStyle = Params.BorderStyle;
        FFormStyle = Params.FormStyle;
        if (!FTopLevel) {
            TWin32Peer::Create(Parent, Params);
            return;
        }
        // Left unplaced, the system chooses where a new window goes.
        const TBounds &bounds = Params.Bounds;
        const POINT place = bounds.Left != 0 || bounds.Top != 0
                                ? POINT{bounds.Left, bounds.Top}
                                : POINT{CW_USEDEFAULT, CW_USEDEFAULT};
        Make(nullptr, Params, WindowClass(false), place);
        SyncBounds(false);
    }

    void DefaultHandler(TMessage &Message) override;

    void SetBounds(const TBounds &Bounds) override
    {
        if (!FTopLevel) {
            TWin32Peer::SetBounds(Bounds);
            return;
        }
        FSyncing = true;
        TWin32Peer::SetBounds(Bounds);
        FSyncing = false;
        // The size limits may have held the size back.
        RECT rect{};
        GetWindowRect(Handle(), &rect);
        FEvents.FrameChanged(CurrentFrame());
        FEvents.BoundsChanged(BoundsOf(rect), false);
    }

    bool Visible() const override { return IsWindowVisible(Handle()); }

    void Show() override
    {
        // The size limits hold from the first showing, even when nothing has
        // resized the window since they were set; a window that keeps to them
        // already is left as it is.
        if (FTopLevel && !HoldsLimitedSize()) {
            const TBounds held = FEvents.HeldBounds();
            SetWindowPos(Handle(), nullptr, 0, 0, held.Width, held.Height,
                         SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
        // A tool window's caption shows no icon: the icon is decoded once the
        // window is on screen. Any other caption shows it from the first paint.
        if (FBorderStyle != bsSizeToolWin)
            GiveClassIcon(Handle());
        ShowWindow(Handle(), SW_SHOW);
        GiveClassIcon(Handle());
        if (!std::exchange(FShown, true))
            SyncBounds(true);
    }

    void Hide() override { ShowWindow(Handle(), SW_HIDE); }

    void SetStyle(TFormBorderStyle BorderStyle, TFormStyle Style) override
    {
        FBorderStyle = BorderStyle;
        FFormStyle = Style;
        const HWND wnd = Handle();
        SetWindowLongPtrW(wnd, GWL_STYLE,
                          WindowClass(false).Style |
                              (GetWindowLongPtrW(wnd, GWL_STYLE) & WS_VISIBLE));
        SetWindowLongPtrW(wnd, GWL_EXSTYLE, WindowClass(false).ExStyle & ~DWORD(WS_EX_TOPMOST));
        SetWindowPos(wnd, Style == fsStayOnTop ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_FRAMECHANGED);
        SyncBounds(false);
    }

    // A window that exists already goes where the system would put a new one.
    void SetDefaultPlace() override
    {
        const POINT place = SystemDefaultPlace();
        const TBounds held = FEvents.HeldBounds();
        SetBounds({place.x, place.y, held.Width, held.Height});
    }

    int Density() const override { return int(WindowDpi(Handle())); }

    void Announce(const String &Text) override
    {
        // An empty window that holds the text as its name: its change is what a
        // screen reader reads out, wherever the focus is.
        constexpr int NoticeId = 0x7FFF;
        const HWND form = Handle();
        HWND notice = GetDlgItem(form, NoticeId);
        if (!notice)
            notice =
                CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE | SS_NOPREFIX, 0, 0, 0, 0,
                                form, HMENU(INT_PTR(NoticeId)), GetModuleHandleW(nullptr), nullptr);
        SetWindowTextW(notice, PChar(Text));
        NotifyWinEvent(EVENT_OBJECT_LIVEREGIONCHANGED, notice, OBJID_CLIENT, CHILDID_SELF);
    }

protected:
    TWindowClass WindowClass(bool Child) const override
    {
        if (Child)
            return {nullptr, WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS, WS_EX_CONTROLPARENT};
        return {nullptr, FormStyle(FBorderStyle) | WS_CLIPCHILDREN,
                FormExStyle(FBorderStyle, FFormStyle)};
    }

private:
    // Whether the window has the form's size, and that size is within the
    // form's limits now. The system's own limits held when it was last sized.
    bool HoldsLimitedSize()
    {
        RECT rect{};
        GetWindowRect(Handle(), &rect);
        const TBounds held = FEvents.HeldBounds();
        const TSizeLimits limits = FEvents.SizeLimits();
        const auto within = [](int size, int min, int max) {
            return (min <= 0 || size >= min) && (max <= 0 || size <= max);
        };
        return BoundsOf(rect) == held && within(held.Width, limits.MinWidth, limits.MaxWidth) &&
               within(held.Height, limits.MinHeight, limits.MaxHeight);
    }

    TFrame CurrentFrame() const
    {
        const HWND wnd = Handle();
        RECT outer{};
        RECT client{};
        GetWindowRect(wnd, &outer);
        GetClientRect(wnd, &client);
        MapWindowPoints(wnd, nullptr, reinterpret_cast<POINT *>(&client), 2);
        return {client.left - outer.left, client.top - outer.top, outer.right - client.right,
                outer.bottom - client.bottom};
    }

    // Takes the geometry that the system or the user gave the window;
    // ForceResize raises the resize handling even when the size stays.
    void SyncBounds(bool ForceResize)
    {
        if (FSyncing || !Handle() || !FTopLevel)
            return;
        const HWND wnd = Handle();
        // A minimized window has no place of its own.
        if (IsIconic(wnd))
            return;
        const TBounds old = FEvents.HeldBounds();
        const TFrame oldFrame = FEvents.HeldFrame();
        RECT rect{};
        GetWindowRect(wnd, &rect);
        const TFrame frame = CurrentFrame();
        const TBounds bounds = BoundsOf(rect);
        const auto clientWidth = [](const TBounds &b, const TFrame &f) {
            return b.Width - f.Left - f.Right;
        };
        const auto clientHeight = [](const TBounds &b, const TFrame &f) {
            return b.Height - f.Top - f.Bottom;
        };
        const bool resized = bounds.Width != old.Width || bounds.Height != old.Height ||
                             clientWidth(bounds, frame) != clientWidth(old, oldFrame) ||
                             clientHeight(bounds, frame) != clientHeight(old, oldFrame);
        FEvents.FrameChanged(frame);
        FEvents.BoundsChanged(bounds, ForceResize || resized);
    }

    bool FTopLevel = false;
    TFormBorderStyle FBorderStyle = bsSizeable;
    TFormStyle FFormStyle = fsNormal;
    // The window is taking the form's bounds: its changes meanwhile are ours.
    bool FSyncing = false;
    bool FShown = false;
};

void TFormPeer::DefaultHandler(TMessage &Message)
{
    if (!FTopLevel) {
        OriginalHandler(Message);
        return;
    }
    switch (Message.Msg) {
    case WM_CLOSE:
        // Stays open unless Close hides it; an exception leaves it open.
        FEvents.CloseRequested();
        return;
    case WM_QUERYENDSESSION:
        Message.Result = FEvents.EndSessionQueried();
        return;
    case WM_GETMINMAXINFO: {
        OriginalHandler(Message);
        const TSizeLimits limits = FEvents.SizeLimits();
        auto *info = reinterpret_cast<MINMAXINFO *>(Message.LParam);
        if (limits.MinWidth > 0)
            info->ptMinTrackSize.x = limits.MinWidth;
        if (limits.MinHeight > 0)
            info->ptMinTrackSize.y = limits.MinHeight;
        if (limits.MaxWidth > 0)
            info->ptMaxTrackSize.x = limits.MaxWidth;
        if (limits.MaxHeight > 0)
            info->ptMaxTrackSize.y = limits.MaxHeight;
        return;
    }
    case WM_MOVE:
    case WM_SIZE:
        OriginalHandler(Message);
        SyncBounds(false);
        return;
    case WM_DPICHANGED: {
        const RECT &rect = *reinterpret_cast<const RECT *>(Message.LParam);
        FEvents.DensityChanged(HIWORD(Message.WParam), BoundsOf(rect));
        return;
    }
    case WM_ACTIVATE:
        OriginalHandler(Message);
        // A form that has just been activated gives the focus to its first
        // control in tab order.
        if (LOWORD(Message.WParam) != WA_INACTIVE && GetFocus() == Handle())
            ::SetFocus(GetNextDlgTabItem(Handle(), nullptr, FALSE));
        return;
    case WM_COMMAND:
        // The dialog manager's Enter: the focused push button is clicked.
        if (LOWORD(Message.WParam) == IDOK && Message.LParam == 0) {
            const HWND focus = GetFocus();
            if (IsChild(Handle(), focus) &&
                (SendMessageW(focus, WM_GETDLGCODE, 0, 0) & DLGC_UNDEFPUSHBUTTON))
                SendMessageW(focus, BM_CLICK, 0, 0);
            return;
        }
        break;
    default:
        break;
    }
    OriginalHandler(Message);
}

// --- The window system ----------------------------------------------------------

// The form whose window holds the message's window, or nullptr.
TFormPeer *FormOfMessage(const MSG &Message)
{
    const HWND root = Message.hwnd ? GetAncestor(Message.hwnd, GA_ROOT) : nullptr;
    return dynamic_cast<TFormPeer *>(root ? TWin32Peer::Find(root) : nullptr);
}

// Ctrl+V and Shift+Insert, the desktop's paste keys. While no window has the
// focus, the system sends the keys to the active window as system keys.
bool IsPasteKey(const MSG &Message)
{
    if (Message.message != WM_KEYDOWN && Message.message != WM_SYSKEYDOWN)
        return false;
    const bool control = GetKeyState(VK_CONTROL) < 0;
    const bool shift = GetKeyState(VK_SHIFT) < 0;
    const bool alt = GetKeyState(VK_MENU) < 0;
    return !alt && ((Message.wParam == 'V' && control && !shift) ||
                    (Message.wParam == VK_INSERT && shift && !control));
}

BOOL CALLBACK AddWorkArea(HMONITOR Monitor, HDC, LPRECT, LPARAM Areas)
{
    MONITORINFO info{};
    info.cbSize = sizeof(info);
    if (GetMonitorInfoW(Monitor, &info))
        reinterpret_cast<std::vector<TBounds> *>(Areas)->push_back(BoundsOf(info.rcWork));
    return TRUE;
}

class TWin32WindowSystem : public TWindowSystem {
public:
    // The desktop session's end reaches the main form as WM_QUERYENDSESSION.
    void Initialize(TMethod<bool()>) override
    {
        if (std::exchange(FInitialized, true))
            return;
        // The system's controls in the look of the manifest's common controls.
        INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_STANDARD_CLASSES};
        InitCommonControlsEx(&controls);
    }

    std::unique_ptr<TWindowPeer> CreatePeer(TPeerKind Kind, TWindowEvents &Events) override
    {
        switch (Kind) {
        case pkForm:
            return std::make_unique<TFormPeer>(Events);
        case pkButton:
            return std::make_unique<TButtonPeer>(Events);
        case pkCheckBox:
            return std::make_unique<TCheckBoxPeer>(Events);
        case pkListBox:
            return std::make_unique<TListPeer>(Events);
        default:
            return std::make_unique<TPlainPeer>(Events);
        }
    }

    // What the window will have, at the density it is designed for.
    TFrame FormFrame(TFormBorderStyle BorderStyle, TFormStyle Style) const override
    {
        RECT rect{};
        AdjustWindowRectExForDpi(&rect, FormStyle(BorderStyle), FALSE,
                                 FormExStyle(BorderStyle, Style), UINT(DesignPPI));
        return {-rect.left, -rect.top, rect.right, rect.bottom};
    }

    void SetTabOrder(const std::vector<TWindowPeer *> &Chain) override
    {
        // The dialog manager moves the focus through the windows in Z order,
        // into the children of each container. Siblings that stand in another
        // order go to the bottom one by one in tab order; those in order
        // already are left alone, and get no messages for it.
        std::map<HWND, std::vector<HWND>> siblings;
        for (const TWindowPeer *peer : Chain)
            siblings[GetParent(peer->Handle())].push_back(peer->Handle());
        for (const auto &[parent, wanted] : siblings) {
            std::vector<HWND> present;
            for (HWND wnd = GetWindow(parent, GW_CHILD); wnd; wnd = GetWindow(wnd, GW_HWNDNEXT)) {
                if (std::find(wanted.begin(), wanted.end(), wnd) != wanted.end())
                    present.push_back(wnd);
            }
            if (present == wanted)
                continue;
            for (const HWND wnd : wanted)
                SetWindowPos(wnd, HWND_BOTTOM, 0, 0, 0, 0,
                             SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
        }
    }

    std::vector<TBounds> WorkAreas() const override
    {
        std::vector<TBounds> areas;
        EnumDisplayMonitors(nullptr, nullptr, AddWorkArea, LPARAM(&areas));
        return areas;
    }

    void ReadMenuFont(TFont &Font) const override
    {
        NONCLIENTMETRICSW metrics{};
        metrics.cbSize = sizeof(metrics);
        if (!SystemParametersInfoForDpi(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0,
                                        UINT(DesignPPI)))
            return;
        const LOGFONTW &font = metrics.lfMenuFont;
        Font.SetName(String(font.lfFaceName));
        const int height = font.lfHeight < 0 ? -font.lfHeight : font.lfHeight;
        if (height > 0)
            Font.SetSize(MulDiv(height, 72, DesignPPI));
    }

    int TextWidth(const TFont &Font, const String &Text) const override
    {
        // Measured at the primary monitor's density, where the window first shows.
        const HDC dc = GetDC(nullptr);
        const HFONT font = CreateFontAtDpi(Font, GetDpiForSystem());
        const HGDIOBJ old = SelectObject(dc, font);
        SIZE size{};
        GetTextExtentPoint32W(dc, PChar(Text), Text.Length(), &size);
        SelectObject(dc, old);
        DeleteObject(font);
        ReleaseDC(nullptr, dc);
        return size.cx;
    }

    void Run() override
    {
        MSG message;
        while (!FQuit && GetMessageW(&message, nullptr, 0, 0) > 0) {
            TFormPeer *form = FormOfMessage(message);
            if (form && IsPasteKey(message)) {
                // The paste keys anywhere in a form send it WM_PASTE.
                form->Pasted();
                continue;
            }
            // Tab and the arrow keys move the focus between the controls.
            if (form && IsDialogMessageW(form->Handle(), &message))
                continue;
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }

    void Quit() override
    {
        FQuit = true;
        PostQuitMessage(0);
    }

    void Finish() override {}

    void ShowErrorBox(const String &Caption, const String &Text) override
    {
        // Owned by the active window, so that a window that stays on top does
        // not hide it.
        MessageBoxW(GetActiveWindow(), PChar(Text), PChar(Caption), MB_ICONERROR | MB_OK);
    }

private:
    bool FInitialized = false;
    bool FQuit = false;
};

} // namespace

TWindowSystem &NativeWindowSystem()
{
    static TWin32WindowSystem system;
    return system;
}

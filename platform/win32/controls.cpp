#include "platform/core/controls.h"

#include <algorithm>
#include <commctrl.h>
#include <map>
#include <utility>

#include "platform/core/application.h"
#include "platform/core/backenddelete.h"
#include "platform/core/exceptions.h"
#include "platform/core/stdctrls.h"
#include "platform/win32/bridge.h"

namespace {

// The class of our own windows: forms and panels.
constexpr wchar_t WindowClassName[] = L"Ralvesto.Window";
// The window property that names a window's control.
constexpr wchar_t ControlProperty[] = L"Ralvesto.Control";

// The control whose window CreateWindowExW is making: its first message
// attaches the window to it.
thread_local TWinControl *CreatingControl = nullptr;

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
        windowClass.hIcon = ProgramIcon(GetSystemMetrics(SM_CXICON));
        windowClass.hIconSm = ProgramIcon(GetSystemMetrics(SM_CXSMICON));
        windowClass.lpszClassName = WindowClassName;
        return RegisterClassExW(&windowClass);
    }();
    return MAKEINTATOM(atom);
}

} // namespace

// --- TWindowBridge ------------------------------------------------------------

TWindowBridge::~TWindowBridge()
{
    if (FFont)
        DeleteObject(FFont);
}

template struct TBackendDelete<TWindowBridge>;

TWindowBridge &TWindowBridge::Of(TWinControl &Control)
{
    if (!Control.FBridge)
        Control.FBridge.reset(new TWindowBridge(Control));
    return *Control.FBridge;
}

TWinControl *TWindowBridge::FindControl(HWND Wnd)
{
    return static_cast<TWinControl *>(GetPropW(Wnd, ControlProperty));
}

void TWindowBridge::CreateControlWindow(TWinControl &Control, LPCWSTR ClassName, const String &Text,
                                        DWORD Style, DWORD ExStyle, POINT TopLevelPlace)
{
    TWindowBridge &bridge = Of(Control);
    const HWND parent = Control.Parent() ? Control.Parent()->FHandle : nullptr;
    POINT place{Control.Left(), Control.Top()};
    if (parent)
        Style |= WS_CHILD;
    else
        place = TopLevelPlace;
    if (!Control.Enabled())
        Style |= WS_DISABLED;
    const bool own = ClassName == nullptr;
    if (own)
        CreatingControl = &Control;
    const HWND wnd =
        CreateWindowExW(ExStyle, own ? OwnWindowClass(WindowProcedure) : ClassName, PChar(Text),
                        Style, place.x, place.y, Control.Width(), Control.Height(), parent, nullptr,
                        GetModuleHandleW(nullptr), nullptr);
    CreatingControl = nullptr;
    if (!wnd)
        throw Exception(SystemErrorText(int(GetLastError())));
    if (own)
        return;
    // The font before the window is ours, so that the chain's first message
    // is the WM_CREATE. A system control has had its own: the chain gets one
    // raised in its place, and sees the same messages for every window.
    bridge.Attach(wnd);
    bridge.FSystemClass = true;
    bridge.ApplyFont();
    bridge.FOriginalProc =
        WNDPROC(SetWindowLongPtrW(wnd, GWLP_WNDPROC, LONG_PTR(&TWindowBridge::WindowProcedure)));
    TMessage message{WM_CREATE, 0, 0, 0};
    bridge.FRaisingCreate = true;
    bridge.Dispatch(message);
    bridge.FRaisingCreate = false;
}

void TWindowBridge::Destroy()
{
    // WM_DESTROY, then WM_NCDESTROY, which lets the window go.
    FDestroying = true;
    DestroyWindow(FControl.FHandle);
}

void TWindowBridge::Attach(HWND Wnd)
{
    SetPropW(Wnd, ControlProperty, &FControl);
    FControl.FHandle = Wnd;
}

void TWindowBridge::Detach()
{
    const HWND wnd = FControl.FHandle;
    if (FOriginalProc != DefWindowProcW)
        SetWindowLongPtrW(wnd, GWLP_WNDPROC, LONG_PTR(FOriginalProc));
    FOriginalProc = DefWindowProcW;
    FSystemClass = false;
    FDestroying = false;
    RemovePropW(wnd, ControlProperty);
    FControl.FHandle = nullptr;
}

void TWindowBridge::Dispatch(TMessage &Message)
{
    // An exception cannot travel through the system's dispatch: it goes to
    // the application's report.
    try {
        FControl.WindowProc()(Message);
    } catch (...) {
        Application->HandleException(&FControl);
    }
}

LRESULT CALLBACK TWindowBridge::WindowProcedure(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam)
{
    TWinControl *control = FindControl(Wnd);
    if (!control && CreatingControl) {
        control = std::exchange(CreatingControl, nullptr);
        Of(*control).Attach(Wnd);
    }
    if (!control)
        return DefWindowProcW(Wnd, Msg, WParam, LParam);
    TWindowBridge &bridge = Of(*control);
    // While the program destroys the window, the system's traffic of its end
    // (hiding it, moving the focus away) is the window's own business: the
    // chain gets WM_DESTROY as the window's last message.
    if (bridge.FDestroying && Msg != WM_DESTROY && Msg != WM_NCDESTROY)
        return CallWindowProcW(bridge.FOriginalProc, Wnd, Msg, WParam, LParam);
    // The rows and states that the next window shows again, read while this
    // one still holds them.
    if (Msg == WM_DESTROY)
        control->SaveWindowState();
    TMessage message{Msg, WParam, LParam, 0};
    bridge.Dispatch(message);
    if (Msg == WM_NCDESTROY)
        bridge.Detach();
    return message.Result;
}

void TWindowBridge::DefaultHandler(TMessage &Message)
{
    if (FFormWindow)
        FFormWindow->WindowMessage(Message);
    else
        OriginalHandler(Message);
}

void TWindowBridge::OriginalHandler(TMessage &Message)
{
    const HWND wnd = FControl.FHandle;
    if (!wnd || (FRaisingCreate && Message.Msg == WM_CREATE))
        return;
    if (Message.Msg == WM_COMMAND && Message.LParam) {
        if (TWinControl *child = FindControl(HWND(Message.LParam)); child && child != &FControl)
            ChildCommand(*child, HIWORD(Message.WParam));
    }
    Message.Result =
        CallWindowProcW(FOriginalProc, wnd, Message.Msg, Message.WParam, Message.LParam);
}

void TWindowBridge::ChildCommand(TWinControl &Child, WORD Code)
{
    if (auto *box = dynamic_cast<TCheckBox *>(&Child); box && Code == BN_CLICKED)
        box->SetChecked(SendMessageW(Child.FHandle, BM_GETCHECK, 0, 0) == BST_CHECKED);
    if (auto *button = dynamic_cast<TButtonControl *>(&Child); button && Code == BN_CLICKED)
        button->Click();
    if (auto *list = dynamic_cast<TListBox *>(&Child); list && Code == LBN_SELCHANGE)
        list->SelectionChanged();
}

void TWindowBridge::ApplyFont()
{
    const HWND wnd = FControl.FHandle;
    if (!wnd || !FSystemClass)
        return;
    const HFONT font = CreateFontAtDpi(FControl.Font(), WindowDpi(wnd));
    SendMessageW(wnd, WM_SETFONT, WPARAM(font), TRUE);
    if (FFont)
        DeleteObject(FFont);
    FFont = font;
}

void TWindowBridge::ScaleChildren(TWinControl &Control, UINT FromDpi, UINT ToDpi)
{
    const auto scale = [&](int value) { return MulDiv(value, int(ToDpi), int(FromDpi)); };
    for (TControl *child : Control.FControls) {
        child->SetBounds(scale(child->Left()), scale(child->Top()), scale(child->Width()),
                         scale(child->Height()));
        if (auto *windowed = dynamic_cast<TWinControl *>(child)) {
            ScaleChildren(*windowed, FromDpi, ToDpi);
            if (windowed->FBridge)
                windowed->FBridge->ApplyFont();
        }
    }
}

UINT WindowDpi(HWND Wnd)
{
    const UINT dpi = Wnd ? GetDpiForWindow(Wnd) : 0;
    return dpi ? dpi : UINT(DesignPPI);
}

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

// --- TWinControl ------------------------------------------------------------

void TWinControl::DestroyWnd()
{
    FBridge->Destroy();
}

void TWinControl::CreateWnd()
{
    TWindowBridge::CreateControlWindow(*this, nullptr, String(),
                                       WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS,
                                       WS_EX_CONTROLPARENT);
}

void TWinControl::WndProc(TMessage &Message)
{
    if (FBridge)
        FBridge->DefaultHandler(Message);
}

void TWinControl::UpdateBounds()
{
    if (FHandle && Parent())
        SetWindowPos(FHandle, nullptr, Left(), Top(), Width(), Height(),
                     SWP_NOZORDER | SWP_NOACTIVATE);
}

void TWinControl::EnabledChanged()
{
    if (!FHandle)
        return;
    // The system takes the focus from a window it disables and gives it to
    // none: keys then reach no control. The focus goes on to the next enabled
    // control in tab order first, as on Linux.
    const HWND focus = GetFocus();
    if (!Enabled() && focus && (focus == FHandle || IsChild(FHandle, focus))) {
        const HWND root = GetAncestor(FHandle, GA_ROOT);
        const HWND next = GetNextDlgTabItem(root, FHandle, FALSE);
        SetFocus(next && next != FHandle && !IsChild(FHandle, next) ? next : root);
    }
    EnableWindow(FHandle, Enabled());
}

void TWinControl::UpdateWindowFont()
{
    if (FBridge)
        FBridge->ApplyFont();
}

void TWinControl::ApplyTabChain(const std::vector<HWND> &chain)
{
    // The dialog manager moves the focus through the windows in Z order, into
    // the children of each container. Siblings that stand in another order
    // go to the bottom one by one in tab order; those in order already are
    // left alone, and get no messages for it.
    std::map<HWND, std::vector<HWND>> siblings;
    for (const HWND wnd : chain)
        siblings[GetParent(wnd)].push_back(wnd);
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

/*
 * Puts forms on screen as Win32 windows and keeps each form's stored bounds and frame widths in
 * step with the real window. Changes made by the program go out through ApplyBounds, which then
 * reads back what the system granted; changes made by the system arrive in WindowMessage as
 * WM_MOVE or WM_SIZE and come in through SyncBounds. FSyncing keeps the first path from setting
 * off the second. FFrame, the difference between outer and client size, is predicted until a
 * window exists and measured afterwards. FCurrentPPI holds the density the controls are currently
 * scaled to, so it changes only after they have been rescaled from it.
 */
#include "platform/core/forms.h"

#include <utility>
#include <vector>

#include "platform/core/application.h"
#include "platform/core/backenddelete.h"
#include "platform/win32/bridge.h"

namespace {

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
    // The system picks a place for CW_USEDEFAULT only with an overlapped window, hence
    // WS_OVERLAPPED. Without WS_VISIBLE the probe never appears; it lives just long enough for its
    // rectangle to be read.
    const HWND probe = CreateWindowExW(0, L"STATIC", L"", WS_OVERLAPPED, CW_USEDEFAULT,
                                       CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr,
                                       nullptr, GetModuleHandleW(nullptr), nullptr);
    RECT rect{};
    GetWindowRect(probe, &rect);
    DestroyWindow(probe);
    return {rect.left, rect.top};
}

BOOL CALLBACK AddWorkArea(HMONITOR Monitor, HDC, LPRECT, LPARAM Areas)
{
    MONITORINFO info{};
    // GetMonitorInfoW fails unless the size is filled in first.
    info.cbSize = sizeof(info);
    if (GetMonitorInfoW(Monitor, &info))
        reinterpret_cast<std::vector<RECT> *>(Areas)->push_back(info.rcWork);
    // TRUE keeps the enumeration going, so one monitor that cannot be queried does not hide the
    // ones after it.
    return TRUE;
}

} // namespace

TCustomForm::TCustomForm(TComponent *AOwner) : TWinControl(AOwner), FWindow(new TFormWindow(*this))
{
    // No window exists yet, so this is the predicted frame; it lets SetClientSize work before the
    // window is created.
    FFrame = FWindow->CurrentFrame();
    TWindowBridge::Of(*this).SetFormWindow(FWindow.get());
}

template struct TBackendDelete<TFormWindow>;

void TCustomForm::SetCaption(const String &Value)
{
    FCaption = Value;
    if (HandleAllocated())
        SetWindowTextW(Handle(), PChar(FCaption));
}

void TCustomForm::SetClientSize(int AWidth, int AHeight)
{
    // Bounds are outer sizes, so the frame is added: a 400 by 300 client area in a frame of 8
    // left, 31 top, 8 right and 8 bottom gives bounds of 416 by 339.
    SetBounds(Left(), Top(), AWidth + FFrame.Left + FFrame.Right,
              AHeight + FFrame.Top + FFrame.Bottom);
}

bool TCustomForm::Visible() const
{
    // IsWindowVisible also answers no while a parent window is hidden, but yes for a window that
    // is merely covered by others.
    return HandleAllocated() && IsWindowVisible(const_cast<TCustomForm *>(this)->Handle());
}

void TCustomForm::Show()
{
    const HWND wnd = Handle();
    // The size limits hold from the first showing, even when nothing has
    // resized the window since they were set.
    if (!Parent())
        SetWindowPos(wnd, nullptr, 0, 0, Width(), Height(),
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    ShowWindow(wnd, SW_SHOW);
    // On the first showing this reports a resize even if no size changed, so that layout done in
    // Resized runs at least once for a top-level form that is not minimized.
    FWindow->Shown();
}

void TCustomForm::Hide()
{
    if (HandleAllocated())
        ShowWindow(Handle(), SW_HIDE);
}

void TCustomForm::Announce(const String &Text)
{
    if (!HandleAllocated())
        return;
    // An empty window that holds the text as its name: its change is what a
    // screen reader reads out, wherever the focus is.
    constexpr int NoticeId = 0x7FFF;
    const HWND form = Handle();
    // The notice is created by the first announcement and found again by its id in later ones.
    HWND notice = GetDlgItem(form, NoticeId);
    if (!notice)
        notice =
            CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE | SS_NOPREFIX, 0, 0, 0, 0,
                            form, HMENU(INT_PTR(NoticeId)), GetModuleHandleW(nullptr), nullptr);
    // The text must be in place before the event goes out, since a listener reads it in response.
    SetWindowTextW(notice, PChar(Text));
    NotifyWinEvent(EVENT_OBJECT_LIVEREGIONCHANGED, notice, OBJID_CLIENT, CHILDID_SELF);
}

bool TCustomForm::TitleBarOnScreen() const
{
    std::vector<RECT> areas;
    // A monitor left of the primary one has negative coordinates: a work area from -1920 to 0 is
    // passed on as left -1920, width 1920.
    EnumDisplayMonitors(nullptr, nullptr, AddWorkArea, LPARAM(&areas));
    for (const RECT &area : areas) {
        if (TitleBarOnArea({area.left, area.top, area.right - area.left, area.bottom - area.top}))
            return true;
    }
    return false;
}

void TCustomForm::SetDefaultPlace()
{
    // A window that exists already goes where the system would put a new one;
    // without one, the place at 0, 0 lets the system choose it at creation.
    if (HandleAllocated() && !Parent()) {
        const POINT place = SystemDefaultPlace();
        SetBounds(place.x, place.y, Width(), Height());
    } else {
        StoreBounds(0, 0, Width(), Height());
    }
}

void TCustomForm::CreateWnd()
{
    if (Parent()) {
        TWindowBridge::CreateControlWindow(*this, nullptr, FCaption,
                                           WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS,
                                           WS_EX_CONTROLPARENT);
        return;
    }
    // Left unplaced, the system chooses where a new window goes.
    const POINT place =
        Left() != 0 || Top() != 0 ? POINT{Left(), Top()} : POINT{CW_USEDEFAULT, CW_USEDEFAULT};
    TWindowBridge::CreateControlWindow(*this, nullptr, FCaption,
                                       FormStyle(FBorderStyle) | WS_CLIPCHILDREN,
                                       FormExStyle(FBorderStyle, FFormStyle), place);
    // Takes over the place the system chose and the real frame, which the resizing below relies
    // on.
    FWindow->SyncBounds(false);
    // Designed at 96 dots per inch, shown at the monitor's.
    const int dpi = int(WindowDpi(Handle()));
    if (dpi != FCurrentPPI) {
        // Both client sizes are worked out while FCurrentPPI still holds the old density: from 96
        // to 144, 400 by 300 becomes 600 by 450.
        const int clientWidth = MulDiv(ClientWidth(), dpi, FCurrentPPI);
        const int clientHeight = MulDiv(ClientHeight(), dpi, FCurrentPPI);
        TWindowBridge::ScaleChildren(*this, UINT(FCurrentPPI), UINT(dpi));
        FCurrentPPI = dpi;
        SetClientSize(clientWidth, clientHeight);
    }
}

void TCustomForm::ApplyFlags()
{
    if (!HandleAllocated() || Parent()) {
        // There is no top-level window to restyle, so only the frame is worked out again; for a
        // form with a parent it is zero.
        FFrame = FWindow->CurrentFrame();
        return;
    }
    const HWND wnd = Handle();
    // The style is replaced as a whole, so the visible bit is carried over from the present one.
    SetWindowLongPtrW(wnd, GWL_STYLE,
                      FormStyle(FBorderStyle) | WS_CLIPCHILDREN |
                          (GetWindowLongPtrW(wnd, GWL_STYLE) & WS_VISIBLE));
    // Topmost is left out because the system changes it only through SetWindowPos, which follows.
    SetWindowLongPtrW(wnd, GWL_EXSTYLE,
                      FormExStyle(FBorderStyle, FFormStyle) & ~DWORD(WS_EX_TOPMOST));
    // SWP_FRAMECHANGED makes the system apply the new styles to the frame; without it the old
    // frame could stay in use.
    SetWindowPos(wnd, FFormStyle == fsStayOnTop ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    // The outer size stays while the frame may differ, so the client area can change; this stores
    // the new frame and reports such a change.
    FWindow->SyncBounds(false);
}

void TCustomForm::UpdateBounds()
{
    if (HandleAllocated() && !Parent())
        FWindow->ApplyBounds();
    else
        TWinControl::UpdateBounds();
}

// --- TFormWindow --------------------------------------------------------------

void TFormWindow::WindowMessage(TMessage &Message)
{
    TWindowBridge &bridge = TWindowBridge::Of(FForm);
    switch (Message.Msg) {
    case WM_CLOSE:
        // Stays open unless Close hides it; an exception leaves it open.
        FForm.Close();
        return;
    case WM_QUERYENDSESSION:
        // Only the main form puts the question to the application; other forms agree at once, so
        // it is asked once per session end.
        Message.Result = Application->MainForm() != &FForm || Application->QueryEndSession();
        return;
    case WM_GETMINMAXINFO: {
        // The original handler runs first so that the form's limits overwrite its values. A limit
        // of zero or less leaves the system's value standing.
        bridge.OriginalHandler(Message);
        const TCustomForm::TSizeLimits limits = FForm.SizeLimits();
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
        bridge.OriginalHandler(Message);
        // A plain move updates the stored place without calling Resized, as no size differs.
        SyncBounds(false);
        return;
    case WM_DPICHANGED: {
        const UINT dpi = HIWORD(Message.WParam);
        // Scaling needs the old density as well as the new, so FCurrentPPI is overwritten only
        // afterwards.
        TWindowBridge::ScaleChildren(FForm, UINT(FForm.FCurrentPPI), dpi);
        FForm.FCurrentPPI = int(dpi);
        bridge.ApplyFont();
        // The system suggests this window rectangle for the new density; its right and bottom
        // edges are turned into width and height.
        const RECT &rect = *reinterpret_cast<const RECT *>(Message.LParam);
        FForm.SetBounds(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
        return;
    }
    case WM_ACTIVATE:
        bridge.OriginalHandler(Message);
        // A form that has just been activated gives the focus to its first
        // control in tab order.
        if (LOWORD(Message.WParam) != WA_INACTIVE && GetFocus() == FForm.Handle())
            SetFocus(GetNextDlgTabItem(FForm.Handle(), nullptr, FALSE));
        return;
    case WM_COMMAND:
        // The dialog manager's Enter: the focused push button is clicked.
        if (LOWORD(Message.WParam) == IDOK && Message.LParam == 0) {
            // LParam is zero here, so no control sent the command; one from a real control goes on
            // to the original handler. With no push button focused, Enter does nothing.
            const HWND focus = GetFocus();
            if (IsChild(FForm.Handle(), focus) &&
                (SendMessageW(focus, WM_GETDLGCODE, 0, 0) & DLGC_UNDEFPUSHBUTTON))
                SendMessageW(focus, BM_CLICK, 0, 0);
            return;
        }
        break;
    default:
        break;
    }
    bridge.OriginalHandler(Message);
}

TCustomForm::TFrame TFormWindow::CurrentFrame() const
{
    if (FForm.Parent())
        return {};
    if (!FForm.HandleAllocated()) {
        // What the window will have, at the density it is designed for.
        RECT rect{};
        // An empty rectangle grows outwards by the frame, for example to -8, -31, 8, 8, so left
        // and top change sign to give widths.
        AdjustWindowRectExForDpi(&rect, FormStyle(FForm.FBorderStyle), FALSE,
                                 FormExStyle(FForm.FBorderStyle, FForm.FFormStyle),
                                 UINT(DesignPPI));
        return {-rect.left, -rect.top, rect.right, rect.bottom};
    }
    const HWND wnd = FForm.Handle();
    RECT outer{};
    RECT client{};
    GetWindowRect(wnd, &outer);
    GetClientRect(wnd, &client);
    // Brings the client corners to screen coordinates, as two points. With the window at 100, 100
    // to 516, 439 and the client area at 108, 131 to 508, 431, the frame is 8, 31, 8, 8.
    MapWindowPoints(wnd, nullptr, reinterpret_cast<POINT *>(&client), 2);
    return {client.left - outer.left, client.top - outer.top, outer.right - client.right,
            outer.bottom - client.bottom};
}

void TFormWindow::ApplyBounds()
{
    const HWND wnd = FForm.Handle();
    // SetWindowPos sends WM_MOVE and WM_SIZE before it returns; the flag makes SyncBounds ignore
    // them, and the result is stored once below.
    FSyncing = true;
    SetWindowPos(wnd, nullptr, FForm.Left(), FForm.Top(), FForm.Width(), FForm.Height(),
                 SWP_NOZORDER | SWP_NOACTIVATE);
    FSyncing = false;
    // The size limits may have held the size back.
    RECT rect{};
    GetWindowRect(wnd, &rect);
    FForm.FFrame = CurrentFrame();
    FForm.StoreBounds(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
}

void TFormWindow::SyncBounds(bool ForceResize)
{
    if (FSyncing || !FForm.HandleAllocated() || FForm.Parent())
        return;
    const HWND wnd = FForm.Handle();
    // A minimized window has no place of its own.
    if (IsIconic(wnd))
        return;
    // The old sizes are read before the frame and bounds are overwritten, or the comparison below
    // would find no change.
    const int oldWidth = FForm.Width();
    const int oldHeight = FForm.Height();
    const int oldClientWidth = FForm.ClientWidth();
    const int oldClientHeight = FForm.ClientHeight();
    RECT rect{};
    GetWindowRect(wnd, &rect);
    FForm.FFrame = CurrentFrame();
    FForm.StoreBounds(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
    // Client sizes are compared too, because a new frame can change them while the outer size
    // stays the same.
    if (ForceResize || FForm.Width() != oldWidth || FForm.Height() != oldHeight ||
        FForm.ClientWidth() != oldClientWidth || FForm.ClientHeight() != oldClientHeight)
        FForm.Resized();
}

void TFormWindow::Shown()
{
    if (!std::exchange(FShown, true))
        SyncBounds(true);
}

const TFont &TScreen::MenuFont()
{
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof(metrics);
    // Asked for at the design density, not the monitor's, to match the conversion below. If the
    // call fails, the font keeps its former name and size.
    if (SystemParametersInfoForDpi(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0,
                                   UINT(DesignPPI))) {
        const LOGFONTW &font = metrics.lfMenuFont;
        FMenuFont.SetName(String(font.lfFaceName));
        // A negative height is a character height in pixels, so the sign is dropped. At 96 dots
        // per inch, -12 becomes 12 * 72 / 96 = 9 points.
        const int height = font.lfHeight < 0 ? -font.lfHeight : font.lfHeight;
        if (height > 0)
            FMenuFont.SetSize(MulDiv(height, 72, DesignPPI));
    }
    return FMenuFont;
}

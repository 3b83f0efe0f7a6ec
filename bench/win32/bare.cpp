// The yardsticks for the start-up: a bare top-level window built with the same
// flags, shown and left to its message loop. Built with WITH_SYSTEM_PARTS, it
// first takes what Ralvesto takes from the system before its window shows:
// the common controls of its manifest (linked in as a resource), the shell's
// folder query and drop registration, the menu font, and the same system
// controls (three buttons, a check box and two list boxes).
#include <windows.h>

#ifdef WITH_SYSTEM_PARTS
#include <commctrl.h>
#include <shellapi.h>
#include <shlobj.h>
#endif

namespace {

LRESULT CALLBACK BareProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(wnd, msg, wParam, lParam);
}

#ifdef WITH_SYSTEM_PARTS
void AddSystemParts(HWND wnd, HINSTANCE instance)
{
    INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
    wchar_t folder[MAX_PATH];
    SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, folder);
    DragAcceptFiles(wnd, TRUE);
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof(metrics);
    SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0);
    const HFONT font = CreateFontIndirectW(&metrics.lfMenuFont);
    struct TChild {
        const wchar_t *ClassName;
        const wchar_t *Text;
        DWORD Style;
        DWORD ExStyle;
        RECT Bounds;
    };
    const TChild children[] = {
        {L"LISTBOX", L"", WS_VSCROLL | WS_HSCROLL | LBS_NOTIFY, WS_EX_CLIENTEDGE, {0, 0, 592, 63}},
        {L"LISTBOX", L"", WS_VSCROLL | WS_HSCROLL | LBS_NOTIFY, WS_EX_CLIENTEDGE, {0, 63, 592, 64}},
        {L"BUTTON", L"クリア", BS_PUSHBUTTON, 0, {0, 127, 150, 41}},
        {L"BUTTON", L"実行", BS_PUSHBUTTON | WS_DISABLED, 0, {150, 127, 150, 41}},
        {L"BUTTON", L"ログを有効にする", BS_AUTOCHECKBOX, 0, {300, 127, 142, 41}},
        {L"BUTTON", L"終了", BS_PUSHBUTTON, 0, {442, 127, 150, 41}},
    };
    for (const TChild &child : children) {
        const HWND control = CreateWindowExW(child.ExStyle, child.ClassName, child.Text,
                                             WS_CHILD | WS_VISIBLE | child.Style, child.Bounds.left,
                                             child.Bounds.top, child.Bounds.right,
                                             child.Bounds.bottom, wnd, nullptr, instance, nullptr);
        SendMessageW(control, WM_SETFONT, WPARAM(font), FALSE);
    }
}
#endif

} // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int show)
{
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = BareProc;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = L"BareWindow";
    RegisterClassW(&windowClass);
    HWND wnd = CreateWindowExW(0, L"BareWindow", L"Bare", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                               CW_USEDEFAULT, 600, 200, nullptr, nullptr, instance, nullptr);
#ifdef WITH_SYSTEM_PARTS
    AddSystemParts(wnd, instance);
#endif
    ShowWindow(wnd, show);
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return 0;
}

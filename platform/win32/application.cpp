#include "platform/core/application.h"

#include <commctrl.h>
#include <utility>

#include "platform/win32/bridge.h"

namespace {

// The form whose window holds the message's window, or nullptr.
TCustomForm *FormOfMessage(const MSG &Message)
{
    const HWND root = Message.hwnd ? GetAncestor(Message.hwnd, GA_ROOT) : nullptr;
    return dynamic_cast<TCustomForm *>(TWindowBridge::FindControl(root));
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

} // namespace

void TApplication::Initialize()
{
    if (std::exchange(FInitialized, true))
        return;
    // The system's controls in the look of the manifest's common controls.
    INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
}

void TApplication::Run()
{
    if (FMainForm) {
        FMainForm->Show();
        MSG message;
        while (!FTerminated && GetMessageW(&message, nullptr, 0, 0) > 0) {
            TCustomForm *form = FormOfMessage(message);
            if (form && IsPasteKey(message)) {
                // The paste keys anywhere in a form send it WM_PASTE.
                try {
                    form->Perform(WM_PASTE);
                } catch (...) {
                    HandleException(form);
                }
                continue;
            }
            // Tab and the arrow keys move the focus between the controls.
            if (form && IsDialogMessageW(form->Handle(), &message))
                continue;
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
    DestroyComponents();
}

void TApplication::Terminate()
{
    FTerminated = true;
    PostQuitMessage(0);
}

void TApplication::ShowErrorBox(const String &Caption, const String &Text)
{
    // Owned by the active window, so that a window that stays on top does not
    // hide it.
    MessageBoxW(GetActiveWindow(), PChar(Text), PChar(Caption), MB_ICONERROR | MB_OK);
}

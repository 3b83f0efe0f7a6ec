// Controls on real windows whose own window procedure appends
// "<name>:<message> " to a trace for the messages that a test follows, and the
// pumping of the thread's message queue.
#pragma once

#include <set>
#include <string>

#include "platform/core/forms.h"
#include "platform/core/stdctrls.h"

// The messages that traces record: the window's life, drops and the test's own.
constexpr UINT WM_TEST = WM_USER + 1;
inline const std::set<UINT> TracedMessages{WM_CREATE, WM_DESTROY, WM_DROPFILES, WM_TEST,
                                           LB_ADDSTRING};

inline std::string MessageTag(UINT Msg)
{
    switch (Msg) {
    case WM_CREATE:
        return "create";
    case WM_DESTROY:
        return "destroy";
    case WM_DROPFILES:
        return "dropfiles";
    case WM_TEST:
        return "test";
    case LB_ADDSTRING:
        return "addstring";
    default:
        return std::to_string(Msg);
    }
}

template <class Base> class TTraced : public Base {
public:
    TTraced(TComponent *AOwner, std::string *Trace, std::string Name)
        : Base(AOwner), FTrace(Trace), FName(std::move(Name))
    {
    }
    // So that this class's WndProc still sees the WM_DESTROY.
    ~TTraced() override { this->DestroyHandle(); }

protected:
    void WndProc(TMessage &Message) override
    {
        if (TracedMessages.count(Message.Msg))
            *FTrace += FName + ":" + MessageTag(Message.Msg) + " ";
        Base::WndProc(Message);
    }

private:
    std::string *FTrace;
    std::string FName;
};

// A window method put in front of a control's chain: traces, then passes the
// message on unless told to swallow the traced ones.
struct TFrontHook : TObject {
    std::string *Trace = nullptr;
    TWndMethod Next;
    bool Swallow = false;

    void WndProc(TMessage &Message)
    {
        if (TracedMessages.count(Message.Msg))
            *Trace += "front:" + MessageTag(Message.Msg) + " ";
        if (!Swallow || !TracedMessages.count(Message.Msg))
            Next(Message);
    }

    void Install(TControl &Control)
    {
        Next = Control.WindowProc();
        Control.SetWindowProc(TWndMethod::Bind<&TFrontHook::WndProc>(this));
    }
};

// Delivers everything that is queued for the thread's windows.
inline void PumpMessages()
{
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

// The window's text.
inline String WindowText(HWND Wnd)
{
    wchar_t text[256] = {};
    GetWindowTextW(Wnd, text, 256);
    return String(text);
}

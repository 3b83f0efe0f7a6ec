// Controls on real windows whose own window procedure appends
// "<name>:<message> " to a trace for the messages that a test follows.
#pragma once

#include <set>
#include <string>

#include "platform/core/forms.h"
#include "platform/core/stdctrls.h"
#include "tests/support/testcontrol.h"
#include "tests/support/windowsystem.h"

// The messages that traces record: the window's life, drops and the test's own.
constexpr UINT WM_TEST = WM_USER + 1;
inline const std::set<UINT> TracedMessages{WM_CREATE, WM_DESTROY, WM_DROPFILES, WM_TEST,
                                           LB_ADDSTRING};

// The shared tags, and names for the two messages that only these traces record.
inline std::string TraceTag(UINT Msg)
{
    switch (Msg) {
    case WM_TEST:
        return "test";
    case LB_ADDSTRING:
        return "addstring";
    default:
        return MessageTag(Msg);
    }
}

inline bool IsTraced(UINT Msg)
{
    return TracedMessages.count(Msg) != 0;
}

// A control whose own procedure traces those messages.
template <class Base> using TGuiTraced = TTraced<Base, IsTraced, TraceTag>;

// A window method put in front of a control's chain: traces, then passes the
// message on unless told to swallow the traced ones.
struct TFrontHook : TObject {
    std::string *Trace = nullptr;
    TWndMethod Next;
    bool Swallow = false;

    void WndProc(TMessage &Message)
    {
        if (IsTraced(Message.Msg))
            *Trace += "front:" + TraceTag(Message.Msg) + " ";
        if (!Swallow || !IsTraced(Message.Msg))
            Next(Message);
    }

    void Install(TControl &Control)
    {
        Next = Control.WindowProc();
        Control.SetWindowProc(TWndMethod::Bind<&TFrontHook::WndProc>(this));
    }
};

// The window's text.
inline String WindowText(HWND Wnd)
{
    wchar_t text[256] = {};
    GetWindowTextW(Wnd, text, 256);
    return String(text);
}

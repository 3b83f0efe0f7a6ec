// Window messages: the record that travels through a control's window
// procedure chain, and the message numbers that the program uses.
#pragma once

#include <cstdint>

#include "platform/method.h"

using UINT = std::uint32_t;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;
// A window: a process-unique non-zero number; see platform/handles.h.
using HWND = std::intptr_t;

struct TMessage {
    UINT Msg = 0;
    WPARAM WParam = 0;
    LPARAM LParam = 0;
    LRESULT Result = 0;
};

// A window procedure bound to its object.
using TWndMethod = TMethod<void(TMessage &)>;

// The window was created; the first message of every window.
constexpr UINT WM_CREATE = 0x0001;
// The window is being destroyed; its handle is still valid during the message.
constexpr UINT WM_DESTROY = 0x0002;
// Files were dropped on a registered window; WParam is the HDROP.
constexpr UINT WM_DROPFILES = 0x0233;
// The user pressed one of the desktop's paste keys (Ctrl+V, Shift+Insert, the
// Paste key) in a form; sent to the form.
constexpr UINT WM_PASTE = 0x0302;
// A Qt event of the window's widget or its viewport: WParam is the QEvent,
// LParam the QObject that received it. A Result other than 0 when the message
// comes back means that the event was taken and Qt must not deliver it.
constexpr UINT WM_QTEVENT = 0xB000;

// List box: the width in pixels over which the list scrolls horizontally
// (WParam); a width no wider than the list gives no horizontal scrolling.
constexpr UINT LB_SETHORIZONTALEXTENT = 0x0194;

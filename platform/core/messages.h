// Window messages: the record that travels through a control's window
// procedure chain.
#pragma once

#include "platform/core/method.h"
#include "platform/core/winapi.h"

struct TMessage {
    UINT Msg = 0;
    WPARAM WParam = 0;
    LPARAM LParam = 0;
    LRESULT Result = 0;
};

// A window procedure bound to its object.
using TWndMethod = TMethod<void(TMessage &)>;

// The window system's side of the tests that name no toolkit.
#pragma once

#include "platform/core/winapi.h"

// Delivers the messages that are waiting (posted ones among them), then returns.
void ProcessMessages();
// Whether the window takes files dropped from the shell (DragAcceptFiles).
bool AcceptsFiles(HWND Wnd);

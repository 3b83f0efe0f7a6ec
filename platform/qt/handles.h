// The window handle table. A window is a handle of our own: a process-unique
// non-zero number that names a control's QWidget while that widget exists.
// Handles are never reused, so a stale handle never names another window.
#pragma once

#include "platform/core/messages.h"

class QWidget;

// Whether the handle names an existing window; false for 0 and -1.
bool IsWindow(HWND Wnd);

// The platform's own side of the table.
HWND RegisterWindow(QWidget *Widget);
void UnregisterWindow(HWND Wnd);
// The widget of the window, or nullptr.
QWidget *FindWindowWidget(HWND Wnd);
// The part of the window that is its client area: the viewport of a scroll
// area (a list box, for one), the widget itself otherwise; nullptr for no window.
QWidget *WindowClientWidget(HWND Wnd);
// Whether the window takes files dropped from the shell. Belongs to the handle
// and goes with it.
bool WindowAcceptsFiles(HWND Wnd);
void SetWindowAcceptsFiles(HWND Wnd, bool Accept);

// The Qt backend's own side of windows: the handle table, the conversions at
// the widget boundary, and the shell's part in a drag. A window is a handle of
// our own, a process-unique non-zero value that names a control's QWidget
// while that widget exists; handles are never reused, so a stale handle never
// names another window.
#pragma once

#include <QFont>
#include <QString>

#include "platform/core/controls.h"
#include "platform/core/graphics.h"
#include "platform/core/messages.h"

class QWidget;

// A Qt event of the window's widget or its viewport: WParam is the QEvent,
// LParam the QObject that received it. A Result other than 0 when the message
// comes back means that the event was taken and Qt must not deliver it.
constexpr UINT WM_QTEVENT = 0xB000;

HWND RegisterWindow(QWidget *Widget);
void UnregisterWindow(HWND Wnd);
// The widget of the window, or nullptr.
QWidget *FindWindowWidget(HWND Wnd);
// The widget of the control's window, or nullptr without one.
QWidget *WindowWidget(const TWinControl *Control);
// The part of the window that is its client area: the viewport of a scroll
// area (a list box, for one), the widget itself otherwise; nullptr for no window.
QWidget *WindowClientWidget(HWND Wnd);
// Whether the window takes files dropped from the shell. Belongs to the handle
// and goes with it.
bool WindowAcceptsFiles(HWND Wnd);
void SetWindowAcceptsFiles(HWND Wnd, bool Accept);

// The shell's side of a drag over a window (a WM_QTEVENT message): takes the
// drag and drop events of a registered window and gives whether it took the
// event. Called at the end of the window's message chain.
bool ShellDragMessage(HWND Wnd, TMessage &Message);

// Texts and fonts at the widget boundary.
QString QtString(const String &Text);
String FromQtString(const QString &Text);
QFont QtFont(const TFont &Font);

// The window of a new control: the widget becomes the control's window, in
// its parent's window when it has one, and gets WM_CREATE.
void AttachWindow(TWinControl *Control, QWidget *Widget);
// The widget of the parent's window for a new window; nullptr at the top.
QWidget *ParentWindowWidget(const TWinControl *Control);

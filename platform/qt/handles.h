// The Qt backend's own side of windows: the handle table, the conversions at
// the widget boundary, and the shell's part in a drag. A window is a handle of
// our own, a process-unique non-zero value that names a control's QWidget
// while that widget exists; handles are never reused, so a stale handle never
// names another window.
#pragma once

#include <QFont>
#include <QString>

#include "platform/core/application.h"
#include "platform/core/controls.h"
#include "platform/core/graphics.h"

class QEvent;
class QObject;
class QWidget;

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

// The shell's side of a drag over a window: takes the drag and drop events
// that the window's widget or its viewport (the receiver) gets while the
// window is registered, and gives whether it took the event. At a drop the
// window gets WM_DROPFILES, posted.
bool ShellDragEvent(HWND Wnd, QObject *Receiver, QEvent *Event);

// Runs the program's handling of something that Qt raised: an exception does
// not leave it (Qt cannot carry one through its event loop) but goes to the
// application's report.
template <class Action> void RunReported(TObject *Sender, Action &&Run)
{
    try {
        Run();
    } catch (...) {
        Application->HandleException(Sender);
    }
}

// Texts and fonts at the widget boundary.
QString QtString(const String &Text);
String FromQtString(const QString &Text);
QFont QtFont(const TFont &Font);

// The window of a new control: the widget becomes the control's window, in
// its parent's window when it has one, and gets WM_CREATE.
void AttachWindow(TWinControl *Control, QWidget *Widget);
// The widget of the parent's window for a new window; nullptr at the top.
QWidget *ParentWindowWidget(const TWinControl *Control);

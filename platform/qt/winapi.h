// Qt's side of winapi.h, for the Qt backend's own sources: the handle table,
// the messages posted to a window, the shell's part in a drag and the
// conversions at the widget boundary. A window is a handle of our own, a
// process-unique non-zero value that names a control's QWidget while that
// widget exists; handles are never reused, so a stale handle never names
// another window.
#pragma once

#include <QFont>
#include <QString>
#include <vector>

#include "platform/core/graphics.h"
#include "platform/core/messages.h"
#include "platform/core/winapi.h"

class QEvent;
class QObject;
class QWidget;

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

// A drop object of the files at the point, until DragFinish.
HDROP RegisterDrop(std::vector<String> Files, POINT Point);

// The message of an event that PostMessage queued, taken out of it; false for
// any other event.
bool TakePostedMessage(QEvent *Event, TMessage &Message);

// The shell's side of a drag over a window: takes the drag and drop events
// that the window's widget or its viewport (the receiver) gets while the
// window is registered, and gives whether it took the event. At a drop the
// window gets WM_DROPFILES, posted.
bool ShellDragEvent(HWND Wnd, QObject *Receiver, QEvent *Event);

// Texts and fonts at the widget boundary.
QString QtString(const String &Text);
String FromQtString(const QString &Text);
QFont QtFont(const TFont &Font);

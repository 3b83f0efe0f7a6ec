// Qt's side of winapi.h: the window and drop tables, posted messages and the
// conversions at the widget boundary.
#include "platform/qt/winapi.h"

#include <QAbstractScrollArea>
#include <QCoreApplication>
#include <QEvent>
#include <QWidget>
#include <algorithm>
#include <cstdint>
#include <unordered_map>

#include "platform/core/dragdrop.h"

namespace {

struct TWindowEntry {
    QWidget *Widget;
    bool AcceptsFiles = false;
};

std::unordered_map<HWND, TWindowEntry> &Windows()
{
    static std::unordered_map<HWND, TWindowEntry> windows;
    return windows;
}

// The pointer outlasts later insertions, since an unordered_map does not move its elements, but
// not the removal of its own entry.
TWindowEntry *Find(HWND Wnd)
{
    const auto it = Windows().find(Wnd);
    return it == Windows().end() ? nullptr : &it->second;
}

struct TDrop {
    std::vector<String> Files;
    POINT Point;
};

std::unordered_map<HDROP, TDrop> &Drops()
{
    static std::unordered_map<HDROP, TDrop> drops;
    return drops;
}

const TDrop *FindDrop(HDROP drop)
{
    const auto it = Drops().find(drop);
    return it == Drops().end() ? nullptr : &it->second;
}

// A message queued for a window by PostMessage.
class TPostedMessage : public QEvent {
public:
    explicit TPostedMessage(const TMessage &message) : QEvent(Type()), FMessage(message) {}
    // A copy would hold the same drop handle, and destroying it undelivered would finish a drop
    // that the other still needs.
    TPostedMessage(const TPostedMessage &) = delete;
    TPostedMessage &operator=(const TPostedMessage &) = delete;
    // A drop that never reached its window (it was destroyed first) is released
    // here; once delivered, the receiver releases it.
    ~TPostedMessage() override
    {
        if (!FDelivered && FMessage.Msg == WM_DROPFILES)
            DragFinish(HDROP(FMessage.WParam));
    }

    // Asks Qt for an event number once and keeps it, so that the constructor and TakePostedMessage
    // use the same one.
    static QEvent::Type Type()
    {
        static const auto type = QEvent::Type(QEvent::registerEventType());
        return type;
    }

    // Passes on the message and, with WM_DROPFILES, the duty to call DragFinish: the destructor
    // then leaves the drop alone.
    TMessage Take()
    {
        FDelivered = true;
        return FMessage;
    }

private:
    TMessage FMessage;
    bool FDelivered = false;
};

} // namespace

// Returns before the window has handled the message. On false nothing was queued, so a drop handle
// in wParam is still the caller's to finish.
BOOL PostMessage(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam)
{
    QWidget *widget = FindWindowWidget(hWnd);
    if (!widget)
        return false;
    // Qt owns the event from here and deletes it after delivery, or undelivered when the widget
    // goes first.
    QCoreApplication::postEvent(widget, new TPostedMessage(TMessage{Msg, wParam, lParam, 0}));
    return true;
}

bool TakePostedMessage(QEvent *Event, TMessage &Message)
{
    // This check is what makes the downcast below valid.
    if (Event->type() != TPostedMessage::Type())
        return false;
    Message = static_cast<TPostedMessage *>(Event)->Take();
    return true;
}

BOOL IsWindow(HWND hWnd)
{
    return Find(hWnd) != nullptr;
}

HWND RegisterWindow(QWidget *Widget)
{
    // 64 bits wide: the counter does not wrap round in a process's life.
    static std::uintptr_t last = 0;
    const auto wnd = reinterpret_cast<HWND>(++last);
    Windows().emplace(wnd, TWindowEntry{Widget});
    return wnd;
}

void UnregisterWindow(HWND Wnd)
{
    // Removes the entry and its file flag, not the widget. TQtPeer::Destroy asks for the client
    // widget before this call, as the handle finds nothing afterwards.
    Windows().erase(Wnd);
}

QWidget *FindWindowWidget(HWND Wnd)
{
    const TWindowEntry *entry = Find(Wnd);
    return entry ? entry->Widget : nullptr;
}

QWidget *WindowClientWidget(HWND Wnd)
{
    QWidget *widget = FindWindowWidget(Wnd);
    if (auto *area = qobject_cast<QAbstractScrollArea *>(widget))
        return area->viewport();
    return widget;
}

bool WindowAcceptsFiles(HWND Wnd)
{
    const TWindowEntry *entry = Find(Wnd);
    return entry && entry->AcceptsFiles;
}

void SetWindowAcceptsFiles(HWND Wnd, bool Accept)
{
    if (TWindowEntry *entry = Find(Wnd))
        entry->AcceptsFiles = Accept;
}

QString QtString(const String &Text)
{
    // With the length given, a zero character inside the text does not end it.
    return QString::fromUtf16(Text.Data(), Text.Length());
}

String FromQtString(const QString &Text)
{
    return String(reinterpret_cast<const char16_t *>(Text.utf16()), int(Text.size()));
}

QFont QtFont(const TFont &Font)
{
    // Only name and size are carried over; weight and slant keep QFont's defaults.
    QFont font(QtString(Font.Name()));
    font.setPointSize(Font.Size());
    return font;
}

HDROP RegisterDrop(std::vector<String> Files, POINT Point)
{
    // 64 bits wide: the counter does not wrap round in a process's life.
    static std::uintptr_t last = 0;
    const auto drop = reinterpret_cast<HDROP>(++last);
    Drops().emplace(drop, TDrop{std::move(Files), Point});
    return drop;
}

// Lengths are in UTF-16 units and leave out the closing zero. A null buffer asks for the length of
// the name, and a real one must have room for cch units.
UINT DragQueryFileW(HDROP hDrop, UINT iFile, LPWSTR lpszFile, UINT cch)
{
    const TDrop *drop = FindDrop(hDrop);
    if (!drop)
        return 0;
    // Tested before the range check, which would take the request for an index.
    if (iFile == DRAG_QUERY_COUNT)
        return UINT(drop->Files.size());
    if (iFile >= drop->Files.size())
        return 0;
    const String &name = drop->Files[iFile];
    if (!lpszFile)
        return UINT(name.Length());
    // For 0, the unsigned cch - 1 below would wrap round to a huge length.
    if (cch == 0)
        return 0;
    // A name of 10 units with cch 5 gives min(10, 4) = 4: four units are copied, the zero goes to
    // index 4 and 4 is returned.
    const auto length = std::min(UINT(name.Length()), cch - 1);
    std::copy_n(name.Data(), length, lpszFile);
    lpszFile[length] = 0;
    return length;
}

// Writes the point even for an unknown drop, as 0, 0, so ppt must not be null.
BOOL DragQueryPoint(HDROP hDrop, LPPOINT ppt)
{
    const TDrop *drop = FindDrop(hDrop);
    *ppt = drop ? drop->Point : POINT{0, 0};
    return drop != nullptr;
}

void DragFinish(HDROP hDrop)
{
    // Erasing by key does nothing for an unknown handle, so finishing a drop twice does no harm.
    Drops().erase(hDrop);
}

/*
 * Maps window handles to widgets through one table that is built at first use. Lookups go through
 * Find, so a handle that was never registered, or was already removed, reads as no window: the
 * getters give nullptr or false, and setting its file flag does nothing.
 */
#include "platform/qt/handles.h"

#include <QAbstractScrollArea>
#include <unordered_map>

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

TWindowEntry *Find(HWND Wnd)
{
    const auto it = Windows().find(Wnd);
    return it == Windows().end() ? nullptr : &it->second;
}

} // namespace

bool IsWindow(HWND Wnd)
{
    return Find(Wnd) != nullptr;
}

HWND RegisterWindow(QWidget *Widget)
{
    // 64 bits wide: the counter does not wrap round in a process's life.
    static HWND last = 0;
    // Incremented before use, so the first handle is 1 and 0 never names a window.
    Windows().emplace(++last, TWindowEntry{Widget});
    return last;
}

void UnregisterWindow(HWND Wnd)
{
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
    // The cast gives nullptr for a null widget too, which then falls through to the last return.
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

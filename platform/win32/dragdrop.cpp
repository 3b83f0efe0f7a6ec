// The Win32 side of dragdrop.h: drop objects built as the shell builds them,
// and the files that a file manager copied to the clipboard.
#include "platform/core/dragdrop.h"

#include <algorithm>
#include <cstring>
#include <shlobj.h>

namespace {

// Opens the clipboard for the time the object lives.
class TClipboard {
public:
    explicit TClipboard(HWND Owner) : FOpen(OpenClipboard(Owner)) {}
    ~TClipboard()
    {
        if (FOpen)
            CloseClipboard();
    }
    TClipboard(const TClipboard &) = delete;
    TClipboard &operator=(const TClipboard &) = delete;

    bool Open() const { return FOpen; }

private:
    bool FOpen;
};

// A copy of the clipboard's drop object, or nullptr without one.
HGLOBAL CopyOf(HANDLE Data)
{
    const SIZE_T size = Data ? GlobalSize(Data) : 0;
    if (size < sizeof(DROPFILES))
        return nullptr;
    HGLOBAL copy = GlobalAlloc(GMEM_MOVEABLE, size);
    if (!copy)
        return nullptr;
    const void *source = GlobalLock(Data);
    void *target = GlobalLock(copy);
    if (source && target)
        std::memcpy(target, source, size);
    GlobalUnlock(copy);
    if (source)
        GlobalUnlock(Data);
    if (!source || !target) {
        GlobalFree(copy);
        return nullptr;
    }
    return copy;
}

} // namespace

HDROP CreateFileDrop(std::vector<String> Files, POINT Point)
{
    // DROPFILES, then the names in wide characters, each ended by a zero, and
    // a zero after the last; no names at all are two zeros, as the shell reads
    // the list.
    SIZE_T units = 1;
    for (const String &file : Files)
        units += SIZE_T(file.Length()) + 1;
    units = std::max<SIZE_T>(units, 2);
    HGLOBAL memory =
        GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(DROPFILES) + units * sizeof(WCHAR));
    if (!memory)
        return nullptr;
    auto *drop = static_cast<DROPFILES *>(GlobalLock(memory));
    drop->pFiles = sizeof(DROPFILES);
    drop->pt = Point;
    drop->fNC = FALSE;
    drop->fWide = TRUE;
    auto *name = reinterpret_cast<char16_t *>(drop + 1);
    for (const String &file : Files) {
        std::memcpy(name, file.Data(), SIZE_T(file.Length()) * sizeof(char16_t));
        name += file.Length() + 1;
    }
    GlobalUnlock(memory);
    return HDROP(memory);
}

bool PasteFileDrop(HWND Wnd)
{
    if (!(GetWindowLongPtrW(Wnd, GWL_EXSTYLE) & WS_EX_ACCEPTFILES))
        return false;
    HGLOBAL copy = nullptr;
    {
        const TClipboard clipboard(Wnd);
        if (!clipboard.Open())
            return false;
        copy = CopyOf(GetClipboardData(CF_HDROP));
    }
    if (!copy)
        return false;
    const auto drop = HDROP(copy);
    RECT client{};
    GetClientRect(Wnd, &client);
    if (DragQueryFileW(drop, DRAG_QUERY_COUNT, nullptr, 0) > 0) {
        // Dropped at the centre of the client area.
        auto *files = static_cast<DROPFILES *>(GlobalLock(copy));
        files->pt = {(client.left + client.right) / 2, (client.top + client.bottom) / 2};
        files->fNC = FALSE;
        GlobalUnlock(copy);
        if (PostMessageW(Wnd, WM_DROPFILES, WPARAM(drop), 0))
            return true;
    }
    DragFinish(drop);
    return false;
}

// Qt's side of dragdrop.h and of DragAcceptFiles: the file URLs of a drag or
// the clipboard, and the drag events of the windows that take files.
#include "platform/core/dragdrop.h"

#include <QClipboard>
#include <QDropEvent>
#include <QGuiApplication>
#include <QMimeData>
#include <QPointer>
#include <QSysInfo>
#include <QWidget>
#include <algorithm>
#include <optional>
#include <utility>

#include "platform/core/nativename.h"
#include "platform/qt/winapi.h"

namespace {

// Whether the two are equal without regard to ASCII case.
bool SameNoCase(QByteArrayView a, QByteArrayView b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// A file URL's host names this machine: none, "localhost" or its own name.
bool IsThisMachine(QByteArrayView host)
{
    return host.isEmpty() || SameNoCase(host, "localhost") ||
           SameNoCase(host, QSysInfo::machineHostName().toUtf8());
}

// The percent-decoded bytes of a URL's path, or nothing when they name no
// file. Each escape is decoded to the very byte it stands for, whether or not
// the bytes form valid UTF-8; a '%' that begins no escape stands for itself,
// as Qt's tolerant parsing takes it. A NUL would end the name where the system
// reads it, and an escaped '/' is part of a name that no file can have, while
// decoded it would split that name into folders: either skips the path.
std::optional<QByteArray> DecodedPath(QByteArrayView path)
{
    QByteArray bytes;
    bytes.reserve(path.size());
    for (qsizetype i = 0; i < path.size(); ++i) {
        const int high = path[i] == '%' && i + 2 < path.size() ? HexValue(path[i + 1]) : -1;
        const int low = high >= 0 ? HexValue(path[i + 2]) : -1;
        if (low >= 0) {
            const char byte = char(high << 4 | low);
            if (byte == '/')
                return std::nullopt;
            bytes += byte;
            i += 2;
        } else {
            bytes += path[i];
        }
    }
    if (bytes.contains('\0'))
        return std::nullopt;
    return bytes;
}

// The path as a file manager spells it, so that one file has one spelling in
// the pair list: runs of '/' and "/./" collapse to one '/', which names the
// same folder wherever it stands. ".." stays: after a link it leads elsewhere
// than the text before it says. A final "/." stays too: such a path names a
// folder or nothing, never a file, and is skipped as either.
QByteArray OneSpelling(QByteArrayView path)
{
    QByteArray spelled;
    spelled.reserve(path.size());
    for (qsizetype i = 0; i < path.size(); ++i) {
        if (spelled.endsWith('/')) {
            if (path[i] == '/')
                continue;
            if (path[i] == '.' && i + 1 < path.size() && path[i + 1] == '/') {
                ++i;
                continue;
            }
        }
        spelled += path[i];
    }
    return spelled;
}

// The path of a local file URL as the file system's bytes, or nothing for any
// other URL and for a path that names no file. A local file URL is "file:"
// with no authority or one that names this machine, and an absolute path; the
// path ends at a query or a fragment.
std::optional<QByteArray> LocalFilePath(QByteArrayView url)
{
    const QByteArrayView scheme = "file:";
    if (url.size() < scheme.size() || !SameNoCase(url.first(scheme.size()), scheme))
        return std::nullopt;
    QByteArrayView rest = url.sliced(scheme.size());
    if (rest.startsWith("//")) {
        rest = rest.sliced(2);
        qsizetype hostEnd = 0;
        while (hostEnd < rest.size() && rest[hostEnd] != '/' && rest[hostEnd] != '?' &&
               rest[hostEnd] != '#')
            ++hostEnd;
        if (!IsThisMachine(rest.first(hostEnd)))
            return std::nullopt;
        rest = rest.sliced(hostEnd);
    }
    qsizetype pathEnd = 0;
    while (pathEnd < rest.size() && rest[pathEnd] != '?' && rest[pathEnd] != '#')
        ++pathEnd;
    const QByteArrayView path = rest.first(pathEnd);
    if (!path.startsWith('/'))
        return std::nullopt;
    const std::optional<QByteArray> bytes = DecodedPath(path);
    if (!bytes)
        return std::nullopt;
    return OneSpelling(*bytes);
}

// The local files of a URL list, in its order; other URLs are left out. The
// list is read as the bytes it came in (a URL a line), never through a decoder
// that could lose a byte of a name.
std::vector<String> LocalFiles(QByteArrayView list)
{
    std::vector<String> files;
    // Old senders end the list with a NUL.
    if (list.endsWith('\0'))
        list.chop(1);
    while (!list.isEmpty()) {
        const qsizetype end = list.indexOf('\n');
        const QByteArrayView line = (end < 0 ? list : list.first(end)).trimmed();
        list = end < 0 ? QByteArrayView() : list.sliced(end + 1);
        if (const std::optional<QByteArray> path = LocalFilePath(line))
            files.push_back(FromNativeName(TByteView(path->data(), std::size_t(path->size()))));
    }
    return files;
}

// The local files that a drag or the clipboard carries. Most file managers,
// KDE's among them, offer a URL list; GNOME's put only their own format on
// the clipboard: "copy" or "cut", then a URL a line.
std::vector<String> LocalFiles(const QMimeData *data)
{
    const QString uriList = QStringLiteral("text/uri-list");
    const QString gnomeFiles = QStringLiteral("x-special/gnome-copied-files");
    if (!data)
        return {};
    if (data->hasFormat(uriList))
        return LocalFiles(data->data(uriList));
    if (!data->hasFormat(gnomeFiles))
        return {};
    const QByteArray copied = data->data(gnomeFiles);
    const qsizetype firstLineEnd = copied.indexOf('\n');
    return firstLineEnd < 0 ? std::vector<String>()
                            : LocalFiles(QByteArrayView(copied).sliced(firstLineEnd + 1));
}

// Lets the drag's target answer Copy whatever the source offers. Some file
// managers offer a plain drag as a move alone (or a link alone), and Qt turns
// an answer that the source did not offer into the source's own proposal:
// for such a source a Move, after which it may delete its files. A target may
// always answer Copy (the X drag protocol allows it whatever the source asked
// for), and a source told of a copy leaves its files where they are.
void AllowCopy(QDropEvent *event)
{
    struct TAccess : QDropEvent {
        static Qt::DropActions QDropEvent::*Actions() { return &TAccess::m_actions; }
    };
    event->*TAccess::Actions() |= Qt::CopyAction;
}

// Widens every drag that reaches one of the program's top-level windows, where
// the toolkit reads the answer that goes back to the source: the window copies
// the possible actions into the events of its widgets and takes their answer
// back only when it is among them.
class TCopyDrags : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched->isWindowType() && IsDragEvent(event->type()))
            AllowCopy(static_cast<QDropEvent *>(event));
        return false;
    }

private:
    static bool IsDragEvent(QEvent::Type type)
    {
        return type == QEvent::DragEnter || type == QEvent::DragMove || type == QEvent::Drop;
    }
};

void CopyEveryDrag()
{
    static QPointer<TCopyDrags> filter;
    if (!filter) {
        filter = new TCopyDrags(qApp);
        qApp->installEventFilter(filter);
    }
}

// The local files that the drag carries, taken as a copy, as the shell does,
// whatever actions the source offers: no source deletes or moves its files
// because we took them. None, and the drag refused, when it carries none.
std::vector<String> TakeDrag(QDropEvent *event)
{
    std::vector<String> files = LocalFiles(event->mimeData());
    if (files.empty()) {
        event->ignore();
        return files;
    }
    AllowCopy(event);
    event->setDropAction(Qt::CopyAction);
    event->accept();
    return files;
}

} // namespace

void DragAcceptFiles(HWND hWnd, BOOL fAccept)
{
    QWidget *widget = FindWindowWidget(hWnd);
    if (!widget)
        return;
    SetWindowAcceptsFiles(hWnd, fAccept);
    if (fAccept)
        CopyEveryDrag();
    // Qt hands a drag to the innermost widget under the cursor that accepts
    // drops: for a list that is its viewport.
    widget->setAcceptDrops(fAccept);
    WindowClientWidget(hWnd)->setAcceptDrops(fAccept);
}

HDROP CreateFileDrop(std::vector<String> Files, POINT Point)
{
    return RegisterDrop(std::move(Files), Point);
}

bool PasteFileDrop(HWND Wnd)
{
    if (!WindowAcceptsFiles(Wnd))
        return false;
    std::vector<String> files = LocalFiles(QGuiApplication::clipboard()->mimeData());
    if (files.empty())
        return false;
    const QPoint centre = WindowClientWidget(Wnd)->rect().center();
    return PostMessage(Wnd, WM_DROPFILES,
                       WPARAM(CreateFileDrop(std::move(files), {centre.x(), centre.y()})), 0);
}

bool ShellDragEvent(HWND Wnd, QObject *Receiver, QEvent *Event)
{
    const QEvent::Type type = Event->type();
    const bool dragEvent = type == QEvent::DragEnter || type == QEvent::DragMove ||
                           type == QEvent::DragLeave || type == QEvent::Drop;
    if (!dragEvent || !WindowAcceptsFiles(Wnd))
        return false;
    if (type == QEvent::DragLeave)
        return true;
    auto *drag = static_cast<QDropEvent *>(Event);
    std::vector<String> files = TakeDrag(drag);
    if (files.empty() || type != QEvent::Drop)
        return true;
    // The drop point in the window's client area, wherever in the window the
    // drop landed.
    const QPoint point =
        WindowClientWidget(Wnd)
            ->mapFromGlobal(static_cast<QWidget *>(Receiver)->mapToGlobal(drag->position()))
            .toPoint();
    // Posted, as the shell posts it: a message loop run inside Qt's drop (an
    // error box, say) would stall the drag source. The window exists: its own
    // event brought us here.
    PostMessage(Wnd, WM_DROPFILES, WPARAM(CreateFileDrop(std::move(files), {point.x(), point.y()})),
                0);
    return true;
}

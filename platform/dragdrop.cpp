#include "platform/dragdrop.h"

#include <QClipboard>
#include <QDropEvent>
#include <QGuiApplication>
#include <QMimeData>
#include <QSysInfo>
#include <QUrl>
#include <QWidget>
#include <algorithm>
#include <unordered_map>

#include "platform/controls.h"

namespace {

struct TDrop {
    std::vector<String> Files;
    TPoint Point;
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

// A file URL names a file of this machine when it names no host or this one.
bool IsThisMachine(const QUrl &url)
{
    const QString host = url.host();
    return host.isEmpty() || host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0 ||
           host.compare(QSysInfo::machineHostName(), Qt::CaseInsensitive) == 0;
}

// The local files that a drag or the clipboard carries, in the source's order;
// other URLs are left out.
std::vector<String> LocalFiles(const QMimeData *data)
{
    std::vector<String> files;
    if (!data)
        return files;
    for (QUrl url : data->urls()) {
        if (!url.isLocalFile() || !IsThisMachine(url))
            continue;
        // Named or not, this machine is no part of the path.
        url.setHost(QString());
        files.push_back(url.toLocalFile());
    }
    return files;
}

// The files on the clipboard. Most file managers, KDE's among them, put a URL
// list there; GNOME's put only their own: "copy" or "cut", then a URL a line.
std::vector<String> ClipboardFiles()
{
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    const QString gnomeFiles = QStringLiteral("x-special/gnome-copied-files");
    if (!data || data->hasUrls() || !data->hasFormat(gnomeFiles))
        return LocalFiles(data);
    QList<QByteArray> lines = data->data(gnomeFiles).split('\n');
    lines.removeFirst();
    QMimeData urls;
    urls.setData(QStringLiteral("text/uri-list"), lines.join("\r\n"));
    return LocalFiles(&urls);
}

// Files are taken as a copy, as the shell does: a drag source that offers only
// to move them must not delete them because we took them.
bool TakeDrag(QDropEvent *event)
{
    if (!(event->possibleActions() & Qt::CopyAction) || LocalFiles(event->mimeData()).empty()) {
        event->ignore();
        return false;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
    return true;
}

} // namespace

void DragAcceptFiles(HWND Wnd, bool Accept)
{
    QWidget *widget = FindWindowWidget(Wnd);
    if (!widget)
        return;
    SetWindowAcceptsFiles(Wnd, Accept);
    // Qt hands a drag to the innermost widget under the cursor that accepts
    // drops: for a list that is its viewport.
    widget->setAcceptDrops(Accept);
    WindowClientWidget(Wnd)->setAcceptDrops(Accept);
}

HDROP CreateFileDrop(std::vector<String> Files, TPoint Point)
{
    static HDROP last = 0;
    Drops().emplace(++last, TDrop{std::move(Files), Point});
    return last;
}

bool PasteFileDrop(HWND Wnd)
{
    if (!WindowAcceptsFiles(Wnd))
        return false;
    std::vector<String> files = ClipboardFiles();
    if (files.empty())
        return false;
    const QPoint centre = WindowClientWidget(Wnd)->rect().center();
    return PostMessage(Wnd, WM_DROPFILES,
                       CreateFileDrop(std::move(files), {centre.x(), centre.y()}), 0);
}

UINT DragQueryFileW(HDROP Drop, UINT File, char16_t *Buffer, UINT Count)
{
    const TDrop *drop = FindDrop(Drop);
    if (!drop)
        return 0;
    if (File == DRAG_QUERY_COUNT)
        return UINT(drop->Files.size());
    if (File >= drop->Files.size())
        return 0;
    const String &name = drop->Files[File];
    if (!Buffer)
        return UINT(name.size());
    if (Count == 0)
        return 0;
    const auto length = UINT(std::min<qsizetype>(name.size(), Count - 1));
    std::copy_n(reinterpret_cast<const char16_t *>(name.utf16()), length, Buffer);
    Buffer[length] = 0;
    return length;
}

TPoint DragQueryPoint(HDROP Drop)
{
    const TDrop *drop = FindDrop(Drop);
    return drop ? drop->Point : TPoint{};
}

void DragFinish(HDROP Drop)
{
    Drops().erase(Drop);
}

bool ShellDragMessage(HWND Wnd, TMessage &Message)
{
    if (!WindowAcceptsFiles(Wnd))
        return false;
    auto *event = reinterpret_cast<QEvent *>(Message.WParam);
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove:
        TakeDrag(static_cast<QDropEvent *>(event));
        return true;
    case QEvent::DragLeave:
        return true;
    case QEvent::Drop: {
        auto *drop = static_cast<QDropEvent *>(event);
        if (!TakeDrag(drop))
            return true;
        auto *receiver = qobject_cast<QWidget *>(reinterpret_cast<QObject *>(Message.LParam));
        const QPoint point = WindowClientWidget(Wnd)
                                 ->mapFromGlobal(receiver->mapToGlobal(drop->position()))
                                 .toPoint();
        // The window exists: its own event brought us here.
        PostMessage(Wnd, WM_DROPFILES,
                    CreateFileDrop(LocalFiles(drop->mimeData()), {point.x(), point.y()}), 0);
        return true;
    }
    default:
        return false;
    }
}

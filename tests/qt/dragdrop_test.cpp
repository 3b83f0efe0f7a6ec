#include <QClipboard>
#include <QCoreApplication>
#include <QDropEvent>
#include <QGuiApplication>
#include <QListWidget>
#include <QMimeData>
#include <QSysInfo>
#include <QUrl>
#include <QWindow>
#include <gtest/gtest.h>
#include <optional>

#include "platform/core/dragdrop.h"
#include "platform/qt/winapi.h"
#include "tests/support/rawurilist.h"
#include "tests/support/testcontrol.h"

namespace {

std::u16string Units(const char16_t *buffer, UINT length)
{
    return std::u16string(buffer, length);
}

TEST(DragDropTest, QueryFileCountsCopiesAndCutsNames)
{
    const HDROP drop = CreateFileDrop({"/tmp/abcdef", "/x"}, {3, 4});
    struct TCase {
        UINT File;
        bool WithBuffer;
        UINT Count;
        UINT Expected;
        std::u16string Copied; // up to the zero unit, which must be there
    };
    const TCase cases[] = {
        {DRAG_QUERY_COUNT, false, 0, 2, {}},
        {0, false, 0, 11, {}},             // the length it needs, without the zero
        {0, true, 12, 11, u"/tmp/abcdef"}, // fits with its zero unit
        {0, true, 11, 10, u"/tmp/abcde"},  // cut to the capacity less one
        {0, true, 1, 0, u""},              // room for the zero unit only
        {1, true, 100, 2, u"/x"},
        {2, true, 100, 0, u"?"}, // no such name: buffer untouched
        {0, true, 0, 0, u"?"},   // no room at all: buffer untouched
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.File * 1000 + c.Count);
        char16_t buffer[100] = u"?";
        const UINT result = DragQueryFileW(drop, c.File, c.WithBuffer ? buffer : nullptr, c.Count);
        EXPECT_EQ(result, c.Expected);
        if (c.WithBuffer) {
            EXPECT_EQ(Units(buffer, std::char_traits<char16_t>::length(buffer)), c.Copied);
        }
    }
    POINT point{};
    EXPECT_TRUE(DragQueryPoint(drop, &point));
    EXPECT_EQ(point.x, 3);
    EXPECT_EQ(point.y, 4);

    DragFinish(drop);
    EXPECT_EQ(DragQueryFileW(drop, DRAG_QUERY_COUNT, nullptr, 0), 0u);
    EXPECT_FALSE(DragQueryPoint(drop, &point));
    EXPECT_EQ(point.x, 0);
}

struct TDropCapture : TObject {
    TWndMethod Next;
    std::vector<String> Files;
    POINT Point{};
    int Drops = 0;

    void WndProc(TMessage &Message)
    {
        if (Message.Msg == WM_DROPFILES) {
            const auto drop = HDROP(Message.WParam);
            char16_t name[64];
            for (UINT i = 0; i < DragQueryFileW(drop, DRAG_QUERY_COUNT, nullptr, 0); ++i) {
                const UINT length = DragQueryFileW(drop, i, name, 64);
                Files.push_back(String(name, int(length)));
            }
            DragQueryPoint(drop, &Point);
            DragFinish(drop);
            ++Drops;
        }
        Next(Message);
    }
};

class DragDropWindowTest : public testing::Test {
protected:
    DragDropWindowTest() : FList(nullptr, &FTrace)
    {
        FHandle = FList.Handle();
        FCapture.Next = FList.WindowProc();
        FList.SetWindowProc(TWndMethod::Bind<&TDropCapture::WndProc>(&FCapture));
        Widget()->resize(200, 150);
        FTrace.clear();
    }

    QListWidget *Widget() { return static_cast<QListWidget *>(FindWindowWidget(FList.Handle())); }

    static QMimeData *Urls(const QList<QUrl> &urls)
    {
        auto *data = new QMimeData;
        data->setUrls(urls);
        return data;
    }

    // Whether a drag enter and a drag move over the viewport are accepted.
    bool DragAccepted(const QList<QUrl> &urls)
    {
        const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction;
        const std::unique_ptr<QMimeData> data(Urls(urls));
        QDragEnterEvent enter({5, 5}, actions, data.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(Widget()->viewport(), &enter);
        QDragMoveEvent move({6, 6}, actions, data.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(Widget()->viewport(), &move);
        EXPECT_EQ(enter.isAccepted(), move.isAccepted());
        if (enter.isAccepted()) {
            EXPECT_EQ(enter.dropAction(), Qt::CopyAction);
        }
        return enter.isAccepted();
    }

    std::string FTrace;
    TDropCapture FCapture; // outlives the list: its WM_DESTROY passes the capture
    TTestControl FList;
    HWND FHandle = nullptr;
};

TEST_F(DragDropWindowTest, OnlyARegisteredWindowTakesDragsOfLocalFilesAsCopies)
{
    const QList<QUrl> local{QUrl::fromLocalFile("/tmp/a.txt")};
    const QList<QUrl> remote{QUrl("https://example.org/a.txt")};
    EXPECT_FALSE(DragAccepted(local));
    DragAcceptFiles(FHandle, true);
    EXPECT_TRUE(WindowAcceptsFiles(FHandle));
    EXPECT_TRUE(DragAccepted(local));
    EXPECT_TRUE(DragAccepted(remote + local));
    EXPECT_FALSE(DragAccepted(remote));
    DragAcceptFiles(FHandle, false);
    EXPECT_FALSE(DragAccepted(local));
}

TEST_F(DragDropWindowTest, DropPostsTheLocalPathsInOrderWithTheClientPoint)
{
    DragAcceptFiles(FHandle, true);
    const std::unique_ptr<QMimeData> data(
        Urls({QUrl::fromLocalFile("/tmp/b c.txt"), QUrl("https://example.org/x"),
              QUrl::fromLocalFile("/tmp/a.txt"), QUrl::fromLocalFile("/tmp/b c.txt")}));
    // Qt delivers a drop only after an accepted drag enter.
    const auto dropAt = [&](QWidget *receiver, QPoint point) {
        QDragEnterEvent enter(point, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(receiver, &enter);
        QDropEvent drop(point, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(receiver, &drop);
        EXPECT_TRUE(drop.isAccepted());
    };

    dropAt(Widget()->viewport(), {7, 9});
    EXPECT_EQ(FCapture.Drops, 0); // posted, not sent
    QCoreApplication::processEvents();
    ASSERT_EQ(FCapture.Drops, 1);
    EXPECT_EQ(FTrace, "own:dropfiles ");
    EXPECT_EQ(FCapture.Files, (std::vector<String>{"/tmp/b c.txt", "/tmp/a.txt", "/tmp/b c.txt"}));
    EXPECT_EQ(FCapture.Point.x, 7);
    EXPECT_EQ(FCapture.Point.y, 9);

    // A drop on the list's frame still counts from the client area (the viewport).
    const QPoint offset = Widget()->viewport()->pos();
    ASSERT_NE(offset, QPoint(0, 0));
    dropAt(Widget(), {20, 30});
    QCoreApplication::processEvents();
    EXPECT_EQ(FCapture.Point.x, 20 - offset.x());
    EXPECT_EQ(FCapture.Point.y, 30 - offset.y());
}

TEST_F(DragDropWindowTest, PastePostsTheClipboardsLocalFilesAtTheClientCentre)
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    clipboard->setMimeData(
        Urls({QUrl::fromLocalFile("/tmp/b.txt"), QUrl("https://example.org/x"),
              QUrl("file://elsewhere.example/tmp/c.txt"), QUrl("file://localhost/tmp/a.txt")}));
    // Only a window that takes files takes them from the clipboard.
    EXPECT_FALSE(PasteFileDrop(FHandle));
    DragAcceptFiles(FHandle, true);
    EXPECT_TRUE(PasteFileDrop(FHandle));
    EXPECT_EQ(FCapture.Drops, 0); // posted, not sent
    QCoreApplication::processEvents();
    ASSERT_EQ(FCapture.Drops, 1);
    EXPECT_EQ(FCapture.Files, (std::vector<String>{"/tmp/b.txt", "/tmp/a.txt"}));
    const QPoint centre = Widget()->viewport()->rect().center();
    EXPECT_EQ(FCapture.Point.x, centre.x());
    EXPECT_EQ(FCapture.Point.y, centre.y());

    // Nothing to paste: no drop at all, not an empty one.
    clipboard->setMimeData(Urls({QUrl("https://example.org/x")}));
    EXPECT_FALSE(PasteFileDrop(FHandle));
    clipboard->setText(QStringLiteral("/tmp/a.txt"));
    EXPECT_FALSE(PasteFileDrop(FHandle));
    clipboard->clear();
    EXPECT_FALSE(PasteFileDrop(FHandle));
    QCoreApplication::processEvents();
    EXPECT_EQ(FCapture.Drops, 1);
}

// Drops the data on the viewport as a file manager does; gives whether the
// drop was taken. The files arrive in FCapture.
bool DropOnViewport(QWidget *viewport, const QMimeData *data)
{
    QDragEnterEvent enter({5, 5}, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &enter);
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &drop);
    QCoreApplication::processEvents();
    return enter.isAccepted() && drop.isAccepted();
}

// A name that is no valid UTF-8 arrives as its bytes, each invalid byte as its
// escape (U+DC80 + byte - 0x80), never as U+FFFD, which names another file.
TEST_F(DragDropWindowTest, NamesThatAreNoUtf8ArriveWithEveryByte)
{
    DragAcceptFiles(FHandle, true);
    const std::unique_ptr<QMimeData> data(
        Urls({QUrl::fromEncoded("file:///tmp/caf%E9.txt"),
              QUrl::fromEncoded("file:///tmp/%83e%83X%83g/%ED%A0%80%C3%A9"),
              QUrl::fromLocalFile(QtString(String(u"/tmp/caf\uFFFD.txt")))}));
    ASSERT_TRUE(DropOnViewport(Widget()->viewport(), data.get()));
    ASSERT_EQ(FCapture.Drops, 1);
    EXPECT_EQ(FCapture.Files, (std::vector<String>{String(u"/tmp/caf\xDCE9.txt"),
                                                   String(u"/tmp/\xDC83"
                                                          u"e\xDC83"
                                                          u"X\xDC83"
                                                          u"g/\xDCED\xDCA0\xDC80\u00E9"),
                                                   String(u"/tmp/caf\uFFFD.txt")}));
}

// The URL list as a file manager sends it, read byte for byte: only local
// file URLs (no host, or localhost) count, their paths end at a query or a
// fragment, and bytes that the sender did not escape are taken as they are.
TEST_F(DragDropWindowTest, UriListIsReadAsBytes)
{
    DragAcceptFiles(FHandle, true);
    // Old senders end the list with a NUL.
    static const char list[] = "# a comment\r\n"
                               "file:///tmp/raw\xE9.txt\r\n"
                               "  file://localhost/tmp/local%20host \r\n"
                               "FILE://LocalHost/tmp/upper\n"
                               "file:/tmp/one-slash\n"
                               "file:///tmp/q.txt?query#fragment\n"
                               "file:///tmp/100%25%zz%4\n"
                               "file://otherhost/tmp/remote\n"
                               "file://user@localhost/tmp/user\n"
                               "file:relative\n"
                               "file://localhost\n"
                               "https://example.org/tmp/x\n"
                               "\n"
                               "file:///tmp/last%3Fq%23f"
                               "\0";
    const TRawUriList data(QByteArray(list, sizeof list - 1));
    ASSERT_TRUE(DropOnViewport(Widget()->viewport(), &data));
    ASSERT_EQ(FCapture.Drops, 1);
    EXPECT_EQ(FCapture.Files, (std::vector<String>{String(u"/tmp/raw\xDCE9.txt"), "/tmp/local host",
                                                   "/tmp/upper", "/tmp/one-slash", "/tmp/q.txt",
                                                   "/tmp/100%%zz%4", "/tmp/last?q#f"}));

    // This machine named by its own name, in any case, is local too.
    const QByteArray host = QSysInfo::machineHostName().toUpper().toUtf8();
    ASSERT_FALSE(host.isEmpty());
    const TRawUriList named("file://" + host + "/tmp/named\r\n");
    ASSERT_TRUE(DropOnViewport(Widget()->viewport(), &named));
    ASSERT_EQ(FCapture.Drops, 2);
    EXPECT_EQ(FCapture.Files.back(), "/tmp/named");

    // A list of no local file is refused.
    const TRawUriList remote("file://otherhost/tmp/x\r\nfile:relative\r\n");
    EXPECT_FALSE(DragAccepted({QUrl("file://otherhost/tmp/x")}));
    EXPECT_FALSE(DropOnViewport(Widget()->viewport(), &remote));
    EXPECT_EQ(FCapture.Drops, 2);
}

// One file has one spelling, as a file manager gives it: runs of '/' and
// "/./" collapse, while ".." stays (after a link it leads elsewhere than the
// text says). A path that holds a NUL (the name would end there where the
// system reads it) or an escaped '/' (no name holds one) names no file and is
// skipped, like a remote URL.
TEST_F(DragDropWindowTest, EachPathNamesOnlyTheFileItSpellsInOneSpelling)
{
    DragAcceptFiles(FHandle, true);
    struct TCase {
        QByteArray Url;
        std::optional<String> Path; // none: the drag is refused
    };
    const TCase cases[] = {
        {"file:///P/a.txt%00.evil", std::nullopt},
        {"file:///P/a.txt%00", std::nullopt},
        {QByteArray("file:///P/a\0b", 13), std::nullopt}, // a NUL the sender did not escape
        {"file:///P/sub%2Fx.txt", std::nullopt},
        {"file:///P/sub%2fx.txt", std::nullopt},
        {"file:///P/%2F", std::nullopt},
        {"file:///P/./a.txt", "/P/a.txt"},
        {"file:////P/a.txt", "/P/a.txt"},
        {"file://localhost//P//././/a.txt", "/P/a.txt"},
        {"file:///./P/a.txt", "/P/a.txt"},
        {"file:///P/%2E/a.txt", "/P/a.txt"}, // an escaped dot is a dot
        {"file:///P/../Q/a.txt", "/P/../Q/a.txt"},
        {"file:///P/./../a.txt", "/P/../a.txt"},
        {"file:///P/.a/..b/.../c.", "/P/.a/..b/.../c."},
        // No file manager gives a file so: it names a folder or nothing.
        {"file:///P/dir/.", "/P/dir/."},
        {"file:///P/%252F%2500", "/P/%2F%00"}, // escaped percent signs
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Url.toStdString());
        const int drops = FCapture.Drops;
        const TRawUriList data(c.Url + "\r\n");
        EXPECT_EQ(DropOnViewport(Widget()->viewport(), &data), c.Path.has_value());
        if (c.Path) {
            ASSERT_EQ(FCapture.Drops, drops + 1);
            EXPECT_EQ(FCapture.Files.back(), *c.Path);
        } else {
            EXPECT_EQ(FCapture.Drops, drops);
        }
    }
}

// Qt looks for the widget under the point that takes drops: over a child that
// takes no files, the drop lands on the registered form below it, at the
// form's client point.
TEST_F(DragDropWindowTest, ADropOverAChildThatTakesNoFilesLandsOnTheRegisteredForm)
{
    TDropCapture capture; // outlives the form
    TForm form(nullptr);
    auto *list = new TTestControl(&form);
    list->SetParent(&form);
    capture.Next = form.WindowProc();
    form.SetWindowProc(TWndMethod::Bind<&TDropCapture::WndProc>(&capture));
    DragAcceptFiles(form.Handle(), true);
    QWidget *widget = FindWindowWidget(form.Handle());
    widget->resize(300, 200);
    FindWindowWidget(list->Handle())->setGeometry(50, 40, 100, 80);
    widget->show();

    const std::unique_ptr<QMimeData> data(Urls({QUrl::fromLocalFile("/w/a.txt")}));
    const QPoint point(70, 60);
    QDragEnterEvent enter(point, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget->windowHandle(), &enter);
    QDragMoveEvent move(point, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget->windowHandle(), &move);
    QDropEvent drop(point, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget->windowHandle(), &drop);
    EXPECT_TRUE(drop.isAccepted());
    QCoreApplication::processEvents();
    ASSERT_EQ(capture.Drops, 1);
    EXPECT_EQ(capture.Files, std::vector<String>{"/w/a.txt"});
    EXPECT_EQ(capture.Point.x, 70);
    EXPECT_EQ(capture.Point.y, 60);
}

// A source that offers only to move (or link) its files gets them taken as a
// copy all the same: the answer that goes back to it, read where the window
// system reads it (the top-level window's events), is a copy at every step,
// so that it never deletes what it dragged.
TEST(DragDropFormTest, ADragThatOffersNoCopyIsTakenAndAnsweredAsACopy)
{
    for (const Qt::DropAction offered : {Qt::MoveAction, Qt::LinkAction}) {
        SCOPED_TRACE(offered);
        TDropCapture capture; // outlives the form
        TForm form(nullptr);
        capture.Next = form.WindowProc();
        form.SetWindowProc(TWndMethod::Bind<&TDropCapture::WndProc>(&capture));
        DragAcceptFiles(form.Handle(), true);
        QWidget *widget = FindWindowWidget(form.Handle());
        widget->resize(300, 200);
        widget->show();
        QWindow *window = widget->windowHandle();

        QMimeData data;
        data.setUrls({QUrl::fromLocalFile("/w/a.txt"), QUrl::fromLocalFile("/w/b.txt")});
        const QPoint point(70, 60);
        QDragEnterEvent enter(point, offered, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(window, &enter);
        QDragMoveEvent move(point, offered, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(window, &move);
        QDropEvent drop(point, offered, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(window, &drop);
        const QDropEvent *answers[] = {&enter, &move, &drop};
        for (const QDropEvent *answer : answers) {
            EXPECT_TRUE(answer->isAccepted()) << answer->type();
            EXPECT_EQ(answer->dropAction(), Qt::CopyAction) << answer->type();
        }
        QCoreApplication::processEvents();
        ASSERT_EQ(capture.Drops, 1);
        EXPECT_EQ(capture.Files, (std::vector<String>{"/w/a.txt", "/w/b.txt"}));
    }
}

TEST_F(DragDropWindowTest, RegistrationGoesWithTheHandle)
{
    DragAcceptFiles(FHandle, true);
    FList.RecreateWnd();
    EXPECT_FALSE(WindowAcceptsFiles(FHandle));
    EXPECT_FALSE(WindowAcceptsFiles(FList.Handle()));
    EXPECT_FALSE(DragAccepted({QUrl::fromLocalFile("/tmp/a.txt")}));
    DragAcceptFiles(FHandle, true); // a stale handle changes nothing
    EXPECT_FALSE(WindowAcceptsFiles(FList.Handle()));
}

} // namespace

// A drag from another program over the X drag protocol (XDND), from a source
// that offers to move its files (or to link them) and nothing else, as some
// file managers offer a plain drag: the files are taken, and every answer
// that goes back to the source says copy, so that it deletes nothing.
#include <QApplication>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>
#include <xcb/xcb.h>

#include "platform/core/dragdrop.h"
#include "platform/core/forms.h"
#include "platform/qt/winapi.h"
#include "tests/wm/xserver.h"

namespace {

xcb_atom_t Atom(xcb_connection_t *connection, const char *name)
{
    TXReply<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(
            connection, xcb_intern_atom(connection, 0, uint16_t(std::strlen(name)), name), nullptr),
        &std::free);
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// What the drop target answered the source.
struct TAnswers {
    bool StatusSeen = false;
    bool StatusAccepted = false;
    xcb_atom_t StatusAction = XCB_ATOM_NONE;
    bool FinishedSeen = false;
    bool FinishedAccepted = false;
    xcb_atom_t FinishedAction = XCB_ATOM_NONE;
};

// The drag source, on a connection of its own and in a thread of its own: the
// target reads the dragged data while it handles the drag, so the source must
// answer meanwhile, as another program would. One position, then the drop
// where the target accepted it.
class TDragSource {
public:
    TDragSource(xcb_window_t Target, int RootX, int RootY, const char *Action, std::string UriList)
        : FConnection(xcb_connect(ServerDisplay.c_str(), nullptr)), FTarget(Target),
          FUriList(std::move(UriList))
    {
        FPoint = uint32_t(RootX) << 16 | uint32_t(RootY);
        FAction = Atom(FConnection, Action);
        FCopy = Atom(FConnection, "XdndActionCopy");
        FUriListAtom = Atom(FConnection, "text/uri-list");
        FSelection = Atom(FConnection, "XdndSelection");
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(FConnection)).data->root;
        FWindow = xcb_generate_id(FConnection);
        xcb_create_window(FConnection, XCB_COPY_FROM_PARENT, FWindow, root, 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
        xcb_set_selection_owner(FConnection, FWindow, FSelection, XCB_CURRENT_TIME);
        Sync(FConnection);
    }
    ~TDragSource() { xcb_disconnect(FConnection); }
    TDragSource(const TDragSource &) = delete;
    TDragSource &operator=(const TDragSource &) = delete;

    xcb_atom_t Copy() const { return FCopy; }

    TAnswers Drag()
    {
        TAnswers answers;
        // Version 5, up to three types in the message itself.
        Send("XdndEnter", {FWindow, 5u << 24, FUriListAtom, 0, 0});
        Send("XdndPosition", {FWindow, 0, FPoint, XCB_CURRENT_TIME, FAction});
        const xcb_atom_t status = Atom(FConnection, "XdndStatus");
        if (const auto *message = WaitForMessage(status)) {
            answers.StatusSeen = true;
            answers.StatusAccepted = message->data.data32[1] & 1;
            answers.StatusAction = message->data.data32[4];
        }
        if (!answers.StatusAccepted) {
            Send("XdndLeave", {FWindow, 0, 0, 0, 0});
            return answers;
        }
        Send("XdndDrop", {FWindow, 0, XCB_CURRENT_TIME, 0, 0});
        if (const auto *message = WaitForMessage(Atom(FConnection, "XdndFinished"))) {
            answers.FinishedSeen = true;
            answers.FinishedAccepted = message->data.data32[1] & 1;
            answers.FinishedAction = message->data.data32[2];
        }
        return answers;
    }

private:
    void Send(const char *type, std::array<uint32_t, 5> data)
    {
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = FTarget;
        message.type = Atom(FConnection, type);
        std::copy(data.begin(), data.end(), message.data.data32);
        xcb_send_event(FConnection, 0, FTarget, XCB_EVENT_MASK_NO_EVENT,
                       reinterpret_cast<const char *>(&message));
        xcb_flush(FConnection);
    }

    // Gives the dragged URL list to whoever asks for it, and nothing else.
    void AnswerRequest(const xcb_selection_request_event_t &request)
    {
        xcb_selection_notify_event_t notify{};
        notify.response_type = XCB_SELECTION_NOTIFY;
        notify.time = request.time;
        notify.requestor = request.requestor;
        notify.selection = request.selection;
        notify.target = request.target;
        notify.property = XCB_ATOM_NONE;
        if (request.selection == FSelection && request.target == FUriListAtom) {
            notify.property = request.property ? request.property : request.target;
            xcb_change_property(FConnection, XCB_PROP_MODE_REPLACE, request.requestor,
                                notify.property, request.target, 8, uint32_t(FUriList.size()),
                                FUriList.data());
        }
        xcb_send_event(FConnection, 0, request.requestor, XCB_EVENT_MASK_NO_EVENT,
                       reinterpret_cast<const char *>(&notify));
        xcb_flush(FConnection);
    }

    // The next client message of the type, answering the requests for the
    // data meanwhile; nullptr when none came within ten seconds.
    const xcb_client_message_event_t *WaitForMessage(xcb_atom_t type)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < end) {
            FEvent.reset(xcb_poll_for_event(FConnection));
            if (!FEvent) {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
                continue;
            }
            const uint8_t kind = FEvent->response_type & 0x7f;
            if (kind == XCB_SELECTION_REQUEST)
                AnswerRequest(*reinterpret_cast<xcb_selection_request_event_t *>(FEvent.get()));
            if (kind == XCB_CLIENT_MESSAGE) {
                const auto *message = reinterpret_cast<xcb_client_message_event_t *>(FEvent.get());
                if (message->type == type)
                    return message;
            }
        }
        return nullptr;
    }

    xcb_connection_t *FConnection;
    xcb_window_t FTarget;
    std::string FUriList;
    uint32_t FPoint = 0;
    xcb_atom_t FAction = XCB_ATOM_NONE, FCopy = XCB_ATOM_NONE, FUriListAtom = XCB_ATOM_NONE,
               FSelection = XCB_ATOM_NONE;
    xcb_window_t FWindow = 0;
    TXReply<xcb_generic_event_t> FEvent{nullptr, &std::free};
};

// The files of the drops that reach the form's window.
struct TDroppedFiles : TObject {
    TWndMethod Next;
    std::vector<String> Files;

    void WndProc(TMessage &Message)
    {
        if (Message.Msg == WM_DROPFILES) {
            const auto drop = HDROP(Message.WParam);
            const UINT count = DragQueryFileW(drop, DRAG_QUERY_COUNT, nullptr, 0);
            for (UINT i = 0; i < count; ++i) {
                std::u16string name(DragQueryFileW(drop, i, nullptr, 0) + 1, u'\0');
                name.resize(DragQueryFileW(drop, i, name.data(), UINT(name.size())));
                Files.push_back(String(name.data(), int(name.size())));
            }
            DragFinish(drop);
        }
        Next(Message);
    }
};

class XdndTest : public testing::TestWithParam<const char *> {};

TEST_P(XdndTest, ADragThatOffersNoCopyIsTakenAndAnsweredAsACopy)
{
    if (!NoServer.empty())
        GTEST_SKIP() << NoServer;
    TDroppedFiles dropped; // outlives the form
    TForm form(nullptr);
    dropped.Next = form.WindowProc();
    form.SetWindowProc(TWndMethod::Bind<&TDroppedFiles::WndProc>(&dropped));
    form.SetBounds(100, 80, 300, 200);
    DragAcceptFiles(form.Handle(), true);
    form.Show();
    QWidget *widget = FindWindowWidget(form.Handle());
    ASSERT_TRUE(WaitFor([&] { return widget->windowHandle()->isExposed(); }));
    SyncQt();

    TDragSource source(xcb_window_t(widget->winId()), 150, 130, GetParam(),
                       "file:///w/a.txt\r\nfile:///w/b%20c.txt\r\n");
    std::atomic<bool> done = false;
    TAnswers answers;
    std::thread drag([&] {
        answers = source.Drag();
        done = true;
    });
    const bool ended = WaitFor([&] { return done.load(); });
    drag.join();
    ASSERT_TRUE(ended);
    ASSERT_TRUE(answers.StatusSeen) << "no status for the position";
    EXPECT_TRUE(answers.StatusAccepted);
    EXPECT_EQ(answers.StatusAction, source.Copy());
    ASSERT_TRUE(answers.FinishedSeen) << "the drop never finished";
    EXPECT_TRUE(answers.FinishedAccepted);
    EXPECT_EQ(answers.FinishedAction, source.Copy());
    EXPECT_TRUE(WaitFor([&] { return !dropped.Files.empty(); }));
    EXPECT_EQ(dropped.Files, (std::vector<String>{"/w/a.txt", "/w/b c.txt"}));
}

INSTANTIATE_TEST_SUITE_P(OneAction, XdndTest, testing::Values("XdndActionMove", "XdndActionLink"),
                         [](const auto &info) { return std::string(info.param + 10); });

} // namespace

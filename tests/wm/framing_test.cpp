// A form shown at its place under a window manager, on an X server of the
// test's own. The window manager is the test's too, so that the steps in which
// a real one frames a new window come in a known order: it reparents the
// window into a frame, may tell the window its place while the frame is half
// built (the window still in the frame's corner), lays the frame out and maps
// it, and only then reads the requests that the window sent meanwhile.
#include <QApplication>
#include <QGuiApplication>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>
#include <xcb/xcb.h>

#include "platform/core/forms.h"
#include "platform/qt/winapi.h"
#include "tests/wm/xserver.h"

// Shows places and rectangles readably in failure messages.
inline void PrintTo(const QPoint &point, std::ostream *os)
{
    *os << '(' << point.x() << ", " << point.y() << ')';
}
inline void PrintTo(const QRect &rect, std::ostream *os)
{
    *os << '(' << rect.x() << ", " << rect.y() << ") " << rect.width() << 'x' << rect.height();
}

namespace {

// A window manager that frames one window, step by step, as a reparenting
// window manager does: the frame has borders of 1 pixel at the sides, a title
// bar of 20 and a bottom edge of 5, and is placed by the window's gravity.
class TScriptedWindowManager {
public:
    static constexpr int Left = 1, Top = 20, Right = 1, Bottom = 5;

    explicit TScriptedWindowManager(const std::string &display)
        : FConnection(xcb_connect(display.c_str(), nullptr))
    {
        FRoot = xcb_setup_roots_iterator(xcb_get_setup(FConnection)).data->root;
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT;
        TXReply<xcb_generic_error_t> error(
            xcb_request_check(FConnection, xcb_change_window_attributes_checked(
                                               FConnection, FRoot, XCB_CW_EVENT_MASK, &mask)),
            &std::free);
        FManaging = !error;
    }
    ~TScriptedWindowManager() { xcb_disconnect(FConnection); }
    TScriptedWindowManager(const TScriptedWindowManager &) = delete;
    TScriptedWindowManager &operator=(const TScriptedWindowManager &) = delete;

    bool Managing() const { return FManaging; }

    // Takes the map request of the next window and reparents it into a new
    // frame at the screen's corner. Half built, the frame holds the window in
    // its own corner; built, inside the borders. Then tells the window where
    // it is, as a window manager must after reparenting, and gives that place.
    QPoint BeginFrame(bool HalfBuilt)
    {
        for (;;) {
            TXReply<xcb_generic_event_t> event(xcb_wait_for_event(FConnection), &std::free);
            if ((event->response_type & 0x7f) == XCB_MAP_REQUEST) {
                FWindow = reinterpret_cast<xcb_map_request_event_t *>(event.get())->window;
                break;
            }
            if ((event->response_type & 0x7f) == XCB_CONFIGURE_REQUEST)
                GrantUnframed(*reinterpret_cast<xcb_configure_request_event_t *>(event.get()));
        }
        TXReply<xcb_get_geometry_reply_t> geometry(
            xcb_get_geometry_reply(FConnection, xcb_get_geometry(FConnection, FWindow), nullptr),
            &std::free);
        FAsked = QRect(geometry->x, geometry->y, geometry->width, geometry->height);
        FFrame = xcb_generate_id(FConnection);
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT;
        xcb_create_window(FConnection, XCB_COPY_FROM_PARENT, FFrame, FRoot, 0, 0,
                          FAsked.width() + Left + Right, FAsked.height() + Top + Bottom, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK,
                          &mask);
        const QPoint inFrame = HalfBuilt ? QPoint(0, 0) : QPoint(Left, Top);
        xcb_reparent_window(FConnection, FWindow, FFrame, inFrame.x(), inFrame.y());
        TellPlace(inFrame, FAsked.size());
        Sync(FConnection);
        return inFrame;
    }

    // Lays the frame out where the window asked to be, and maps it.
    void FinishFrame()
    {
        const QPoint frame = FramePlace(FAsked.topLeft());
        Configure(frame, FAsked.size());
        xcb_map_window(FConnection, FWindow);
        xcb_map_window(FConnection, FFrame);
        Sync(FConnection);
    }

    // Grants the window's configure requests that have arrived, in order, and
    // gives where each put the frame.
    std::vector<QPoint> GrantRequests()
    {
        Sync(FConnection);
        std::vector<QPoint> frames;
        while (xcb_generic_event_t *raw = xcb_poll_for_event(FConnection)) {
            TXReply<xcb_generic_event_t> event(raw, &std::free);
            if ((event->response_type & 0x7f) != XCB_CONFIGURE_REQUEST)
                continue;
            const auto &request = *reinterpret_cast<xcb_configure_request_event_t *>(raw);
            if (request.window != FWindow) {
                GrantUnframed(request);
                continue;
            }
            const QRect client = ClientGeometry();
            QPoint place = client.topLeft();
            QSize size = client.size();
            if (request.value_mask & XCB_CONFIG_WINDOW_X)
                place.setX(request.x);
            if (request.value_mask & XCB_CONFIG_WINDOW_Y)
                place.setY(request.y);
            if (request.value_mask & XCB_CONFIG_WINDOW_WIDTH)
                size.setWidth(request.width);
            if (request.value_mask & XCB_CONFIG_WINDOW_HEIGHT)
                size.setHeight(request.height);
            const QPoint frame = FramePlace(place);
            Configure(frame, size);
            frames.push_back(frame);
        }
        Sync(FConnection);
        return frames;
    }

    // The frame as the server has it.
    QRect FrameGeometry() const
    {
        TXReply<xcb_get_geometry_reply_t> geometry(
            xcb_get_geometry_reply(FConnection, xcb_get_geometry(FConnection, FFrame), nullptr),
            &std::free);
        return QRect(geometry->x, geometry->y, geometry->width, geometry->height);
    }

private:
    // The window's place on the screen, as the server has it.
    QRect ClientGeometry() const
    {
        const QRect frame = FrameGeometry();
        TXReply<xcb_get_geometry_reply_t> geometry(
            xcb_get_geometry_reply(FConnection, xcb_get_geometry(FConnection, FWindow), nullptr),
            &std::free);
        return QRect(frame.x() + geometry->x, frame.y() + geometry->y, geometry->width,
                     geometry->height);
    }

    // The frame's place for a window that asks for a place: by the gravity of
    // its size hints, the frame's corner (north-west, the default) or the
    // window's own (static).
    QPoint FramePlace(QPoint asked) const
    {
        constexpr uint32_t hasGravity = 1 << 9;
        constexpr int gravityIndex = 17;
        TXReply<xcb_get_property_reply_t> hints(
            xcb_get_property_reply(FConnection,
                                   xcb_get_property(FConnection, 0, FWindow,
                                                    XCB_ATOM_WM_NORMAL_HINTS,
                                                    XCB_ATOM_WM_SIZE_HINTS, 0, 18),
                                   nullptr),
            &std::free);
        if (!hints || xcb_get_property_value_length(hints.get()) < 18 * 4)
            return asked;
        const auto *values = static_cast<const uint32_t *>(xcb_get_property_value(hints.get()));
        const bool isStatic =
            (values[0] & hasGravity) && values[gravityIndex] == XCB_GRAVITY_STATIC;
        return isStatic ? asked - QPoint(Left, Top) : asked;
    }

    void Configure(QPoint frame, QSize client)
    {
        const uint32_t frameValues[] = {uint32_t(frame.x()), uint32_t(frame.y()),
                                        uint32_t(client.width() + Left + Right),
                                        uint32_t(client.height() + Top + Bottom)};
        xcb_configure_window(FConnection, FFrame,
                             XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH |
                                 XCB_CONFIG_WINDOW_HEIGHT,
                             frameValues);
        const uint32_t clientValues[] = {Left, Top, uint32_t(client.width()),
                                         uint32_t(client.height())};
        xcb_configure_window(FConnection, FWindow,
                             XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH |
                                 XCB_CONFIG_WINDOW_HEIGHT,
                             clientValues);
        TellPlace(frame + QPoint(Left, Top), client);
    }

    // The synthetic ConfigureNotify that gives a framed window its place on
    // the screen.
    void TellPlace(QPoint place, QSize size)
    {
        xcb_configure_notify_event_t event{};
        event.response_type = XCB_CONFIGURE_NOTIFY;
        event.event = FWindow;
        event.window = FWindow;
        event.x = int16_t(place.x());
        event.y = int16_t(place.y());
        event.width = uint16_t(size.width());
        event.height = uint16_t(size.height());
        char bytes[32] = {};
        std::memcpy(bytes, &event, sizeof event);
        xcb_send_event(FConnection, 0, FWindow, XCB_EVENT_MASK_STRUCTURE_NOTIFY, bytes);
        xcb_flush(FConnection);
    }

    // A window that is not framed gets what it asks for.
    void GrantUnframed(const xcb_configure_request_event_t &request)
    {
        std::vector<uint32_t> values;
        const std::pair<uint16_t, int> fields[] = {{XCB_CONFIG_WINDOW_X, request.x},
                                                   {XCB_CONFIG_WINDOW_Y, request.y},
                                                   {XCB_CONFIG_WINDOW_WIDTH, request.width},
                                                   {XCB_CONFIG_WINDOW_HEIGHT, request.height}};
        uint16_t mask = 0;
        for (const auto &[field, value] : fields)
            if (request.value_mask & field) {
                mask |= field;
                values.push_back(uint32_t(value));
            }
        xcb_configure_window(FConnection, request.window, mask, values.data());
    }

    xcb_connection_t *FConnection;
    xcb_window_t FRoot = 0;
    xcb_window_t FWindow = 0;
    xcb_window_t FFrame = 0;
    QRect FAsked;
    bool FManaging = false;
};

// The places of the client area that a window was told, in order.
class TMoves : public QObject {
public:
    std::vector<QPoint> Places;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Move)
            Places.push_back(static_cast<QWidget *>(watched)->geometry().topLeft());
        return false;
    }
};

// Holds a form's outer height, as the program's window does.
struct THeightLock : TObject {
    void Constrain(TObject *, int &, int &MinHeight, int &, int &MaxHeight)
    {
        MinHeight = MaxHeight = 200;
    }
};

struct TFramingCase {
    const char *Name;
    bool HalfBuilt;
};

void PrintTo(const TFramingCase &Case, std::ostream *os)
{
    *os << Case.Name;
}

class FramingTest : public testing::TestWithParam<TFramingCase> {};

TEST_P(FramingTest, TheFormStaysAtItsPlaceWithItsOuterSize)
{
    if (!NoServer.empty())
        GTEST_SKIP() << NoServer;
    TScriptedWindowManager manager(ServerDisplay);
    ASSERT_TRUE(manager.Managing()) << "another window manager runs on " << ServerDisplay;

    // Built, then placed and sized as the program's window is from its settings.
    THeightLock lock;
    TForm form(nullptr);
    QWidget *widget = FindWindowWidget(form.Handle());
    form.SetBorderStyle(bsSizeToolWin);
    form.SetClientWidth(592);
    form.SetClientHeight(168);
    form.SetOnConstrainedResize(TConstrainedResizeEvent::Bind<&THeightLock::Constrain>(&lock));
    form.SetTop(150);
    form.SetLeft(300);
    form.SetWidth(700);
    TMoves moves;
    widget->installEventFilter(&moves);
    form.Show();
    SyncQt();

    const QPoint told = manager.BeginFrame(GetParam().HalfBuilt);
    ASSERT_TRUE(WaitFor([&] {
        return std::find(moves.Places.begin(), moves.Places.end(), told) != moves.Places.end();
    })) << "the window was never told its place in the frame";
    SyncQt();
    // What the window asked for while its frame was being built arrives once
    // the frame is laid out.
    manager.FinishFrame();
    EXPECT_THAT(manager.GrantRequests(), testing::Each(QPoint(300, 150)));

    const QRect place(300, 150, 700, 200);
    EXPECT_TRUE(WaitFor([&] {
        SyncQt();
        manager.GrantRequests();
        return widget->windowHandle()->isExposed() && manager.FrameGeometry() == place &&
               widget->frameGeometry() == place;
    })) << "the frame is at "
        << testing::PrintToString(manager.FrameGeometry());
    EXPECT_EQ(QRect(form.Left(), form.Top(), form.Width(), form.Height()), place);
}

const TFramingCase FramingCases[] = {
    {"FrameToldWhenBuilt", false},
    {"FrameToldHalfBuilt", true},
};
INSTANTIATE_TEST_SUITE_P(Frames, FramingTest, testing::ValuesIn(FramingCases),
                         [](const auto &info) { return std::string(info.param.Name); });

} // namespace

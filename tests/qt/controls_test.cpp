/*
 * Tests how controls and their windows work together: creation and renewal of windows, messages
 * sent and queued, hooks, failures and the search for a parent form. Test controls and front hooks
 * write short tags into one shared string, so a single comparison checks both which steps ran and
 * in what order. Real Qt windows and events are driven through QTest and sendEvent, and queued
 * work arrives only when processEvents runs. Hooks and trace strings are declared before the
 * controls that use them, since destroying a control still sends messages through them.
 */
#include <QCoreApplication>
#include <QDropEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QListWidget>
#include <QMimeData>
#include <QTest>
#include <QUrl>
#include <QWindow>
#include <gtest/gtest.h>
#include <set>
#include <stdexcept>

#include "platform/core/application.h"
#include "platform/core/controls.h"
#include "platform/core/dragdrop.h"
#include "platform/core/stdctrls.h"
#include "platform/qt/winapi.h"
#include "tests/support/reports.h"
#include "tests/support/testcontrol.h"

namespace {

// 0x0400 is 1024 in decimal, which is how it shows up in the traces, as in "own:1024".
constexpr UINT WM_TEST = 0x0400;

// A window method put in front of a control: records and traces, then passes
// the message on unless told to swallow it.
struct TFrontHook : TObject {
    // Borrowed, may be null: Seen is filled either way.
    std::string *Trace = nullptr;
    // The window method that was in place before Install; WndProc calls it unless Swallow is set.
    TWndMethod Next;
    bool Swallow = false;
    std::vector<UINT> Seen;
    std::function<void(TMessage &)> Extra;

    void WndProc(TMessage &Message)
    {
        Seen.push_back(Message.Msg);
        if (Trace)
            *Trace += "front:" + MessageTag(Message.Msg) + " ";
        // Runs before the message is passed on and also when it is swallowed. If Extra throws,
        // Next is not reached and the exception goes to whoever sent the message.
        if (Extra)
            Extra(Message);
        if (!Swallow)
            Next(Message);
    }

    void Install(TControl &control)
    {
        // The old method must be saved before it is replaced, or Next would lead back to this hook
        // without end. There is one Next, so a hook serves one control at a time.
        Next = control.WindowProc();
        control.SetWindowProc(TWndMethod::Bind<&TFrontHook::WndProc>(this));
    }
};

TEST(ControlsTest, HandleCreatesTheParentsFirstAndHandlesAreNeverReused)
{
    std::string trace;
    TTestForm form(nullptr, &trace, "form");
    auto *outer = new TTestControl(&form, &trace, "outer");
    auto *inner = new TTestControl(&form, &trace, "inner");
    outer->SetParent(&form);
    inner->SetParent(outer);

    EXPECT_FALSE(inner->HandleAllocated()); // asking never creates
    EXPECT_TRUE(trace.empty());
    // Asking for the innermost handle is what creates all three windows, outermost first.
    const HWND handle = inner->Handle();
    EXPECT_EQ(trace, "form:create outer:create inner:create ");
    EXPECT_TRUE(IsWindow(handle));
    EXPECT_TRUE(form.HandleAllocated() && outer->HandleAllocated());
    // The child widget sits inside the parent's.
    EXPECT_EQ(FindWindowWidget(handle)->parentWidget(), FindWindowWidget(outer->Handle()));

    // insert().second is true only for a value not yet in the set, so the checks below fail if a
    // renewed window gets any of these three old handles.
    std::set<HWND> seen{form.Handle(), outer->Handle(), handle};
    trace.clear();
    outer->RecreateWnd();
    // Children's windows go first; the handle still names the window during WM_DESTROY.
    EXPECT_EQ(trace, "inner:destroy outer:destroy outer:create inner:create ");
    EXPECT_FALSE(IsWindow(handle));
    EXPECT_TRUE(seen.insert(outer->Handle()).second);
    EXPECT_TRUE(seen.insert(inner->Handle()).second);
    EXPECT_FALSE(IsWindow(nullptr));
    EXPECT_FALSE(IsWindow(reinterpret_cast<HWND>(std::intptr_t(-1))));

    // Moving to a parent without a window takes the window away; the parent
    // frees its children.
    trace.clear();
    // The handle of this form is never asked for, so it has no window; the trace below shows that
    // the move does not create one.
    TTestForm other(nullptr, &trace, "other");
    inner->SetParent(&other);
    EXPECT_EQ(trace, "inner:destroy ");
    EXPECT_FALSE(inner->HandleAllocated());
    // The outer control has a window, so the inner one gets its own at once, without a call to
    // Handle.
    inner->SetParent(outer);
    EXPECT_TRUE(inner->HandleAllocated());
}

TEST(ControlsTest, WindowCreationFailurePropagatesAndLeavesNoWindow)
{
    TTestControl control(nullptr);
    control.FailCreation = true;
    EXPECT_THROW(control.Handle(), Exception);
    EXPECT_FALSE(control.HandleAllocated());
    control.FailCreation = false;
    EXPECT_TRUE(IsWindow(control.Handle()));
}

TEST(ControlsTest, PerformRunsTheWholeChainAndReturnsTheResult)
{
    std::string trace;
    TFrontHook front; // outlives the control: its WM_DESTROY passes the hook
    TTestControl control(nullptr, &trace);
    front.Trace = &trace;
    front.Install(control);
    // Set before the control's own method runs, so 42 also shows that the rest of the chain leaves
    // the result alone.
    front.Extra = [](TMessage &m) { m.Result = 42; };

    EXPECT_EQ(control.Perform(WM_TEST), 42);
    EXPECT_EQ(trace, "front:1024 own:1024 ");

    trace.clear();
    front.Swallow = true;
    control.Perform(WM_TEST);
    EXPECT_EQ(trace, "front:1024 ");
}

// Showing, painting, keys, clicks, moves and resizes stay with Qt: hooks that
// swallow every message stop none of them, and see only the one message of
// a real drop, as they would on Windows.
TEST(ControlsTest, HooksSeeOnlyWindowsMessagesNeverQtsOwnEvents)
{
    TFrontHook onForm;
    TFrontHook onList; // both outlive the form
    TForm form(nullptr);
    auto *list = new TListBox(&form);
    list->SetParent(&form);
    form.SetBounds(0, 0, 300, 200);
    list->SetBounds(10, 10, 200, 150);
    for (const char *row : {"a", "b", "c"})
        list->Items().Add(row);
    list->SetItemIndex(0);
    // Handle creates the list's window and its form's here, before the hooks are installed, so
    // that no creation message can end up in Seen.
    DragAcceptFiles(list->Handle(), true);
    for (TFrontHook *hook : {&onForm, &onList}) {
        hook->Swallow = true;
        // A swallowed WM_DROPFILES reaches no other handler, so the hook itself has to release the
        // drop handle.
        hook->Extra = [](TMessage &m) {
            if (m.Msg == WM_DROPFILES)
                DragFinish(HDROP(m.WParam));
        };
    }
    onForm.Install(form);
    onList.Install(*list);

    form.Show();
    auto *widget = static_cast<QListWidget *>(FindWindowWidget(list->Handle()));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(widget->window()));
    widget->repaint();
    QTest::keyClick(widget, Qt::Key_Down);
    EXPECT_EQ(list->ItemIndex(), 1);
    // Item rectangles are in the viewport's coordinates, so the click goes to the viewport and not
    // to the list widget. Item 2 is the third row, "c".
    QTest::mouseClick(widget->viewport(), Qt::LeftButton, {},
                      widget->visualItemRect(widget->item(2)).center());
    EXPECT_EQ(list->ItemIndex(), 2);
    // The form follows its window's size and place.
    widget->window()->setGeometry(40, 50, 320, 200);
    QCoreApplication::processEvents();
    // The frame geometry includes the window's decoration, unlike the geometry set above.
    const QRect outer = widget->window()->frameGeometry();
    EXPECT_EQ(QRect(form.Left(), form.Top(), form.Width(), form.Height()), outer);

    QMimeData data;
    data.setUrls({QUrl::fromLocalFile("/tmp/a.txt")});
    const QPoint point = widget->mapTo(widget->window(), QPoint(30, 40));
    QWindow *window = widget->window()->windowHandle();
    // The enter event has to come first: Qt picks the widget under it as the target of the drop.
    // Both events go to the QWindow, hence the point in window coordinates.
    QDragEnterEvent enter(point, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &enter);
    QDropEvent drop(point, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &drop);
    EXPECT_TRUE(drop.isAccepted());
    QCoreApplication::processEvents();

    EXPECT_EQ(onList.Seen, std::vector<UINT>{WM_DROPFILES});
    EXPECT_EQ(onForm.Seen, std::vector<UINT>{});
}

// Whatever the program runs for Qt, it reports its failures and Qt carries on:
// a posted message, the form's handling of its window's size.
TEST(ControlsTest, FailuresInWhatTheLayerRaisesGoToHandleException)
{
    TReports reports;
    TFrontHook front;
    TTestControl control(nullptr);
    front.Install(control);
    // Throws for WM_TEST alone, so that the messages of creating and destroying the window still
    // pass.
    front.Extra = [](TMessage &m) {
        if (m.Msg == WM_TEST)
            throw Exception("posted");
    };
    const HWND handle = control.Handle();
    struct TFailingResize : TObject {
        void Resize(TObject *) { throw std::runtime_error("resized"); }
    } failing;
    TForm form(nullptr);
    form.SetBounds(0, 0, 200, 100);
    form.Show();
    // Set after Show, so that the sizing done while showing adds no report to the one expected
    // below.
    form.SetOnResize(TNotifyEvent::Bind<&TFailingResize::Resize>(&failing));

    FindWindowWidget(form.Handle())->resize(250, 100);
    QCoreApplication::processEvents();
    ASSERT_EQ(reports.Items.size(), 1u);
    EXPECT_EQ(reports.Items[0].first, &form);
    EXPECT_EQ(reports.Items[0].second, "resized");
    // The new width was taken over although the handler threw.
    EXPECT_EQ(form.ClientWidth(), 250);

    ASSERT_TRUE(PostMessage(handle, WM_TEST, 0, 0));
    QCoreApplication::processEvents();
    ASSERT_EQ(reports.Items.size(), 2u);
    EXPECT_EQ(reports.Items[1].first, &control);
    EXPECT_EQ(reports.Items[1].second, "posted");

    // Perform hands the failure to its caller instead.
    EXPECT_THROW(control.Perform(WM_TEST), Exception);
    EXPECT_EQ(reports.Items.size(), 2u);
}

TEST(ControlsTest, HandleExceptionReportsAllButTheSilentAbort)
{
    struct TCase {
        std::function<void()> Raise;
        std::vector<String> Expected;
    };
    const TCase cases[] = {
        {[] { throw Exception("ファイル"); }, {"ファイル"}},
        {[] { throw EAbort(); }, {}},
        {[] { throw std::runtime_error("std"); }, {"std"}},
    };
    TObject sender;
    for (const TCase &c : cases) {
        TReports reports;
        try {
            c.Raise();
        } catch (...) {
            // Only the sender is passed, so this has to run inside the catch block, where the
            // exception is still the current one.
            Application->HandleException(&sender);
        }
        std::vector<String> texts;
        for (const auto &[who, text] : reports.Items) {
            EXPECT_EQ(who, &sender);
            texts.push_back(text);
        }
        EXPECT_EQ(texts, c.Expected);
    }
}

TEST(ControlsTest, PostedMessagesArriveFromTheEventLoopOnlyWhileTheWindowLives)
{
    std::string trace;
    TTestControl control(nullptr, &trace);
    const HWND handle = control.Handle();
    trace.clear();
    ASSERT_TRUE(PostMessage(handle, WM_TEST, 0, 0));
    EXPECT_EQ(trace, "");
    QCoreApplication::processEvents();
    EXPECT_EQ(trace, "own:1024 ");

    trace.clear();
    ASSERT_TRUE(PostMessage(handle, WM_TEST, 0, 0));
    // The message is still queued for the old handle. The new window has another one, so the
    // message is dropped and no "own:1024" appears.
    control.RecreateWnd();
    QCoreApplication::processEvents();
    EXPECT_EQ(trace, "own:destroy own:create ");
    EXPECT_FALSE(PostMessage(handle, WM_TEST, 0, 0));
}

TEST(ControlsTest, ParentFormIsTheTopOfTheParentChainWhenThatIsAForm)
{
    TForm outer(nullptr);
    auto *inner = new TForm(&outer);
    inner->SetParent(&outer);
    auto *onInner = new TTestControl(&outer);
    onInner->SetParent(inner);
    TTestControl top(nullptr);
    auto *onControl = new TTestControl(&top);
    onControl->SetParent(&top);

    EXPECT_EQ(GetParentForm(&outer), &outer);
    // A form placed inside another is not the end of the search, which goes on to the topmost
    // parent.
    EXPECT_EQ(GetParentForm(inner), &outer);
    EXPECT_EQ(GetParentForm(onInner), &outer);
    // The top of this chain is a plain control, so there is no form to return.
    EXPECT_EQ(GetParentForm(onControl), nullptr);
    EXPECT_EQ(GetParentForm(nullptr), nullptr);
}

// On Wayland the desktop matches a window to its menu entry by this name.
TEST(ControlsTest, TheApplicationNamesItsDesktopEntry)
{
    Application->Initialize();
    const QString entry = QGuiApplication::desktopFileName();
    EXPECT_EQ(entry, QStringLiteral("io.github.tolvik.ralvesto"));
    // Qt's desktop file name comes without its suffix, so ".desktop" is added to find the entry in
    // the source tree.
    EXPECT_TRUE(
        QFileInfo::exists(QStringLiteral(QT_TESTCASE_SOURCEDIR "/../data/") + entry + ".desktop"));
}

} // namespace

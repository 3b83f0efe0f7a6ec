#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QListWidget>
#include <QMouseEvent>
#include <gtest/gtest.h>
#include <set>
#include <stdexcept>

#include "platform/core/application.h"
#include "platform/core/controls.h"
#include "platform/qt/handles.h"
#include "tests/support/reports.h"
#include "tests/support/testcontrol.h"

namespace {

constexpr UINT WM_TEST = 0x0400;

// A window method put in front of a control: traces, then passes the message on
// unless told to swallow it.
struct TFrontHook : TObject {
    std::string *Trace = nullptr;
    TWndMethod Next;
    bool Swallow = false;
    int QtEvents = 0;
    std::function<void(TMessage &)> Extra;

    void WndProc(TMessage &Message)
    {
        if (Message.Msg == WM_QTEVENT)
            ++QtEvents;
        else if (Trace)
            *Trace += "front:" + MessageTag(Message.Msg) + " ";
        if (Extra)
            Extra(Message);
        if (!Swallow)
            Next(Message);
    }

    void Install(TControl &control)
    {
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
    const HWND handle = inner->Handle();
    EXPECT_EQ(trace, "form:create outer:create inner:create ");
    EXPECT_TRUE(IsWindow(handle));
    EXPECT_TRUE(form.HandleAllocated() && outer->HandleAllocated());
    // The child widget sits inside the parent's.
    EXPECT_EQ(FindWindowWidget(handle)->parentWidget(), FindWindowWidget(outer->Handle()));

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
    TTestForm other(nullptr, &trace, "other");
    inner->SetParent(&other);
    EXPECT_EQ(trace, "inner:destroy ");
    EXPECT_FALSE(inner->HandleAllocated());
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
    front.Extra = [](TMessage &m) { m.Result = 42; };

    EXPECT_EQ(control.Perform(WM_TEST), 42);
    EXPECT_EQ(trace, "front:1024 own:1024 ");

    trace.clear();
    front.Swallow = true;
    control.Perform(WM_TEST);
    EXPECT_EQ(trace, "front:1024 ");
}

TEST(ControlsTest, QtEventsOfWidgetAndViewportPassTheChainAndCanBeSwallowed)
{
    TFrontHook front;
    TTestControl control(nullptr);
    auto *list = static_cast<QListWidget *>(FindWindowWidget(control.Handle()));
    list->addItems({"a", "b", "c"});
    list->resize(200, 200);
    list->show();
    list->setCurrentRow(0);
    front.Install(control);

    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    QCoreApplication::sendEvent(list, &down);
    EXPECT_EQ(list->currentRow(), 1);
    EXPECT_GT(front.QtEvents, 0);

    // Mouse events of an item view go to its viewport.
    const QPoint onC = list->visualItemRect(list->item(2)).center();
    const auto click = [&] {
        QMouseEvent press(QEvent::MouseButtonPress, onC, list->viewport()->mapToGlobal(onC),
                          Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(list->viewport(), &press);
    };
    front.Swallow = true;
    QCoreApplication::sendEvent(list, &down);
    click();
    EXPECT_EQ(list->currentRow(), 1);

    front.Swallow = false;
    click();
    EXPECT_EQ(list->currentRow(), 2);
}

TEST(ControlsTest, FailuresInMessagesFromTheLayerGoToHandleException)
{
    TReports reports;
    TFrontHook front;
    TTestControl control(nullptr);
    front.Install(control);
    front.Extra = [](TMessage &m) {
        if (m.Msg == WM_TEST)
            throw Exception("posted");
        if (m.Msg == WM_QTEVENT && reinterpret_cast<QEvent *>(m.WParam)->type() == QEvent::User)
            throw std::runtime_error("qt event");
    };
    const HWND handle = control.Handle();

    QEvent user(QEvent::User);
    QCoreApplication::sendEvent(FindWindowWidget(handle), &user);
    ASSERT_TRUE(PostMessage(handle, WM_TEST, 0, 0));
    QCoreApplication::processEvents();
    ASSERT_EQ(reports.Items.size(), 2u);
    EXPECT_EQ(reports.Items[0].first, &control);
    EXPECT_EQ(reports.Items[0].second, "qt event");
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
    EXPECT_EQ(GetParentForm(inner), &outer);
    EXPECT_EQ(GetParentForm(onInner), &outer);
    EXPECT_EQ(GetParentForm(onControl), nullptr);
    EXPECT_EQ(GetParentForm(nullptr), nullptr);
}

// On Wayland the desktop matches a window to its menu entry by this name.
TEST(ControlsTest, TheApplicationNamesItsDesktopEntry)
{
    Application->Initialize();
    const QString entry = QGuiApplication::desktopFileName();
    EXPECT_EQ(entry, QStringLiteral("io.github.tolvik.Ralvesto"));
    EXPECT_TRUE(
        QFileInfo::exists(QStringLiteral(QT_TESTCASE_SOURCEDIR "/../data/") + entry + ".desktop"));
}

} // namespace

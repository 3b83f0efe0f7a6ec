#include <climits>
#include <functional>
#include <gtest/gtest.h>

#include "dropdst/dropdst.h"
#include "platform/core/application.h"
#include "tests/support/lines.h"
#include "tests/support/reports.h"
#include "tests/support/tempfolder.h"
#include "tests/support/testcontrol.h"
#include "tests/support/windowsystem.h"

namespace {

constexpr UINT WM_TEST = 0x0400;

// What OnFileDrop received, call by call.
struct TDropLog : TObject {
    struct TCall {
        TObject *Sender;
        std::vector<String> Files;
        int X;
        int Y;
    };
    std::vector<TCall> Calls;
    std::function<void()> Raise;

    void FileDrop(TObject *Sender, TStrings &Files, int X, int Y)
    {
        Calls.push_back({Sender, LinesOf(Files), X, Y});
        if (Raise)
            Raise();
    }
    TFileDropEvent Event() { return TFileDropEvent::Bind<&TDropLog::FileDrop>(this); }
};

// A form with a list hooked by a drop target, set up as a form description
// would: properties first, then AfterLoad.
class DropTargetTest : public testing::Test {
protected:
    DropTargetTest()
    {
        List->SetParent(Form);
        DropDst->SetControl(List);
        DropDst->SetOnFileDrop(Log.Event());
        DropDst->AfterLoad();
        Trace.clear();
    }
    ~DropTargetTest() override { delete Form; }

    // A drop as the shell posts it, delivered through the list's message chain.
    HDROP Drop(std::vector<String> files, POINT point = {})
    {
        const HDROP drop = CreateFileDrop(std::move(files), point);
        List->Perform(WM_DROPFILES, WPARAM(drop));
        return drop;
    }

    static bool Released(HDROP drop)
    {
        return DragQueryFileW(drop, DRAG_QUERY_COUNT, nullptr, 0) == 0;
    }

    std::string Trace;
    TTestForm *Form = new TTestForm(nullptr, &Trace, "form");
    TTestControl *List = new TTestControl(Form, &Trace);
    TDropDst *DropDst = new TDropDst(Form);
    TDropLog Log;
};

TEST_F(DropTargetTest, DropReachesTheHandlerWithTheDropTargetAsSenderAndNotTheControl)
{
    const HDROP drop = Drop({"/w/a.txt", "/v/b.doc"}, {12, -3});
    ASSERT_EQ(Log.Calls.size(), 1u);
    EXPECT_EQ(Log.Calls[0].Sender, DropDst);
    EXPECT_EQ(Log.Calls[0].Files, (std::vector<String>{"/w/a.txt", "/v/b.doc"}));
    EXPECT_EQ(Log.Calls[0].X, 12);
    EXPECT_EQ(Log.Calls[0].Y, -3);
    EXPECT_TRUE(Released(drop));
    EXPECT_EQ(Trace, ""); // the control's own window procedure never saw it
}

TEST_F(DropTargetTest, NamesArriveWholeInOrderWithDuplicates)
{
    const String limit(std::u16string(PATH_MAX, u'x'));
    struct TCase {
        std::vector<String> Dropped;
        std::vector<String> Received;
    };
    const TCase cases[] = {
#ifndef _WIN32
        // The shell's own drop object holds at least one name.
        {{}, {}},
#endif
        {{"/b", "/a", "/b"}, {"/b", "/a", "/b"}},
        {{"/" + limit.SubString(0, PATH_MAX - 1)}, {"/" + limit.SubString(0, PATH_MAX - 1)}},
        // Never cut at the system's limit: the cut name could be another file's.
        {{limit + "tail", "/after", limit + limit}, {limit + "tail", "/after", limit + limit}},
    };
    for (const TCase &c : cases) {
        Log.Calls.clear();
        Drop(c.Dropped, {1, 2});
        ASSERT_EQ(Log.Calls.size(), 1u);
        EXPECT_EQ(Log.Calls[0].Files, c.Received);
        EXPECT_EQ(Log.Calls[0].X, 1);
    }
}

TEST_F(DropTargetTest, WithoutAHandlerTheDropIsOnlyReleased)
{
    DropDst->SetOnFileDrop({});
    EXPECT_TRUE(Released(Drop({"/a"})));
    EXPECT_EQ(Trace, "");
}

TEST_F(DropTargetTest, HandlerFailureIsReportedOnceAndTheNextDropWorks)
{
    struct TCase {
        std::function<void()> Raise;
        std::vector<String> Reported;
    };
    const TCase cases[] = {
        {[] { throw Exception("壊れた"); }, {"壊れた"}},
        {[] { throw EAbort(); }, {}},
    };
    for (const TCase &c : cases) {
        TReports reports;
        Log.Calls.clear();
        Log.Raise = c.Raise;
        EXPECT_TRUE(Released(Drop({"/a"})));
        std::vector<String> reported;
        for (const auto &[sender, text] : reports.Items) {
            EXPECT_EQ(sender, DropDst);
            reported.push_back(text);
        }
        EXPECT_EQ(reported, c.Reported);

        Log.Raise = nullptr;
        Drop({"/next"});
        ASSERT_EQ(Log.Calls.size(), 2u);
        EXPECT_EQ(Log.Calls[1].Files, std::vector<String>{"/next"});
        EXPECT_EQ(Trace, "");
    }
}

TEST_F(DropTargetTest, OnlyAChangeOfAcceptDropCallsTheShell)
{
    // Set up in code without AfterLoad: attached but not registered.
    auto *list = new TTestControl(Form);
    list->SetParent(Form);
    auto *dropDst = new TDropDst(Form);
    dropDst->SetControl(list);
    EXPECT_FALSE(AcceptsFiles(list->Handle()));
    dropDst->SetAcceptDrop(true); // the present value: no call
    EXPECT_FALSE(AcceptsFiles(list->Handle()));
    dropDst->SetAcceptDrop(false);
    dropDst->SetAcceptDrop(true);
    EXPECT_TRUE(AcceptsFiles(list->Handle()));
}

TEST_F(DropTargetTest, WithdrawnRegistrationStillHandlesADropThatArrives)
{
    ASSERT_TRUE(AcceptsFiles(List->Handle()));
    DropDst->SetAcceptDrop(false);
    EXPECT_FALSE(AcceptsFiles(List->Handle()));
    Drop({"/late"});
    EXPECT_EQ(Log.Calls.size(), 1u);
}

TEST_F(DropTargetTest, WritesWhileDetachedOrWithoutWindowOnlyStore)
{
    auto *detached = new TDropDst(Form);
    detached->SetAcceptDrop(false);
    EXPECT_FALSE(detached->AcceptDrop());

    List->DestroyHandle();
    DropDst->SetAcceptDrop(false);
    EXPECT_FALSE(DropDst->AcceptDrop());
    List->HandleNeeded();
    List->Perform(WM_TEST); // the new window is registered with the stored value
    EXPECT_FALSE(AcceptsFiles(List->Handle()));
    DropDst->SetAcceptDrop(true);
    EXPECT_TRUE(AcceptsFiles(List->Handle()));
}

TEST_F(DropTargetTest, RecreatedWindowAcceptsDropsFromTheFirstMessageAfterItsCreation)
{
    const HWND old = List->Handle();
    List->RecreateWnd();
    const HWND fresh = List->Handle();
    ASSERT_NE(fresh, old);
    EXPECT_FALSE(AcceptsFiles(fresh));
    List->Perform(WM_TEST);
    EXPECT_TRUE(AcceptsFiles(fresh));
}

// --- Posted, as the shell delivers a drop -----------------------------------

TEST_F(DropTargetTest, PostedDropOfLocalFilesReachesTheHandler)
{
    TTempFolder folder;
    const std::vector<String> paths{folder.Path("b 名前.doc"), folder.Path("a.txt")};
    for (const String &path : paths)
        WriteBytes(path, "x");

    const HDROP drop = CreateFileDrop(paths, {15, 25});
    ASSERT_TRUE(PostMessage(List->Handle(), WM_DROPFILES, WPARAM(drop), 0));
    EXPECT_TRUE(Log.Calls.empty());
    ProcessMessages();
    ASSERT_EQ(Log.Calls.size(), 1u);
    EXPECT_EQ(Log.Calls[0].Sender, DropDst);
    EXPECT_EQ(Log.Calls[0].Files, paths);
    EXPECT_EQ(Log.Calls[0].X, 15);
    EXPECT_EQ(Log.Calls[0].Y, 25);
    EXPECT_TRUE(Released(drop));
    EXPECT_EQ(Trace, "");

    // Withdrawn, and a list that never had a drop target: the shell drops
    // nothing on either.
    DropDst->SetAcceptDrop(false);
    EXPECT_FALSE(AcceptsFiles(List->Handle()));
    auto *plain = new TTestControl(Form);
    plain->SetParent(Form);
    EXPECT_FALSE(AcceptsFiles(plain->Handle()));
}

TEST(DropTargetFormTest, UnderFormTheFormTakesDropsInItsClientCoordinates)
{
    TDropLog log;
    TForm form(nullptr);
    auto *list = new TTestControl(&form);
    list->SetParent(&form);
    auto *dropDst = new TDropDst(&form);
    dropDst->SetControl(list);
    dropDst->SetTarget(htForm);
    dropDst->SetOnFileDrop(log.Event());
    dropDst->AfterLoad();
    EXPECT_TRUE(AcceptsFiles(form.Handle()));
    EXPECT_FALSE(AcceptsFiles(list->Handle()));

    // A drop posted to the form reaches the handler from the drop target, with
    // its files and its point in the form's client coordinates.
    ASSERT_TRUE(PostMessage(form.Handle(), WM_DROPFILES,
                            WPARAM(CreateFileDrop({"/w/a.txt"}, {70, 60})), 0));
    ProcessMessages();
    ASSERT_EQ(log.Calls.size(), 1u);
    EXPECT_EQ(log.Calls[0].Sender, dropDst);
    EXPECT_EQ(log.Calls[0].Files, std::vector<String>{"/w/a.txt"});
    EXPECT_EQ(log.Calls[0].X, 70);
    EXPECT_EQ(log.Calls[0].Y, 60);
}

TEST_F(DropTargetTest, DestroyingTheHookedControlWithItsWindowIsBorne)
{
    delete List; // WM_DESTROY, then the removal: hcDestroyed twice
    List = nullptr;
    EXPECT_EQ(DropDst->Control(), nullptr);
    DropDst->SetAcceptDrop(false);
    DropDst->AfterLoad();
}

} // namespace

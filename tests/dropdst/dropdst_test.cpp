#include <QCoreApplication>
#include <QDropEvent>
#include <QListWidget>
#include <QMimeData>
#include <QUrl>
#include <QWindow>
#include <climits>
#include <functional>
#include <gtest/gtest.h>

#include "dropdst/dropdst.h"
#include "platform/core/application.h"
#include "tests/support/reports.h"
#include "tests/support/tempfolder.h"
#include "tests/support/testcontrol.h"

namespace {

constexpr UINT WM_TEST = 0x0400;

// What OnFileDrop received, call by call.
struct TDropLog : TObject {
    struct TCall {
        TObject *Sender;
        QStringList Files;
        int X;
        int Y;
    };
    std::vector<TCall> Calls;
    std::function<void()> Raise;

    void FileDrop(TObject *Sender, TStrings &Files, int X, int Y)
    {
        QStringList files;
        for (int i = 0; i < Files.Count(); ++i)
            files << Files[i];
        Calls.push_back({Sender, files, X, Y});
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
    HDROP Drop(std::vector<String> files, TPoint point = {})
    {
        const HDROP drop = CreateFileDrop(std::move(files), point);
        List->Perform(WM_DROPFILES, drop);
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
    EXPECT_EQ(Log.Calls[0].Files, QStringList({"/w/a.txt", "/v/b.doc"}));
    EXPECT_EQ(Log.Calls[0].X, 12);
    EXPECT_EQ(Log.Calls[0].Y, -3);
    EXPECT_TRUE(Released(drop));
    EXPECT_EQ(Trace, ""); // the control's own window procedure never saw it
}

TEST_F(DropTargetTest, NamesArriveInOrderWithDuplicatesAndCutToThePathLimit)
{
    const String limit(PATH_MAX, u'x');
    struct TCase {
        std::vector<String> Dropped;
        QStringList Received;
    };
    const TCase cases[] = {
        {{}, {}},
        {{"/b", "/a", "/b"}, {"/b", "/a", "/b"}},
        {{"/" + limit.left(PATH_MAX - 1)}, {"/" + limit.left(PATH_MAX - 1)}},
        {{limit + "tail", "/after"}, {limit, "/after"}},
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
        {[] { throw Exception(QStringLiteral("壊れた")); }, {"壊れた"}},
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
        EXPECT_EQ(Log.Calls[1].Files, QStringList({"/next"}));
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
    EXPECT_FALSE(WindowAcceptsFiles(list->Handle()));
    dropDst->SetAcceptDrop(true); // the present value: no call
    EXPECT_FALSE(WindowAcceptsFiles(list->Handle()));
    dropDst->SetAcceptDrop(false);
    dropDst->SetAcceptDrop(true);
    EXPECT_TRUE(WindowAcceptsFiles(list->Handle()));
}

TEST_F(DropTargetTest, WithdrawnRegistrationStillHandlesADropThatArrives)
{
    ASSERT_TRUE(WindowAcceptsFiles(List->Handle()));
    DropDst->SetAcceptDrop(false);
    EXPECT_FALSE(WindowAcceptsFiles(List->Handle()));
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
    EXPECT_FALSE(WindowAcceptsFiles(List->Handle()));
    DropDst->SetAcceptDrop(true);
    EXPECT_TRUE(WindowAcceptsFiles(List->Handle()));
}

TEST_F(DropTargetTest, RecreatedWindowAcceptsDropsFromTheFirstMessageAfterItsCreation)
{
    const HWND old = List->Handle();
    List->RecreateWnd();
    const HWND fresh = List->Handle();
    ASSERT_NE(fresh, old);
    EXPECT_FALSE(WindowAcceptsFiles(fresh));
    List->Perform(WM_TEST);
    EXPECT_TRUE(WindowAcceptsFiles(fresh));
}

// --- Through Qt, as a drag from a file manager arrives ----------------------

QMimeData *UriList(const QStringList &paths)
{
    QByteArray text;
    for (const String &path : paths)
        text += QUrl::fromLocalFile(path).toEncoded() + "\r\n";
    text += "https://example.org/not-a-file\r\n";
    auto *data = new QMimeData;
    data->setData("text/uri-list", text);
    return data;
}

// Sends a drag enter, a drag move and a drop to the receiver at the point;
// gives whether the drag was accepted.
bool DragAndDrop(QObject *receiver, QPoint point, const QMimeData *data)
{
    const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
    QDragEnterEvent enter(point, actions, data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(receiver, &enter);
    QDragMoveEvent move(point, actions, data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(receiver, &move);
    QDropEvent drop(point, actions, data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(receiver, &drop);
    return enter.isAccepted() && move.isAccepted() && drop.isAccepted() &&
           drop.dropAction() == Qt::CopyAction;
}

TEST_F(DropTargetTest, QtDropOfLocalFilesReachesTheHandler)
{
    TTempFolder folder;
    const QStringList paths{folder.Path("b 名前.doc"), folder.Path("a.txt")};
    for (const String &path : paths)
        WriteBytes(path, "x");
    const std::unique_ptr<QMimeData> data(UriList(paths));
    auto *viewport = static_cast<QListWidget *>(FindWindowWidget(List->Handle()))->viewport();

    ASSERT_TRUE(DragAndDrop(viewport, {15, 25}, data.get()));
    EXPECT_TRUE(Log.Calls.empty()); // WM_DROPFILES is posted
    QCoreApplication::processEvents();
    ASSERT_EQ(Log.Calls.size(), 1u);
    EXPECT_EQ(Log.Calls[0].Sender, DropDst);
    EXPECT_EQ(Log.Calls[0].Files, paths);
    EXPECT_EQ(Log.Calls[0].X, 15);
    EXPECT_EQ(Log.Calls[0].Y, 25);
    EXPECT_EQ(Trace, "");

    // Withdrawn, and a list that never had a drop target: both refuse the drag.
    DropDst->SetAcceptDrop(false);
    EXPECT_FALSE(DragAndDrop(viewport, {15, 25}, data.get()));
    auto *plain = new TTestControl(Form);
    plain->SetParent(Form);
    EXPECT_FALSE(
        DragAndDrop(static_cast<QListWidget *>(FindWindowWidget(plain->Handle()))->viewport(),
                    {15, 25}, data.get()));
    QCoreApplication::processEvents();
    EXPECT_EQ(Log.Calls.size(), 1u);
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
    EXPECT_TRUE(WindowAcceptsFiles(form.Handle()));
    EXPECT_FALSE(WindowAcceptsFiles(list->Handle()));

    // Through the top-level window, as the window system delivers a drag: Qt
    // looks for the widget under the point that accepts drops.
    QWidget *widget = FindWindowWidget(form.Handle());
    widget->resize(300, 200);
    FindWindowWidget(list->Handle())->setGeometry(50, 40, 100, 80);
    widget->show();
    const std::unique_ptr<QMimeData> data(UriList({"/w/a.txt"}));
    ASSERT_TRUE(DragAndDrop(widget->windowHandle(), {70, 60}, data.get()));
    QCoreApplication::processEvents();
    ASSERT_EQ(log.Calls.size(), 1u);
    EXPECT_EQ(log.Calls[0].Sender, dropDst);
    EXPECT_EQ(log.Calls[0].Files, QStringList({"/w/a.txt"}));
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

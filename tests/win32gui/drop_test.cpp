// The shell's drops on real windows: DROPFILES blocks posted as WM_DROPFILES
// to a real list box, read by the drop target through shell32.
#include <gtest/gtest.h>
#include <shlobj.h>
#include <vector>

#include "dropdst/dropdst.h"
#include "tests/win32gui/traced.h"

namespace {

using TTracedList = TGuiTraced<TListBox>;

// Builds blocks of dropped files, brings them to a list box by a posted message or through the
// clipboard, and checks what the drop target hands to its handler. The fixture puts the list on a
// form, ties the drop target to it and has TDrops record each call. Posted drops wait in the
// queue, so the tests run ProcessMessages before they look at the records. The names are copied
// out of the handler's list, so a record stays valid after the call returns.
struct TDrops : TObject {
    struct TCall {
        TObject *Sender;
        std::vector<String> Files;
        POINT Point;
    };
    std::vector<TCall> Calls;

    void FileDrop(TObject *Sender, TStrings &Files, int X, int Y)
    {
        std::vector<String> files;
        for (int i = 0; i < Files.Count(); ++i)
            files.push_back(Files[i]);
        Calls.push_back({Sender, files, {X, Y}});
    }
};

class DropTest : public testing::Test {
protected:
    DropTest()
    {
        Form->SetBounds(100, 100, 400, 200);
        List->SetParent(Form);
        List->SetBounds(0, 0, 300, 150);
        DropDst->BeginLoad();
        DropDst->SetControl(List);
        DropDst->SetOnFileDrop(TFileDropEvent::Bind<&TDrops::FileDrop>(&Drops));
        DropDst->AfterLoad();
        // Cleared last, so that a test expecting an empty trace does not see what the setup itself
        // added.
        Trace.clear();
    }
    // The list and the drop target have the form as their owner and go with it. This body runs
    // before the members are destroyed, so Trace and Drops still exist while the windows close.
    ~DropTest() override { delete Form; }

    std::string Trace;
    TForm *Form = new TForm(nullptr);
    TTracedList *List = new TTracedList(Form, &Trace, "list");
    TDropDst *DropDst = new TDropDst(Form);
    TDrops Drops;
};

TEST_F(DropTest, TheDropObjectIsTheShellsDropFilesBlock)
{
    const HDROP drop = CreateFileDrop({"C:\\w\\a.txt", "C:\\v\\ß.doc"}, {12, 34});
    const auto *block = static_cast<const DROPFILES *>(GlobalLock(drop));
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->pFiles, sizeof(DROPFILES));
    EXPECT_EQ(block->pt.x, 12);
    EXPECT_EQ(block->pt.y, 34);
    EXPECT_FALSE(block->fNC);
    EXPECT_TRUE(block->fWide);
    const auto *names = reinterpret_cast<const char16_t *>(block + 1);
    // Two names of 10 units, each with its NUL, make 22, and the NUL that ends the list makes 23.
    // The length is given because a string built from the pointer alone would stop after the first
    // name.
    EXPECT_EQ(std::u16string(names, 23), std::u16string(u"C:\\w\\a.txt\0C:\\v\\ß.doc\0\0", 23));
    GlobalUnlock(drop);
    EXPECT_EQ(GlobalSize(drop), sizeof(DROPFILES) + 23 * sizeof(WCHAR));

    // shell32 reads it as one of its own.
    EXPECT_EQ(DragQueryFileW(drop, DRAG_QUERY_COUNT, nullptr, 0), 2u);
    EXPECT_EQ(DragQueryFileW(drop, 1, nullptr, 0), 10u);
    DragFinish(drop);
}

TEST_F(DropTest, APostedDropReachesTheHandlerAndNeverTheListsOwnProcedure)
{
    EXPECT_TRUE(GetWindowLongPtrW(List->Handle(), GWL_EXSTYLE) & WS_EX_ACCEPTFILES);
    const HDROP drop = CreateFileDrop({"C:\\w\\a.txt", "C:\\v\\b.doc"}, {12, 34});
    ASSERT_TRUE(PostMessageW(List->Handle(), WM_DROPFILES, WPARAM(drop), 0));
    ProcessMessages();

    ASSERT_EQ(Drops.Calls.size(), 1u);
    EXPECT_EQ(Drops.Calls[0].Sender, DropDst);
    EXPECT_EQ(Drops.Calls[0].Files,
              (std::vector<String>{String("C:\\w\\a.txt"), String("C:\\v\\b.doc")}));
    EXPECT_EQ(Drops.Calls[0].Point.x, 12);
    EXPECT_EQ(Drops.Calls[0].Point.y, 34);
    EXPECT_EQ(Trace, "");
}

// The first MAX_PATH units of a longer name could name another file.
TEST_F(DropTest, ANameLongerThanTheSystemsLimitArrivesWhole)
{
    // Names of 303 and 40003 units stand around one of 4, so neither a buffer of MAX_PATH nor one
    // length for all the names would pass.
    const String longName = "C:\\" + String(std::u16string(300, u'x'));
    const String longer = "C:\\" + String(std::u16string(40000, u'y'));
    PostMessageW(List->Handle(), WM_DROPFILES,
                 WPARAM(CreateFileDrop({longName, "C:\\a", longer}, {})), 0);
    ProcessMessages();
    ASSERT_EQ(Drops.Calls.size(), 1u);
    EXPECT_EQ(Drops.Calls[0].Files, (std::vector<String>{longName, "C:\\a", longer}));
}

TEST_F(DropTest, ANewWindowIsRegisteredWithTheShellAgain)
{
    const HWND old = List->Handle();
    // The accept-files style belongs to a window, not to the control, so the new handle starts
    // without the old one's registration.
    List->RecreateWnd();
    const HWND wnd = List->Handle();
    ASSERT_NE(wnd, old);
    // The hook learns of the new window at its first message after WM_CREATE.
    PostMessageW(wnd, WM_NULL, 0, 0);
    ProcessMessages();
    EXPECT_TRUE(GetWindowLongPtrW(wnd, GWL_EXSTYLE) & WS_EX_ACCEPTFILES);
    PostMessageW(wnd, WM_DROPFILES, WPARAM(CreateFileDrop({"C:\\n.txt"}, {1, 2})), 0);
    ProcessMessages();
    ASSERT_EQ(Drops.Calls.size(), 1u);
    EXPECT_EQ(Drops.Calls[0].Files, (std::vector<String>{String("C:\\n.txt")}));
}

TEST_F(DropTest, PastedFilesAreDroppedAtTheCentreOfTheList)
{
    const HWND wnd = List->Handle();
    ASSERT_TRUE(OpenClipboard(wnd));
    EmptyClipboard();
    const bool placed =
        SetClipboardData(CF_HDROP, CreateFileDrop({"C:\\w\\a.txt", "C:\\v\\b.doc"}, {0, 0}));
    // Closed before the skip and before the paste, since the clipboard can be open for only one
    // window at a time.
    CloseClipboard();
    if (!placed)
        GTEST_SKIP() << "this Wine has no clipboard to hold the files";

    ASSERT_TRUE(PasteFileDrop(wnd));
    ProcessMessages();

    RECT client{};
    GetClientRect(wnd, &client);
    ASSERT_EQ(Drops.Calls.size(), 1u);
    EXPECT_EQ(Drops.Calls[0].Files,
              (std::vector<String>{String("C:\\w\\a.txt"), String("C:\\v\\b.doc")}));
    // The block on the clipboard carries the point 0, 0, so the centre can only come from the
    // paste.
    EXPECT_EQ(Drops.Calls[0].Point.x, client.right / 2);
    EXPECT_EQ(Drops.Calls[0].Point.y, client.bottom / 2);

    // A window that takes no files gets none.
    DropDst->SetAcceptDrop(false);
    EXPECT_FALSE(PasteFileDrop(wnd));
}

} // namespace

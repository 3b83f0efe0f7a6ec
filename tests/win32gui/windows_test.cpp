// The Win32 backend on real windows: the message chain, window creation and
// re-creation, the system's controls and the form's frame.
#include <gtest/gtest.h>

#include "platform/core/application.h"
#include "tests/support/errorboxes.h"
#include "tests/win32gui/traced.h"

namespace {

using TTracedForm = TGuiTraced<TForm>;
using TTracedPanel = TGuiTraced<TPanel>;
using TTracedList = TGuiTraced<TListBox>;

// Trace is declared first because the three controls take its address as they are built. Form owns
// Panel and List, so the destructor deletes Form alone, and it does so while Trace still exists to
// take what the controls append as their windows go.
class WindowsTest : public testing::Test {
protected:
    WindowsTest()
    {
        Form->SetBounds(100, 100, 400, 200);
        Panel->SetParent(Form);
        Panel->SetBounds(0, 0, 200, 100);
        List->SetParent(Form);
        List->SetBounds(200, 0, 200, 100);
    }
    ~WindowsTest() override { delete Form; }

    std::string Trace;
    TTracedForm *Form = new TTracedForm(nullptr, &Trace, "form");
    TTracedPanel *Panel = new TTracedPanel(Form, &Trace, "panel");
    TTracedList *List = new TTracedList(Form, &Trace, "list");
};

TEST_F(WindowsTest, HandlesAreRealWindowsCreatedParentsFirstWithOneCreateEach)
{
    // Only the list's handle is asked for, yet the form's and the panel's windows must exist
    // afterwards too. The trace is not cleared beforehand, so a window made twice would show up as
    // a second create.
    const HWND list = List->Handle();
    // The form's and the panel's WM_CREATE are the system's; the list box had
    // its own before it was ours, and the chain gets one raised in its place.
    EXPECT_EQ(Trace, "form:create panel:create list:create ");
    EXPECT_TRUE(IsWindow(list));
    EXPECT_EQ(GetParent(list), Form->Handle());
    EXPECT_EQ(GetParent(Panel->Handle()), Form->Handle());
    wchar_t className[32] = {};
    GetClassNameW(list, className, 32);
    EXPECT_EQ(String(className), String("ListBox"));
    RECT rect{};
    GetWindowRect(list, &rect);
    // GetWindowRect answers in screen coordinates. Mapping the rectangle as two points into the
    // form's client area makes its left edge comparable with the 200 given to SetBounds.
    MapWindowPoints(nullptr, Form->Handle(), reinterpret_cast<POINT *>(&rect), 2);
    EXPECT_EQ(rect.left, 200);
    EXPECT_EQ(rect.right - rect.left, 200);
}

TEST_F(WindowsTest, SentMessagesPassTheChainAndReachTheSystemsOwnProcedure)
{
    TFrontHook front;
    front.Trace = &Trace;
    // Install keeps the list's current procedure in Next, so a message runs through the hook, then
    // the list's own procedure, then the system's.
    front.Install(*List);
    const HWND list = List->Handle();
    Trace.clear();

    SendMessageW(list, LB_ADDSTRING, 0, LPARAM(L"row"));
    EXPECT_EQ(Trace, "front:addstring list:addstring ");
    EXPECT_EQ(SendMessageW(list, LB_GETCOUNT, 0, 0), 1); // the list box's own procedure

    // A hook that does not pass a message on swallows it.
    front.Swallow = true;
    Trace.clear();
    SendMessageW(list, LB_ADDSTRING, 0, LPARAM(L"lost"));
    // Without the hook's call to Next, neither the list's trace nor the system's procedure sees
    // the row, so the count below stays at 1. LB_GETCOUNT is not among the traced messages and
    // therefore passes the hook even while Swallow is set.
    EXPECT_EQ(Trace, "front:addstring ");
    EXPECT_EQ(SendMessageW(list, LB_GETCOUNT, 0, 0), 1);
    front.Swallow = false;

    // Posted messages and Perform travel the same chain.
    Trace.clear();
    // Posting only queues the message. ProcessMessages has to deliver it before Perform calls the
    // chain directly, or the two pairs in the trace could not be told apart by order.
    PostMessageW(list, WM_TEST, 0, 0);
    ProcessMessages();
    List->Perform(WM_TEST);
    EXPECT_EQ(Trace, "front:test list:test front:test list:test ");
    // The hook is a local, while the list lives until the fixture's destructor. The old procedure
    // goes back in now, because the messages of the window's destruction would otherwise be sent
    // through a hook that no longer exists.
    List->SetWindowProc(front.Next);
}

TEST_F(WindowsTest, RecreatingAWindowDestroysTheOldOneAndKeepsTheRows)
{
    const HWND old = List->Handle();
    for (const String &row : {String("C:\\a.txt"), String("C:\\b.doc"), String("C:\\c")})
        List->Items().Add(row);
    // The system's list box keeps its rows, selection and horizontal extent in the window itself,
    // and all of them are lost with it. RecreateWnd has to carry them over to the new window.
    List->SetItemIndex(1);
    List->Perform(LB_SETHORIZONTALEXTENT, 500);
    Trace.clear();

    List->RecreateWnd();

    // The exact match also says that the rows come back without an LB_ADDSTRING passing through
    // the list's own procedure, since that would add an addstring tag.
    EXPECT_EQ(Trace, "list:destroy list:create ");
    EXPECT_FALSE(IsWindow(old));
    const HWND wnd = List->Handle();
    EXPECT_NE(wnd, old);
    EXPECT_TRUE(IsWindow(wnd));
    ASSERT_EQ(List->Items().Count(), 3);
    EXPECT_EQ(List->Items()[0], String("C:\\a.txt"));
    EXPECT_EQ(List->Items()[2], String("C:\\c"));
    EXPECT_EQ(List->ItemIndex(), 1);
    EXPECT_EQ(SendMessageW(wnd, LB_GETHORIZONTALEXTENT, 0, 0), 500);
}

TEST_F(WindowsTest, DestroyingAFormDestroysTheChildrensWindowsFirst)
{
    const HWND form = Form->Handle();
    const HWND list = List->Handle();
    Trace.clear();
    Form->DestroyHandle();
    // Left to itself, DestroyWindow sends WM_DESTROY to the parent before its children. The order
    // expected here therefore needs the children's windows to be destroyed before the form's.
    EXPECT_EQ(Trace, "panel:destroy list:destroy form:destroy ");
    EXPECT_FALSE(IsWindow(form));
    EXPECT_FALSE(IsWindow(list));
    EXPECT_FALSE(List->HandleAllocated());
}

TEST_F(WindowsTest, ListBoxSelectionRaisesOnClickOnlyForTheUsersChanges)
{
    struct TClicks : TObject {
        int Count = 0;
        void Click(TObject *) { ++Count; }
    } clicks;
    List->SetOnClick(TNotifyEvent::Bind<&TClicks::Click>(&clicks));
    for (const String &row : {String("a"), String("b"), String("c")})
        List->Items().Add(row);

    List->SetItemIndex(0);
    List->SetItemIndex(7); // no such row: selects nothing
    EXPECT_EQ(List->ItemIndex(), -1);
    EXPECT_EQ(List->Items().Count(), 3);
    // Row 0 is selected again after the failed selection, so that the arrow key has a row to start
    // from and moves to row 1. All three calls so far come from the program and leave the count at
    // 0.
    List->SetItemIndex(0);
    EXPECT_EQ(clicks.Count, 0);

    // The user's arrow key, through the list box's own keyboard handling.
    SendMessageW(List->Handle(), WM_KEYDOWN, VK_DOWN, 0);
    EXPECT_EQ(List->ItemIndex(), 1);
    EXPECT_EQ(clicks.Count, 1);
}

TEST_F(WindowsTest, ButtonsAreTheSystemsAndTheirClicksRaiseOnClick)
{
    struct TClicks : TObject {
        std::string Log;
        TCheckBox *Box = nullptr;
        void Click(TObject *Sender)
        {
            // The handler reads Checked() during the event, so the log shows whether the box
            // already has its new state when OnClick is raised.
            Log += Sender == Box ? (Box->Checked() ? "checked " : "unchecked ") : "button ";
        }
    } clicks;
    auto *button = new TButton(Form);
    button->SetParent(Panel);
    button->SetBounds(0, 0, 100, 30);
    button->SetCaption("実行");
    button->SetOnClick(TNotifyEvent::Bind<&TClicks::Click>(&clicks));
    auto *box = new TCheckBox(Form);
    box->SetParent(Panel);
    box->SetBounds(0, 40, 100, 30);
    // The box is checked before its handler is attached, so this change cannot reach the log. From
    // here the first click gives "unchecked" and the second "checked".
    box->SetChecked(true);
    box->SetOnClick(TNotifyEvent::Bind<&TClicks::Click>(&clicks));
    clicks.Box = box;
    // A button takes a click while it is on the screen.
    Form->Show();

    EXPECT_EQ(WindowText(button->Handle()), String("実行"));
    // BS_PUSHBUTTON is zero, so it cannot be tested as a bit: the type bits are masked out and
    // compared as a whole.
    EXPECT_EQ(GetWindowLongPtrW(button->Handle(), GWL_STYLE) & BS_TYPEMASK, BS_PUSHBUTTON);
    EXPECT_EQ(SendMessageW(box->Handle(), BM_GETCHECK, 0, 0), BST_CHECKED);
    SendMessageW(button->Handle(), BM_CLICK, 0, 0);
    SendMessageW(box->Handle(), BM_CLICK, 0, 0);
    SendMessageW(box->Handle(), BM_CLICK, 0, 0);
    EXPECT_EQ(clicks.Log, "button unchecked checked ");

    // A disabled button is a disabled window.
    button->SetEnabled(false);
    EXPECT_FALSE(IsWindowEnabled(button->Handle()));
}

// The face and the height in pixels of the font that the window draws with.
std::pair<String, LONG> WindowFont(HWND Wnd)
{
    LOGFONTW font{};
    const auto handle = HGDIOBJ(SendMessageW(Wnd, WM_GETFONT, 0, 0));
    // WM_GETFONT returns null for a window that has been given no font, and GetObjectW returns 0
    // for a handle that is no longer valid. Both end in "(no font)", which no expected face
    // matches.
    if (!handle || GetObjectW(handle, sizeof font, &font) != sizeof font)
        return {"(no font)", 0};
    return {String(font.lfFaceName), font.lfHeight};
}

TEST_F(WindowsTest, EachControlDrawsWithItsOwnFontThroughEveryChange)
{
    auto *other = new TListBox(Form);
    other->SetParent(Form);
    other->SetBounds(0, 100, 200, 100);
    // The handles are taken once and used for every step, so a font change that re-created a
    // window would fail the test.
    const HWND lists[] = {List->Handle(), other->Handle()};
    const auto height = [&](int size) {
        // A negative height means the character height without internal leading. At 96 dots per
        // inch, size 8 gives 8 * 96 / 72 = 10.67, which MulDiv rounds to 11, so the result is -11.
        return LONG(-MulDiv(size, int(GetDpiForWindow(lists[0])), 72));
    };
    struct TStep {
        TControl *Control;
        const char *Name;
        int Size;
        // Index 0 is List and index 1 is other, as in lists: the font that each must draw with
        // once the step is done.
        const char *Face[2];
        int Sizes[2];
    };
    // The steps build on each other. The form's font first reaches both lists; after that a change
    // to one list must leave the other alone. The last step brings both back to Courier New 8,
    // which the check after the loop relies on.
    const TStep steps[] = {
        {Form, "Courier New", 8, {"Courier New", "Courier New"}, {8, 8}},
        {List, "Courier New", 10, {"Courier New", "Courier New"}, {10, 8}},
        {other, "Courier New", 10, {"Courier New", "Courier New"}, {10, 10}},
        {List, "Courier New", 8, {"Courier New", "Courier New"}, {8, 10}},
        {other, "Tahoma", 12, {"Courier New", "Tahoma"}, {8, 12}},
        {other, "Courier New", 8, {"Courier New", "Courier New"}, {8, 8}},
    };
    for (const TStep &step : steps) {
        step.Control->Font().SetName(step.Name);
        step.Control->Font().SetSize(step.Size);
        for (int i = 0; i < 2; ++i)
            EXPECT_EQ(WindowFont(lists[i]),
                      std::make_pair(String(step.Face[i]), height(step.Sizes[i])))
                << step.Name << " " << step.Size << ", list " << i;
    }
    // A font that another control draws with as well outlives this one.
    delete other;
    // Had deleting the other list freed a font handle that both used, WindowFont would return "(no
    // font)" here.
    EXPECT_EQ(WindowFont(lists[0]), std::make_pair(String("Courier New"), height(8)));
}

TEST_F(WindowsTest, AnExceptionInAClickGoesToTheErrorBoxWithTheApplicationTitle)
{
    struct TFailing : TObject {
        void Click(TObject *) { throw Exception("ファイルがありません"); }
    } failing;
    TErrorBoxes boxes;
    auto *button = new TButton(Form);
    button->SetParent(Form);
    button->SetBounds(0, 0, 100, 30);
    button->SetOnClick(TNotifyEvent::Bind<&TFailing::Click>(&failing));
    Form->Show();
    SendMessageW(button->Handle(), BM_CLICK, 0, 0);

    ASSERT_EQ(boxes.Items.size(), 1u);
    // This executable is win32gui_tests.exe; the program's is Ralvesto.exe.
    EXPECT_EQ(boxes.Items[0].first, String("win32gui_tests"));
    // The message was thrown without a full stop at its end; the box shows it with one.
    EXPECT_EQ(boxes.Items[0].second, String("ファイルがありません."));
    EXPECT_EQ(TitleFromExeName("C:\\Program Files\\RALVESTO.EXE"), String("Ralvesto"));
}

TEST_F(WindowsTest, TabOrderIsTheOrderInWhichTheDialogManagerMovesTheFocus)
{
    auto *first = new TButton(Form);
    first->SetParent(Panel);
    auto *second = new TButton(Form);
    second->SetParent(Panel);
    // second was added after first, and position 0 moves it ahead within the panel.
    // GetNextDlgTabItem follows the order of the windows themselves, so the tab order has to be
    // carried over to them.
    second->SetTabOrder(0);
    List->SetTabOrder(0); // before the panel
    const HWND form = Form->Handle();

    HWND wnd = GetNextDlgTabItem(form, nullptr, FALSE);
    EXPECT_EQ(wnd, List->Handle());
    wnd = GetNextDlgTabItem(form, wnd, FALSE);
    EXPECT_EQ(wnd, second->Handle());
    wnd = GetNextDlgTabItem(form, wnd, FALSE);
    EXPECT_EQ(wnd, first->Handle());
}

// The limits of the program's window: 200 pixels high.
struct THeightLock : TObject {
    // The two width limits are left as they come in, so the width stays free; equal minimum and
    // maximum leave 200 as the only height.
    void Constrain(TObject *, int &, int &MinHeight, int &, int &MaxHeight)
    {
        MinHeight = 200;
        MaxHeight = 200;
    }
};

TEST(FormTest, ASizeableToolWindowOnTopWhoseHeightTheConstraintsHold)
{
    // The form's event points at lock, so lock is declared first and is destroyed after the form.
    THeightLock lock;
    TForm form(nullptr);
    form.SetBorderStyle(bsSizeToolWin);
    form.SetFormStyle(fsStayOnTop);
    form.SetCaption("Ralvesto");
    form.SetOnConstrainedResize(TConstrainedResizeEvent::Bind<&THeightLock::Constrain>(&lock));
    form.SetBounds(50, 60, 500, 300);
    const HWND wnd = form.Handle();

    const auto style = GetWindowLongPtrW(wnd, GWL_STYLE);
    const auto exStyle = GetWindowLongPtrW(wnd, GWL_EXSTYLE);
    EXPECT_TRUE(style & WS_THICKFRAME);
    EXPECT_TRUE(style & WS_SYSMENU);
    EXPECT_FALSE(style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX));
    EXPECT_TRUE(exStyle & WS_EX_TOOLWINDOW);
    EXPECT_TRUE(exStyle & WS_EX_TOPMOST);
    EXPECT_EQ(WindowText(wnd), String("Ralvesto"));

    // The program's size changes are held too.
    form.SetBounds(form.Left(), form.Top(), form.Width(), 300);
    RECT rect{};
    GetWindowRect(wnd, &rect);
    EXPECT_EQ(rect.bottom - rect.top, 200);
    EXPECT_EQ(form.Height(), 200);
    EXPECT_EQ(form.Width(), rect.right - rect.left);
    // The client area is the window less its frame.
    RECT client{};
    GetClientRect(wnd, &client);
    EXPECT_EQ(form.ClientWidth(), client.right);
    EXPECT_EQ(form.ClientHeight(), client.bottom);
}

TEST(FormTest, LimitsGivenAfterTheWindowWasMadeHoldFromTheFirstShowing)
{
    THeightLock lock;
    TForm form(nullptr);
    form.SetBorderStyle(bsSizeToolWin);
    form.SetBounds(50, 60, 500, 300);
    // The window is made here, 300 high, before any limit is attached, so only a later step can
    // bring it to 200.
    const HWND wnd = form.Handle();
    form.SetOnConstrainedResize(TConstrainedResizeEvent::Bind<&THeightLock::Constrain>(&lock));
    form.Show();
    RECT rect{};
    GetWindowRect(wnd, &rect);
    EXPECT_EQ(rect.bottom - rect.top, 200);
    EXPECT_EQ(form.Height(), 200);
    // Shown again, a window within its limits stays as it is.
    form.Hide();
    form.Show();
    GetWindowRect(wnd, &rect);
    EXPECT_EQ(rect.right - rect.left, 500);
    EXPECT_EQ(rect.bottom - rect.top, 200);
}

TEST(FormTest, AShownFormsWindowHasTheProgramsIconInBothSizes)
{
    TForm form(nullptr);
    form.SetBorderStyle(bsSizeToolWin);
    form.Show();
    const auto icon = [](int size) {
        // With LR_SHARED the system returns the same handle for the same icon and size, which is
        // what lets the handles be compared. Without it each call would load another copy under a
        // new handle.
        return LONG_PTR(LoadImageW(GetModuleHandleW(nullptr), L"MAINICON", IMAGE_ICON, size, size,
                                   LR_DEFAULTCOLOR | LR_SHARED));
    };
    const HWND wnd = form.Handle();
    // If the resource were absent, a null icon could equal a null class icon and the comparison
    // would pass for nothing.
    ASSERT_NE(icon(GetSystemMetrics(SM_CXICON)), 0);
    EXPECT_EQ(GetClassLongPtrW(wnd, GCLP_HICON), icon(GetSystemMetrics(SM_CXICON)));
    EXPECT_EQ(GetClassLongPtrW(wnd, GCLP_HICONSM), icon(GetSystemMetrics(SM_CXSMICON)));
}

TEST(FormTest, TheSystemsCloseRequestAsksCloseQueryAndHidesTheForm)
{
    struct TAsk : TObject {
        bool Allow = false;
        int Asked = 0;
        void Query(TObject *, bool &CanClose)
        {
            ++Asked;
            CanClose = Allow;
        }
    } ask;
    TForm form(nullptr);
    form.SetOnCloseQuery(TCloseQueryEvent::Bind<&TAsk::Query>(&ask));
    form.Show();
    ASSERT_TRUE(form.Visible());

    // The system's default answer to WM_CLOSE is to destroy the window, so the form has to handle
    // the message itself: a refusal leaves it visible, and consent hides it with its window still
    // there.
    SendMessageW(form.Handle(), WM_CLOSE, 0, 0);
    EXPECT_EQ(ask.Asked, 1);
    EXPECT_TRUE(form.Visible());
    ask.Allow = true;
    SendMessageW(form.Handle(), WM_CLOSE, 0, 0);
    EXPECT_FALSE(form.Visible());
    EXPECT_TRUE(IsWindow(form.Handle()));
}

TEST(FormTest, TheEndOfTheSessionAsksTheMainFormWhetherItMayClose)
{
    struct TAsk : TObject {
        bool Allow = false;
        void Query(TObject *, bool &CanClose) { CanClose = Allow; }
    } ask;
    TForm *form = nullptr;
    Application->CreateForm(form);
    ASSERT_EQ(Application->MainForm(), form);
    form->SetOnCloseQuery(TCloseQueryEvent::Bind<&TAsk::Query>(&ask));

    // The default answer to WM_QUERYENDSESSION is TRUE, so FALSE can only come from the form's own
    // query.
    EXPECT_EQ(SendMessageW(form->Handle(), WM_QUERYENDSESSION, 0, 0), FALSE);
    ask.Allow = true;
    EXPECT_EQ(SendMessageW(form->Handle(), WM_QUERYENDSESSION, 0, 0), TRUE);
    // The form is deleted while ask, which its event points at, is still alive.
    delete form;
}

} // namespace

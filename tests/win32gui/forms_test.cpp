// The form's own handling on real windows: notices for screen readers, the
// dialog manager's Enter and first focus, the list box's name, the place on
// the screen, a change of density and the paste keys of the message loop.
#include <gtest/gtest.h>

#include <initializer_list>
#include <iterator>
#include <vector>

#include "platform/core/application.h"
#include "tests/win32gui/traced.h"

namespace {

struct TClicks : TObject {
    int Count = 0;
    void Click(TObject *) { ++Count; }
};

// The outer rectangle of a window, in the coordinates of its parent's client
// area (the screen's for a top-level window).
RECT PlaceOf(HWND Wnd)
{
    RECT rect{};
    GetWindowRect(Wnd, &rect);
    if (const HWND parent = GetParent(Wnd))
        MapWindowPoints(nullptr, parent, reinterpret_cast<POINT *>(&rect), 2);
    return rect;
}

constexpr int NoticeId = 0x7FFF;

int NoticeWindows(HWND Form)
{
    int count = 0;
    EnumChildWindows(
        Form,
        [](HWND Wnd, LPARAM Count) {
            if (GetDlgCtrlID(Wnd) == NoticeId)
                ++*reinterpret_cast<int *>(Count);
            return TRUE;
        },
        LPARAM(&count));
    return count;
}

TEST(FormTest, AnnounceNamesOneNoticeWindow)
{
    TForm form(nullptr);
    form.SetBounds(100, 100, 400, 200);
    const HWND wnd = form.Handle();
    form.Announce("2 件を入れ替えました");
    const HWND notice = GetDlgItem(wnd, NoticeId);
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(WindowText(notice), String("2 件を入れ替えました"));

    form.Announce("失敗しました");
    EXPECT_EQ(GetDlgItem(wnd, NoticeId), notice);
    EXPECT_EQ(NoticeWindows(wnd), 1);
    EXPECT_EQ(WindowText(notice), String("失敗しました"));
}

// A form with a push button, a check box and a list box, shown, so that its
// controls take the focus.
class FocusTest : public testing::Test {
protected:
    FocusTest()
    {
        Form.SetBounds(100, 100, 400, 200);
        int top = 0;
        for (TWinControl *control : std::initializer_list<TWinControl *>{Button, Box, List}) {
            control->SetParent(&Form);
            control->SetBounds(0, top, 100, 30);
            top += 40;
        }
        Button->SetOnClick(TNotifyEvent::Bind<&TClicks::Click>(&ButtonClicks));
        Box->SetOnClick(TNotifyEvent::Bind<&TClicks::Click>(&BoxClicks));
        Form.Show();
    }

    TClicks ButtonClicks;
    TClicks BoxClicks;
    TForm Form{nullptr};
    TButton *Button = new TButton(&Form);
    TCheckBox *Box = new TCheckBox(&Form);
    TListBox *List = new TListBox(&Form);
};

// Enter in a dialog-like window arrives as IDOK from no control: it clicks the
// focused push button, and nothing when another control has the focus.
TEST_F(FocusTest, EnterClicksTheFocusedPushButtonOnly)
{
    struct Case {
        const char *Name;
        TWinControl *Focus;
        int ButtonClicks;
    };
    const Case cases[] = {{"button", Button, 1}, {"check box", Box, 0}, {"list box", List, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        ButtonClicks.Count = 0;
        BoxClicks.Count = 0;
        SetFocus(c.Focus->Handle());
        ASSERT_EQ(GetFocus(), c.Focus->Handle());
        SendMessageW(Form.Handle(), WM_COMMAND, MAKEWPARAM(IDOK, 0), 0);
        EXPECT_EQ(ButtonClicks.Count, c.ButtonClicks);
        EXPECT_EQ(BoxClicks.Count, 0);
    }
}

TEST_F(FocusTest, ActivationGivesTheFormsFocusToTheFirstControlInTabOrder)
{
    List->SetTabOrder(0);
    const HWND form = Form.Handle();
    SetFocus(form);
    ASSERT_EQ(GetFocus(), form);
    SendMessageW(form, WM_ACTIVATE, WA_INACTIVE, 0);
    EXPECT_EQ(GetFocus(), form);
    SendMessageW(form, WM_ACTIVATE, WA_ACTIVE, 0);
    EXPECT_EQ(GetFocus(), List->Handle());
}

TEST(ListBoxTest, TheAccessibleNameIsTheWindowText)
{
    for (const bool beforeHandle : {true, false}) {
        SCOPED_TRACE(beforeHandle ? "before the window" : "after the window");
        TForm form(nullptr);
        auto *list = new TListBox(&form);
        list->SetParent(&form);
        if (beforeHandle)
            list->SetAccessibleName("入れ替えるファイル");
        const HWND wnd = list->Handle();
        if (!beforeHandle)
            list->SetAccessibleName("入れ替えるファイル");
        EXPECT_EQ(WindowText(wnd), String("入れ替えるファイル"));
        list->RecreateWnd();
        EXPECT_EQ(WindowText(list->Handle()), String("入れ替えるファイル"));
    }
}

// A window stored a few pixels over the screen's top left corner, as one put
// against the edges is on Windows 10, can still be dragged by its title bar.
TEST(FormTest, TheTitleBarIsOnTheScreenOrNot)
{
    TForm form(nullptr);
    form.Handle();
    const struct {
        int Left, Top;
        bool OnScreen;
    } cases[] = {
        {100, 100, true},      {300, -1, true},         {-8, -8, true},
        {-5000, -5000, false}, {-20000, -20000, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.Left << ", " << c.Top);
        form.SetBounds(c.Left, c.Top, 400, 200);
        EXPECT_EQ(form.TitleBarOnScreen(), c.OnScreen);
    }
}

// A window far off the screen goes where the system puts a new one, also when
// that is the corner where its bounds would read 0 without a window.
TEST(FormTest, TheDefaultPlaceMovesAnExistingWindowBackOntoTheScreen)
{
    TForm form(nullptr);
    form.Handle();
    form.SetBounds(-20000, -20000, 400, 200);
    form.SetDefaultPlace();
    const RECT rect = PlaceOf(form.Handle());
    EXPECT_NE(rect.left, -20000);
    EXPECT_EQ(rect.left, form.Left());
    EXPECT_EQ(rect.top, form.Top());
    EXPECT_TRUE(form.TitleBarOnScreen());
}

// Moved to a screen of another density, the form takes the rectangle that the
// system suggests and its controls, nested ones too, scale by new over old.
TEST(FormTest, ADensityChangeScalesTheControlsAndTakesTheSuggestedPlace)
{
    TForm form(nullptr);
    form.SetBounds(100, 100, 400, 200);
    auto *panel = new TPanel(&form);
    panel->SetParent(&form);
    panel->SetBounds(10, 20, 100, 50);
    auto *button = new TButton(&form);
    button->SetParent(panel);
    button->SetBounds(4, 6, 30, 12);
    const HWND wnd = form.Handle();
    const UINT dpi = GetDpiForWindow(wnd);
    if (dpi != 96)
        GTEST_SKIP() << "the window is at " << dpi << " dots per inch, the test starts at 96";

    RECT suggested{50, 60, 850, 460};
    SendMessageW(wnd, WM_DPICHANGED, MAKEWPARAM(192, 192), LPARAM(&suggested));

    const RECT place = PlaceOf(wnd);
    EXPECT_EQ(place.left, 50);
    EXPECT_EQ(place.top, 60);
    EXPECT_EQ(place.right, 850);
    EXPECT_EQ(place.bottom, 460);
    struct Case {
        const char *Name;
        TControl *Control;
        HWND Wnd;
        RECT Bounds;
    };
    const Case cases[] = {{"panel", panel, panel->Handle(), {20, 40, 220, 140}},
                          {"button", button, button->Handle(), {8, 12, 68, 36}}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(c.Control->Left(), c.Bounds.left);
        EXPECT_EQ(c.Control->Top(), c.Bounds.top);
        EXPECT_EQ(c.Control->Width(), c.Bounds.right - c.Bounds.left);
        EXPECT_EQ(c.Control->Height(), c.Bounds.bottom - c.Bounds.top);
        const RECT rect = PlaceOf(c.Wnd);
        EXPECT_EQ(rect.left, c.Bounds.left);
        EXPECT_EQ(rect.top, c.Bounds.top);
        EXPECT_EQ(rect.right, c.Bounds.right);
        EXPECT_EQ(rect.bottom, c.Bounds.bottom);
    }
}

// The paste keys anywhere in a form reach the form as WM_PASTE, other
// combinations of their keys do not, also while no control has the focus (the
// system then sends every key to the active window as a system key). Each key
// is posted behind a message that sets the keyboard's state for it, and a
// last one ends the loop. Run's loop ends once for the process: this is the
// only test that runs it.
constexpr UINT WM_SETKEYS = WM_APP + 1;
constexpr UINT WM_ENDLOOP = WM_APP + 2;

struct TKeyCase {
    const char *Name;
    WPARAM Key;
    std::vector<int> Held;
    bool Pastes;
    UINT Msg = WM_KEYDOWN; // WM_SYSKEYDOWN: at the form, which has no focused control
};

const TKeyCase KeyCases[] = {
    {"Ctrl+V", 'V', {VK_CONTROL}, true},
    {"Shift+Insert", VK_INSERT, {VK_SHIFT}, true},
    {"V", 'V', {}, false},
    {"Insert", VK_INSERT, {}, false},
    {"Ctrl+Alt+V", 'V', {VK_CONTROL, VK_MENU}, false},
    {"Shift+Alt+Insert", VK_INSERT, {VK_SHIFT, VK_MENU}, false},
    {"Ctrl+Shift+V", 'V', {VK_CONTROL, VK_SHIFT}, false},
    {"Ctrl+Shift+Insert", VK_INSERT, {VK_CONTROL, VK_SHIFT}, false},
    {"Ctrl+V, nothing focused", 'V', {VK_CONTROL}, true, WM_SYSKEYDOWN},
    {"Shift+Insert, nothing focused", VK_INSERT, {VK_SHIFT}, true, WM_SYSKEYDOWN},
    {"Alt+V, nothing focused", 'V', {VK_MENU}, false, WM_SYSKEYDOWN},
    {"Ctrl+Alt+V, nothing focused", 'V', {VK_CONTROL, VK_MENU}, false, WM_SYSKEYDOWN},
};

class TPasteForm : public TForm {
public:
    using TForm::TForm;
    // Run frees the form at its end: the counts are kept outside.
    std::vector<int> *Pastes = nullptr;

protected:
    void WndProc(TMessage &Message) override
    {
        switch (Message.Msg) {
        case WM_PASTE:
            ++(*Pastes)[std::size_t(FCase)];
            return;
        case WM_SETKEYS: {
            FCase = int(Message.WParam);
            BYTE keys[256] = {};
            for (const int key : KeyCases[FCase].Held)
                keys[key] = 0x80;
            SetKeyboardState(keys);
            return;
        }
        case WM_ENDLOOP:
            Application->Terminate();
            return;
        default:
            TForm::WndProc(Message);
        }
    }

private:
    int FCase = 0;
};

TEST(ApplicationTest, ThePasteKeysReachTheFormAsPaste)
{
    std::vector<int> pastes(std::size(KeyCases));
    TPasteForm *form = nullptr;
    Application->CreateForm(form);
    ASSERT_EQ(Application->MainForm(), form);
    form->Pastes = &pastes;
    auto *list = new TListBox(form);
    list->SetParent(form);
    for (std::size_t i = 0; i < std::size(KeyCases); ++i) {
        PostMessageW(form->Handle(), WM_SETKEYS, WPARAM(i), 0);
        const TKeyCase &c = KeyCases[i];
        PostMessageW(c.Msg == WM_KEYDOWN ? list->Handle() : form->Handle(), c.Msg, c.Key, 1);
    }
    PostMessageW(form->Handle(), WM_ENDLOOP, 0, 0);
    Application->Run();
    BYTE none[256] = {};
    SetKeyboardState(none);

    for (std::size_t i = 0; i < std::size(KeyCases); ++i) {
        SCOPED_TRACE(KeyCases[i].Name);
        EXPECT_EQ(pastes[i], KeyCases[i].Pastes ? 1 : 0);
    }
}

} // namespace

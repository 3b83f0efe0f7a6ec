// The program's window under real input: clicks and keys go through the
// system's input queue (SendInput) and the application's own message loop,
// as a person's do. Run's loop ends once for the process: one test runs it
// and walks through the steps on a timer, which the system fires only once
// the input of the step before has been handled.
#include <gtest/gtest.h>

#include <functional>

#include "platform/core/application.h"
#include "shell/mainform.h"
#include "tests/support/errorboxes.h"
#include "tests/support/tempfolder.h"
#include "tolvik/tolvik.h"

namespace {

void Send(std::vector<INPUT> inputs)
{
    ASSERT_EQ(SendInput(UINT(inputs.size()), inputs.data(), sizeof(INPUT)), inputs.size());
}

INPUT Key(WORD Key, bool Up)
{
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = Key;
    input.ki.dwFlags = Up ? KEYEVENTF_KEYUP : 0;
    // Insert is an extended key; without the flag it is the keypad's 0.
    if (Key == VK_INSERT)
        input.ki.dwFlags |= KEYEVENTF_EXTENDEDKEY;
    return input;
}

// The keys pressed together, then let go in the reverse order.
void Press(std::vector<WORD> Keys)
{
    std::vector<INPUT> inputs;
    for (const WORD key : Keys)
        inputs.push_back(Key(key, false));
    for (auto key = Keys.rbegin(); key != Keys.rend(); ++key)
        inputs.push_back(Key(*key, true));
    Send(inputs);
}

// A left click at the centre of the window.
void Click(HWND Wnd)
{
    RECT rect{};
    GetWindowRect(Wnd, &rect);
    ASSERT_TRUE(SetCursorPos((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2));
    INPUT down{};
    down.type = INPUT_MOUSE;
    down.mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    INPUT up = down;
    up.mi.dwFlags = MOUSEEVENTF_LEFTUP;
    Send({down, up});
}

// The files that the clipboard holds, as Explorer's copy leaves them.
void CopyFiles(HWND Owner, std::vector<String> Files)
{
    ASSERT_TRUE(OpenClipboard(Owner));
    EmptyClipboard();
    const bool placed = SetClipboardData(CF_HDROP, CreateFileDrop(std::move(Files), {0, 0}));
    CloseClipboard();
    ASSERT_TRUE(placed);
}

// The steps of the run, each after the input of the one before was handled.
std::vector<std::function<void()>> Steps;
std::size_t NextStep = 0;

void CALLBACK RunStep(HWND, UINT, UINT_PTR, DWORD)
{
    if (NextStep < Steps.size() && !testing::Test::HasFatalFailure())
        Steps[NextStep++]();
    else
        Application->Terminate();
}

class KeyboardTest : public testing::Test {
protected:
    KeyboardTest() { UserDataPath = Data.Path() + u'\\'; }
    ~KeyboardTest() override { UserDataPath = String(); }

    TTempFolder Data;
    TTempFolder Work;
    TErrorBoxes Boxes;
};

// After クリア and 実行 disable themselves on their own click, the focus is on
// an enabled control: Tab moves it on, and both paste keys take the copied
// files.
TEST_F(KeyboardTest, ThePasteKeysAndTabWorkAfterAButtonDisablesItself)
{
    const String a = Work.MakeFile("a.txt", "a");
    const String b = Work.MakeFile("b.doc", "b");
    TMainForm *form = nullptr;
    Application->CreateForm(form);
    form->Show();
    SetForegroundWindow(form->Handle());

    const auto pairRows = [&] { return form->ListBox->Items().Count(); };
    // The focused window is an enabled control of the window, and Tab gives
    // the focus to the next one.
    const auto expectKeyboardFocus = [&](const char *after) {
        SCOPED_TRACE(after);
        const HWND focus = GetFocus();
        EXPECT_TRUE(focus && IsChild(form->Handle(), focus) && IsWindowEnabled(focus))
            << "focus " << focus;
    };
    HWND beforeTab = nullptr;
    const auto pressTab = [&] {
        beforeTab = GetFocus();
        Press({VK_TAB});
    };
    const auto expectTabMoved = [&](const char *after) {
        SCOPED_TRACE(after);
        const HWND focus = GetFocus();
        EXPECT_TRUE(focus && focus != beforeTab && IsWindowEnabled(focus))
            << "focus " << focus << ", before Tab " << beforeTab;
    };

    Steps = {
        [&] {
            CopyFiles(form->Handle(), {a, b});
            Press({VK_SHIFT, VK_INSERT});
        },
        [&] {
            ASSERT_EQ(pairRows(), 2) << "Shift+Insert in the new window";
            Click(form->BtnClear->Handle());
        },
        [&] {
            ASSERT_EQ(pairRows(), 0) << "クリア clicked";
            ASSERT_FALSE(IsWindowEnabled(form->BtnClear->Handle()));
            expectKeyboardFocus("クリア clicked");
            Press({VK_SHIFT, VK_INSERT});
        },
        [&] {
            EXPECT_EQ(pairRows(), 2) << "Shift+Insert after クリア";
            Click(form->BtnClear->Handle());
        },
        [&] {
            Press({VK_CONTROL, 'V'});
        },
        [&] {
            EXPECT_EQ(pairRows(), 2) << "Ctrl+V after クリア";
            Click(form->BtnClear->Handle());
        },
        [&] { pressTab(); },
        [&] {
            expectTabMoved("Tab after クリア");
            Press({VK_CONTROL, 'V'});
        },
        [&] {
            ASSERT_EQ(pairRows(), 2);
            Click(form->BtnExecute->Handle());
        },
        [&] {
            ASSERT_EQ(ReadBytes(Work.Path("b.txt")), "a") << "実行 clicked";
            ASSERT_FALSE(IsWindowEnabled(form->BtnExecute->Handle()));
            expectKeyboardFocus("実行 clicked");
            pressTab();
        },
        [&] {
            expectTabMoved("Tab after 実行");
            CopyFiles(form->Handle(), {Work.Path("b.txt"), Work.Path("a.doc")});
            Press({VK_SHIFT, VK_INSERT});
        },
        [&] {
            EXPECT_EQ(pairRows(), 2) << "Shift+Insert after 実行";
            ASSERT_TRUE(IsWindowEnabled(form->BtnExecute->Handle()));
            Click(form->BtnExecute->Handle());
        },
        [&] {
            ASSERT_EQ(ReadBytes(Work.Path("a.txt")), "a") << "実行 clicked again";
            ASSERT_FALSE(IsWindowEnabled(form->BtnExecute->Handle()));
            CopyFiles(form->Handle(), {a, b});
            Press({VK_CONTROL, 'V'});
        },
        // A new pair: its preview without the result line.
        [&] {
            EXPECT_EQ(pairRows(), 2) << "Ctrl+V after 実行";
            EXPECT_EQ(form->ListBoxN->Items().Count(), 2) << "Ctrl+V after 実行";
        },
    };
    SetTimer(nullptr, 0, 100, RunStep);
    Application->Run();
    EXPECT_EQ(NextStep, Steps.size()) << "the run stopped at this step";
    EXPECT_TRUE(Boxes.Items.empty());
}

} // namespace

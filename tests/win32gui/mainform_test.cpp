// The program's window on real windows: built, shown and driven as a person
// drives it, down to the files on disk.
#include <gtest/gtest.h>

#include "shell/mainform.h"
#include "tests/support/errorboxes.h"
#include "tests/support/tempfolder.h"
#include "tests/win32gui/traced.h"
#include "tolvik/tolvik.h"

namespace {

class MainFormTest : public testing::Test {
protected:
    MainFormTest()
    {
        UserDataPath = Data.Path() + u'\\';
        Form = new TMainForm(nullptr);
    }
    ~MainFormTest() override
    {
        delete Form;
        UserDataPath = String();
    }

    // Files dropped on the pair list as the shell drops them.
    void Drop(std::vector<String> Files)
    {
        PostMessageW(Form->ListBox->Handle(), WM_DROPFILES,
                     WPARAM(CreateFileDrop(std::move(Files), {10, 10})), 0);
        ProcessMessages();
    }

    TTempFolder Data;
    TTempFolder Work;
    TErrorBoxes Boxes;
    TMainForm *Form = nullptr;
};

TEST_F(MainFormTest, DroppingTwoFilesAndClickingExecuteSwapsTheirNamesOnDisk)
{
    WriteBytes(Work.Path("a.txt"), "first");
    WriteBytes(Work.Path("b.doc"), "second");
    Form->Show();

    Drop({Work.Path("a.txt"), Work.Path("b.doc")});
    ASSERT_EQ(Form->ListBox->Items().Count(), 2);
    EXPECT_EQ(Form->ListBoxN->Items()[0], Work.Path("a.doc"));
    EXPECT_EQ(Form->ListBoxN->Items()[1], Work.Path("b.txt"));
    EXPECT_TRUE(IsWindowEnabled(Form->BtnExecute->Handle()));

    SendMessageW(Form->BtnExecute->Handle(), BM_CLICK, 0, 0);

    EXPECT_EQ(ReadBytes(Work.Path("b.txt")), "first");
    EXPECT_EQ(ReadBytes(Work.Path("a.doc")), "second");
    ASSERT_EQ(Form->ListBoxN->Items().Count(), 3);
    EXPECT_EQ(Form->ListBoxN->Items()[2].SubString(0, 7), String("成功しました("));
    EXPECT_FALSE(IsWindowEnabled(Form->BtnExecute->Handle()));
    EXPECT_TRUE(Boxes.Items.empty());
}

TEST_F(MainFormTest, TheWindowKeepsItsHeightAndGivesThePairListHalfItsWidth)
{
    Form->Show();
    const HWND wnd = Form->Handle();
    RECT rect{};
    GetWindowRect(wnd, &rect);
    EXPECT_EQ(rect.bottom - rect.top, 200);

    Form->SetWidth(907);
    Form->SetHeight(400);
    GetWindowRect(wnd, &rect);
    EXPECT_EQ(rect.right - rect.left, 907);
    EXPECT_EQ(rect.bottom - rect.top, 200);
    EXPECT_EQ(Form->ListBox->Width(), 453);
    RECT list{};
    GetWindowRect(Form->ListBox->Handle(), &list);
    EXPECT_EQ(list.right - list.left, 453);
}

TEST_F(MainFormTest, FocusMovesThroughTheControlsInTabOrder)
{
    Form->BtnExecute->SetEnabled(true);
    Form->BtnClear->SetEnabled(true);
    const HWND form = Form->Handle();
    std::vector<HWND> chain;
    HWND wnd = nullptr;
    for (int i = 0; i < 6; ++i)
        chain.push_back(wnd = GetNextDlgTabItem(form, wnd, FALSE));
    EXPECT_EQ(chain, (std::vector<HWND>{Form->BtnExecute->Handle(), Form->BtnClear->Handle(),
                                        Form->BtnClose->Handle(), Form->ChkLog->Handle(),
                                        Form->ListBox->Handle(), Form->ListBoxN->Handle()}));
}

TEST_F(MainFormTest, CloseButtonSavesTheSettingsAndHidesTheWindow)
{
    Form->Show();
    SendMessageW(Form->BtnClose->Handle(), BM_CLICK, 0, 0);
    EXPECT_FALSE(Form->Visible());
    const TBytes settings = ReadBytes(UserDataPath + "Ralvesto.ini");
    EXPECT_NE(settings.find("Width=" + std::to_string(Form->Width())), TBytes::npos);
}

} // namespace

// The main window's layout as the controls compute it, on a window system of
// the test's own: the controls where they were designed, the lists sharing
// the width, the height held whatever the user drags, and the whole design
// scaled on a denser monitor.
#include <gtest/gtest.h>

#include "platform/core/paths.h"
#include "shell/mainform.h"
#include "tests/support/fakewindows.h"
#include "tests/support/tempfolder.h"
#include "tolvik/tolvik.h"

namespace {

TBounds BoundsOf(const TControl &Control)
{
    return {Control.Left(), Control.Top(), Control.Width(), Control.Height()};
}

struct TLayoutCase {
    int PPI;
    // The window, frame included, and its controls once it is shown.
    TBounds Form, Panel, ListBox, ListBoxN, BtnClear, BtnExecute, BtnClose, ChkLog;
    // The narrowest the window can be made.
    int MinWidth;
};

// The test's window manager gives every window a frame of 4, 24, 4 and 4.
const TLayoutCase LayoutCases[] = {
    {96,
     {0, 0, 600, 200},
     {0, 131, 592, 41},
     {0, 0, 300, 131},
     {300, 0, 292, 131},
     {0, 0, 150, 41},
     {150, 0, 150, 41},
     {442, 0, 150, 41},
     {300, 0, 142, 41},
     600},
    {144,
     {0, 0, 896, 200},
     {0, 110, 888, 62},
     {0, 0, 448, 110},
     {448, 0, 440, 110},
     {0, 0, 225, 62},
     {225, 0, 225, 62},
     {663, 0, 225, 62},
     {450, 0, 213, 62},
     896},
};

void PrintTo(const TLayoutCase &Case, std::ostream *Stream)
{
    *Stream << Case.PPI << " dpi";
}

class MainFormLayoutTest : public testing::TestWithParam<TLayoutCase> {
protected:
    MainFormLayoutTest() { UserDataPath = Data.Path() + PathDelimiter(); }
    ~MainFormLayoutTest() override { UserDataPath = String(); }

    TTempFolder Data;
    TFakeWindowSystem Windows;
};

TEST_P(MainFormLayoutTest, ControlsStandAsDesignedAndTheHeightStays)
{
    const TLayoutCase &c = GetParam();
    Windows.PPI = c.PPI;
    TMainForm form(nullptr);
    form.Show();
    EXPECT_EQ(BoundsOf(form), c.Form);
    EXPECT_EQ(BoundsOf(*form.Panel1), c.Panel);
    EXPECT_EQ(BoundsOf(*form.ListBox), c.ListBox);
    EXPECT_EQ(BoundsOf(*form.ListBoxN), c.ListBoxN);
    EXPECT_EQ(BoundsOf(*form.BtnClear), c.BtnClear);
    EXPECT_EQ(BoundsOf(*form.BtnExecute), c.BtnExecute);
    EXPECT_EQ(BoundsOf(*form.BtnClose), c.BtnClose);
    EXPECT_EQ(BoundsOf(*form.ChkLog), c.ChkLog);

    // Wider and taller: the height stays, the pair list takes half the width
    // and the preview the rest; the close button keeps to the right.
    TFakePeer &window = *Windows.Find(form.Handle());
    window.UserResize(c.Form.Width + 300, 400);
    EXPECT_EQ(BoundsOf(form), (TBounds{0, 0, c.Form.Width + 300, 200}));
    EXPECT_EQ(form.ListBox->Width(), (c.Form.Width + 300) / 2);
    EXPECT_EQ(form.ListBox->Width() + form.ListBoxN->Width(), form.ClientWidth());
    EXPECT_EQ(form.BtnClose->Left() + form.BtnClose->Width(), form.ClientWidth());
    EXPECT_EQ(form.Panel1->Top() + form.Panel1->Height(), form.ClientHeight());

    // Narrower than the design and lower: held where every control shows.
    window.UserResize(100, 50);
    EXPECT_EQ(BoundsOf(form), (TBounds{0, 0, c.MinWidth, 200}));
}

INSTANTIATE_TEST_SUITE_P(Densities, MainFormLayoutTest, testing::ValuesIn(LayoutCases),
                         [](const auto &info) { return std::to_string(info.param.PPI); });

} // namespace

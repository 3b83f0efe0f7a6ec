// The controls' own logic without a toolkit: alignment, loading, tab order,
// the focus rule, and a form's scaling to a density and its size limits.
#include <gtest/gtest.h>

#include <vector>

#include "platform/core/forms.h"
#include "platform/core/stdctrls.h"
#include "tests/support/fakewindows.h"

namespace {

TBounds BoundsOf(const TControl &Control)
{
    return {Control.Left(), Control.Top(), Control.Width(), Control.Height()};
}

struct TAlignedChild {
    TAlign Align;
    TBounds Designed;
    TBounds Placed;
};

struct TAlignCase {
    const char *Name;
    std::vector<TAlignedChild> Children;
};

// In a container of 300 by 200, its children loaded as a form's are.
const TAlignCase AlignCases[] = {
    {"bottom alone", {{alBottom, {5, 5, 10, 40}, {0, 160, 300, 40}}}},
    {"left alone", {{alLeft, {5, 5, 50, 10}, {0, 0, 50, 200}}}},
    {"right alone", {{alRight, {5, 5, 60, 10}, {240, 0, 60, 200}}}},
    {"client alone", {{alClient, {5, 5, 10, 10}, {0, 0, 300, 200}}}},
    {"not aligned", {{alNone, {5, 6, 7, 8}, {5, 6, 7, 8}}}},
    // The bottom first, then left and right in what it leaves, and the client
    // the rest, whatever order the children came in.
    {"every edge",
     {{alClient, {0, 0, 10, 10}, {50, 0, 190, 160}},
      {alRight, {0, 0, 60, 10}, {240, 0, 60, 160}},
      {alLeft, {0, 0, 50, 10}, {0, 0, 50, 160}},
      {alBottom, {0, 0, 10, 40}, {0, 160, 300, 40}}}},
    // Of two at one edge, the one designed nearer to it stands there.
    {"two at the left",
     {{alLeft, {100, 0, 30, 10}, {20, 0, 30, 200}}, {alLeft, {0, 0, 20, 10}, {0, 0, 20, 200}}}},
    {"two at the bottom",
     {{alBottom, {0, 10, 10, 30}, {0, 120, 300, 30}},
      {alBottom, {0, 150, 10, 50}, {0, 150, 300, 50}}}},
    // Wider than the container: the client gets nothing, never less.
    {"too wide",
     {{alLeft, {0, 0, 200, 10}, {0, 0, 200, 200}},
      {alRight, {0, 0, 200, 10}, {100, 0, 200, 200}},
      {alClient, {0, 0, 10, 10}, {200, 0, 0, 200}}}},
};

void PrintTo(const TAlignCase &Case, std::ostream *Stream)
{
    *Stream << Case.Name;
}

class AlignTest : public testing::TestWithParam<TAlignCase> {};

TEST_P(AlignTest, ChildrenKeepToTheirEdges)
{
    TPanel panel(nullptr);
    panel.SetBounds(0, 0, 300, 200);
    panel.BeginLoad();
    std::vector<TPanel *> children;
    for (const TAlignedChild &c : GetParam().Children) {
        auto *child = new TPanel(&panel);
        child->BeginLoad();
        child->SetBounds(c.Designed.Left, c.Designed.Top, c.Designed.Width, c.Designed.Height);
        child->SetAlign(c.Align);
        child->SetParent(&panel);
        children.push_back(child);
    }
    // Loading keeps the designed bounds, which decide the order at each edge.
    for (std::size_t i = 0; i < children.size(); ++i)
        EXPECT_EQ(BoundsOf(*children[i]), GetParam().Children[i].Designed) << "child " << i;
    for (TPanel *child : children)
        child->AfterLoad();
    panel.AfterLoad();
    for (std::size_t i = 0; i < children.size(); ++i)
        EXPECT_EQ(BoundsOf(*children[i]), GetParam().Children[i].Placed) << "child " << i;
}

INSTANTIATE_TEST_SUITE_P(Cases, AlignTest, testing::ValuesIn(AlignCases), [](const auto &info) {
    std::string name = info.param.Name;
    for (char &c : name)
        c = c == ' ' ? '_' : c;
    return name;
});

TEST(AlignTest, ANewSizeRealignsTheChildrenAllTheWayDown)
{
    TPanel outer(nullptr);
    outer.SetBounds(0, 0, 300, 200);
    auto *inner = new TPanel(&outer);
    inner->SetParent(&outer);
    inner->SetAlign(alClient);
    auto *bottom = new TPanel(&outer);
    bottom->SetBounds(0, 0, 10, 30);
    bottom->SetParent(inner);
    bottom->SetAlign(alBottom);
    outer.SetBounds(0, 0, 400, 100);
    EXPECT_EQ(BoundsOf(*inner), (TBounds{0, 0, 400, 100}));
    EXPECT_EQ(BoundsOf(*bottom), (TBounds{0, 70, 400, 30}));
}

// A form with a panel of buttons and two lists, made and shown by the fake.
struct TFormFixture {
    TFakeWindowSystem Windows;
    TForm Form{nullptr};
    TPanel *Panel = new TPanel(&Form);
    TButton *First = new TButton(&Form);
    TButton *Second = new TButton(&Form);
    TListBox *Left = new TListBox(&Form);
    TListBox *Right = new TListBox(&Form);

    TFormFixture()
    {
        Panel->SetParent(&Form);
        First->SetParent(Panel);
        Second->SetParent(Panel);
        Left->SetParent(&Form);
        Right->SetParent(&Form);
    }
};

TEST(TabOrderTest, TheWindowsTakeTheOrderOfTheControlsDepthFirst)
{
    TFormFixture f;
    f.Form.Show();
    TFakeWindowSystem &w = f.Windows;
    EXPECT_EQ(w.TabOrder,
              (std::vector<HWND>{f.Panel->Handle(), f.First->Handle(), f.Second->Handle(),
                                 f.Left->Handle(), f.Right->Handle()}));
    // Once for all the windows that were made together.
    EXPECT_EQ(w.TabOrderSets, 1);
    // Moving one moves the others up or down; a place beyond the end is the end.
    f.Right->SetTabOrder(0);
    f.Second->SetTabOrder(0);
    f.Panel->SetTabOrder(99);
    EXPECT_EQ(w.TabOrder, (std::vector<HWND>{f.Right->Handle(), f.Left->Handle(), f.Panel->Handle(),
                                             f.Second->Handle(), f.First->Handle()}));
}

// One of the fixture's controls; nullptr for the form.
using TPick = TWinControl *(*)(TFormFixture &);
TWinControl *PanelOf(TFormFixture &f)
{
    return f.Panel;
}
TWinControl *FirstOf(TFormFixture &f)
{
    return f.First;
}
TWinControl *SecondOf(TFormFixture &f)
{
    return f.Second;
}
TWinControl *LeftOf(TFormFixture &f)
{
    return f.Left;
}
TWinControl *RightOf(TFormFixture &f)
{
    return f.Right;
}
TWinControl *FormOf(TFormFixture &f)
{
    return &f.Form;
}

struct TFocusCase {
    const char *Name;
    // What is disabled first, then the control that has the focus, the one
    // that is disabled, and where the focus goes.
    std::vector<TPick> DisabledBefore;
    TPick Focused, Disabled, Expected;
};

TEST(FocusTest, ADisabledControlPassesTheFocusToTheNextEnabledOneInTabOrder)
{
    const TFocusCase cases[] = {
        {"the next one", {}, FirstOf, FirstOf, SecondOf},
        {"over a disabled one", {SecondOf}, FirstOf, FirstOf, LeftOf},
        {"round to the start", {}, RightOf, RightOf, FirstOf},
        {"out of a disabled container", {}, SecondOf, PanelOf, LeftOf},
        {"nothing enabled: the form", {FirstOf, SecondOf, LeftOf}, RightOf, RightOf, FormOf},
        {"the focus elsewhere stays", {}, LeftOf, FirstOf, LeftOf},
    };
    for (const TFocusCase &c : cases) {
        SCOPED_TRACE(c.Name);
        TFormFixture f;
        f.Form.Show();
        for (const TPick pick : c.DisabledBefore)
            pick(f)->SetEnabled(false);
        f.Windows.Focus = c.Focused(f)->Handle();
        c.Disabled(f)->SetEnabled(false);
        EXPECT_EQ(f.Windows.Focus, c.Expected(f)->Handle());
        EXPECT_FALSE(f.Windows.Find(c.Disabled(f)->Handle())->Enabled);
    }
}

// A form designed at 96 dots per inch, made on a monitor of PPI.
struct TScaledForm {
    explicit TScaledForm(int PPI)
    {
        Windows.PPI = PPI;
        Form.SetBounds(10, 20, 0, 0);
        Form.SetClientWidth(400);
        Form.SetClientHeight(200);
        List->SetBounds(8, 10, 100, 50);
        List->SetParent(&Form);
        Panel->SetBounds(0, 0, 10, 41);
        Panel->SetParent(&Form);
        Panel->SetAlign(alBottom);
        Button->SetBounds(3, 0, 75, 41);
        Button->SetParent(Panel);
        Form.HandleNeeded();
    }
    TFakeWindowSystem Windows;
    TForm Form{nullptr};
    TListBox *List = new TListBox(&Form);
    TPanel *Panel = new TPanel(&Form);
    TButton *Button = new TButton(&Form);
};

TEST(DensityTest, AFormOnADenserMonitorScalesItsClientAreaAndItsControls)
{
    struct TCase {
        int PPI;
        TBounds List, Panel, Button;
        int ClientWidth, ClientHeight;
    };
    const TCase cases[] = {
        {96, {8, 10, 100, 50}, {0, 159, 400, 41}, {3, 0, 75, 41}, 400, 200},
        {144, {12, 15, 150, 75}, {0, 238, 600, 62}, {5, 0, 113, 62}, 600, 300},
        {120, {10, 13, 125, 63}, {0, 199, 500, 51}, {4, 0, 94, 51}, 500, 250},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.PPI);
        TScaledForm f(c.PPI);
        EXPECT_EQ(f.Form.ClientWidth(), c.ClientWidth);
        EXPECT_EQ(f.Form.ClientHeight(), c.ClientHeight);
        EXPECT_EQ(BoundsOf(*f.List), c.List);
        EXPECT_EQ(BoundsOf(*f.Panel), c.Panel);
        EXPECT_EQ(BoundsOf(*f.Button), c.Button);
        EXPECT_EQ(f.Form.ScaleValue(100), 100 * c.PPI / 96);
        // The frame is the window system's, not scaled.
        EXPECT_EQ(f.Form.Width() - f.Form.ClientWidth(), 8);
    }
}

TEST(DensityTest, AMoveToAnotherDensityScalesAgainAndTakesTheProposedBounds)
{
    TScaledForm f(96);
    TFakePeer &form = *f.Windows.Find(f.Form.Handle());
    const int listFonts = f.Windows.Find(f.List->Handle())->FontsTaken;
    form.Events.DensityChanged(192, {30, 40, 808, 428});
    EXPECT_EQ(BoundsOf(f.Form), (TBounds{30, 40, 808, 428}));
    EXPECT_EQ(BoundsOf(*f.List), (TBounds{16, 20, 200, 100}));
    EXPECT_EQ(BoundsOf(*f.Button), (TBounds{6, 0, 150, 82}));
    EXPECT_EQ(f.Form.ScaleValue(100), 200);
    // Fonts are in points: each window takes its font anew at the density.
    EXPECT_EQ(f.Windows.Find(f.List->Handle())->FontsTaken, listFonts + 1);
}

TEST(FormTest, TheSizeLimitsHoldTheProgramsAndTheUsersSizes)
{
    TFakeWindowSystem windows;
    TForm form(nullptr);
    struct TLimits {
        void Constrain(TObject *, int &MinWidth, int &MinHeight, int &, int &MaxHeight)
        {
            MinWidth = 300;
            MinHeight = 200;
            MaxHeight = 200;
        }
    } limits;
    form.SetOnConstrainedResize(TConstrainedResizeEvent::Bind<&TLimits::Constrain>(&limits));
    form.SetBounds(0, 0, 500, 200);
    form.Show();
    int resizes = 0;
    struct TCounter {
        int &Count;
        void Resized(TObject *) { ++Count; }
    } counter{resizes};
    form.SetOnResize(TNotifyEvent::Bind<&TCounter::Resized>(&counter));
    form.SetBounds(0, 0, 100, 400);
    EXPECT_EQ(BoundsOf(form), (TBounds{0, 0, 300, 200}));
    windows.Find(form.Handle())->UserResize(700, 50);
    EXPECT_EQ(BoundsOf(form), (TBounds{0, 0, 700, 200}));
    EXPECT_EQ(form.ClientHeight(), 200 - 28);
    EXPECT_EQ(resizes, 2);
}

TEST(FormTest, AWindowMadeWhileLoadingMakesItsChildrenWhereTheyWillStand)
{
    // Designed for a client area of 168, the window is made 200 high by its
    // limits while the form loads: a component asks for a list's window.
    TFakeWindowSystem windows;
    TForm form(nullptr);
    struct THeightLock {
        void Constrain(TObject *, int &, int &MinHeight, int &, int &MaxHeight)
        {
            MinHeight = 200;
            MaxHeight = 200;
        }
    } lock;
    form.BeginLoad();
    form.SetClientWidth(592);
    form.SetClientHeight(168);
    form.SetOnConstrainedResize(TConstrainedResizeEvent::Bind<&THeightLock::Constrain>(&lock));
    const auto add = [&form](auto *control, TWinControl *parent, TBounds designed, TAlign align) {
        control->BeginLoad();
        control->SetParent(parent);
        control->SetBounds(designed.Left, designed.Top, designed.Width, designed.Height);
        control->SetAlign(align);
        return control;
    };
    auto *panel = add(new TPanel(&form), &form, {0, 127, 592, 41}, alBottom);
    auto *button = add(new TButton(&form), panel, {0, 0, 150, 41}, alLeft);
    auto *list = add(new TListBox(&form), &form, {0, 0, 300, 127}, alLeft);
    auto *rest = add(new TListBox(&form), &form, {300, 0, 292, 127}, alClient);
    list->Handle();
    for (int i = 0; i < form.ComponentCount(); ++i)
        form.Components(i)->AfterLoad();
    form.AfterLoad();

    const int clientHeight = 200 - 28;
    ASSERT_EQ(form.ClientHeight(), clientHeight);
    const struct {
        TWinControl *Control;
        TBounds Placed;
    } expected[] = {
        {panel, {0, clientHeight - 41, 592, 41}},
        {button, {0, 0, 150, 41}},
        {list, {0, 0, 300, clientHeight - 41}},
        {rest, {300, 0, 292, clientHeight - 41}},
    };
    for (const auto &e : expected) {
        EXPECT_EQ(BoundsOf(*e.Control), e.Placed);
        EXPECT_EQ(windows.Find(e.Control->Handle())->MadeAt, e.Placed);
    }
}

} // namespace

// Where the layer puts controls: alignment in the parent's client area, the
// order in which keyboard focus visits them, and fonts that follow the parent.
#include <QApplication>
#include <QListWidget>
#include <QTest>
#include <gtest/gtest.h>

#include "platform/core/forms.h"
#include "platform/core/stdctrls.h"
#include "platform/qt/winapi.h"

namespace {

// Builds small forms the way a loader would, changes a size, a tab order or a font, and compares
// the outcome with worked-out values, both on the controls and on their Qt widgets. Make puts each
// control into the loading state before giving it a parent, bounds and alignment; Loaded has to
// follow once all of them exist, to end that state. TBounds carries a control's four numbers, so
// that one comparison covers them and a failure prints them readably.
struct TBounds {
    int Left, Top, Width, Height;
    bool operator==(const TBounds &) const = default;
};

std::ostream &operator<<(std::ostream &os, const TBounds &b)
{
    return os << b.Left << ',' << b.Top << ' ' << b.Width << 'x' << b.Height;
}

TBounds BoundsOf(const TControl &c)
{
    return {c.Left(), c.Top(), c.Width(), c.Height()};
}

// The form owns the control even when its parent is a panel. That is how Loaded finds every
// control among the form's components, and why no test deletes one.
template <class T> T *Make(TForm &form, TWinControl *parent, TBounds b, TAlign align = alNone)
{
    auto *control = new T(&form);
    control->BeginLoad();
    control->SetParent(parent);
    control->SetBounds(b.Left, b.Top, b.Width, b.Height);
    control->SetAlign(align);
    return control;
}

// The end of loading a form description: the components first, then the form.
void Loaded(TForm &form)
{
    for (int i = 0; i < form.ComponentCount(); ++i)
        form.Components(i)->AfterLoad();
    form.AfterLoad();
}

TEST(StdCtrlsLayoutTest, AlignedChildrenShareTheClientAreaAndFollowItsSize)
{
    TForm form(nullptr);
    form.BeginLoad();
    form.SetClientWidth(592);
    form.SetClientHeight(168);
    auto *panel = Make<TPanel>(form, &form, {0, 127, 592, 41}, alBottom);
    // Children of one alignment keep their designed order from the edge, not
    // their order of creation.
    auto *second = Make<TButton>(form, panel, {150, 0, 150, 41}, alLeft);
    auto *first = Make<TButton>(form, panel, {0, 0, 150, 41}, alLeft);
    auto *right = Make<TButton>(form, panel, {442, 0, 150, 41}, alRight);
    auto *fill = Make<TCheckBox>(form, panel, {300, 0, 142, 41}, alClient);
    auto *list = Make<TListBox>(form, &form, {0, 0, 300, 127}, alLeft);
    auto *rest = Make<TListBox>(form, &form, {300, 0, 292, 127}, alClient);
    auto *loose = Make<TPanel>(form, &form, {5, 6, 7, 8});
    Loaded(form);

    struct TCase {
        int ClientWidth, ClientHeight;
        TBounds Panel, First, Second, Right, Fill, List, Rest;
    };
    // The first case is the designed size and must change nothing. At 800 by 200 the panel keeps
    // its height of 41 and starts at 200 - 41 = 159, the right button starts at 800 - 150 = 650,
    // and the filling box gets what lies between 300 and 650. At 400 by 30 the panel starts at 30
    // - 41 = -11, and the box would get 250 - 300, which is held at 0.
    const TCase cases[] = {
        {592,
         168,
         {0, 127, 592, 41},
         {0, 0, 150, 41},
         {150, 0, 150, 41},
         {442, 0, 150, 41},
         {300, 0, 142, 41},
         {0, 0, 300, 127},
         {300, 0, 292, 127}},
        {800,
         200,
         {0, 159, 800, 41},
         {0, 0, 150, 41},
         {150, 0, 150, 41},
         {650, 0, 150, 41},
         {300, 0, 350, 41},
         {0, 0, 300, 159},
         {300, 0, 500, 159}},
        // Too narrow: the filling child shrinks to nothing, the others overlap.
        {400,
         30,
         {0, -11, 400, 41},
         {0, 0, 150, 41},
         {150, 0, 150, 41},
         {250, 0, 150, 41},
         {300, 0, 0, 41},
         {0, 0, 300, 0},
         {300, 0, 100, 0}},
    };
    for (const TCase &c : cases) {
        // Width and height are set one after the other, so the layout passes through a mixed size,
        // and each case starts from the one before. The bounds must depend on the final client
        // size alone.
        form.SetClientWidth(c.ClientWidth);
        form.SetClientHeight(c.ClientHeight);
        EXPECT_EQ(BoundsOf(*panel), c.Panel) << c.ClientWidth;
        EXPECT_EQ(BoundsOf(*first), c.First) << c.ClientWidth;
        EXPECT_EQ(BoundsOf(*second), c.Second) << c.ClientWidth;
        EXPECT_EQ(BoundsOf(*right), c.Right) << c.ClientWidth;
        EXPECT_EQ(BoundsOf(*fill), c.Fill) << c.ClientWidth;
        EXPECT_EQ(BoundsOf(*list), c.List) << c.ClientWidth;
        EXPECT_EQ(BoundsOf(*rest), c.Rest) << c.ClientWidth;
        EXPECT_EQ(BoundsOf(*loose), (TBounds{5, 6, 7, 8}));
    }

    // A new width of an aligned child moves its neighbours; the widgets follow.
    list->SetWidth(250);
    EXPECT_EQ(BoundsOf(*rest), (TBounds{250, 0, 150, 0}));
    // With room again, the squeezed list grows back to 168 - 41 = 127, so a height of 0 is not
    // kept.
    form.SetClientHeight(168);
    const QRect geometry = FindWindowWidget(rest->Handle())->geometry();
    EXPECT_EQ(geometry, QRect(250, 0, 150, 127));
}

TEST(StdCtrlsLayoutTest, KeyboardFocusFollowsTabOrderAndSkipsDisabledControls)
{
    TForm form(nullptr);
    form.SetClientWidth(400);
    form.SetClientHeight(200);
    auto *panel = Make<TPanel>(form, &form, {0, 150, 400, 50}, alBottom);
    auto *b1 = Make<TButton>(form, panel, {0, 0, 100, 50});
    auto *b2 = Make<TButton>(form, panel, {100, 0, 100, 50});
    auto *check = Make<TCheckBox>(form, panel, {200, 0, 100, 50});
    auto *list = Make<TListBox>(form, &form, {0, 0, 200, 150});
    auto *list2 = Make<TListBox>(form, &form, {200, 0, 200, 150});
    Loaded(form);
    // Created in another order than they are to be visited.
    list2->SetTabOrder(0);
    // Position 0 puts a control before its siblings, so the later call wins: the form's order
    // becomes panel, list2, list. Inside the panel it is check, b1, b2.
    panel->SetTabOrder(0);
    check->SetTabOrder(0);
    b2->SetEnabled(false);

    form.Show();
    // Qt reports a focus widget only in the active window, so the form has to be made active
    // before focus is set and read.
    QApplication::setActiveWindow(FindWindowWidget(form.Handle()));
    QWidget *start = FindWindowWidget(check->Handle());
    start->setFocus();
    std::vector<QWidget *> visited{QApplication::focusWidget()};
    // Four presses go once round: from check to b1, past the disabled b2 to list2, then list, and
    // back to check. Each key goes to the widget that has the focus at that moment.
    for (int i = 0; i < 4; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visited.push_back(QApplication::focusWidget());
    }
    const std::vector<QWidget *> expected{start, FindWindowWidget(b1->Handle()),
                                          FindWindowWidget(list2->Handle()),
                                          FindWindowWidget(list->Handle()), start};
    EXPECT_EQ(visited, expected);
}

TEST(StdCtrlsLayoutTest, ChildrenFollowTheParentsFontUntilTheyGetTheirOwn)
{
    TForm form(nullptr);
    auto *panel = Make<TPanel>(form, &form, {0, 0, 100, 50});
    auto *button = Make<TButton>(form, panel, {0, 0, 50, 50});
    auto *list = Make<TListBox>(form, &form, {0, 50, 100, 50});
    Loaded(form);
    EXPECT_EQ(button->Font().Name(), "Tahoma");
    EXPECT_EQ(button->Font().Size(), 8);

    // The order matters. The list still follows the form when "Noto Sans" is set; its own size
    // then detaches it together with that face, so the next change of face reaches the button but
    // not the list.
    form.Font().SetName("Noto Sans");
    list->Font().SetSize(10);
    form.Font().SetName("DejaVu Sans");
    EXPECT_EQ(button->Font().Name(), "DejaVu Sans");
    EXPECT_TRUE(button->ParentFont());
    // A child with a font of its own keeps it, face and size.
    EXPECT_FALSE(list->ParentFont());
    EXPECT_EQ(list->Font().Name(), "Noto Sans");
    EXPECT_EQ(list->Font().Size(), 10);

    const QFont shown = FindWindowWidget(button->Handle())->font();
    EXPECT_EQ(shown.family(), "DejaVu Sans");
    EXPECT_EQ(shown.pointSize(), 8);
    EXPECT_EQ(FindWindowWidget(list->Handle())->font().pointSize(), 10);
}

TEST(StdCtrlsLayoutTest, ScreenMenuFontIsTheDesktopsMenuFont)
{
    // The menu font belongs to the whole application, so it is put back at the end for later
    // tests. The checks between are not fatal, which means the restoring line is reached even when
    // one fails.
    const QFont saved = QApplication::font("QMenu");
    QFont menu(QStringLiteral("IPAGothic"));
    menu.setPointSize(11);
    QApplication::setFont(menu, "QMenu");
    EXPECT_EQ(Screen->MenuFont().Name(), "IPAGothic");
    EXPECT_EQ(Screen->MenuFont().Size(), 11);
    QApplication::setFont(saved, "QMenu");
}

} // namespace

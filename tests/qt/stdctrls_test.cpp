// Push buttons, check boxes and list boxes on their Qt widgets.
#include <QCheckBox>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>
#include <stdexcept>

#include "platform/core/forms.h"
#include "platform/core/stdctrls.h"
#include "platform/qt/winapi.h"
#include "tests/support/errorboxes.h"

namespace {

// Counts the events a control raises and can make its handler fail.
struct TClicks : TObject {
    int Count = 0;
    bool Fail = false;
    void Click(TObject *)
    {
        // Counted before the throw, so a click whose handler fails still adds one.
        ++Count;
        if (Fail)
            throw std::runtime_error("handler failed");
    }
    TNotifyEvent Event() { return TNotifyEvent::Bind<&TClicks::Click>(this); }
};

// The cast is unchecked: T must be the Qt class that really backs the control. The pointer belongs
// to the window the control has at the time of the call, so look it up again after the window has
// been recreated.
template <class T> T *WidgetOf(TWinControl &control)
{
    return static_cast<T *>(FindWindowWidget(control.Handle()));
}

// GoogleTest builds a new fixture for each test, so each one starts with its own empty form and a
// count of zero.
class StdCtrlsTest : public testing::Test {
protected:
    StdCtrlsTest()
    {
        Form.SetClientWidth(300);
        Form.SetClientHeight(200);
    }

    // The form is passed as owner and set as parent, and the tests never delete the result. A test
    // that needs a control still without a parent has to build it by hand, as the check box test
    // does.
    template <class T> T *Make(int left, int top, int width, int height)
    {
        auto *control = new T(&Form);
        control->SetParent(&Form);
        control->SetBounds(left, top, width, height);
        return control;
    }

    TForm Form{nullptr};
    TClicks Clicks;
};

TEST_F(StdCtrlsTest, ButtonClicksReachOnClickAndAFailureIsReportedWithoutStoppingTheProgram)
{
    auto *button = Make<TButton>(0, 0, 100, 30);
    button->SetCaption("実行");
    button->SetOnClick(Clicks.Event());
    auto *widget = WidgetOf<QPushButton>(*button);
    EXPECT_EQ(widget->text(), "実行");
    EXPECT_FALSE(widget->autoDefault() || widget->isDefault());

    QTest::mouseClick(widget, Qt::LeftButton);
    EXPECT_EQ(Clicks.Count, 1);

    // Has to exist before the failing click, because the report is read back from its Items. The
    // expected text is the exception's message with a full stop added.
    TErrorBoxes boxes;
    Clicks.Fail = true;
    QTest::mouseClick(widget, Qt::LeftButton);
    ASSERT_EQ(boxes.Items.size(), 1u);
    EXPECT_EQ(boxes.Items[0].second, "handler failed.");
    Clicks.Fail = false;
    // Clicks so far: one normal, one that threw, and this one, which gives 3 and shows that the
    // button still works after the failure.
    QTest::mouseClick(widget, Qt::LeftButton);
    EXPECT_EQ(Clicks.Count, 3);

    // A disabled button cannot be clicked.
    button->SetEnabled(false);
    EXPECT_FALSE(widget->isEnabled());
    QTest::mouseClick(widget, Qt::LeftButton);
    EXPECT_EQ(Clicks.Count, 3);
}

TEST_F(StdCtrlsTest, CheckBoxKeepsItsStateBeforeAndAfterItsWindowAndFollowsTheUser)
{
    // Not built with Make, because the state and the caption have to be set before the control
    // gets its parent.
    auto *box = new TCheckBox(&Form);
    box->SetChecked(true);
    box->SetCaption("ログを有効にする");
    box->SetParent(&Form);
    box->SetBounds(0, 0, 200, 30);
    auto *widget = WidgetOf<QCheckBox>(*box);
    EXPECT_TRUE(widget->isChecked());
    EXPECT_EQ(widget->text(), "ログを有効にする");

    // Qt takes a click on a check box only over its indicator and text. The box is 200 wide, so
    // the default click in the centre could miss both; x = 5 aims at the indicator.
    QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(5, widget->height() / 2));
    EXPECT_FALSE(box->Checked());
    box->SetChecked(true);
    EXPECT_TRUE(widget->isChecked());
}

TEST_F(StdCtrlsTest, ListBoxRowsAreTheWidgetsRowsAndIndexOfIsExact)
{
    auto *list = Make<TListBox>(0, 0, 200, 100);
    TStrings &items = list->Items();
    // The rows go from [b] to [a, b] to [a, b, c], and deleting index 2 leaves [a, b].
    items.Add("/w/b.txt");
    items.Insert(0, "/w/a.txt");
    items.Add("/w/c.txt");
    items.Delete(2);
    auto *widget = WidgetOf<QListWidget>(*list);
    ASSERT_EQ(widget->count(), 2);
    EXPECT_EQ(widget->item(0)->text(), "/w/a.txt");
    EXPECT_EQ(items[1], "/w/b.txt");
    EXPECT_EQ(items.IndexOf("/w/b.txt"), 1);
    // Differs from row 1 only in case, so a search that ignored case would return 1 here.
    EXPECT_EQ(items.IndexOf("/w/B.txt"), -1);
    items.Clear();
    EXPECT_EQ(widget->count(), 0);
}

TEST_F(StdCtrlsTest, ItemIndexSetByTheProgramIsQuietAndAnIndexTheListLacksSelectsNothing)
{
    auto *list = Make<TListBox>(0, 0, 200, 100);
    list->SetOnClick(Clicks.Event());
    for (const char *row : {"a", "b"})
        list->Items().Add(row);
    auto *widget = WidgetOf<QListWidget>(*list);

    struct TCase {
        int Set;
        int Read;
    };
    // The order matters, as each case starts from the selection the one before it left. Setting 1
    // twice covers an unchanged index; 2 is the first index past the two rows and has to clear the
    // selection of row 1; 5 and -7 arrive when nothing is selected.
    for (const TCase c : {TCase{1, 1}, TCase{1, 1}, TCase{2, -1}, TCase{0, 0}, TCase{-1, -1},
                          TCase{5, -1}, TCase{-7, -1}}) {
        list->SetItemIndex(c.Set);
        EXPECT_EQ(list->ItemIndex(), c.Read) << "set " << c.Set;
        // Qt keeps the selection apart from the current row, so the widget is checked as well as
        // ItemIndex.
        EXPECT_EQ(widget->selectedItems().size(), c.Read < 0 ? 0 : 1) << "set " << c.Set;
    }
    EXPECT_EQ(widget->count(), 2);
    EXPECT_EQ(Clicks.Count, 0);

    // Changing the rows is the program's doing too.
    list->SetItemIndex(1);
    // Row 1 is the selected one, so this delete takes the selection away with it.
    list->Items().Delete(1);
    list->Items().Clear();
    EXPECT_EQ(list->ItemIndex(), -1);
    EXPECT_EQ(Clicks.Count, 0);

    // An empty list takes any index without failing.
    list->SetItemIndex(0);
    EXPECT_EQ(list->ItemIndex(), -1);
}

TEST_F(StdCtrlsTest, SelectionChangesByMouseOrKeysRaiseOnClick)
{
    auto *list = Make<TListBox>(0, 0, 200, 100);
    list->SetOnClick(Clicks.Event());
    for (const char *row : {"a", "b", "c"})
        list->Items().Add(row);
    Form.Show();
    auto *widget = WidgetOf<QListWidget>(*list);

    // A Qt item view receives mouse events on its viewport, and visualItemRect gives viewport
    // coordinates; keys go to the widget itself.
    QTest::mouseClick(widget->viewport(), Qt::LeftButton, {},
                      widget->visualItemRect(widget->item(1)).center());
    EXPECT_EQ(list->ItemIndex(), 1);
    EXPECT_EQ(Clicks.Count, 1);

    QTest::keyClick(widget, Qt::Key_Down);
    EXPECT_EQ(list->ItemIndex(), 2);
    EXPECT_EQ(Clicks.Count, 2);
    // No change, no event.
    QTest::keyClick(widget, Qt::Key_Down);
    // The first Down moved from row 1 to row 2, the last of three, so the second has nowhere to
    // go.
    EXPECT_EQ(Clicks.Count, 2);
}

TEST_F(StdCtrlsTest, ANewWindowShowsTheRowsSelectionAndExtentOfTheOldOne)
{
    auto *list = Make<TListBox>(0, 0, 100, 100);
    list->SetOnClick(Clicks.Event());
    list->Items().Add("a");
    list->Items().Add("b");
    list->SetItemIndex(1);
    list->Perform(LB_SETHORIZONTALEXTENT, 500, 0);

    list->RecreateWnd();
    EXPECT_EQ(list->Items().Count(), 2);
    EXPECT_EQ(list->Items()[1], "b");
    EXPECT_EQ(list->ItemIndex(), 1);
    // Looked up only after RecreateWnd, so that the checks read the new window's widget.
    auto *widget = WidgetOf<QListWidget>(*list);
    EXPECT_EQ(widget->horizontalScrollBar()->maximum(), 500 - widget->viewport()->width());
    EXPECT_EQ(Clicks.Count, 0);
}

TEST_F(StdCtrlsTest, HorizontalExtentIsTheScrollRangeWhateverTheRowsAre)
{
    auto *list = Make<TListBox>(0, 0, 120, 100);
    list->Items().Add(String(std::u16string(200, u'W'))); // far wider than the list
    Form.Show();
    auto *widget = WidgetOf<QListWidget>(*list);
    QScrollBar *bar = widget->horizontalScrollBar();
    // The frame makes the viewport narrower than the list's 120, so the expected values are
    // derived from the measured width.
    const int viewport = widget->viewport()->width();

    struct TCase {
        int Extent;
        int Maximum;
    };
    // The maximum is the extent less the viewport width, but not below 0. With a viewport of 116,
    // an extent of 416 gives 300 and one of 58 gives 0. Extent 0 gives 0 although the row is far
    // wider.
    for (const TCase c :
         {TCase{0, 0}, TCase{viewport, 0}, TCase{viewport + 300, 300}, TCase{viewport / 2, 0}}) {
        list->Perform(LB_SETHORIZONTALEXTENT, WPARAM(c.Extent), 0);
        EXPECT_EQ(bar->maximum(), c.Maximum) << "extent " << c.Extent;
    }
    // The range stays when the list is laid out again.
    list->Perform(LB_SETHORIZONTALEXTENT, WPARAM(viewport + 300), 0);
    list->Items().Add("x");
    // Qt puts off the layout after a row is added; this runs it at once, so that the check sees
    // its effect.
    widget->doItemsLayout();
    EXPECT_EQ(bar->maximum(), 300);
}

TEST_F(StdCtrlsTest, CanvasMeasuresInTheListsFont)
{
    auto *list = Make<TListBox>(0, 0, 100, 100);
    const String text = "C:/w/ファイル.txt";
    list->Font().SetSize(10);
    const int at10 = list->Canvas().TextWidth(text);
    // Compared with Qt's own metrics for the widget's font, so the canvas has to measure in the
    // font the list really shows.
    EXPECT_EQ(at10, WidgetOf<QListWidget>(*list)->fontMetrics().horizontalAdvance(QtString(text)));
    list->Font().SetSize(20);
    // The canvas has been used at size 10 already, so this fails if it keeps the earlier font.
    EXPECT_GT(list->Canvas().TextWidth(text), at10);
    EXPECT_EQ(list->Canvas().TextWidth(String()), 0);
}

} // namespace

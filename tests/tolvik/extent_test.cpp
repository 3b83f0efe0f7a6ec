// FitHorizontalExtent: the list's horizontal extent from its widest row,
// measured in the list's font and sent through its message chain.
#include <gtest/gtest.h>
#include <vector>

#include "platform/core/stdctrls.h"
#include "tolvik/tolvik.h"

namespace {

// Records the extents sent to the list, and passes them on.
struct TExtentTrace : TObject {
    std::vector<std::pair<WPARAM, LPARAM>> Sent;
    TWndMethod Next;

    void WndProc(TMessage &Message)
    {
        if (Message.Msg == LB_SETHORIZONTALEXTENT)
            Sent.emplace_back(Message.WParam, Message.LParam);
        Next(Message);
    }
};

TEST(FitHorizontalExtentTest, SendsTwiceTheWidestRowInTheListsFont)
{
    TExtentTrace trace;
    TListBox list(nullptr);
    trace.Next = list.WindowProc();
    list.SetWindowProc(TWndMethod::Bind<&TExtentTrace::WndProc>(&trace));
    list.Font().SetSize(10);

    FitHorizontalExtent(list);
    // More characters are not always wider: the widest row is measured.
    const String narrow = "iiiiiiiiiiii";
    const String wide = "WWWW";
    ASSERT_GT(list.Canvas().TextWidth(wide), list.Canvas().TextWidth(narrow));
    for (const String &row : {narrow, wide, String("ii")})
        list.Items().Add(row);
    FitHorizontalExtent(list);
    const auto widest = WPARAM(list.Canvas().TextWidth(wide));
    list.Font().SetSize(20);
    FitHorizontalExtent(list);

    ASSERT_EQ(trace.Sent.size(), 3u);
    EXPECT_EQ(trace.Sent[0], std::make_pair(WPARAM(0), LPARAM(0)));
    EXPECT_EQ(trace.Sent[1], std::make_pair(2 * widest, LPARAM(0)));
    EXPECT_GT(trace.Sent[2].first, trace.Sent[1].first);
    list.SetWindowProc(trace.Next);
}

} // namespace

// Where a stored window can still be taken hold of by its title bar: on a
// screen of its own and on a second one left of it, at negative coordinates.
#include <climits>
#include <gtest/gtest.h>

#include "platform/core/titlebar.h"

namespace {

TEST(TitleBar, APlaceKeepsWhileAGripOfTheTitleBarIsOnTheArea)
{
    const TWorkArea primary{0, 0, 1920, 1040};
    const TWorkArea leftOfIt{-1280, 0, 1280, 1024};
    const struct {
        const char *Name;
        int Left, Top;
        bool OnPrimary, OnLeftOfIt;
    } cases[] = {
        {"one pixel above the top", 300, -1, true, false},
        // The invisible frame of a window put in the corner on Windows 10.
        {"in the top left corner's frame", -8, -8, true, false},
        {"half the title bar above the top", 300, -10, true, false},
        {"less than half on the screen", 300, -11, false, false},
        {"half the title bar above the bottom", 300, 1030, true, false},
        {"less above the bottom", 300, 1031, false, false},
        {"a grip's width at the left edge", -660, 100, true, true},
        {"less at the left edge", -661, 100, false, true},
        {"a grip's width at the right edge", 1880, 100, true, false},
        {"less at the right edge", 1881, 100, false, false},
        {"on the screen to the left", -1000, 100, false, true},
        {"far off every screen", -5000, -5000, false, false},
        {"left of every screen", -5000, 100, false, false},
        {"at the end of int", INT_MAX, INT_MAX, false, false},
        {"at the start of int", INT_MIN, INT_MIN, false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(TitleBarOnWorkArea(c.Left, c.Top, 700, primary), c.OnPrimary);
        EXPECT_EQ(TitleBarOnWorkArea(c.Left, c.Top, 700, leftOfIt), c.OnLeftOfIt);
    }
}

} // namespace

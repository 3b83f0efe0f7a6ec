#include "platform/core/titlebar.h"

#include <algorithm>
#include <cstdint>

namespace {
// The depth of a title bar below the window's top edge.
constexpr std::int64_t TitleBarDepth = 20;
// What of the title bar the user needs to take hold of it: a piece this wide
// and this deep, half the title bar.
constexpr std::int64_t GripWidth = 40;
constexpr std::int64_t GripDepth = 10;
} // namespace

bool TitleBarOnWorkArea(int Left, int Top, int Width, const TWorkArea &Area)
{
    // Stored places reach the ends of int.
    const std::int64_t left = Left;
    const std::int64_t top = Top;
    const std::int64_t areaLeft = Area.Left;
    const std::int64_t areaTop = Area.Top;
    const std::int64_t wide =
        std::min(left + Width, areaLeft + Area.Width) - std::max(left, areaLeft);
    const std::int64_t deep =
        std::min(top + TitleBarDepth, areaTop + Area.Height) - std::max(top, areaTop);
    return wide >= GripWidth && deep >= GripDepth;
}

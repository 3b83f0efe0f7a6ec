// DragQueryFileW's copy into a caller's buffer of any capacity: never a unit
// past the capacity (the buffer is exactly that large, so AddressSanitizer
// sees any overrun), the name cut to capacity - 1 units and ended with a zero
// unit, and the count, the lengths and unknown indexes answered as promised.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/core/dragdrop.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // The names are UTF-16 text split at zero units; each name's first unit
    // picks the capacities tried.
    std::vector<String> files;
    std::vector<UINT> capacities;
    String name;
    for (std::size_t i = 0; i + 1 < size; i += 2) {
        const char16_t unit = char16_t(data[i] | data[i + 1] << 8);
        if (unit != 0) {
            name += unit;
            continue;
        }
        // Around the name's length: from a few units short of it to a few past it.
        const UINT spread = name.IsEmpty() ? 0 : name[0] % 8;
        capacities.push_back(spread + UINT(std::max(name.Length() - 4, 0)));
        files.push_back(name);
        name = String();
    }
    const HDROP drop = CreateFileDrop(files, {0, 0});
    if (DragQueryFileW(drop, DRAG_QUERY_COUNT, nullptr, 0) != files.size())
        std::abort();
    for (UINT i = 0; i < files.size(); ++i) {
        const String &file = files[i];
        if (DragQueryFileW(drop, i, nullptr, 0) != UINT(file.Length()))
            std::abort();
        for (const UINT capacity : {capacities[i], capacities[i] + 3, UINT(0), UINT(1)}) {
            const auto buffer = std::make_unique<char16_t[]>(std::max<UINT>(capacity, 1));
            buffer[0] = u'?';
            const UINT copied = DragQueryFileW(drop, i, buffer.get(), capacity);
            if (capacity == 0) {
                if (copied != 0 || buffer[0] != u'?')
                    std::abort();
                continue;
            }
            if (copied != std::min<UINT>(UINT(file.Length()), capacity - 1) ||
                buffer[copied] != 0 ||
                String(buffer.get(), int(copied)) != file.SubString(0, int(copied)))
                std::abort();
        }
    }
    char16_t spare[4];
    if (DragQueryFileW(drop, UINT(files.size()), spare, 4) != 0)
        std::abort();
    DragFinish(drop);
    if (DragQueryFileW(drop, DRAG_QUERY_COUNT, nullptr, 0) != 0)
        std::abort();
    return 0;
}

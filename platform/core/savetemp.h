// The names of a save's temporary files, the same on every system: ".~save-"
// and six ASCII letters or digits, in the folder of the file that the save
// replaces. A running save holds its temporary file; one that nobody holds was
// left by a save that was killed.
//
// Where the system cannot rename over a file that another program reads, a
// save moves the former file aside first, under such a name followed by '~'
// and the file's own name. A save killed between its two renames leaves the
// former content there; the next clean-up gives it its name back.
#pragma once

#include <cstddef>
#include <string_view>

#include "platform/core/types.h"

inline constexpr char SaveTempPrefix[] = ".~save-";
inline constexpr std::size_t SaveTempPrefixLength = sizeof SaveTempPrefix - 1;
inline constexpr std::size_t SaveTempRandomLength = 6;

// A new name of that form, its letters and digits drawn at random.
TBytes NewSaveTempName();

// Whether the name (bytes or UTF-16 units) has that form.
template <class Char> bool IsSaveTempName(std::basic_string_view<Char> name)
{
    if (name.size() != SaveTempPrefixLength + SaveTempRandomLength)
        return false;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const auto c = static_cast<char32_t>(name[i]);
        const bool fits =
            i < SaveTempPrefixLength
                ? c == static_cast<unsigned char>(SaveTempPrefix[i])
                : (c >= U'0' && c <= U'9') || (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z');
        if (!fits)
            return false;
    }
    return true;
}

inline constexpr char16_t SaveAsideSeparator = u'~';

// The file name that an aside name keeps the former content of; empty when the
// name has not that form.
inline std::u16string_view SaveAsideTarget(std::u16string_view name)
{
    constexpr std::size_t tempLength = SaveTempPrefixLength + SaveTempRandomLength;
    if (name.size() <= tempLength + 1 || name[tempLength] != SaveAsideSeparator ||
        !IsSaveTempName(name.substr(0, tempLength)))
        return {};
    return name.substr(tempLength + 1);
}

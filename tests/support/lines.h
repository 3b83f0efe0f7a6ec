// The rows of a string list as a vector that tests compare, and a list made of
// rows.
#pragma once

#include <vector>

#include "platform/core/strings.h"

using TLines = std::vector<String>;

inline TLines LinesOf(const TStrings &list)
{
    TLines lines;
    for (int i = 0; i < list.Count(); ++i)
        lines.push_back(list[i]);
    return lines;
}

inline TStringList ListOf(const TLines &lines)
{
    TStringList list;
    for (const String &line : lines)
        list.Add(line);
    return list;
}

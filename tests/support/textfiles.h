// Text files through a string list: the rows that a file's bytes load as, and
// the bytes that rows save as, in a fresh temporary folder.
#pragma once

#include <gtest/gtest.h>
#include <vector>

#include "platform/core/encoding.h"
#include "platform/core/strings.h"
#include "tests/support/tempfolder.h"

using TLines = std::vector<String>;

inline TLines LinesOf(const TStrings &list)
{
    TLines lines;
    for (int i = 0; i < list.Count(); ++i)
        lines.push_back(list[i]);
    return lines;
}

class TextFile : public testing::Test {
protected:
    TLines Load(TByteView bytes, const TEncoding &encoding) const
    {
        WriteBytes(Path, bytes);
        TStringList list;
        list.LoadFromFile(Path, encoding);
        return LinesOf(list);
    }
    TBytes Save(const TLines &lines, const TEncoding &encoding) const
    {
        TStringList list;
        for (const String &line : lines)
            list.Add(line);
        list.SaveToFile(Path, encoding);
        return ReadBytes(Path);
    }

    TTempFolder Dir;
    String Path = Dir.Path("text.txt");
};

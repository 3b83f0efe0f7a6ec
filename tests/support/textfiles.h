// Text files through a string list: the rows that a file's bytes load as, and
// the bytes that rows save as, in a fresh temporary folder.
#pragma once

#include <gtest/gtest.h>

#include "platform/core/encoding.h"
#include "platform/core/strings.h"
#include "tests/support/lines.h"
#include "tests/support/tempfolder.h"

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
        ListOf(lines).SaveToFile(Path, encoding);
        return ReadBytes(Path);
    }

    TTempFolder Dir;
    String Path = Dir.Path("text.txt");
};

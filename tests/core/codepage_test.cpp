// Code pages other than UTF-8 and UTF-16, converted by the system: the same
// bytes and texts on every system.
#include <gtest/gtest.h>
#include <string>

#include "tests/support/textfiles.h"

namespace {

using CodePage = TextFile;

// Shift-JIS: "表" and "ソ" end in 0x5C, the byte of '\' in ASCII.
TEST_F(CodePage, ShiftJisLoadsAndSavesByteForByte)
{
    const TEncoding &sjis = TEncoding::GetEncoding(932);
    EXPECT_EQ(sjis.CodePage(), 932);
    EXPECT_TRUE(sjis.GetPreamble().empty());
    const TBytes bytes = "\x95\x5C\x8E\xA6\r\n\x83\x5C\x83\x74\x83\x67 C:\\\r\n";
    const TLines lines = {"表示", "ソフト C:\\"};
    EXPECT_EQ(Load(bytes, sjis), lines);
    EXPECT_EQ(Save(lines, sjis), bytes);
    // Saving what was loaded gives the file back.
    WriteBytes(Path, bytes);
    TStringList list;
    list.LoadFromFile(Path, sjis);
    list.SaveToFile(Path, sjis);
    EXPECT_EQ(ReadBytes(Path), bytes);
}

// Rows loaded in Shift-JIS are written back as their own bytes, also where
// decoding and encoding them again would change them: a character with two
// codes (ED 40, which encodes as FA 5C), lead bytes without their second
// byte, bytes that stand for no character. A lone LF is still made CR LF,
// and only the added row is encoded.
TEST_F(CodePage, LoadedShiftJisRowsKeepTheirBytes)
{
    const TEncoding &sjis = TEncoding::GetEncoding(932);
    WriteBytes(Path, "\xED\x40\r\n\x81\r\nx\x81\n\xFD\xA0\x80\r\n");
    TStringList list;
    list.LoadFromFile(Path, sjis);
    ASSERT_EQ(list.Count(), 4);
    list.Add(u"表");
    list.SaveToFile(Path, sjis);
    EXPECT_EQ(ReadBytes(Path), "\xED\x40\r\n\x81\r\nx\x81\r\n\xFD\xA0\x80\r\n\x95\x5C\r\n");
}

// A character that the code page lacks is one '?', never a look-alike; a pair
// of surrogates and a lone surrogate alike.
TEST_F(CodePage, WhatTheCodePageLacksBecomesAQuestionMark)
{
    EXPECT_EQ(Save({u"a\u00E9b\U0001F600c\xD800"
                    u"d\uD55C"},
                   TEncoding::GetEncoding(932)),
              "a?b?c?d?\r\n");
}

// A byte that starts no character of the code page is U+FFFD on its own, and
// never takes the line break that follows it.
TEST_F(CodePage, InvalidBytesBecomeReplacementCharacters)
{
    EXPECT_EQ(Load("x\x81 y\r\n\x81\r\n\x82\xA0\x81\r\nend\x81", TEncoding::GetEncoding(932)),
              (TLines{u"x\uFFFD y", u"\uFFFD", u"あ\uFFFD", u"end\uFFFD"}));
}

// Latin-1 has a character for every byte: a file of all of them but the line
// breaks comes back whole, read as characters U+0000..U+00FF.
TEST_F(CodePage, Latin1KeepsEveryByte)
{
    const TEncoding &latin1 = TEncoding::GetEncoding(TEncoding::CP_LATIN1);
    TBytes line;
    std::u16string text;
    for (int byte = 0; byte < 256; ++byte) {
        if (byte != '\r' && byte != '\n') {
            line += char(byte);
            text += char16_t(byte);
        }
    }
    const TBytes bytes = line + "\r\n" + line + "\r\n";
    const TLines lines = Load(bytes, latin1);
    EXPECT_EQ(lines, (TLines{String(text), String(text)}));
    // Encoded anew, not only the loaded bytes written back.
    EXPECT_EQ(Save(lines, latin1), bytes);
    TStringList loaded;
    loaded.LoadFromFile(Path, latin1);
    loaded.SaveToFile(Path, latin1);
    EXPECT_EQ(ReadBytes(Path), bytes);
}

} // namespace

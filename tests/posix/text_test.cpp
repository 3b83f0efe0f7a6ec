// The system's text services: code pages through the C library's converters,
// and upper case by the user's locale.
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "platform/core/encoding.h"
#include "platform/core/inifile.h"
#include "platform/core/strings.h"
#include "tests/support/environment.h"
#include "tests/support/locales.h"
#include "tests/support/tempfolder.h"

#ifdef __SANITIZE_ADDRESS__
#include <sanitizer/lsan_interface.h>
#endif

namespace {

using TLines = std::vector<String>;

TLines LinesOf(const TStrings &list)
{
    TLines lines;
    for (int i = 0; i < list.Count(); ++i)
        lines.push_back(list[i]);
    return lines;
}

class CodePage : public testing::Test {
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

// A character that the code page lacks is one '?', a pair of surrogates and a
// lone surrogate alike; a stateful code page is back in ASCII before it.
TEST_F(CodePage, WhatTheCodePageLacksBecomesAQuestionMark)
{
    EXPECT_EQ(Save({u"a\u00E9b\U0001F600c\xD800"
                    u"d\uD55C"},
                   TEncoding::GetEncoding(932)),
              "a?b?c?d?\r\n");
    EXPECT_EQ(Save({u"日\uD55C本"}, TEncoding::GetEncoding(50220)),
              "\x1B$BF|\x1B(B?\x1B$BK\\\x1B(B\r\n");
}

// A byte that starts no character of the code page is U+FFFD on its own, and
// never takes the line break that follows it.
TEST_F(CodePage, InvalidBytesBecomeReplacementCharacters)
{
    EXPECT_EQ(Load("x\x80y\r\n\x81\r\n\xA0\x81 b\r\nend\x81", TEncoding::GetEncoding(932)),
              (TLines{u"x\uFFFDy", u"\uFFFD", u"\uFFFD\uFFFD b", u"end\uFFFD"}));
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

// Names are compared by their upper case under the user's locale: in Turkish
// the upper case of "i" is "İ". Without a UTF-8 locale, UTF-8's own rules hold.
TEST(UpperCase, NamesCompareByTheLocalesUpperCase)
{
    const TTempFolder dir;
    const String path = dir.Path("a.ini");
    WriteBytes(path, "[Window]\nW\xC4\xB0"
                     "DTH=5\n");
    const TTempFolder locales;
    const std::string missing = BuildUtf8Locale(locales.Path(), "tr_TR");
    if (!missing.empty())
        GTEST_SKIP() << missing;
#ifdef __SANITIZE_ADDRESS__
    // glibc's newlocale never frees its copy of LOCPATH.
    const __lsan::ScopedDisabler ignoreLocalePathLeak;
#endif
    const TEnvironmentValue locpath("LOCPATH", NativePath(locales.Path()).c_str());
    const TMemIniFile ini(path);
    int turkish = 0;
    {
        const TEnvironmentValue all("LC_ALL", "tr_TR.UTF-8");
        turkish = ini.ReadInteger("Window", "Width", 0);
    }
    int neutral = 0;
    {
        const TEnvironmentValue all("LC_ALL", "C");
        neutral = ini.ReadInteger("Window", "Width", 0);
    }
    EXPECT_EQ(turkish, 5);
    EXPECT_EQ(neutral, 0);
}

} // namespace

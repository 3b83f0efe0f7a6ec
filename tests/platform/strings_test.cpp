/*
 * Checks the string list's editing, its conversion to and from bytes, and the encodings that
 * conversion uses. ListOf builds a list from UTF-16 literals and LinesOf turns one back into a
 * QStringList, so whole contents are compared at once. The byte tests start from the default
 * options unless they set their own, which is why most expected bytes end in CR LF.
 */
#include "platform/strings.h"

#include <gtest/gtest.h>

#include "platform/exceptions.h"

namespace {

TStringList ListOf(std::initializer_list<const char16_t *> lines)
{
    TStringList list;
    for (const char16_t *line : lines)
        list.Add(String::fromUtf16(line));
    return list;
}

QStringList LinesOf(const TStrings &list)
{
    QStringList lines;
    for (int i = 0; i < list.Count(); ++i)
        lines << list[i];
    return lines;
}

TEST(StringList, EditsInOrderAndFindsExactly)
{
    TStringList list;
    EXPECT_EQ(list.Add("b"), 0);
    EXPECT_EQ(list.Add("Report.txt"), 1);
    list.Insert(0, "a");
    // Index 3 equals the count here, so the insertion appends; the second "b" is kept as a
    // duplicate.
    list.Insert(3, "b");
    EXPECT_EQ(LinesOf(list), (QStringList{"a", "b", "Report.txt", "b"}));
    // Of the equal lines at 1 and 3, the first is found.
    EXPECT_EQ(list.IndexOf("b"), 1);
    EXPECT_EQ(list.IndexOf("report.txt"), -1);
    list.Delete(1);
    EXPECT_EQ(LinesOf(list), (QStringList{"a", "Report.txt", "b"}));
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.IndexOf("a"), -1);
}

TEST(StringList, DefaultsAreCrLfWithMarkAndTrailingBreak)
{
    const TStringList list;
    EXPECT_EQ(list.LineBreak(), "\r\n");
    EXPECT_EQ(list.Options(), soWriteBOM | soTrailingLineBreak | soUseLocale);
}

TEST(StringList, OptionsAndLineBreakShapeTheBytes)
{
    TStringList list = ListOf({u"a", u"b"});
    // The new set replaces the defaults, so both the mark and the final break go.
    list.SetOptions(soUseLocale);
    EXPECT_EQ(list.ToBytes(TEncoding::UTF8()), "a\r\nb");
    list.SetOptions(soTrailingLineBreak);
    list.SetLineBreak("\n");
    EXPECT_EQ(list.ToBytes(TEncoding::UTF8()), "a\nb\n");
}

// Each Unicode encoding writes its own mark and skips only that mark on reading.
TEST(StringList, UnicodeEncodingsRoundTripWithTheirMarks)
{
    struct Case {
        const TEncoding &encoding;
        QByteArray bytes;
    };
    // The UTF-16 rows give their length, 8, because a QByteArray made from a bare literal would
    // end at the first zero byte.
    const Case cases[] = {
        {TEncoding::UTF8(), QByteArray("\xEF\xBB\xBF\xC3\xA9\r\n")},
        {TEncoding::Unicode(), QByteArray("\xFF\xFE\xE9\x00\r\x00\n\x00", 8)},
        {TEncoding::BigEndianUnicode(), QByteArray("\xFE\xFF\x00\xE9\x00\r\x00\n", 8)},
        {TEncoding::GetEncoding(TEncoding::CP_LATIN1), QByteArray("\xE9\r\n")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.encoding.CodePage());
        EXPECT_EQ(ListOf({u"é"}).ToBytes(c.encoding), c.bytes);
        TStringList list;
        list.SetFromBytes(c.bytes, c.encoding);
        EXPECT_EQ(LinesOf(list), QStringList{u"é"_qs});
    }
    // A second mark after the preamble is text.
    TStringList list;
    // The first three bytes are skipped as the mark; the next three decode to U+FEFF.
    list.SetFromBytes("\xEF\xBB\xBF\xEF\xBB\xBFx", TEncoding::UTF8());
    EXPECT_EQ(LinesOf(list), QStringList{u"\uFEFFx"_qs});
}

TEST(StringList, UnrepresentableAndInvalidCharactersAreReplaced)
{
    EXPECT_EQ(ListOf({u"a\u3042"}).ToBytes(TEncoding::GetEncoding(TEncoding::CP_LATIN1)), "a?\r\n");
    TStringList list;
    // The literal is split because "b" is a hex digit and would extend the \xFF escape.
    list.SetFromBytes("a\xFF"
                      "b",
                      TEncoding::UTF8());
    EXPECT_EQ(LinesOf(list), QStringList{u"a\uFFFDb"_qs});
}

TEST(Encoding, AnsiIsUtf8AndUnknownCodePagesAreRefused)
{
    EXPECT_EQ(TEncoding::ANSI().CodePage(), 65001);
    EXPECT_EQ(TEncoding::ANSI().GetPreamble(), "\xEF\xBB\xBF");
    EXPECT_TRUE(TEncoding::GetEncoding(TEncoding::CP_LATIN1).GetPreamble().isEmpty());
    EXPECT_THROW(TEncoding::GetEncoding(932), Exception);
}

} // namespace

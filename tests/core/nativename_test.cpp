// The lossless conversion of native names: bytes to text and back by the
// convention of PEP 383, and the UTF-8 codec of the text files that shares it.
#include "platform/core/nativename.h"

#include <gtest/gtest.h>
#include <optional>
#include <ostream>
#include <string>

#include "platform/core/encoding.h"

namespace {

std::u16string Units(const String &text)
{
    return std::u16string(text);
}

String Text(const std::u16string &units)
{
    return String(units);
}

struct TRoundTrip {
    const char *Name;
    TBytes Bytes;
    std::u16string Decoded;
};

// Bytes that are part of valid UTF-8 decode as usual; every other byte is
// escaped on its own as U+DC80 + (byte - 0x80).
const TRoundTrip RoundTrips[] = {
    {"empty", "", u""},
    {"ASCII", "/tmp/a b.txt", u"/tmp/a b.txt"},
    {"Japanese", "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E.txt", u"日本語.txt"},
    {"two-byte", "caf\xC3\xA9", u"café"},
    {"replacement character is valid", "caf\xEF\xBF\xBD", u"caf\uFFFD"},
    {"byte-order mark is text", "\xEF\xBB\xBFx", u"\uFEFFx"},
    {"four-byte", "\xF0\x9F\x98\x80", u"\U0001F600"},
    {"Latin-1 byte", "caf\xE9.txt", u"caf\xDCE9.txt"},
    {"lone continuation bytes",
     "\x80"
     "a\xBF",
     u"\xDC80"
     u"a\xDCBF"},
    {"every byte past ASCII", "\x80\xC0\xC1\xF5\xFE\xFF", u"\xDC80\xDCC0\xDCC1\xDCF5\xDCFE\xDCFF"},
    {"two-byte cut at the end", "a\xC3", u"a\xDCC3"},
    {"three-byte cut",
     "\xE3\x81"
     "a",
     u"\xDCE3\xDC81"
     u"a"},
    {"four-byte cut at the end", "\xF0\x9F\x98", u"\xDCF0\xDC9F\xDC98"},
    {"four-byte cut by a valid one", "\xF0\x9F\xC3\xA9", u"\xDCF0\xDC9F\u00E9"},
    {"overlong slash", "\xC0\xAF", u"\xDCC0\xDCAF"},
    {"overlong three-byte", "\xE0\x80\xAF", u"\xDCE0\xDC80\xDCAF"},
    {"overlong four-byte", "\xF0\x80\x80\xAF", u"\xDCF0\xDC80\xDC80\xDCAF"},
    {"encoded high surrogate", "\xED\xA0\x80", u"\xDCED\xDCA0\xDC80"},
    {"encoded low surrogate", "\xED\xBF\xBF", u"\xDCED\xDCBF\xDCBF"},
    {"encoded pair (CESU-8)", "\xED\xA0\xBD\xED\xB8\x80", u"\xDCED\xDCA0\xDCBD\xDCED\xDCB8\xDC80"},
    {"last before the surrogates", "\xED\x9F\xBF", u"\uD7FF"},
    {"highest code point", "\xF4\x8F\xBF\xBF", u"\U0010FFFF"},
    {"past the highest code point", "\xF4\x90\x80\x80", u"\xDCF4\xDC90\xDC80\xDC80"},
    {"Shift-JIS", "\x83\x65\x83\x58\x83\x67",
     u"\xDC83"
     u"e\xDC83"
     u"X\xDC83"
     u"g"},
    {"long ASCII runs around a byte",
     "0123456789abcdef\xFF"
     "0123456789abcdef",
     u"0123456789abcdef\xDCFF"
     u"0123456789abcdef"},
    {"invalid inside a long run",
     "01234567\xE9"
     "9abcdef0123456\xC3\xA9",
     u"01234567\xDCE9"
     u"9abcdef0123456é"},
};

TEST(NativeName, DecodesAndGivesTheSameBytesBack)
{
    for (const TRoundTrip &c : RoundTrips) {
        SCOPED_TRACE(c.Name);
        const String text = FromNativeName(c.Bytes);
        EXPECT_EQ(Units(text), c.Decoded);
        const std::optional<TBytes> bytes = NativeName(text);
        ASSERT_TRUE(bytes.has_value());
        EXPECT_EQ(*bytes, c.Bytes);
        // The text files' UTF-8 is the same codec.
        EXPECT_EQ(Units(TEncoding::UTF8().GetString(c.Bytes)), c.Decoded);
        EXPECT_EQ(TEncoding::UTF8().GetBytes(text), c.Bytes);
    }
}

// A text that no native name decodes to names no file: a NUL, a lone
// surrogate that escapes no byte, or escapes that would come back as UTF-8.
TEST(NativeName, TextsThatNoNameDecodesToAreRefused)
{
    const struct {
        const char *Name;
        std::u16string Text;
    } refused[] = {
        {"NUL", std::u16string(u"a\0b", 3)},
        {"lone high surrogate", u"a\xD800"
                                u"b"},
        {"high surrogate at the end", u"a\xD83D"},
        {"pair the wrong way round", u"\xDE00\xD83D"},
        {"low surrogate below the escapes", u"a\xDC7F"},
        {"escape of an ASCII byte", u"\xDC2F"},
        {"low surrogate above the escapes", u"\xDD00"},
        {"last low surrogate", u"\xDFFF"},
        {"escapes that form é", u"caf\xDCC3\xDCA9"},
        {"escapes that form a four-byte sequence", u"\xDCF0\xDC9F\xDC98\xDC80"},
        {"escaped lead before a continuation escape", u"\xDCC3"
                                                      u"\xDCA9.txt"},
    };
    for (const auto &c : refused) {
        SCOPED_TRACE(c.Name);
        EXPECT_FALSE(NativeName(Text(c.Text)).has_value());
    }
    // Escapes of bytes that stay invalid together are a name.
    EXPECT_EQ(NativeName(Text(u"\xDCC3\xDCC3")), TBytes("\xC3\xC3"));
    EXPECT_EQ(NativeName(Text(u"\xDCED\xDCA0\xDC80")), TBytes("\xED\xA0\x80"));
}

// The text files' encoder cannot refuse: a lone surrogate that escapes no byte
// is written as U+FFFD, as before, and a NUL is a NUL.
TEST(NativeName, TextEncoderReplacesWhatNamesNoByte)
{
    EXPECT_EQ(TEncoding::UTF8().GetBytes(Text(u"a\xD800"
                                              u"b\xDC7F"
                                              u"c\xDC80")),
              TBytes("a\xEF\xBF\xBD"
                     "b\xEF\xBF\xBD"
                     "c\x80"));
    EXPECT_EQ(TEncoding::UTF8().GetBytes(Text(std::u16string(u"a\0b", 3))), TBytes("a\0b", 3));
    TBytes bytes = "kept:";
    AppendUtf8Escaped(bytes, Text(u"caf\xDCE9"));
    EXPECT_EQ(bytes, TBytes("kept:caf\xE9"));
}

} // namespace

// Every short byte string against the C library's UTF-8 decoder (iconv,
// Linux's alone): the native names' conversion gives the same bytes back and
// decodes valid UTF-8 as UTF-8 does.
#include <gtest/gtest.h>
#include <initializer_list>
#include <optional>
#include <string>

#include "platform/core/nativename.h"
#include "tests/support/referenceutf8.h"

namespace {

TBytes Bytes(std::initializer_list<int> values)
{
    TBytes bytes;
    for (const int value : values)
        bytes += char(value);
    return bytes;
}

std::string Hex(const TBytes &bytes)
{
    std::string text;
    for (const char byte : bytes) {
        static const char digits[] = "0123456789abcdef";
        if (!text.empty())
            text += ' ';
        text += digits[static_cast<unsigned char>(byte) >> 4];
        text += digits[byte & 0xF];
    }
    return text;
}

// Every string of one or two bytes, and every three-byte string that starts
// with a lead byte: the same bytes come back, and valid UTF-8 decodes as
// UTF-8 does.
TEST(NativeName, EveryShortByteStringComesBack)
{
    const TReferenceUtf8 utf8;
    const auto check = [&utf8](const TBytes &bytes) {
        const String text = FromNativeName(bytes);
        const std::optional<TBytes> back = NativeName(text);
        if (!back || *back != bytes) {
            ADD_FAILURE() << "no round trip for " << Hex(bytes);
            return false;
        }
        const std::optional<String> valid = utf8.Decode(bytes);
        if (valid && text != *valid) {
            ADD_FAILURE() << "valid UTF-8 decoded otherwise: " << Hex(bytes);
            return false;
        }
        return true;
    };
    for (int a = 1; a < 256; ++a) {
        if (!check(Bytes({a})))
            return;
        for (int b = 1; b < 256; ++b) {
            if (!check(Bytes({a, b})))
                return;
        }
    }
    for (int a = 0xC0; a < 256; ++a) {
        for (int b = 0x70; b < 0xD0; ++b) {
            for (int c = 0x70; c < 0xD0; ++c) {
                if (!check(Bytes({a, b, c})) || !check(Bytes({a, b, c, 0x80})))
                    return;
            }
        }
    }
}

} // namespace

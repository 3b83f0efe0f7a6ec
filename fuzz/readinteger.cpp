// ReadInteger's conversion against a small model of its rules, written
// independently as one regular expression: leading blanks, an optional sign,
// then "$", "x", "X", "0x" or "0X" and one to eight hexadecimal digits (a
// 32-bit pattern), or decimal digits that fit a signed 32-bit integer.
// Anything else gives the default. ReadInteger first turns a leading "0x" of a
// value longer than two characters into "$".
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <regex>
#include <string>

#include "fuzz/scratch.h"
#include "platform/core/inifile.h"
#include "platform/core/nativename.h"

namespace {

std::optional<std::int32_t> Model(std::u16string_view text)
{
    std::string ascii;
    for (const char16_t c : text) {
        if (c > 0x7F)
            return std::nullopt;
        ascii += char(c);
    }
    static const std::regex pattern(R"( *([+-]?)(?:(\$|x|X|0x|0X)([0-9A-Fa-f]{1,8})|([0-9]+)))");
    std::smatch match;
    if (!std::regex_match(ascii, match, pattern))
        return std::nullopt;
    const bool negative = match[1] == "-";
    if (match[3].matched) {
        const auto pattern32 = std::uint32_t(std::stoul(match[3].str(), nullptr, 16));
        return std::int32_t(negative ? ~pattern32 + 1u : pattern32);
    }
    std::string digits = match[4].str();
    digits.erase(0, std::min(digits.find_first_not_of('0'), digits.size() - 1));
    if (digits.size() > 10)
        return std::nullopt;
    const std::int64_t value = (negative ? -1 : 1) * std::stoll(digits);
    if (value < INT32_MIN || value > INT32_MAX)
        return std::nullopt;
    return std::int32_t(value);
}

int ModelReadInteger(std::u16string value, int defaultValue)
{
    if (value.size() > 2 && (value.starts_with(u"0x") || value.starts_with(u"0X")))
        value.replace(0, 2, u"$");
    return Model(value).value_or(defaultValue);
}

// Reading a value trims characters up to U+0020 at both of its ends.
std::u16string Trimmed(std::u16string_view text)
{
    std::size_t first = 0;
    std::size_t end = text.size();
    while (first < end && text[first] <= 0x20)
        ++first;
    while (end > first && text[end - 1] <= 0x20)
        --end;
    return std::u16string(text.substr(first, end - first));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 4)
        return 0;
    std::int32_t defaultValue;
    std::memcpy(&defaultValue, data, 4);
    // Bytes that are no UTF-8 become their escapes, which the file gives back.
    const String text =
        FromNativeName(TByteView(reinterpret_cast<const char *>(data + 4), size - 4));

    // The conversion itself, which takes "0x" without the rewriting too.
    if (StrToIntDef(text, defaultValue) != Model(text).value_or(defaultValue))
        std::abort();

    // The same text as a value in a settings file, read with ReadInteger and ReadBool.
    if (text.Contains(u'\r') || text.Contains(u'\n'))
        return 0;
    const String path = ScratchPath("value.ini");
    WriteScratch(path, "\xEF\xBB\xBF[S]\r\nK=" + Utf8(text) + "\r\n");
    const TMemIniFile ini(path);
    const int expected = ModelReadInteger(Trimmed(text), defaultValue);
    if (ini.ReadInteger("s", "k", defaultValue) != expected)
        std::abort();
    if (ini.ReadBool("S", "K", true) != (ModelReadInteger(Trimmed(text), 1) != 0))
        std::abort();
    return 0;
}

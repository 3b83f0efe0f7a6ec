/*
 * Grows the file read buffer and gives String its slices, searches and conversions, leaving UTF-8
 * coding and case mapping to shared helpers.
 */
#include "platform/core/types.h"

#include <algorithm>
#include <cstring>

#include "platform/core/nativename.h"

void TFileBytes::Reserve(std::size_t more)
{
    if (FreeRoom() >= more)
        return;
    // Room grows to exactly what is asked: 100 bytes read and 50 more give 150. Pointers taken
    // earlier from data or Free then dangle.
    auto data = std::make_unique_for_overwrite<char[]>(FSize + more);
    // FData may still be null here, which memcpy must not get even for zero bytes.
    if (FSize > 0)
        std::memcpy(data.get(), FData.get(), FSize);
    FData = std::move(data);
    FRoom = FSize + more;
}

String::String(const char *utf8) : String(FromNativeName(utf8)) {}

#ifdef _WIN32
static_assert(sizeof(wchar_t) == sizeof(char16_t));

String::String(const wchar_t *text) : FText(reinterpret_cast<const char16_t *>(text)) {}

String::String(const wchar_t *text, int length)
    : FText(reinterpret_cast<const char16_t *>(text), std::size_t(length))
{
}
#endif

String String::SubString(int start, int count) const
{
    // substr throws past the end, so start is clamped. A negative start doesn't shorten count:
    // (-2, 3) gives units 0 to 2.
    const std::size_t from = std::min(std::size_t(std::max(start, 0)), FText.size());
    return String(FText.substr(from, count < 0 ? std::u16string::npos : std::size_t(count)));
}

int String::IndexOf(char16_t c, int from) const
{
    const std::size_t found = FText.find(c, std::size_t(std::max(from, 0)));
    return found == std::u16string::npos ? -1 : int(found);
}

int String::LastDelimiter(const String &delimiters) const
{
    // With no delimiters nothing matches, giving -1.
    const std::size_t found = FText.find_last_of(delimiters.FText);
    return found == std::u16string::npos ? -1 : int(found);
}

TBytes Utf8(const String &text)
{
    TBytes bytes;
    AppendUtf8Escaped(bytes, text);
    return bytes;
}

String IntToStr(long long value)
{
    return String(std::to_string(value).c_str());
}

String AnsiUpperCase(const String &text)
{
    return MapCase(text, true);
}

String AnsiLowerCase(const String &text)
{
    return MapCase(text, false);
}

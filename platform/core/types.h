// Basic types shared by every layer of the program: the text string and bytes.
#pragma once

#include <compare>
#include <cstddef>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

// Bytes: file contents, native names, encoded text.
using TBytes = std::string;
using TByteView = std::string_view;

// The bytes of a file as they are read: a buffer whose room is filled by the
// reads themselves, never zeroed first as a string's would be.
class TFileBytes {
public:
    TFileBytes() = default;

    // As a string's, so that the bytes read stand where a string's would.
    const char *data() const { return FData.get(); }
    std::size_t size() const { return FSize; }
    bool starts_with(TByteView prefix) const { return TByteView(*this).starts_with(prefix); }
    // Where the next read puts its bytes, and how many fit there.
    char *Free() { return FData.get() + FSize; }
    std::size_t FreeRoom() const { return FRoom - FSize; }
    // Makes room for at least that many bytes after those read.
    void Reserve(std::size_t more);
    // Takes count bytes that a read put at Free.
    void Added(std::size_t count) { FSize += count; }

    operator TByteView() const { return {FData.get(), FSize}; }
    friend bool operator==(const TFileBytes &bytes, TByteView other)
    {
        return TByteView(bytes) == other;
    }

private:
    std::unique_ptr<char[]> FData;
    std::size_t FSize = 0;
    std::size_t FRoom = 0;
};

// Texts and paths: a sequence of UTF-16 code units with value semantics. A
// String is made from a UTF-8 literal ("実行") or a UTF-16 one (u"実行")
// wherever one is expected. Positions and lengths count code units, from 0.
class String {
public:
    String() = default;
    // UTF-8, decoded without loss (see nativename.h).
    String(const char *utf8);
    String(const char16_t *text) : FText(text) {}
    String(const char16_t *text, int length) : FText(text, std::size_t(length)) {}
    String(std::u16string_view text) : FText(text) {}
    String(std::u16string &&text) : FText(std::move(text)) {}
    String(char16_t c) : FText(1, c) {}
#ifdef _WIN32
    // The system's own UTF-16 units.
    String(const wchar_t *text);
    String(const wchar_t *text, int length);
#endif

    int Length() const
    {
        return int(FText.size());
    }
    bool IsEmpty() const
    {
        return FText.empty();
    }
    char16_t operator[](int index) const
    {
        return FText[std::size_t(index)];
    }
    // The units, ended by a zero unit.
    const char16_t *Data() const
    {
        return FText.c_str();
    }
    operator std::u16string_view() const
    {
        return FText;
    }

    // The part of count units (to the end when fewer remain) from start.
    String SubString(int start, int count = -1) const;
    // The position of the first unit c at or after from, or -1.
    int IndexOf(char16_t c, int from = 0) const;
    bool Contains(char16_t c) const
    {
        return IndexOf(c) >= 0;
    }
    // The position of the last unit that is one of the delimiters, or -1.
    int LastDelimiter(const String &delimiters) const;

    String &operator+=(const String &other)
    {
        FText += other.FText;
        return *this;
    }
    friend String operator+(String left, const String &right)
    {
        return left += right;
    }
    // Unit by unit.
    friend bool operator==(const String &, const String &) = default;
    friend std::strong_ordering operator<=>(const String &, const String &) = default;

private:
    std::u16string FText;
};

// Whether the units at index and index + 1 are a high and a low surrogate: one
// character beyond the first 65536.
constexpr bool IsSurrogatePair(std::u16string_view text, std::size_t index)
{
    return index + 1 < text.size() && text[index] >= 0xD800 && text[index] < 0xDC00 &&
           text[index + 1] >= 0xDC00 && text[index + 1] <= 0xDFFF;
}

// The text as UTF-8, escaped bytes as their bytes.
TBytes Utf8(const String &text);
// The decimal digits of the value, a minus sign before a negative one.
String IntToStr(long long value);
// The upper-case form by the user's locale, for comparing names without case.
String AnsiUpperCase(const String &text);
// The lower-case form by the user's locale.
String AnsiLowerCase(const String &text);
// The system's side of both: the text in upper or lower case by the user's
// locale.
String MapCase(const String &text, bool upper);

// Writes the text as UTF-8 (test output, diagnostics). A template, made only
// where a stream is written: a program that writes none links no streams, nor
// the locales that come with them.
template <class Traits>
std::basic_ostream<char, Traits> &operator<<(std::basic_ostream<char, Traits> &out,
                                             const String &text)
{
    return out << Utf8(text);
}

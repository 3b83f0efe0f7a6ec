#include "platform/core/nativename.h"

#include <cstdint>
#include <cstring>

namespace {

// A byte 0x80..0xFF that is not part of valid UTF-8 decodes to EscapeBase + byte.
constexpr char16_t EscapeBase = 0xDC00;
constexpr char16_t FirstEscape = 0xDC80;
constexpr char16_t LastEscape = 0xDCFF;

bool IsContinuation(unsigned char byte)
{
    return (byte & 0xC0) == 0x80;
}

bool InRange(unsigned char byte, unsigned char low, unsigned char high)
{
    return byte >= low && byte <= high;
}

// The length of the well-formed UTF-8 sequence that begins at p (Unicode's
// table 3-7: no overlong form, no surrogate, nothing past U+10FFFF, nothing
// cut short), with its code point; 0 when none begins there.
int WellFormed(const unsigned char *p, const unsigned char *end, char32_t &codePoint)
{
    const unsigned char lead = p[0];
    const std::ptrdiff_t left = end - p;
    if (lead < 0x80) {
        codePoint = lead;
        return 1;
    }
    if (lead < 0xC2)
        return 0;
    if (lead < 0xE0) {
        if (left < 2 || !IsContinuation(p[1]))
            return 0;
        codePoint = char32_t(lead & 0x1F) << 6 | (p[1] & 0x3F);
        return 2;
    }
    if (lead < 0xF0) {
        // E0 needs A0..BF next (no overlong form), ED 80..9F (no surrogate).
        if (left < 3 || !InRange(p[1], lead == 0xE0 ? 0xA0 : 0x80, lead == 0xED ? 0x9F : 0xBF) ||
            !IsContinuation(p[2]))
            return 0;
        codePoint = char32_t(lead & 0x0F) << 12 | char32_t(p[1] & 0x3F) << 6 | (p[2] & 0x3F);
        return 3;
    }
    if (lead < 0xF5) {
        // F0 needs 90..BF next (no overlong form), F4 80..8F (up to U+10FFFF).
        if (left < 4 || !InRange(p[1], lead == 0xF0 ? 0x90 : 0x80, lead == 0xF4 ? 0x8F : 0xBF) ||
            !IsContinuation(p[2]) || !IsContinuation(p[3]))
            return 0;
        codePoint = char32_t(lead & 0x07) << 18 | char32_t(p[1] & 0x3F) << 12 |
                    char32_t(p[2] & 0x3F) << 6 | (p[3] & 0x3F);
        return 4;
    }
    return 0;
}

// Decodes size bytes into out, which has room for size units (no sequence
// gives more units than it has bytes); gives the number of units written.
std::ptrdiff_t Decode(const unsigned char *in, std::ptrdiff_t size, char16_t *out)
{
    const unsigned char *p = in;
    const unsigned char *const end = in + size;
    char16_t *o = out;
    while (p < end) {
        // Runs of ASCII, eight bytes at a time: most names and log lines are.
        while (end - p >= 8) {
            std::uint64_t word;
            std::memcpy(&word, p, sizeof word);
            if (word & 0x8080808080808080u)
                break;
            for (int i = 0; i < 8; ++i)
                o[i] = p[i];
            p += 8;
            o += 8;
        }
        if (p == end)
            break;
        char32_t codePoint = 0;
        const int length = WellFormed(p, end, codePoint);
        if (length == 0) {
            *o++ = char16_t(EscapeBase + *p++);
        } else if (codePoint < 0x10000) {
            *o++ = char16_t(codePoint);
            p += length;
        } else {
            *o++ = char16_t(0xD800 + ((codePoint - 0x10000) >> 10));
            *o++ = char16_t(0xDC00 + ((codePoint - 0x10000) & 0x3FF));
            p += length;
        }
    }
    return o - out;
}

enum class TMode {
    Native, // a NUL or a lone surrogate other than an escape: no native name
    Text,   // such a lone surrogate becomes U+FFFD, a NUL stays a NUL
};

// Encodes the units into out, which has room for three bytes a unit; gives
// the end of what it wrote, or nullptr when the mode refuses the text. Sets
// escaped when a lone surrogate was turned into its byte.
char *Encode(const char16_t *in, std::ptrdiff_t size, char *out, TMode mode, bool &escaped)
{
    const char16_t *p = in;
    const char16_t *const end = in + size;
    char *o = out;
    while (p < end) {
        const char16_t unit = *p++;
        if (unit < 0x80) {
            if (unit == 0 && mode == TMode::Native)
                return nullptr;
            *o++ = char(unit);
        } else if (unit < 0x800) {
            *o++ = char(0xC0 | unit >> 6);
            *o++ = char(0x80 | (unit & 0x3F));
        } else if (unit < 0xD800 || unit > 0xDFFF) {
            *o++ = char(0xE0 | unit >> 12);
            *o++ = char(0x80 | (unit >> 6 & 0x3F));
            *o++ = char(0x80 | (unit & 0x3F));
        } else if (unit < 0xDC00 && p < end && *p >= 0xDC00 && *p <= 0xDFFF) {
            const char32_t codePoint = 0x10000 + (char32_t(unit - 0xD800) << 10) + (*p++ - 0xDC00);
            *o++ = char(0xF0 | codePoint >> 18);
            *o++ = char(0x80 | (codePoint >> 12 & 0x3F));
            *o++ = char(0x80 | (codePoint >> 6 & 0x3F));
            *o++ = char(0x80 | (codePoint & 0x3F));
        } else if (unit >= FirstEscape && unit <= LastEscape) {
            *o++ = char(unit - EscapeBase);
            escaped = true;
        } else if (mode == TMode::Native) {
            return nullptr;
        } else {
            *o++ = char(0xEF);
            *o++ = char(0xBF);
            *o++ = char(0xBD);
        }
    }
    return o;
}

} // namespace

String FromNativeName(TByteView bytes)
{
    std::u16string text(bytes.size(), u'\0');
    const std::ptrdiff_t length = Decode(reinterpret_cast<const unsigned char *>(bytes.data()),
                                         std::ptrdiff_t(bytes.size()), text.data());
    text.resize(std::size_t(length));
    return String(std::move(text));
}

std::optional<TBytes> NativeName(std::u16string_view text)
{
    TBytes bytes(3 * text.size(), '\0');
    bool escaped = false;
    const char *const end =
        Encode(text.data(), std::ptrdiff_t(text.size()), bytes.data(), TMode::Native, escaped);
    if (!end)
        return std::nullopt;
    bytes.resize(std::size_t(end - bytes.data()));
    // Escaped bytes that come together as valid UTF-8 (U+DCC3 U+DCA9 gives
    // C3 A9, which is "é") belong to another text: only the text that the
    // bytes decode to names them, so that two texts never name one file.
    if (escaped && std::u16string_view(FromNativeName(bytes)) != text)
        return std::nullopt;
    return bytes;
}

void AppendUtf8Escaped(TBytes &bytes, std::u16string_view text)
{
    const std::size_t used = bytes.size();
    bytes.resize(used + 3 * text.size());
    bool escaped = false;
    const char *const end =
        Encode(text.data(), std::ptrdiff_t(text.size()), bytes.data() + used, TMode::Text, escaped);
    bytes.resize(std::size_t(end - bytes.data()));
}

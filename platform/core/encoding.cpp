#include "platform/core/encoding.h"

#include <map>
#include <memory>

#include "platform/core/exceptions.h"
#include "platform/core/nativename.h"

namespace {

void AppendUtf16(TBytes &bytes, std::u16string_view text, bool bigEndian)
{
    const std::size_t used = bytes.size();
    bytes.resize(used + 2 * text.size());
    char *out = bytes.data() + used;
    for (const char16_t unit : text) {
        const char low = char(unit & 0xFF);
        const char high = char(unit >> 8);
        *out++ = bigEndian ? high : low;
        *out++ = bigEndian ? low : high;
    }
}

// A last odd byte is no whole unit: it becomes U+FFFD.
String Utf16String(TByteView bytes, bool bigEndian)
{
    std::u16string text((bytes.size() + 1) / 2, u'\uFFFD');
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const auto first = static_cast<unsigned char>(bytes[i]);
        const auto second = static_cast<unsigned char>(bytes[i + 1]);
        text[i / 2] = char16_t(bigEndian ? first << 8 | second : second << 8 | first);
    }
    return String(std::move(text));
}

} // namespace

const TEncoding &TEncoding::ANSI()
{
    static const TEncoding &encoding = GetEncoding(SystemCodePage());
    return encoding;
}

const TEncoding &TEncoding::UTF8()
{
    static const TEncoding encoding(CP_UTF8);
    return encoding;
}

const TEncoding &TEncoding::Unicode()
{
    static const TEncoding encoding(CP_UTF16LE);
    return encoding;
}

const TEncoding &TEncoding::BigEndianUnicode()
{
    static const TEncoding encoding(CP_UTF16BE);
    return encoding;
}

const TEncoding &TEncoding::GetEncoding(int codePage)
{
    switch (codePage) {
    case CP_UTF8:
        return UTF8();
    case CP_UTF16LE:
        return Unicode();
    case CP_UTF16BE:
        return BigEndianUnicode();
    default:
        break;
    }
    // One object per code page, made at its first use and kept.
    static std::map<int, std::unique_ptr<const TEncoding>> others;
    auto &encoding = others[codePage];
    if (!encoding) {
        if (!SystemConverts(codePage)) {
            others.erase(codePage);
            throw Exception("Code page " + IntToStr(codePage) + " is not supported");
        }
        encoding.reset(new TEncoding(codePage));
    }
    return *encoding;
}

TBytes TEncoding::GetPreamble() const
{
    switch (FCodePage) {
    case CP_UTF8:
        return "\xEF\xBB\xBF";
    case CP_UTF16LE:
        return "\xFF\xFE";
    case CP_UTF16BE:
        return "\xFE\xFF";
    default:
        return TBytes();
    }
}

bool TEncoding::BreaksAreBytes() const
{
    switch (FCodePage) {
    case CP_UTF8:
    case CP_LATIN1:
    case 874: // Thai
    case 932: // Japanese (Shift-JIS)
    case 936: // Simplified Chinese (GBK)
    case 949: // Korean
    case 950: // Traditional Chinese (Big5)
        return true;
    default:
        // Central European to Vietnamese
        return FCodePage >= 1250 && FCodePage <= 1258;
    }
}

TBytes TEncoding::GetBytes(std::u16string_view text) const
{
    TBytes bytes;
    AppendBytes(bytes, text);
    return bytes;
}

void TEncoding::AppendBytes(TBytes &bytes, std::u16string_view text) const
{
    // No byte-order mark: the caller decides about the preamble. UTF-8 is the
    // lossless codec of native names: an escaped byte (U+DC80..U+DCFF) goes
    // back as that byte. UTF-16 writes the units as they are.
    switch (FCodePage) {
    case CP_UTF8:
        AppendUtf8Escaped(bytes, text);
        break;
    case CP_UTF16LE:
    case CP_UTF16BE:
        AppendUtf16(bytes, text, FCodePage == CP_UTF16BE);
        break;
    default:
        AppendCodePageBytes(bytes, text, FCodePage);
        break;
    }
}

String TEncoding::GetString(TByteView bytes) const
{
    // A byte-order mark is text here: only the caller skips the preamble, and
    // only once. In UTF-8 each byte that is not part of valid UTF-8 becomes its
    // escape U+DC80..U+DCFF, as in a native name, so that no byte is lost.
    switch (FCodePage) {
    case CP_UTF8:
        return FromNativeName(bytes);
    case CP_UTF16LE:
    case CP_UTF16BE:
        return Utf16String(bytes, FCodePage == CP_UTF16BE);
    default:
        return CodePageString(bytes, FCodePage);
    }
}

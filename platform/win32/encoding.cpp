// The Win32 side of encoding.h: the ANSI code page and the code page
// conversions.
#include "platform/core/encoding.h"

#include "platform/core/winapi.h"

namespace {

LPCWSTR Units(std::u16string_view text)
{
    return reinterpret_cast<LPCWSTR>(text.data());
}

// Appends the code page's bytes of the text. What the code page lacks becomes
// '?' rather than a look-alike; true when that happened. Some code pages take
// no such flags (ISO-2022-JP, GB18030): the system's own default stands there.
bool AppendConverted(TBytes &bytes, std::u16string_view text, int codePage)
{
    if (text.empty())
        return false;
    static constexpr char Default[] = "?";
    BOOL usedDefault = FALSE;
    DWORD flags = WC_NO_BEST_FIT_CHARS;
    int size = ::WideCharToMultiByte(UINT(codePage), flags, Units(text), int(text.size()), nullptr,
                                     0, Default, &usedDefault);
    if (size == 0 && ::GetLastError() == ERROR_INVALID_FLAGS) {
        flags = 0;
        size = ::WideCharToMultiByte(UINT(codePage), 0, Units(text), int(text.size()), nullptr, 0,
                                     nullptr, nullptr);
    }
    if (size <= 0)
        return false;
    const std::size_t used = bytes.size();
    bytes.resize(used + std::size_t(size));
    ::WideCharToMultiByte(UINT(codePage), flags, Units(text), int(text.size()), bytes.data() + used,
                          size, flags ? Default : nullptr, flags ? &usedDefault : nullptr);
    return usedDefault;
}

// The text of the bytes, or false when the code page finds a byte sequence in
// them invalid. Some code pages cannot tell (ISO-2022-JP takes no flags).
bool Decode(TByteView bytes, int codePage, std::u16string &text)
{
    DWORD flags = MB_ERR_INVALID_CHARS;
    int size =
        ::MultiByteToWideChar(UINT(codePage), flags, bytes.data(), int(bytes.size()), nullptr, 0);
    if (size == 0 && ::GetLastError() == ERROR_INVALID_FLAGS) {
        flags = 0;
        size =
            ::MultiByteToWideChar(UINT(codePage), 0, bytes.data(), int(bytes.size()), nullptr, 0);
    }
    if (size <= 0)
        return false;
    const std::size_t used = text.size();
    text.resize(used + std::size_t(size));
    ::MultiByteToWideChar(UINT(codePage), flags, bytes.data(), int(bytes.size()),
                          reinterpret_cast<LPWSTR>(text.data() + used), size);
    return true;
}

} // namespace

int SystemCodePage()
{
    return int(::GetACP());
}

bool AnsiSettingsCarryMark()
{
    return true;
}

bool SystemConverts(int codePage)
{
    return ::IsValidCodePage(UINT(codePage));
}

void AppendCodePageBytes(TBytes &bytes, std::u16string_view text, int codePage)
{
    // A character that the code page lacks is one '?', also when it is a pair
    // of surrogates, which the system would make two: the pairs go one by one.
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (!IsSurrogatePair(text, i))
            continue;
        AppendConverted(bytes, text.substr(start, i - start), codePage);
        TBytes pair;
        bytes += AppendConverted(pair, text.substr(i, 2), codePage) ? TBytes("?") : pair;
        start = ++i + 1;
    }
    AppendConverted(bytes, text.substr(start), codePage);
}

String CodePageString(TByteView bytes, int codePage)
{
    std::u16string text;
    if (bytes.empty() || Decode(bytes, codePage, text))
        return String(std::move(text));
    // An invalid sequence somewhere: character by character, the shortest run
    // of bytes that decodes, and U+FFFD for a byte that starts none. A lead
    // byte never takes a line break as its second byte.
    CPINFO info{};
    const std::size_t longest = ::GetCPInfo(UINT(codePage), &info) ? info.MaxCharSize : 1;
    text.clear();
    for (std::size_t at = 0; at < bytes.size();) {
        std::size_t length = 1;
        while (length <= longest && at + length <= bytes.size() &&
               !Decode(bytes.substr(at, length), codePage, text))
            ++length;
        if (length > longest || at + length > bytes.size()) {
            text += u'\uFFFD';
            length = 1;
        }
        at += length;
    }
    return String(std::move(text));
}

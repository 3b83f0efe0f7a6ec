// The system's text services on Win32: the ANSI code page and the code page
// conversions, case by the user's locale, the reason texts of error codes.
#include <vector>

#include "platform/core/encoding.h"
#include "platform/core/exceptions.h"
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

// With the locale's own rules (Turkish i).
String MapCase(const String &text, bool upper)
{
    if (text.IsEmpty())
        return text;
    const DWORD flags = (upper ? LCMAP_UPPERCASE : LCMAP_LOWERCASE) | LCMAP_LINGUISTIC_CASING;
    const int size = ::LCMapStringEx(LOCALE_NAME_USER_DEFAULT, flags, PChar(text), text.Length(),
                                     nullptr, 0, nullptr, nullptr, 0);
    if (size <= 0)
        return text;
    std::vector<wchar_t> buffer(static_cast<std::size_t>(size));
    const int length = ::LCMapStringEx(LOCALE_NAME_USER_DEFAULT, flags, PChar(text), text.Length(),
                                       buffer.data(), size, nullptr, nullptr, 0);
    return length > 0 ? String(buffer.data(), length) : text;
}

int LastSystemError()
{
    return int(::GetLastError());
}

String SystemErrorText(int error)
{
    LPWSTR buffer = nullptr;
    const DWORD length = ::FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, DWORD(error), 0, reinterpret_cast<LPWSTR>(&buffer), 0, nullptr);
    if (length == 0)
        return "エラー " + IntToStr(error);
    // The system ends its texts with a line break.
    DWORD end = length;
    while (end > 0 && (buffer[end - 1] == L'\r' || buffer[end - 1] == L'\n'))
        --end;
    const String text(buffer, int(end));
    ::LocalFree(buffer);
    return text;
}

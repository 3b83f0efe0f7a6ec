// The Win32 side of types.h: upper and lower case by the user's locale.
#include "platform/core/types.h"

#include <vector>

#include "platform/core/winapi.h"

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

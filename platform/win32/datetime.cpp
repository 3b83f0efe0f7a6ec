// The Win32 side of datetime.h: dates and times by the user locale's settings,
// in the pictures of GetDateFormatEx and GetTimeFormatEx.
#include "platform/core/datetime.h"

#include <vector>

#include "platform/core/winapi.h"

namespace {

String LocaleInfo(LCTYPE item)
{
    const int size = ::GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, item, nullptr, 0);
    if (size <= 0)
        return String();
    std::vector<wchar_t> buffer(std::size_t(size), L'\0');
    const int length = ::GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, item, buffer.data(), size);
    return length > 0 ? String(buffer.data()) : String();
}

SYSTEMTIME ToSystemTime(const TDateTime &value)
{
    SYSTEMTIME time{};
    time.wYear = WORD(value.Year);
    time.wMonth = WORD(value.Month);
    time.wDay = WORD(value.Day);
    time.wHour = WORD(value.Hour);
    time.wMinute = WORD(value.Minute);
    time.wSecond = WORD(value.Second);
    time.wMilliseconds = WORD(value.MilliSecond);
    return time;
}

// Formats by the call (GetDateFormatEx or GetTimeFormatEx) with the picture;
// an empty picture gives an empty text, not the locale's default.
template <class TFormatCall>
String Format(TFormatCall call, const String &picture, const TDateTime &value)
{
    if (picture.IsEmpty())
        return String();
    const SYSTEMTIME time = ToSystemTime(value);
    const int size = call(LOCALE_NAME_USER_DEFAULT, 0, &time, PChar(picture), nullptr, 0);
    if (size <= 0)
        return String();
    std::vector<wchar_t> buffer(std::size_t(size), L'\0');
    const int length =
        call(LOCALE_NAME_USER_DEFAULT, 0, &time, PChar(picture), buffer.data(), size);
    return length > 0 ? String(buffer.data()) : String();
}

} // namespace

TFormatSettings TFormatSettings::Create()
{
    // LOCALE_STIMEFORMAT is LOCALE_SLONGTIME's older name, the one MinGW knows.
    return {LocaleInfo(LOCALE_SSHORTDATE), LocaleInfo(LOCALE_STIMEFORMAT)};
}

TDateTime SystemNow()
{
    SYSTEMTIME now{};
    ::GetLocalTime(&now);
    return {now.wYear,   now.wMonth,  now.wDay,         now.wHour,
            now.wMinute, now.wSecond, now.wMilliseconds};
}

String FormatDate(const String &format, const TDateTime &value)
{
    return Format(
        [](LPCWSTR locale, DWORD flags, const SYSTEMTIME *time, LPCWSTR picture, LPWSTR out,
           int size) {
            return ::GetDateFormatEx(locale, flags, time, picture, out, size, nullptr);
        },
        format, value);
}

String FormatTime(const String &format, const TDateTime &value)
{
    return Format(::GetTimeFormatEx, format, value);
}

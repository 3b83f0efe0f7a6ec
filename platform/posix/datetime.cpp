// Linux's side of datetime.h: dates and times in the user's LC_TIME formats.
#include "platform/core/datetime.h"

#include <ctime>
#include <langinfo.h>
#include <locale.h>
#include <vector>

#include "platform/core/nativename.h"

namespace {

// The user's LC_TIME locale, loaded from the environment whatever locale the
// process itself has set; the "C" locale when the user's cannot be loaded.
class TUserTimeLocale {
public:
    TUserTimeLocale()
    {
        FLocale = newlocale(LC_TIME_MASK, "", locale_t(nullptr));
        if (FLocale == locale_t(nullptr))
            FLocale = newlocale(LC_TIME_MASK, "C", locale_t(nullptr));
    }
    ~TUserTimeLocale() { freelocale(FLocale); }
    TUserTimeLocale(const TUserTimeLocale &) = delete;
    TUserTimeLocale &operator=(const TUserTimeLocale &) = delete;

    locale_t Handle() const { return FLocale; }
    // Texts of the locale are taken as UTF-8, the system's code page.
    String Info(nl_item item) const { return FromNativeName(nl_langinfo_l(item, FLocale)); }

private:
    locale_t FLocale;
};

const TUserTimeLocale &ProcessTimeLocale()
{
    static const TUserTimeLocale locale;
    return locale;
}

std::tm ToTm(const TDateTime &value)
{
    std::tm result{};
    result.tm_year = value.Year - 1900;
    result.tm_mon = value.Month - 1;
    result.tm_mday = value.Day;
    result.tm_hour = value.Hour;
    result.tm_min = value.Minute;
    result.tm_sec = value.Second;
    result.tm_isdst = -1;
    // mktime supplies the weekday, the day of the year and the time zone; it may
    // move the fields of a time that falls into a daylight saving gap, so only
    // those derived fields are taken from it.
    std::tm derived = result;
    if (mktime(&derived) != time_t(-1)) {
        result.tm_wday = derived.tm_wday;
        result.tm_yday = derived.tm_yday;
        result.tm_isdst = derived.tm_isdst;
        result.tm_gmtoff = derived.tm_gmtoff;
        result.tm_zone = derived.tm_zone;
    }
    return result;
}

// Dates and times alike go through strftime.
String Strftime(const String &format, const std::tm &time)
{
    if (format.IsEmpty())
        return String();
    // strftime reports both an empty result and a buffer too small as 0; a
    // trailing space that is cut off again keeps the two apart.
    const TBytes pattern = Utf8(format + u' ');
    std::vector<char> buffer(128);
    constexpr size_t Limit = 64 * 1024;
    for (;;) {
        const size_t length = strftime_l(buffer.data(), buffer.size(), pattern.c_str(), &time,
                                         ProcessTimeLocale().Handle());
        if (length > 0)
            return FromNativeName(TByteView(buffer.data(), length - 1));
        if (buffer.size() >= Limit)
            return String();
        buffer.resize(buffer.size() * 4);
    }
}

} // namespace

TFormatSettings TFormatSettings::Create()
{
    const TUserTimeLocale locale;
    return {locale.Info(D_FMT), locale.Info(T_FMT)};
}

TDateTime SystemNow()
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    std::tm local{};
    localtime_r(&now.tv_sec, &local);
    return {
        local.tm_year + 1900, local.tm_mon + 1,          local.tm_mday, local.tm_hour, local.tm_min,
        local.tm_sec,         int(now.tv_nsec / 1000000)};
}

String FormatDate(const String &format, const TDateTime &value)
{
    return Strftime(format, ToTm(value));
}

String FormatTime(const String &format, const TDateTime &value)
{
    return Strftime(format, ToTm(value));
}

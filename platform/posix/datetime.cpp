// Linux's side of datetime.h: dates and times in the user's LC_TIME formats.
#include "platform/core/datetime.h"

#include <ctime>
#include <langinfo.h>
#include <locale.h>
#include <optional>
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

bool SameFields(const std::tm &a, const std::tm &b)
{
    return a.tm_year == b.tm_year && a.tm_mon == b.tm_mon && a.tm_mday == b.tm_mday &&
           a.tm_hour == b.tm_hour && a.tm_min == b.tm_min && a.tm_sec == b.tm_sec;
}

// The local time that shows the fields, when exactly one does: the fields
// read as UTC, less an offset in force near them. localtime_r reads the time
// zone once per process; mktime would read it again at every stamp. None in
// a daylight saving gap or overlap, and wherever the search finds no one
// time.
std::optional<std::tm> UniqueLocalTime(const std::tm &fields)
{
    std::tm asUtc = fields;
    const time_t utc = timegm(&asUtc);
    constexpr time_t Day = 24 * 60 * 60;
    std::optional<std::tm> found;
    time_t foundAt = 0;
    for (const time_t near : {utc - Day, utc, utc + Day}) {
        std::tm probe{};
        std::tm local{};
        if (!localtime_r(&near, &probe))
            return std::nullopt;
        const time_t candidate = utc - probe.tm_gmtoff;
        if (!localtime_r(&candidate, &local) || !SameFields(local, fields))
            continue;
        if (found && foundAt != candidate)
            return std::nullopt;
        found = local;
        foundAt = candidate;
    }
    return found;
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
    // The weekday, the day of the year and the time zone are derived; where
    // the local time is not one (a daylight saving gap or overlap), mktime
    // decides them, and only its derived fields are taken, since it may move
    // the others.
    std::tm derived = result;
    if (const auto local = UniqueLocalTime(result))
        derived = *local;
    else if (mktime(&derived) == time_t(-1))
        return result;
    result.tm_wday = derived.tm_wday;
    result.tm_yday = derived.tm_yday;
    result.tm_isdst = derived.tm_isdst;
    result.tm_gmtoff = derived.tm_gmtoff;
    result.tm_zone = derived.tm_zone;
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

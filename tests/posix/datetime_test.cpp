// The local clock and the date-time text.
#include <ctime>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

#include "platform/core/datetime.h"
#include "tests/support/environment.h"
#include "tests/support/locales.h"

namespace {

TEST(DateTimeToStr, LeavesTheTimeOutOnlyAtExactlyMidnight)
{
    const TFormatSettings settings{"%Y/%m/%d", "%H:%M:%S"};
    struct Case {
        TDateTime value;
        const char *text;
    };
    const Case cases[] = {
        {{2024, 3, 5, 0, 0, 0, 0}, "2024/03/05"},
        {{2024, 3, 5, 0, 0, 0, 1}, "2024/03/05 00:00:00"},
        {{2024, 3, 5, 0, 0, 1, 0}, "2024/03/05 00:00:01"},
        {{2024, 3, 5, 0, 1, 0, 0}, "2024/03/05 00:01:00"},
        {{2024, 3, 5, 12, 0, 0, 0}, "2024/03/05 12:00:00"},
        {{2024, 3, 5, 23, 59, 59, 999}, "2024/03/05 23:59:59"},
        {{1999, 12, 31, 14, 7, 9, 123}, "1999/12/31 14:07:09"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(DateTimeToStr(c.value, settings), String(c.text)) << c.text;
}

TEST(DateTimeToStr, FollowsTheFormatsGiven)
{
    const TDateTime tuesday{2024, 3, 5, 14, 7, 9, 0};
    struct Case {
        const char *date, *time, *text;
    };
    const Case cases[] = {
        {"%Y年%m月%d日", "%H時%M分%S秒", "2024年03月05日 14時07分09秒"},
        // Weekday (Tuesday is 2) and day of the year are derived from the date.
        {"%u %j", "%I:%M", "2 065 02:07"},
        {"", "%H", " 14"},
    };
    for (const Case &c : cases) {
        const TFormatSettings settings{c.date, c.time};
        EXPECT_EQ(DateTimeToStr(tuesday, settings), String(c.text)) << c.text;
    }

    // A text longer than any first guess at its size comes out whole.
    TFormatSettings longDate{String(), "%H"};
    String longText;
    for (int i = 0; i < 300; ++i) {
        longDate.ShortDateFormat += "%Y-";
        longText += "2024-";
    }
    EXPECT_EQ(DateTimeToStr(tuesday, longDate), longText + " 14");
}

// The local date and time as a number that grows with it, to the millisecond.
long long Moment(const TDateTime &t)
{
    const long long days = (t.Year * 13LL + t.Month) * 32 + t.Day;
    return (((days * 24 + t.Hour) * 60 + t.Minute) * 60 + t.Second) * 1000 + t.MilliSecond;
}

// The local time of the system clock, read by the C library.
long long SystemMoment()
{
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    tm local{};
    ::localtime_r(&now.tv_sec, &local);
    return Moment({local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                   local.tm_min, local.tm_sec, int(now.tv_nsec / 1000000)});
}

TEST(Now, ReadsTheLocalSystemClockUnlessAnotherIsSet)
{
    const long long before = SystemMoment();
    const TDateTime now = Now();
    const long long after = SystemMoment();
    EXPECT_LE(before, Moment(now));
    EXPECT_LE(Moment(now), after);

    const TDateTime fixed{2001, 2, 3, 4, 5, 6, 7};
    SetClock([fixed] { return fixed; });
    EXPECT_EQ(Now(), fixed);
    SetClock({});
    EXPECT_LE(before, Moment(Now()));
}

// The zone, its offset, the weekday and the day of the year of a local time, as
// the C library's own mktime derives them.
std::string DerivedByMktime(const TDateTime &t, const char *format)
{
    std::tm fields{};
    fields.tm_year = t.Year - 1900;
    fields.tm_mon = t.Month - 1;
    fields.tm_mday = t.Day;
    fields.tm_hour = t.Hour;
    fields.tm_min = t.Minute;
    fields.tm_sec = t.Second;
    fields.tm_isdst = -1;
    std::tm derived = fields;
    ::mktime(&derived);
    fields.tm_wday = derived.tm_wday;
    fields.tm_yday = derived.tm_yday;
    fields.tm_isdst = derived.tm_isdst;
    fields.tm_gmtoff = derived.tm_gmtoff;
    fields.tm_zone = derived.tm_zone;
    char text[64];
    return std::string(text, ::strftime(text, sizeof text, format, &fields));
}

TEST(FormatTime, DerivesTheZoneOfEachLocalTimeAsTheCLibraryDoes)
{
    struct Case {
        const char *zone;
        TDateTime value;
    };
    const Case cases[] = {
        {"Europe/Berlin", {2024, 1, 15, 12, 0, 0, 0}},
        {"Europe/Berlin", {2024, 7, 15, 12, 0, 0, 0}},
        // Around the change to summer time, in the hour that the clocks skip,
        // and in the hour that they show twice.
        {"Europe/Berlin", {2024, 3, 31, 1, 59, 59, 0}},
        {"Europe/Berlin", {2024, 3, 31, 2, 30, 0, 0}},
        {"Europe/Berlin", {2024, 3, 31, 3, 0, 0, 0}},
        {"Europe/Berlin", {2024, 10, 27, 1, 59, 59, 0}},
        {"Europe/Berlin", {2024, 10, 27, 2, 30, 0, 0}},
        {"Europe/Berlin", {2024, 10, 27, 3, 0, 0, 0}},
        // Summer time of half an hour; a zone fourteen hours ahead, near midnight.
        {"Australia/Lord_Howe", {2024, 1, 15, 12, 0, 0, 0}},
        {"Australia/Lord_Howe", {2024, 4, 7, 1, 45, 0, 0}},
        {"Pacific/Kiritimati", {2024, 12, 31, 23, 59, 59, 0}},
        {"Pacific/Kiritimati", {2025, 1, 1, 0, 0, 0, 0}},
        {"America/Sao_Paulo", {2018, 11, 4, 0, 30, 0, 0}},
        {"UTC", {1970, 1, 1, 0, 0, 0, 0}},
    };
    const char *const format = "%Z %z %u %j %H:%M:%S";
    for (const Case &c : cases) {
        SCOPED_TRACE(c.zone);
        const std::string file = std::string("/usr/share/zoneinfo/") + c.zone;
        if (::access(file.c_str(), R_OK) != 0)
            GTEST_SKIP() << "no time zone data: " << file;
        const TEnvironmentValue zone("TZ", c.zone);
        ::tzset();
        const std::string expected = DerivedByMktime(c.value, format);
        EXPECT_EQ(FormatTime(format, c.value), String(expected.c_str()))
            << c.value.Month << '/' << c.value.Day << ' ' << c.value.Hour << ':' << c.value.Minute;
    }
    ::tzset();
}

TEST(FormatSettings, AreTheUsersTimeFormats)
{
    const TUtf8Locale locale("ja_JP");
    if (!locale.Missing().empty())
        GTEST_SKIP() << locale.Missing();
    const TEnvironmentValue all("LC_ALL", nullptr);
    {
        const TEnvironmentValue time("LC_TIME", "ja_JP.UTF-8");
        const TFormatSettings settings = TFormatSettings::Create();
        EXPECT_EQ(settings.ShortDateFormat, String("%Y年%m月%d日"));
        EXPECT_EQ(settings.LongTimeFormat, String("%H時%M分%S秒"));
    }
    {
        // A locale that cannot be loaded gives the formats of the "C" locale.
        const TEnvironmentValue time("LC_TIME", "xx_NOWHERE.UTF-8");
        const TFormatSettings settings = TFormatSettings::Create();
        EXPECT_EQ(settings.ShortDateFormat, String("%m/%d/%y"));
        EXPECT_EQ(settings.LongTimeFormat, String("%H:%M:%S"));
    }
}

} // namespace

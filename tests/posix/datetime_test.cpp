// The local clock and the date-time text.
#include <ctime>
#include <gtest/gtest.h>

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

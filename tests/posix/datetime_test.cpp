// The local clock and the date-time text.
#include <QDateTime>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cstdlib>
#include <gtest/gtest.h>
#include <optional>
#include <string>

#include "platform/core/datetime.h"

#ifdef __SANITIZE_ADDRESS__
#include <sanitizer/lsan_interface.h>
#endif

namespace {

TEST(DateTimeToStr, LeavesTheTimeOutOnlyAtExactlyMidnight)
{
    const TFormatSettings settings{QStringLiteral("%Y/%m/%d"), QStringLiteral("%H:%M:%S")};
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
        EXPECT_EQ(DateTimeToStr(c.value, settings), QString::fromUtf8(c.text)) << c.text;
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
        const TFormatSettings settings{QString::fromUtf8(c.date), QString::fromUtf8(c.time)};
        EXPECT_EQ(DateTimeToStr(tuesday, settings), QString::fromUtf8(c.text)) << c.text;
    }

    // A text longer than any first guess at its size comes out whole.
    const TFormatSettings longDate{QStringLiteral("%Y-").repeated(300), QStringLiteral("%H")};
    EXPECT_EQ(DateTimeToStr(tuesday, longDate), QStringLiteral("2024-").repeated(300) + " 14");
}

TEST(Now, ReadsTheLocalSystemClockUnlessAnotherIsSet)
{
    const auto toQt = [](const TDateTime &t) {
        return QDateTime(QDate(t.Year, t.Month, t.Day),
                         QTime(t.Hour, t.Minute, t.Second, t.MilliSecond));
    };
    const QDateTime before = QDateTime::currentDateTime();
    const TDateTime now = Now();
    const QDateTime after = QDateTime::currentDateTime();
    EXPECT_LE(before, toQt(now));
    EXPECT_LE(toQt(now), after);

    const TDateTime fixed{2001, 2, 3, 4, 5, 6, 7};
    SetClock([fixed] { return fixed; });
    EXPECT_EQ(Now(), fixed);
    SetClock({});
    EXPECT_LE(before, toQt(Now()));
}

// Sets an environment variable for the length of a scope.
class TEnvironmentValue {
public:
    TEnvironmentValue(const char *name, const char *value) : FName(name)
    {
        if (const char *old = std::getenv(name))
            FOld = old;
        value ? setenv(name, value, 1) : unsetenv(name);
    }
    ~TEnvironmentValue() { FOld ? setenv(FName, FOld->c_str(), 1) : unsetenv(FName); }
    TEnvironmentValue(const TEnvironmentValue &) = delete;
    TEnvironmentValue &operator=(const TEnvironmentValue &) = delete;

private:
    const char *FName;
    std::optional<std::string> FOld;
};

TEST(FormatSettings, AreTheUsersTimeFormats)
{
    const String localedef = QStandardPaths::findExecutable(QStringLiteral("localedef"));
    if (localedef.isEmpty())
        GTEST_SKIP() << "localedef is not installed, so no user locale can be built";
    QTemporaryDir locales;
    ASSERT_TRUE(locales.isValid());
    const int status = QProcess::execute(
        localedef, {QStringLiteral("-i"), QStringLiteral("ja_JP"), QStringLiteral("-f"),
                    QStringLiteral("UTF-8"), locales.filePath(QStringLiteral("ja_JP.UTF-8"))});
    if (status != 0)
        GTEST_SKIP() << "the ja_JP locale source is not installed (package locales)";

#ifdef __SANITIZE_ADDRESS__
    // glibc's newlocale never frees its copy of LOCPATH.
    const __lsan::ScopedDisabler ignoreLocalePathLeak;
#endif
    const TEnvironmentValue path("LOCPATH", locales.path().toLocal8Bit().constData());
    const TEnvironmentValue all("LC_ALL", nullptr);
    {
        const TEnvironmentValue time("LC_TIME", "ja_JP.UTF-8");
        const TFormatSettings settings = TFormatSettings::Create();
        EXPECT_EQ(settings.ShortDateFormat, QStringLiteral("%Y年%m月%d日"));
        EXPECT_EQ(settings.LongTimeFormat, QStringLiteral("%H時%M分%S秒"));
    }
    {
        // A locale that cannot be loaded gives the formats of the "C" locale.
        const TEnvironmentValue time("LC_TIME", "xx_NOWHERE.UTF-8");
        const TFormatSettings settings = TFormatSettings::Create();
        EXPECT_EQ(settings.ShortDateFormat, QStringLiteral("%m/%d/%y"));
        EXPECT_EQ(settings.LongTimeFormat, QStringLiteral("%H:%M:%S"));
    }
}

} // namespace

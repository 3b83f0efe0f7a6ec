// The text services on the real Win32 calls: code page conversions, case,
// the reason texts of error codes, and dates and times by a locale's formats.
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <tuple>
#include <vector>

#include "platform/core/datetime.h"
#include "platform/core/encoding.h"
#include "platform/core/exceptions.h"
#include "platform/core/inifile.h"
#include "platform/core/strings.h"
#include "tests/support/tempfolder.h"
#include "tests/support/textfiles.h"

namespace {

using CodePage = TextFile;

// The system's best fit would make "é" an "e": a character that the code page
// lacks is one '?', a pair of surrogates alike.
TEST_F(CodePage, NoBestFitLookAlikes)
{
    EXPECT_EQ(Save({u"\u00E9\U0001F600\u00E9"}, TEncoding::GetEncoding(1252)), "\xE9?\xE9\r\n");
}

TEST(Case, UpperAndLowerCaseBeyondAscii)
{
    EXPECT_EQ(AnsiUpperCase(u"fenêtre ä 表 ß"), String(u"FENÊTRE Ä 表 ß"));
    EXPECT_EQ(AnsiLowerCase(u"FENÊTRE Ä 表"), String(u"fenêtre ä 表"));
    EXPECT_EQ(AnsiUpperCase(String()), String());
}

TEST(ErrorText, SystemTextsWithoutTheLineBreak)
{
    const String text = SystemErrorText(ERROR_SHARING_VIOLATION);
    ASSERT_FALSE(text.IsEmpty());
    EXPECT_NE(text[text.Length() - 1], u'\n');
    EXPECT_NE(text[text.Length() - 1], u'\r');
    EXPECT_NE(text, SystemErrorText(ERROR_ACCESS_DENIED));
    EXPECT_EQ(SystemErrorText(0x7FFF0001), "エラー 2147418113");
}

TEST(DateTime, PicturesOfTheSystemAndTheMidnightRule)
{
    EXPECT_EQ(DateTimeToStr({2026, 12, 6, 9, 5, 7, 0}, {u"yyyy/MM/dd", u"H:mm:ss"}),
              "2026/12/06 9:05:07");
    EXPECT_EQ(DateTimeToStr({2026, 3, 1, 0, 0, 0, 0}, {u"yyyy/MM/dd", u"H:mm:ss"}), "2026/03/01");
    EXPECT_EQ(DateTimeToStr({2026, 3, 1, 0, 0, 0, 1}, {u"yyyy/MM/dd", u"H:mm:ss"}),
              "2026/03/01 0:00:00");
    EXPECT_EQ(DateTimeToStr({2026, 3, 1, 23, 59, 59, 999}, {u"d.M.yy", u""}), "1.3.26 ");
}

// A date and time as its fields from the year down, which compare as moments.
auto Moment(const TDateTime &t)
{
    return std::tuple(t.Year, t.Month, t.Day, t.Hour, t.Minute, t.Second, t.MilliSecond);
}

auto Moment(const SYSTEMTIME &t)
{
    return Moment(
        TDateTime{t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond, t.wMilliseconds});
}

TEST(DateTime, ClockIsTheLocalTime)
{
    SYSTEMTIME before{};
    ::GetLocalTime(&before);
    const TDateTime system = SystemNow();
    const TDateTime now = Now();
    SYSTEMTIME after{};
    ::GetLocalTime(&after);
    EXPECT_LE(Moment(before), Moment(system));
    EXPECT_LE(Moment(system), Moment(now));
    EXPECT_LE(Moment(now), Moment(after));
    EXPECT_EQ(now.Year, before.wYear);
    EXPECT_GE(now.Month, 1);
    EXPECT_LE(now.Month, 12);
    SetClock([] { return TDateTime{2001, 2, 3, 4, 5, 6, 7}; });
    EXPECT_EQ(Now(), (TDateTime{2001, 2, 3, 4, 5, 6, 7}));
    SetClock({});
}

// Run once per locale, by the CTest tests win32_acp932 and win32_acp65001:
// the code page that Wine's locale gives, the log's bytes in it, and the
// locale's date and time formats.
class UserLocale : public CodePage {
protected:
    void SetUp() override
    {
        const char *expected = std::getenv("RALVESTO_EXPECTED_ACP");
        if (!expected)
            GTEST_SKIP() << "run by the win32_acp* tests, each under its locale";
        ExpectedCodePage = std::atoi(expected);
        ASSERT_EQ(int(GetACP()), ExpectedCodePage) << "Wine did not take the locale";
    }

    int ExpectedCodePage = 0;
};

TEST_F(UserLocale, LogIsWrittenInTheAnsiCodePage)
{
    const TLines log = {"(2026/12/16 9:05:07)", u"C:\\w\\表.txt -> C:\\w\\ソ.txt", ""};
    const TBytes text = Save(log, TEncoding::ANSI());
    if (ExpectedCodePage == 932) {
        EXPECT_EQ(text, "(2026/12/16 9:05:07)\r\n"
                        "C:\\w\\\x95\x5C.txt -> C:\\w\\\x83\x5C.txt\r\n\r\n");
    } else {
        EXPECT_EQ(text, "\xEF\xBB\xBF(2026/12/16 9:05:07)\r\n"
                        "C:\\w\\\xE8\xA1\xA8.txt -> C:\\w\\\xE3\x82\xBD.txt\r\n\r\n");
    }
    EXPECT_EQ(Load(text, TEncoding::ANSI()), log);
}

// A new settings file, and one that had no mark, are written in the system's
// code page: with EF BB BF when that is UTF-8, as the log is.
TEST_F(UserLocale, SettingsWithoutAMarkAreWrittenInTheAnsiCodePage)
{
    const TBytes mark = ExpectedCodePage == 65001 ? "\xEF\xBB\xBF" : "";
    for (const bool existed : {false, true}) {
        SCOPED_TRACE(existed ? "a file without a mark" : "no file");
        ::DeleteFileW(PChar(Path));
        if (existed)
            WriteBytes(Path, "[Option]\r\nCheck=0\r\n");
        TMemIniFile ini(Path);
        ini.WriteInteger("Option", "Check", 1);
        ini.UpdateFile();
        EXPECT_EQ(ReadBytes(Path), mark + "[Option]\r\nCheck=1\r\n\r\n");
        // Read back, the mark makes it UTF-8, which stays.
        TMemIniFile again(Path);
        again.UpdateFile();
        EXPECT_EQ(ReadBytes(Path), mark + "[Option]\r\nCheck=1\r\n\r\n");
    }
}

// What a log held before an entry keeps its bytes in the system's code page,
// those that decoding and encoding again would change included: under 932 a
// character with two codes (ED 40, which encodes as FA 5C), a lead byte
// without its second byte, bytes that stand for no character; under 65001
// bytes that are no UTF-8.
TEST_F(UserLocale, EarlierBytesOfTheLogStay)
{
    const TBytes earlier = ExpectedCodePage == 932 ? "\xED\x40\r\n\x81\r\n\xFD\xA0\r\n"
                                                   : "\xEF\xBB\xBF\xFF\xC3\r\n\xED\xA0\x80\r\n";
    WriteBytes(Path, earlier);
    TStringList log;
    log.LoadFromFile(Path, TEncoding::ANSI());
    log.Add(u"表");
    log.SaveToFile(Path, TEncoding::ANSI());
    EXPECT_EQ(ReadBytes(Path),
              earlier + (ExpectedCodePage == 932 ? "\x95\x5C\r\n" : "\xE8\xA1\xA8\r\n"));
}

// The locale's short date and long time formats, applied as pictures, give
// what the system gives for those formats of its own accord.
TEST_F(UserLocale, DateAndTimeInTheLocalesFormats)
{
    const SYSTEMTIME time{2026, 12, 0, 6, 9, 5, 7, 0};
    wchar_t date[100];
    wchar_t clock[100];
    ASSERT_GT(GetDateFormatEx(LOCALE_NAME_USER_DEFAULT, DATE_SHORTDATE, &time, nullptr, date, 100,
                              nullptr),
              0);
    ASSERT_GT(GetTimeFormatEx(LOCALE_NAME_USER_DEFAULT, 0, &time, nullptr, clock, 100), 0);
    const TDateTime morning{2026, 12, 6, 9, 5, 7, 0};
    const String text = DateTimeToStr(morning, TFormatSettings::Create());
    EXPECT_EQ(text, String(date) + u' ' + String(clock));
    EXPECT_EQ(DateTimeToStr({2026, 12, 6, 0, 0, 0, 0}, TFormatSettings::Create()), String(date));
    // The formats are the locale's own, not one for all.
    if (ExpectedCodePage == 932)
        EXPECT_EQ(text.SubString(0, 8), "2026/12/");
    else
        EXPECT_NE(text.SubString(0, 8), "2026/12/");
}

} // namespace

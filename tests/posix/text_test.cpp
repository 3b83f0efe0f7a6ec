// The system's text services: code pages through the C library's converters,
// and upper case by the user's locale.
#include <gtest/gtest.h>
#include <vector>

#include "platform/core/encoding.h"
#include "platform/core/inifile.h"
#include "platform/core/strings.h"
#include "tests/support/environment.h"
#include "tests/support/locales.h"
#include "tests/support/tempfolder.h"
#include "tests/support/textfiles.h"

namespace {

using CodePage = TextFile;

// A stateful code page is back in ASCII before the '?' of a character it lacks.
TEST_F(CodePage, StatefulCodePageReturnsToAsciiBeforeAQuestionMark)
{
    EXPECT_EQ(Save({u"日\uD55C本"}, TEncoding::GetEncoding(50220)),
              "\x1B$BF|\x1B(B?\x1B$BK\\\x1B(B\r\n");
}

// The converters are kept from one conversion to the next: a text that ends
// in another shift state leaves nothing behind for the next text.
TEST_F(CodePage, OneTextsShiftStateDoesNotReachTheNext)
{
    const TEncoding &jis = TEncoding::GetEncoding(50220);
    EXPECT_EQ(Load("\x1B$BF|", jis), TLines{u"日"});
    EXPECT_EQ(Load("AB", jis), TLines{u"AB"});
}

// Names are compared by their upper case under the user's locale: in Turkish
// the upper case of "i" is "İ". Without a UTF-8 locale, UTF-8's own rules hold.
TEST(UpperCase, NamesCompareByTheLocalesUpperCase)
{
    const TTempFolder dir;
    const String path = dir.Path("a.ini");
    WriteBytes(path, "[Window]\nW\xC4\xB0"
                     "DTH=5\n");
    const TUtf8Locale locale("tr_TR");
    if (!locale.Missing().empty())
        GTEST_SKIP() << locale.Missing();
    const TMemIniFile ini(path);
    int turkish = 0;
    {
        const TEnvironmentValue all("LC_ALL", "tr_TR.UTF-8");
        turkish = ini.ReadInteger("Window", "Width", 0);
    }
    int neutral = 0;
    {
        const TEnvironmentValue all("LC_ALL", "C");
        neutral = ini.ReadInteger("Window", "Width", 0);
    }
    EXPECT_EQ(turkish, 5);
    EXPECT_EQ(neutral, 0);
}

} // namespace

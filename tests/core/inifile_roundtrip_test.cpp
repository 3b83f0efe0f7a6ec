// Settings files in and out, the way the main window uses them: load Top, Left,
// Width and Check at creation, then write all four back at closing.
#include <gtest/gtest.h>
#include <unistd.h>

#include "platform/core/inifile.h"
#include "tests/support/tempfolder.h"

namespace {

struct TWindowState {
    int Top;
    int Left;
    int Width;
    bool Check;
};

// EXPECT_EQ on two states needs this. A field added to TWindowState must be compared here too, or
// a wrong value in it goes unnoticed.
bool operator==(const TWindowState &a, const TWindowState &b)
{
    return a.Top == b.Top && a.Left == b.Left && a.Width == b.Width && a.Check == b.Check;
}

void PrintTo(const TWindowState &s, std::ostream *os)
{
    *os << "{Top " << s.Top << ", Left " << s.Left << ", Width " << s.Width << ", Check " << s.Check
        << "}";
}

// The window before any stored value is applied.
constexpr TWindowState Designed{40, 30, 608, true};

// Each integer is read with the window's present value as the default, so a missing or
// unconvertible entry leaves that field as designed: "Top=100px" keeps 40, while the other fields
// are still read.
TWindowState LoadSettings(const String &path)
{
    TWindowState window = Designed;
    const TMemIniFile ini(path);
    window.Top = ini.ReadInteger("Window", "Top", window.Top);
    window.Left = ini.ReadInteger("Window", "Left", window.Left);
    window.Width = ini.ReadInteger("Window", "Width", window.Width);
    // The default is a literal here, not window.Check; it agrees with Designed, which the rows
    // without a usable Check entry rely on.
    window.Check = ini.ReadBool("Option", "Check", true);
    return window;
}

// The file is read again before the four values are set, which is how foreign sections such as
// [Extra] survive the rewrite. Entries that are absent are added in the order of these calls, so
// the expected texts depend on it: with only Left stored, the result is Left, Top, Width. Nothing
// reaches the disk before UpdateFile.
void SaveSettings(const String &path, const TWindowState &window)
{
    TMemIniFile ini(path);
    ini.WriteInteger("Window", "Top", window.Top);
    ini.WriteInteger("Window", "Left", window.Left);
    ini.WriteInteger("Window", "Width", window.Width);
    ini.WriteBool("Option", "Check", window.Check);
    ini.UpdateFile();
}

enum class TFileKind { None, Plain, Utf8Mark, Utf16LE, Utf16BE };

// Gives the code units alone, without a mark; the caller puts that in front. U+8868 becomes 68 88
// in little-endian order and 88 68 in big-endian order.
TBytes Utf16Bytes(const String &text, bool bigEndian)
{
    TBytes bytes;
    for (const char16_t c : std::u16string_view(text)) {
        const char low = char(c & 0xFF), high = char(c >> 8);
        bytes.append(1, bigEndian ? high : low).append(1, bigEndian ? low : high);
    }
    return bytes;
}

// The file's bytes, built without the code under test. The ANSI code page is
// UTF-8 here, so a plain file is UTF-8 without a mark.
TBytes FileBytes(TFileKind kind, const char *utf8)
{
    const String text = utf8;
    switch (kind) {
    case TFileKind::None:
    case TFileKind::Plain:
        return utf8;
    case TFileKind::Utf8Mark:
        // The conversion to TBytes is needed for the + to join strings; two plain character
        // pointers cannot be added.
        return "\xEF\xBB\xBF" + TBytes(utf8);
    case TFileKind::Utf16LE:
        return "\xFF\xFE" + Utf16Bytes(text, false);
    case TFileKind::Utf16BE:
        return "\xFE\xFF" + Utf16Bytes(text, true);
    }
    // Reached only by a value outside the enumeration, since each enumerator returns above.
    return {};
}

// In and Out are both written as UTF-8 and turned into the bytes of Kind by FileBytes, so one row
// describes the text and the encoding separately. Loaded is what LoadSettings must return before
// anything is saved.
struct TSettingsCase {
    const char *Name;
    TFileKind Kind;
    const char *In; // the file before the run (nothing for TFileKind::None)
    TWindowState Loaded;
    const char *Out; // the file after closing
};

// At closing the window has been moved to (1900, -8) and made 640 wide; the log
// switch keeps its loaded state.
#define WINDOW_AT_CLOSE "[Window]\r\nTop=-8\r\nLeft=1900\r\nWidth=640\r\n\r\n"
#define CHECK_ON "[Option]\r\nCheck=1\r\n\r\n"
#define CHECK_OFF "[Option]\r\nCheck=0\r\n\r\n"
// Ends inside [Option], so a row completes it by placing its own Check line right after. Its
// Window values load as 1, 2 and 300.
#define STORED "[Window]\r\nTop=1\r\nLeft=2\r\nWidth=300\r\n[Option]\r\n"

// Out follows from In, the fixed closing position and the Check value just loaded. "Check=2" loads
// as true and is therefore written as 1, and "Check=False" falls back to the default true and also
// becomes 1. With Top=1 and a later top=3, 3 is read and only that later line becomes -8; the
// first stays as it was. Existing sections and keys keep their place and spelling, and new ones go
// to the end.
const TSettingsCase SettingsCases[] = {
    {"NoFile", TFileKind::None, "", Designed, WINDOW_AT_CLOSE CHECK_ON},
    {"EmptyFile", TFileKind::Plain, "", Designed, WINDOW_AT_CLOSE CHECK_ON},
    {"LetterCaseKept",
     TFileKind::Plain,
     "[window]\r\nTOP=120\r\n",
     {120, 30, 608, true},
     "[window]\r\nTOP=-8\r\nLeft=1900\r\nWidth=640\r\n\r\n" CHECK_ON},
    {"MissingSectionAppendedAtEnd",
     TFileKind::Plain,
     "[Option]\r\nCheck=0\r\n",
     {40, 30, 608, false},
     CHECK_OFF WINDOW_AT_CLOSE},

    {"CheckFalseIsNotAnInteger",
     TFileKind::Plain,
     STORED "Check=False\r\n",
     {1, 2, 300, true},
     WINDOW_AT_CLOSE CHECK_ON},
    {"CheckEmpty",
     TFileKind::Plain,
     STORED "Check=\r\n",
     {1, 2, 300, true},
     WINDOW_AT_CLOSE CHECK_ON},
    {"CheckZero",
     TFileKind::Plain,
     STORED "Check=0\r\n",
     {1, 2, 300, false},
     WINDOW_AT_CLOSE CHECK_OFF},
    {"CheckTwo",
     TFileKind::Plain,
     STORED "Check=2\r\n",
     {1, 2, 300, true},
     WINDOW_AT_CLOSE CHECK_ON},
    {"CheckMinusOne",
     TFileKind::Plain,
     STORED "Check=-1\r\n",
     {1, 2, 300, true},
     WINDOW_AT_CLOSE CHECK_ON},

    {"TopLowerHex",
     TFileKind::Plain,
     "[Window]\r\nTop=0x64\r\n",
     {100, 30, 608, true},
     WINDOW_AT_CLOSE CHECK_ON},
    {"TopUpperHex",
     TFileKind::Plain,
     "[Window]\r\nTop=0XfF\r\n",
     {255, 30, 608, true},
     WINDOW_AT_CLOSE CHECK_ON},
    {"TopDollarHex",
     TFileKind::Plain,
     "[Window]\r\nTop=$64\r\n",
     {100, 30, 608, true},
     WINDOW_AT_CLOSE CHECK_ON},
    {"TopZeroXAlone", TFileKind::Plain, "[Window]\r\nTop=0x\r\n", Designed,
     WINDOW_AT_CLOSE CHECK_ON},
    {"BlanksAroundEquals",
     TFileKind::Plain,
     "[Window]\r\n  Top \t=  100 \t\r\n",
     {100, 30, 608, true},
     WINDOW_AT_CLOSE CHECK_ON},
    {"TopWithUnit", TFileKind::Plain, "[Window]\r\nTop=100px\r\n", Designed,
     WINDOW_AT_CLOSE CHECK_ON},
    {"TopBeyond32Bits",
     TFileKind::Plain,
     "[Window]\r\nTop=4294967396\r\nLeft=-2147483648\r\n",
     {40, -2147483647 - 1, 608, true},
     WINDOW_AT_CLOSE CHECK_ON},

    {"CommentsAndBlankLinesDropped",
     TFileKind::Plain,
     "; written by hand\r\n[Window]\r\n\r\nTop=5\r\n  ;Top=6\r\n\t\r\n[Extra]\r\nColour=blue\r\n"
     "\r\n[Option]\r\nCheck=0\r\n",
     {5, 30, 608, false},
     WINDOW_AT_CLOSE "[Extra]\r\nColour=blue\r\n\r\n" CHECK_OFF},

    {"Utf8MarkKept",
     TFileKind::Utf8Mark,
     "[Window]\r\nTop=7\r\n[表示]\r\n名前=値\r\n",
     {7, 30, 608, true},
     WINDOW_AT_CLOSE "[表示]\r\n名前=値\r\n\r\n" CHECK_ON},
    {"Utf16LittleEndianMarkKept",
     TFileKind::Utf16LE,
     "[Window]\r\nTop=7\r\n[表示]\r\n名前=値\r\n",
     {7, 30, 608, true},
     WINDOW_AT_CLOSE "[表示]\r\n名前=値\r\n\r\n" CHECK_ON},
    {"Utf16BigEndianMarkKept",
     TFileKind::Utf16BE,
     "[Window]\r\nTop=7\r\n[表示]\r\n名前=値\r\n",
     {7, 30, 608, true},
     WINDOW_AT_CLOSE "[表示]\r\n名前=値\r\n\r\n" CHECK_ON},
    {"NoMarkStaysWithoutMark",
     TFileKind::Plain,
     "[Window]\r\nTop=7\r\n[表示]\r\n名前=値\r\n",
     {7, 30, 608, true},
     WINDOW_AT_CLOSE "[表示]\r\n名前=値\r\n\r\n" CHECK_ON},

    {"RepeatedKeyLastReadAndWritten",
     TFileKind::Plain,
     "[Window]\r\nTop=1\r\nLeft=2\r\ntop=3\r\n",
     {3, 2, 608, true},
     "[Window]\r\nTop=1\r\nLeft=1900\r\ntop=-8\r\nWidth=640\r\n\r\n" CHECK_ON},
    {"RepeatedSectionJoinsTheFirst",
     TFileKind::Plain,
     "[Window]\r\nTop=1\r\n[Extra]\r\nA=1\r\n[WINDOW]\r\nLeft=2\r\n",
     {1, 2, 608, true},
     WINDOW_AT_CLOSE "[Extra]\r\nA=1\r\n\r\n" CHECK_ON},
    // Upper-casing follows the locale, not just ASCII.
    {"NonAsciiSectionNamesIgnoreCase", TFileKind::Plain, "[fenêtre]\r\nA=1\r\n[FENÊTRE]\r\nB=2\r\n",
     Designed, "[fenêtre]\r\nA=1\r\nB=2\r\n\r\n" WINDOW_AT_CLOSE CHECK_ON},
    {"LinesAboveFirstHeaderDropped",
     TFileKind::Plain,
     "Top=99\r\nloose text\r\n[Window]\r\nLeft=4\r\n",
     {40, 4, 608, true},
     "[Window]\r\nLeft=1900\r\nTop=-8\r\nWidth=640\r\n\r\n" CHECK_ON},
    {"NoValueEntries", TFileKind::Plain, "[Window]\r\nTop\r\n[Extra]\r\n  just a note \r\n",
     Designed, WINDOW_AT_CLOSE "[Extra]\r\njust a note\r\n\r\n" CHECK_ON},
    {"EveryLineBreakAndTrimming",
     TFileKind::Plain,
     "[ Window ]\rTop=5\n[Extra]\r\n\tName \t= \t a = b \t\r\nmy key =x",
     {5, 30, 608, true},
     WINDOW_AT_CLOSE "[Extra]\r\nName=a = b\r\nmy key=x\r\n\r\n" CHECK_ON},
};

// Shows the row's name in failure messages instead of the bytes of its pointers and numbers.
void PrintTo(const TSettingsCase &c, std::ostream *os)
{
    *os << c.Name;
}

// GoogleTest builds a new fixture for each row, so no row sees a file left by another.
class SettingsFile : public testing::TestWithParam<TSettingsCase> {
protected:
    TTempFolder Dir;
    // Members are initialised in the order of declaration, so Dir must stay above Path, which is
    // made from it.
    String Path = Dir.Path("Ralvesto.ini");
};

TEST_P(SettingsFile, LoadsAndWritesBack)
{
    const TSettingsCase &c = GetParam();
    // For None the path is left without a file, so loading has to cope with a missing one; an
    // empty In with Plain creates a file of zero bytes instead.
    if (c.Kind != TFileKind::None)
        WriteBytes(Path, FileBytes(c.Kind, c.In));

    const TWindowState loaded = LoadSettings(Path);
    EXPECT_EQ(loaded, c.Loaded);

    // Check is passed on as loaded, not taken from the row, so Out also shows what the first read
    // really gave.
    SaveSettings(Path, {-8, 1900, 640, loaded.Check});
    // There is no earlier mark to keep when the file is new, so it is expected without one.
    const TFileKind written = c.Kind == TFileKind::None ? TFileKind::Plain : c.Kind;
    EXPECT_EQ(ReadBytes(Path), FileBytes(written, c.Out));
}

// The row's name becomes part of the test's name, so it must be unique and made of letters and
// digits, without blanks or hyphens.
INSTANTIATE_TEST_SUITE_P(Cases, SettingsFile, testing::ValuesIn(SettingsCases),
                         [](const auto &info) { return std::string(info.param.Name); });

TEST(MemIniFile, FreeingNeverWrites)
{
    const TTempFolder dir;
    const String missing = dir.Path("new.ini");
    const String existing = dir.Path("old.ini");
    WriteBytes(existing, "[Window]\nTop=1\n");

    // Each object goes out of scope at the end of its pass with a changed value and no UpdateFile,
    // once with no file on disk and once with one.
    for (const String &path : {missing, existing}) {
        TMemIniFile ini(path);
        ini.WriteInteger("Window", "Top", 2);
    }
    // access returns 0 when the file exists, so any other result means that none was created.
    EXPECT_NE(::access(NativePath(missing).c_str(), F_OK), 0);
    // The bare LF breaks matter too: saving writes CR LF, so even a rewrite with the old value
    // would be noticed.
    EXPECT_EQ(ReadBytes(existing), "[Window]\nTop=1\n");
}

// The value is read as an integer and compared with zero, so the word "True" is no number and
// gives the default, as does a line without "=". Where a value is found, the default passed is its
// opposite, so the result cannot come from the default; "zero" also shows that key names ignore
// case.
TEST(MemIniFile, ReadBoolWithFalseDefault)
{
    const TTempFolder dir;
    const String path = dir.Path("a.ini");
    WriteBytes(path, "[S]\nText=True\nTwo=2\nZero=0\nBare\n");

    const TMemIniFile ini(path);
    const String s = "S";
    EXPECT_FALSE(ini.ReadBool(s, "Text", false));
    EXPECT_FALSE(ini.ReadBool(s, "Bare", false));
    EXPECT_TRUE(ini.ReadBool(s, "Bare", true));
    EXPECT_FALSE(ini.ReadBool(s, "Missing", false));
    EXPECT_TRUE(ini.ReadBool(s, "Two", false));
    EXPECT_FALSE(ini.ReadBool(s, "zero", true));
    EXPECT_FALSE(ini.ReadBool("Other", "Two", false));
}

} // namespace

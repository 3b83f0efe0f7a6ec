// Linux's names that are no valid UTF-8 through the swap and the log: the very files
// that were dropped are swapped, never a file whose name holds U+FFFD in their
// place, and the log holds the names' bytes. The log's earlier lines keep their
// bytes whatever their encoding.
#include <map>
#include <string>

#include "tests/support/rawnames.h"
#include "tests/swap/swapfixture.h"
#include "tolvik/tolvik.h"

namespace {

const TBytes Bom = "\xEF\xBB\xBF";

// A folder "names" that holds "caf\xE9.txt" (Latin-1), its twin "caf\uFFFD.txt"
// in UTF-8 and "tea.txt"; the log on, in a data folder of its own.
class RawNameSwapTest : public SwapTest {
protected:
    void SetUp() override
    {
        SwapTest::SetUp();
        Folder = FDir.MakeFolder("names");
        Raw = AsciiBytes(Folder);
        WriteRaw(Raw + "/caf\xE9.txt", "latin-1");
        WriteRaw(Raw + "/caf\xEF\xBF\xBD.txt", "twin");
        WriteRaw(Raw + "/tea.txt", "tea");
        FSavedDataPath = UserDataPath;
        UserDataPath = FDir.MakeFolder("data") + u'/';
        FView.Log = true;
        SetClockReadings({FirstTime, {2024, 3, 5, 14, 7, 10, 0}});
    }
    void TearDown() override
    {
        UserDataPath = FSavedDataPath;
        SwapTest::TearDown();
    }

    TBytes LogBytes() const { return ReadRaw(AsciiBytes(UserDataPath) + "Ralvesto.log"); }

    // The drop's text of the Latin-1 name: its byte escaped as U+DCE9.
    String Latin1Name() const { return Folder + String(u"/caf\xDCE9.txt"); }
    String Tea() const { return Folder + "/tea.txt"; }

    String Folder;
    TBytes Raw;

private:
    String FSavedDataPath;
};

TEST_F(RawNameSwapTest, TheDroppedFilesAreSwappedAndLoggedByTheirBytes)
{
    Pair(Latin1Name(), Tea());
    EXPECT_EQ(LinesOf(FPairList), (std::vector<String>{Latin1Name(), Tea()}));
    EXPECT_EQ(LinesOf(FPreviewList), (std::vector<String>{Tea(), Latin1Name()}));
    ASSERT_TRUE(FView.Execute);

    FSwap.BtnExecuteClick();

    EXPECT_EQ(FPreviewList[2], "成功しました(2024/03/05 14:07:09)");
    EXPECT_EQ(RawFiles(Raw), (std::map<TBytes, TBytes>{{"caf\xE9.txt", "tea"},
                                                       {"caf\xEF\xBF\xBD.txt", "twin"},
                                                       {"tea.txt", "latin-1"}}));
    EXPECT_EQ(LogBytes(), Bom + "(2024/03/05 14:07:10)\r\n" + Raw + "/caf\xE9.txt -> " + Raw +
                              "/tea.txt\r\n" + Raw + "/tea.txt -> " + Raw + "/caf\xE9.txt\r\n\r\n");
}

TEST_F(RawNameSwapTest, WithoutItsTwinTheFileIsStillTaken)
{
    ASSERT_EQ(::unlink((Raw + "/caf\xEF\xBF\xBD.txt").c_str()), 0);
    Pair(Latin1Name(), Tea());
    EXPECT_EQ(LinesOf(FPairList), (std::vector<String>{Latin1Name(), Tea()}));
    ASSERT_TRUE(FView.Execute);
    FSwap.BtnExecuteClick();
    EXPECT_EQ(RawFiles(Raw),
              (std::map<TBytes, TBytes>{{"caf\xE9.txt", "tea"}, {"tea.txt", "latin-1"}}));
}

// The twin itself, dropped by its own text, is a file of its own.
TEST_F(RawNameSwapTest, TheTwinIsTakenByItsOwnText)
{
    const String twin = Folder + String(u"/caf\uFFFD.txt");
    Drop({Latin1Name()});
    Drop({twin});
    EXPECT_EQ(LinesOf(FPairList), (std::vector<String>{twin, Latin1Name()}));
    // Same folder, and each keeps its own base name only in bytes.
    ASSERT_TRUE(FView.Execute);
    FSwap.BtnExecuteClick();
    EXPECT_EQ(RawFiles(Raw), (std::map<TBytes, TBytes>{{"caf\xE9.txt", "twin"},
                                                       {"caf\xEF\xBF\xBD.txt", "latin-1"},
                                                       {"tea.txt", "tea"}}));
}

// A text that no native name decodes to names no file and is never taken.
TEST_F(RawNameSwapTest, ATextThatNamesNoFileIsRefused)
{
    Drop({Folder + String(u"/caf\xD800.txt"), Folder + String(u"/caf\xDCC3\xDCA9.txt")});
    EXPECT_EQ(FPairList.Count(), 0);
    EXPECT_FALSE(FView.Execute);
}

// Lines that an older tool or a person added in other encodings keep every
// byte when the next entry is appended; a lone LF becomes CR LF, the format's
// line break.
TEST_F(RawNameSwapTest, TheLogsEarlierBytesAreKeptWhateverTheirEncoding)
{
    const TBytes earlier = Bom + "(2023/12/31 23:59:59)\r\n"
                                 "\x83\x65\x83\x58\x83\x67 -> Shift-JIS\r\n" // テスト
                                 "caf\xE9 -> Latin-1\r\n"
                                 "\xED\xA0\x80\xC0\xAF\xF4\x90\x80\x80\xE3\x81\r\n";
    const TBytes lfLine = "LF only \xE9\xFF";
    const TBytes last = "\x93\xfa\x96\x7b\x8c\xea"; // 日本語 in Shift-JIS
    WriteRaw(AsciiBytes(UserDataPath) + "Ralvesto.log", earlier + lfLine + "\n" + last + "\r\n");
    const String a = FDir.MakeFile("a.txt");
    const String b = FDir.MakeFile("b.txt");
    Pair(a, b);

    FSwap.BtnExecuteClick();

    EXPECT_EQ(LogBytes(), earlier + lfLine + "\r\n" + last + "\r\n" + "(2024/03/05 14:07:10)\r\n" +
                              AsciiBytes(a) + " -> " + AsciiBytes(b) + "\r\n" + AsciiBytes(b) +
                              " -> " + AsciiBytes(a) + "\r\n\r\n");
}

} // namespace

// A file whose name is no UTF-8, end to end on the real window: a folder holds
// "caf\xE9.txt" (a Latin-1 name, no valid UTF-8), its twin "caf\uFFFD.txt" in
// UTF-8 and "tea.txt". The file manager drags the first and the last onto the
// pair list; 実行 must swap exactly those two, leave the twin alone and log
// the names' very bytes.
#include <map>
#include <string>
#include <unistd.h>

#include "platform/core/datetime.h"
#include "tests/shell/windowfixture.h"
#include "tests/support/rawnames.h"

namespace {

class RawNamesWindowTest : public WindowTest {
protected:
    RawNamesWindowTest() : Raw(AsciiBytes(Dir.Path("names")))
    {
        FSavedFormats = FormatSettings();
        FormatSettings() = {"%Y/%m/%d", "%H:%M:%S"};
        SetClock([] { return TDateTime{2024, 3, 5, 14, 7, 9, 123}; });
        MakeRawFolder(Raw);
        WriteRaw(Raw + "/caf\xE9.txt", "latin-1");
        WriteRaw(Raw + "/caf\xEF\xBF\xBD.txt", "twin");
        WriteRaw(Raw + "/tea.txt", "tea");
    }
    ~RawNamesWindowTest() override
    {
        SetClock({});
        FormatSettings() = FSavedFormats;
    }

    // Drags files from a file manager, which sends each path's bytes
    // percent-escaped in a file URL; gives whether the pair list took the drop.
    bool DropNativeNames(const std::vector<TBytes> &paths)
    {
        QList<QUrl> urls;
        for (const TBytes &path : paths)
            urls << QUrl::fromEncoded("file://" +
                                      QByteArray::fromStdString(path).toPercentEncoding("/"));
        return DropUrlsOnPairList(urls);
    }

    // The rows' texts: the Latin-1 byte appears as its escape U+DCE9.
    String Folder() const { return Dir.Path("names"); }
    String Latin1Name() const { return Folder() + String(u"/caf\xDCE9.txt"); }
    String Tea() const { return Folder() + "/tea.txt"; }

    TBytes Raw;

private:
    TFormatSettings FSavedFormats;
};

TEST_F(RawNamesWindowTest, TheDroppedFilesAreSwappedNotTheTwin)
{
    TMainForm &form = Create();
    form.Show();

    ASSERT_TRUE(DropNativeNames({Raw + "/caf\xE9.txt", Raw + "/tea.txt"}));
    EXPECT_EQ(Rows(form.ListBox), (std::vector<String>{Tea(), Latin1Name()}));
    EXPECT_EQ(Rows(form.ListBoxN),
              (std::vector<String>{Folder() + String(u"/caf\xDCE9.txt"), Tea()}));
    ASSERT_TRUE(form.BtnExecute->Enabled());

    Click(form.BtnExecute);
    ASSERT_EQ(form.ListBoxN->Items().Count(), 3);
    EXPECT_EQ(form.ListBoxN->Items()[2], "成功しました(2024/03/05 14:07:09)");
    EXPECT_EQ(RawFiles(Raw), (std::map<TBytes, TBytes>{{"caf\xE9.txt", "tea"},
                                                       {"caf\xEF\xBF\xBD.txt", "twin"},
                                                       {"tea.txt", "latin-1"}}));
    EXPECT_EQ(ReadRaw(AsciiBytes(UserDataPath) + "Ralvesto.log"),
              "\xEF\xBB\xBF(2024/03/05 14:07:09)\r\n" + Raw + "/tea.txt -> " + Raw +
                  "/caf\xE9.txt\r\n" + Raw + "/caf\xE9.txt -> " + Raw + "/tea.txt\r\n\r\n");
}

TEST_F(RawNamesWindowTest, WithoutItsTwinTheFileIsTakenNotRefused)
{
    ASSERT_EQ(::unlink((Raw + "/caf\xEF\xBF\xBD.txt").c_str()), 0);
    TMainForm &form = Create();
    form.Show();

    ASSERT_TRUE(DropNativeNames({Raw + "/caf\xE9.txt"}));
    EXPECT_EQ(Rows(form.ListBox), std::vector<String>{Latin1Name()});
    ASSERT_TRUE(DropNativeNames({Raw + "/tea.txt"}));
    EXPECT_EQ(Rows(form.ListBox), (std::vector<String>{Tea(), Latin1Name()}));
    ASSERT_TRUE(form.BtnExecute->Enabled());
    Click(form.BtnExecute);
    EXPECT_EQ(RawFiles(Raw),
              (std::map<TBytes, TBytes>{{"caf\xE9.txt", "tea"}, {"tea.txt", "latin-1"}}));
}

} // namespace

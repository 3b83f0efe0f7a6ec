// A file whose name is no UTF-8, end to end on the real window: a folder holds
// "caf\xE9.txt" (a Latin-1 name, no valid UTF-8), its twin "caf\uFFFD.txt" in
// UTF-8 and "tea.txt". The file manager drags the first and the last onto the
// pair list; 実行 must swap exactly those two, leave the twin alone and log
// the names' very bytes.
#include <QFile>
#include <map>
#include <string>

#include "platform/core/datetime.h"
#include "tests/shell/windowfixture.h"
#include "tests/support/rawnames.h"

namespace {

String Text(const std::u16string &units)
{
    return String::fromUtf16(units.data(), qsizetype(units.size()));
}

class RawNamesWindowTest : public WindowTest {
protected:
    RawNamesWindowTest() : Raw(AsciiBytes(Dir.Path(QStringLiteral("names"))))
    {
        FSavedFormats = FormatSettings();
        FormatSettings() = {QStringLiteral("%Y/%m/%d"), QStringLiteral("%H:%M:%S")};
        SetClock([] { return TDateTime{2024, 3, 5, 14, 7, 9, 123}; });
        MakeRawFolder(Raw);
        WriteRaw(Raw + "/caf\xE9.txt", "latin-1");
        WriteRaw(Raw + "/caf\xEF\xBF\xBD.txt", "twin");
        WriteRaw(Raw + "/tea.txt", "tea");
    }
    ~RawNamesWindowTest() override
    {
        RemoveRawContents(Raw);
        SetClock({});
        FormatSettings() = FSavedFormats;
    }

    // Drags files from a file manager, which sends each path's bytes
    // percent-escaped in a file URL; gives whether the pair list took the drop.
    bool DropNativeNames(const QList<QByteArray> &paths)
    {
        QList<QUrl> urls;
        for (const QByteArray &path : paths)
            urls << QUrl::fromEncoded("file://" + path.toPercentEncoding("/"));
        return DropUrlsOnPairList(urls);
    }

    // The rows' texts: the Latin-1 byte appears as its escape U+DCE9.
    String Folder() const { return Dir.Path(QStringLiteral("names")); }
    String Latin1Name() const { return Folder() + Text(u"/caf\xDCE9.txt"); }
    String Tea() const { return Folder() + QStringLiteral("/tea.txt"); }

    QByteArray Raw;

private:
    TFormatSettings FSavedFormats;
};

TEST_F(RawNamesWindowTest, TheDroppedFilesAreSwappedNotTheTwin)
{
    TMainForm &form = Create();
    form.Show();

    ASSERT_TRUE(DropNativeNames({Raw + "/caf\xE9.txt", Raw + "/tea.txt"}));
    EXPECT_EQ(Rows(form.ListBox), (QStringList{Tea(), Latin1Name()}));
    EXPECT_EQ(Rows(form.ListBoxN), (QStringList{Folder() + Text(u"/caf\xDCE9.txt"), Tea()}));
    ASSERT_TRUE(form.BtnExecute->Enabled());

    Click(form.BtnExecute);
    EXPECT_EQ(Rows(form.ListBoxN).value(2), QStringLiteral("成功しました(2024/03/05 14:07:09)"));
    EXPECT_EQ(RawFiles(Raw), (std::map<QByteArray, QByteArray>{{"caf\xE9.txt", "tea"},
                                                               {"caf\xEF\xBF\xBD.txt", "twin"},
                                                               {"tea.txt", "latin-1"}}));
    EXPECT_EQ(ReadRaw(AsciiBytes(UserDataPath) + "Ralvesto.log"),
              "\xEF\xBB\xBF(2024/03/05 14:07:09)\r\n" + Raw + "/tea.txt -> " + Raw +
                  "/caf\xE9.txt\r\n" + Raw + "/caf\xE9.txt -> " + Raw + "/tea.txt\r\n\r\n");
}

TEST_F(RawNamesWindowTest, WithoutItsTwinTheFileIsTakenNotRefused)
{
    ASSERT_EQ(::unlink((Raw + "/caf\xEF\xBF\xBD.txt").constData()), 0);
    TMainForm &form = Create();
    form.Show();

    ASSERT_TRUE(DropNativeNames({Raw + "/caf\xE9.txt"}));
    EXPECT_EQ(Rows(form.ListBox), QStringList{Latin1Name()});
    ASSERT_TRUE(DropNativeNames({Raw + "/tea.txt"}));
    EXPECT_EQ(Rows(form.ListBox), (QStringList{Tea(), Latin1Name()}));
    ASSERT_TRUE(form.BtnExecute->Enabled());
    Click(form.BtnExecute);
    EXPECT_EQ(RawFiles(Raw),
              (std::map<QByteArray, QByteArray>{{"caf\xE9.txt", "tea"}, {"tea.txt", "latin-1"}}));
}

} // namespace

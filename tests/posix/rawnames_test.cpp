// Files whose names are no valid UTF-8, through every service that takes a
// path: the text of the name leads to exactly that file, never to the file
// whose name holds U+FFFD in its place, and a text that no name decodes to
// names no file at all.
#include <cerrno>
#include <gtest/gtest.h>
#include <map>
#include <string>

#include "platform/core/exceptions.h"
#include "platform/core/files.h"
#include "platform/core/strings.h"
#include "platform/core/system.h"
#include "platform/posix/renamestrategy.h"
#include "tests/posix/move.h"
#include "tests/support/environment.h"
#include "tests/support/rawnames.h"
#include "tests/support/tempfolder.h"

namespace {

using TRawFiles = std::map<TBytes, TBytes>;

// A folder that holds "caf\xE9.txt" (Latin-1), its twin "caf\uFFFD.txt" in
// UTF-8 and "tea.txt".
class RawNames : public testing::Test {
protected:
    RawNames() : Folder(Dir.Path()), Raw(AsciiBytes(Folder))
    {
        WriteRaw(Raw + "/caf\xE9.txt", "latin-1");
        WriteRaw(Raw + "/caf\xEF\xBF\xBD.txt", "twin");
        WriteRaw(Raw + "/tea.txt", "tea");
    }

    // The text of the Latin-1 name and of its twin.
    String Latin1Name() const { return Folder + String(u"/caf\xDCE9.txt"); }
    String TwinName() const { return Folder + String(u"/caf\uFFFD.txt"); }

    TTempFolder Dir;
    String Folder;
    TBytes Raw;
};

TEST_F(RawNames, ExistenceReadAndProbeReachTheVeryFile)
{
    EXPECT_TRUE(FileExists(Latin1Name()));
    EXPECT_TRUE(FileMayExist(Latin1Name()));
    EXPECT_EQ(ReadFileShared(Latin1Name()), "latin-1");
    EXPECT_EQ(ReadFileShared(TwinName()), "twin");
    EXPECT_TRUE(ProbeExclusive(Latin1Name()));
    EXPECT_TRUE(TFileLock(Latin1Name()).Locked());

    // Without its twin, the Latin-1 file is still found.
    ASSERT_EQ(::unlink((Raw + "/caf\xEF\xBF\xBD.txt").c_str()), 0);
    EXPECT_TRUE(FileExists(Latin1Name()));
    EXPECT_FALSE(FileExists(TwinName()));
}

class RawRename : public RawNames, public testing::WithParamInterface<TRenameStrategy> {
protected:
    void SetUp() override { SetRenameStrategy(GetParam()); }
    void TearDown() override { SetRenameStrategy(TRenameStrategy::Auto); }
};

TEST_P(RawRename, RenamesTheVeryFileAndNeverItsTwin)
{
    // Into a name that is no valid UTF-8 either, and back.
    const String shiftJis = Folder + String(u"/\xDC83"
                                            u"e\xDC83"
                                            u"X\xDC83"
                                            u"g.txt");
    ASSERT_TRUE(Move(Latin1Name(), shiftJis));
    EXPECT_EQ(RawFiles(Raw), (TRawFiles{{"\x83"
                                         "e\x83"
                                         "X\x83"
                                         "g.txt",
                                         "latin-1"},
                                        {"caf\xEF\xBF\xBD.txt", "twin"},
                                        {"tea.txt", "tea"}}));
    errno = 0;
    EXPECT_FALSE(Move(shiftJis, TwinName()));
    EXPECT_EQ(errno, EEXIST);
    ASSERT_TRUE(Move(shiftJis, Latin1Name()));
    EXPECT_EQ(RawFiles(Raw), (TRawFiles{{"caf\xE9.txt", "latin-1"},
                                        {"caf\xEF\xBF\xBD.txt", "twin"},
                                        {"tea.txt", "tea"}}));
}

INSTANTIATE_TEST_SUITE_P(EveryStrategy, RawRename,
                         testing::Values(TRenameStrategy::Auto, TRenameStrategy::LinkUnlink,
                                         TRenameStrategy::CheckedRename));

TEST_F(RawNames, SavesAndLoadsInAFolderWhoseNameIsNoUtf8)
{
    MakeRawFolder(Raw + "/d\xFF");
    const String folder = Folder + String(u"/d\xDCFF");
    EXPECT_TRUE(DirectoryExists(folder));
    EXPECT_TRUE(CreateDir(folder + String(u"/sub\xDCE9")));
    WriteFileAtomic(folder + "/saved.txt", "content");
    EXPECT_EQ(ReadRaw(Raw + "/d\xFF/saved.txt"), "content");
    EXPECT_EQ(RawFiles(Raw + "/d\xFF"), (TRawFiles{{"saved.txt", "content"}}));
    EXPECT_TRUE(DirectoryExists(folder + String(u"/sub\xDCE9")));

    TStringList list;
    list.LoadFromFile(folder + "/saved.txt", TEncoding::UTF8());
    EXPECT_EQ(list.Count(), 1);
    RemoveStaleSaveFiles(folder);
    EXPECT_EQ(ReadRaw(Raw + "/d\xFF/saved.txt"), "content");
}

TEST_F(RawNames, CurrentFolderGivesTheNameBack)
{
    MakeRawFolder(Raw + "/cwd\xE9");
    const String before = CurrentFolder();
    const String folder = Folder + String(u"/cwd\xDCE9");
    ASSERT_TRUE(SetCurrentFolder(folder));
    const String current = CurrentFolder();
    EXPECT_TRUE(std::u16string_view(current).ends_with(u"/cwd\xDCE9")) << current;
    EXPECT_TRUE(FileExists("../caf" + String(u"\xDCE9") + ".txt"));
    ASSERT_TRUE(SetCurrentFolder(before));
    EXPECT_TRUE(SetCurrentFolder(current));
    ASSERT_TRUE(SetCurrentFolder(before));
}

// A text that no native name decodes to names no file: every service fails
// as for a missing file (EINVAL), touches nothing and never falls back on a
// similar name.
TEST_F(RawNames, TextsThatNoNameDecodesToNameNoFile)
{
    const String loneSurrogate = Folder + String(u"/caf\xD800.txt");
    const String belowTheEscapes = Folder + String(u"/caf\xDC69.txt"); // not U+DC80 + 0x69 - 0x80
    // Escapes that come back as UTF-8: these bytes name the file "café.txt".
    WriteRaw(Raw + "/caf\xC3\xA9.txt", "utf-8");
    const String formsUtf8 = Folder + String(u"/caf\xDCC3\xDCA9.txt");
    for (const String &path : {loneSurrogate, belowTheEscapes, formsUtf8}) {
        SCOPED_TRACE(Utf8(path));
        EXPECT_FALSE(FileExists(path));
        EXPECT_FALSE(FileMayExist(path));
        EXPECT_FALSE(DirectoryExists(path));
        EXPECT_FALSE(ProbeExclusive(path));
        EXPECT_FALSE(TFileLock(path).Locked());
        EXPECT_FALSE(CreateDir(path));
        EXPECT_FALSE(SetCurrentFolder(path));
        errno = 0;
        EXPECT_FALSE(Move(path, Folder + "/moved.txt"));
        EXPECT_EQ(errno, EINVAL);
        errno = 0;
        EXPECT_FALSE(Move(Folder + "/tea.txt", path));
        EXPECT_EQ(errno, EINVAL);
        EXPECT_THROW(ReadFileShared(path), EFOpenError);
        EXPECT_THROW(WriteFileAtomic(path, "new"), EFCreateError);
    }
    EXPECT_EQ(RawFiles(Raw), (TRawFiles{{"caf\xE9.txt", "latin-1"},
                                        {"caf\xEF\xBF\xBD.txt", "twin"},
                                        {"caf\xC3\xA9.txt", "utf-8"},
                                        {"tea.txt", "tea"}}));
}

TEST_F(RawNames, XdgFoldersKeepTheirBytes)
{
    const TBytes home = Raw + "/home\xE9";
    MakeRawFolder(home);
    const String homeText = Folder + String(u"/home\xDCE9");
    const TEnvironmentValue homeVariable("HOME", home.c_str());
    const TEnvironmentValue config("XDG_CONFIG_HOME", (Raw + "/conf\xFF").c_str());
    MakeRawFolder(Raw + "/conf\xFF");
    WriteRaw(Raw + "/conf\xFF/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"$HOME/Dok\xFC"
                                               "mente\"\n"
                                               "XDG_PICTURES_DIR=\"/pics/\x83"
                                               "e/\"\n");
    EXPECT_EQ(UserDocumentsFolder(), homeText + String(u"/Dok\xDCFC"
                                                       u"mente"));
    EXPECT_EQ(UserPicturesFolder(), String(u"/pics/\xDC83"
                                           u"e"));
    {
        const TEnvironmentValue data("XDG_DATA_HOME", (Raw + "/data\xE9/").c_str());
        EXPECT_EQ(UserDataFolder(), Folder + String(u"/data\xDCE9"));
    }
    {
        // The default data home is made under the home folder itself.
        const TEnvironmentValue data("XDG_DATA_HOME", "");
        EXPECT_EQ(UserDataFolder(), homeText + "/.local/share");
        EXPECT_TRUE(DirectoryExists(homeText + "/.local/share"));
    }
    {
        const TEnvironmentValue dirs("XDG_DATA_DIRS", "/usr/share\xE9:/usr/share");
        EXPECT_EQ(CommonDataFolder(), String(u"/usr/share\xDCE9"));
    }
    {
        // Without user-dirs.dirs the defaults are under the home folder.
        const TEnvironmentValue noConfig("XDG_CONFIG_HOME", (Raw + "/none").c_str());
        EXPECT_EQ(UserDocumentsFolder(), homeText + "/Documents");
        EXPECT_EQ(UserPicturesFolder(), homeText + "/Pictures");
    }
}

} // namespace

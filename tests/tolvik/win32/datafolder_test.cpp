// The data folder in the shell's real special folders.
#include <gtest/gtest.h>
#include <iterator>
#include <set>

#include "platform/core/exceptions.h"
#include "platform/core/files.h"
#include "platform/core/winapi.h"
#include "tests/support/tempfolder.h"
#include "tolvik/tolvik.h"

namespace {

String EnvironmentFolder(const wchar_t *name)
{
    wchar_t value[MAX_PATH + 1] = {};
    const DWORD length = GetEnvironmentVariableW(name, value, MAX_PATH + 1);
    return length > 0 && length <= MAX_PATH ? String(value, int(length)) : String();
}

// Each kind is its own folder, as the shell names it, without a trailing backslash.
TEST(SpecialFolders, EachKindIsTheShellsFolder)
{
    const String appData = EnvironmentFolder(L"APPDATA");
    const String localAppData = EnvironmentFolder(L"LOCALAPPDATA");
    ASSERT_FALSE(appData.IsEmpty());
    ASSERT_FALSE(localAppData.IsEmpty());
    EXPECT_EQ(GetSpecialFolder(sfAppData), appData);
    EXPECT_EQ(GetSpecialFolder(sfLocalAppData), localAppData);
    EXPECT_NE(appData, localAppData);
    const TSpecialFolder kinds[] = {sfPersonal,      sfAppData,    sfLocalAppData,
                                    sfCommonAppData, sfMyPictures, sfCommonDocuments};
    std::set<String> folders;
    for (const TSpecialFolder kind : kinds) {
        const String folder = GetSpecialFolder(kind);
        SCOPED_TRACE(folder);
        ASSERT_FALSE(folder.IsEmpty());
        EXPECT_TRUE(DirectoryExists(folder));
        EXPECT_NE(folder[folder.Length() - 1], u'\\');
        folders.insert(folder);
    }
    // A kind that named another's folder would leave one out.
    EXPECT_EQ(folders.size(), std::size(kinds));
}

TEST(DataFolder, UserDataPathIsInTheRoamingAppData)
{
    const String maker = EnvironmentFolder(L"APPDATA") + u"\\Tolvik Project";
    const String folder = maker + u"\\Ralvesto";
    const bool existed = DirectoryExists(folder);
    ASSERT_TRUE(PrepareDataFolder("Ralvesto", false));
    EXPECT_EQ(UserDataPath, folder + u'\\');
    EXPECT_TRUE(DirectoryExists(folder));
    // A later run finds it in place.
    EXPECT_TRUE(PrepareDataFolder("Ralvesto", false));
    if (!existed) {
        RemoveDirectoryW(PChar(folder));
        RemoveDirectoryW(PChar(maker));
    }
}

// A data folder that the test makes in the real %APPDATA% and removes again;
// a user's own is never touched.
class FreshDataFolder : public testing::Test {
protected:
    void SetUp() override
    {
        if (EntryExists(Maker))
            GTEST_SKIP() << "%APPDATA% holds a Tolvik Project of the user's";
        UserDataPath = String();
    }
    void TearDown() override
    {
        // A skipped test runs its TearDown too: the folder is the user's then.
        if (IsSkipped())
            return;
        if (DirectoryExists(Folder)) {
            EmptyFolder(Folder);
            RemoveDirectoryW(PChar(Folder));
        }
        RemoveDirectoryW(PChar(Maker));
        DeleteFileW(PChar(Maker));
        UserDataPath = String();
    }

    const String Maker = EnvironmentFolder(L"APPDATA") + u"\\Tolvik Project";
    const String Folder = Maker + u"\\Ralvesto";
};

// The next start clears what a save that was killed left in the data folder.
// Former content moved aside comes back only as the program's own two files:
// no other name, a device's or one that the system reads otherwise, is made.
TEST_F(FreshDataFolder, StartRemovesWhatKilledSavesLeft)
{
    ASSERT_TRUE(CreateDir(Maker));
    ASSERT_TRUE(CreateDir(Folder));
    const auto verbatim = [&](const char *name) { return u"\\\\?\\" + Folder + u'\\' + name; };
    WriteBytes(verbatim(".~save-x1Y2z3"), "left by a killed save");
    WriteBytes(verbatim(".~save-abc123~Ralvesto.ini"), "settings");
    WriteBytes(verbatim(".~save-def456~ralvesto.LOG"), "log");
    for (const char *other :
         {".~save-aaaaaa~CON", ".~save-bbbbbb~notes.", ".~save-cccccc~notes.txt",
          ".~save-dddddd~Ralvesto.exe", ".~save-eeeeee~Ralvesto.ini.txt"})
        WriteBytes(verbatim(other), "other");
    EXPECT_TRUE(PrepareDataFolder("Ralvesto", false));
    EXPECT_EQ(FolderEntries(Folder), (std::vector<String>{"Ralvesto.ini", "Ralvesto.log"}));
    EXPECT_EQ(ReadBytes(Folder + u"\\Ralvesto.ini"), "settings");
    EXPECT_EQ(ReadBytes(Folder + u"\\Ralvesto.log"), "log");
}

TEST_F(FreshDataFolder, FailuresAreFalseWithThePathStoredAllTheSame)
{
    // A file stands where the maker's folder belongs.
    WriteBytes(Maker, "");
    String problem;
    EXPECT_FALSE(PrepareDataFolder("Ralvesto", false, &problem));
    EXPECT_EQ(UserDataPath, Folder + u'\\');
    EXPECT_EQ(problem,
              "データフォルダ " + Maker + " を準備できません。" + SystemErrorText(ERROR_DIRECTORY));
}

} // namespace

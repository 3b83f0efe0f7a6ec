// The data folder in the shell's real special folders.
#include <gtest/gtest.h>

#include "platform/core/files.h"
#include "platform/core/winapi.h"
#include "tolvik/tolvik.h"

namespace {

// Compares the special folder lookup with the environment's own values, then prepares the data
// folder and checks that UserDataPath names it below the roaming folder. A variable that is unset,
// empty or too long comes back as an empty string, so the first test rules that out before it
// compares.
String EnvironmentFolder(const wchar_t *name)
{
    wchar_t value[MAX_PATH + 1] = {};
    const DWORD length = GetEnvironmentVariableW(name, value, MAX_PATH + 1);
    // A value of 260 units fits and returns 260; one of 261 returns the size it needs with its
    // terminator, 262, and fails the range check.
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
    for (const TSpecialFolder kind : {sfPersonal, sfAppData, sfLocalAppData, sfCommonAppData,
                                      sfMyPictures, sfCommonDocuments}) {
        const String folder = GetSpecialFolder(kind);
        SCOPED_TRACE(folder);
        EXPECT_TRUE(DirectoryExists(folder));
        EXPECT_NE(folder[folder.Length() - 1], u'\\');
    }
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
    // A folder that was there before the test stays. RemoveDirectoryW fails on a folder with
    // anything in it, so the outer one goes only when empty.
    if (!existed) {
        RemoveDirectoryW(PChar(folder));
        RemoveDirectoryW(PChar(maker));
    }
}

} // namespace

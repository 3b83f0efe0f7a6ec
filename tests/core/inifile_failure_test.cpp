// Settings files that cannot be read or written: the error raised, and the
// former file left as it was.
#include <gtest/gtest.h>
#include <vector>

#include "platform/core/exceptions.h"
#include "platform/core/files.h"
#include "platform/core/inifile.h"
#include "tests/core/settingsfailure.h"
#include "tests/support/heldfile.h"
#include "tests/support/systemerrors.h"
#include "tests/support/tempfolder.h"

namespace {

TEST_F(SettingsFailure, ExclusivelyHeldFileCannotBeLoadedOrSaved)
{
    const String expected =
        "ファイル " + Path + " は開けません。 " + SystemErrorText(HeldError) + u' ';
    {
        const THeldFile holder(Path, THold::Exclusive);
        try {
            const TMemIniFile ini(Path);
            FAIL() << "no error";
        } catch (const EFOpenError &e) {
            EXPECT_EQ(e.Message(), expected);
        }
        // Saving re-reads first, so it fails the same way.
        EXPECT_THROW(Save(), EFOpenError);
    }
    // Read once the holder has gone: on Windows it keeps readers out too.
    EXPECT_EQ(ReadBytes(Path), Former);
    Save();
    EXPECT_EQ(ReadBytes(Path), "[Window]\r\nTop=2\r\n\r\n");
}

// A folder in the file's place is no missing file: read as one, the save
// would fail only at the close.
TEST_F(SettingsFailure, FolderInTheFilesPlaceCannotBeLoaded)
{
    const String folder = Dir.Path("folder.ini");
    ASSERT_TRUE(CreateDir(folder));
    try {
        const TMemIniFile ini(folder);
        FAIL() << "no error";
    } catch (const EFOpenError &e) {
        EXPECT_EQ(e.Message(), "ファイル " + folder + " は開けません。 " +
                                   SystemErrorText(FolderAsFileError) + u' ');
    }
    EXPECT_TRUE(DirectoryExists(folder));
}

TEST_F(SettingsFailure, FileReadByAnotherProcessIsNotReplacedUnderIt)
{
    TMemIniFile ini(Path);
    ini.WriteInteger("Window", "Top", 2);
    {
        const THeldFile reader(Path, THold::Shared);
        EXPECT_THROW(ini.UpdateFile(), EFCreateError);
        EXPECT_EQ(ReadBytes(Path), Former);
    }
    ini.UpdateFile();
    EXPECT_EQ(ReadBytes(Path), "[Window]\r\nTop=2\r\n\r\n");
}

TEST_F(SettingsFailure, SaveIntoMissingFolderRaisesCreateError)
{
    const String path = Dir.Path("gone/Ralvesto.ini");
    TMemIniFile ini(path);
    EXPECT_EQ(ini.ReadInteger("Window", "Top", 5), 5);
    ini.WriteInteger("Window", "Top", 2);
    try {
        ini.UpdateFile();
        FAIL() << "no error";
    } catch (const EFCreateError &e) {
        EXPECT_EQ(e.Message(),
                  "ファイル \"" + path + "\" を作成できません。" + SystemErrorText(NoFolderError));
    }
    EXPECT_EQ(Entries(), std::vector<String>{"Ralvesto.ini"});
}

} // namespace

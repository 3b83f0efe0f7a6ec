// Settings files that cannot be read or written: the error raised, and the
// former file left as it was.
#include <cerrno>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "platform/core/exceptions.h"
#include "platform/core/inifile.h"
#include "tests/support/filesizelimit.h"
#include "tests/support/heldfile.h"
#include "tests/support/tempfolder.h"
#include "tests/support/unprivileged.h"

namespace {

const TBytes Former = "[Window]\r\nTop=1\r\n\r\n";

class SettingsFailure : public testing::Test {
protected:
    void SetUp() override { WriteBytes(Path, Former); }

    // The close-time save: re-read, change, write.
    void Save() const { Save(Path); }
    static void Save(const String &path)
    {
        TMemIniFile ini(path);
        ini.WriteInteger("Window", "Top", 2);
        ini.UpdateFile();
    }

    std::vector<String> Entries() const { return FolderEntries(Dir.Path()); }

    TTempFolder Dir;
    String Path = Dir.Path("Ralvesto.ini");
};

TEST_F(SettingsFailure, ExclusivelyHeldFileCannotBeLoadedOrSaved)
{
    const String expected =
        "ファイル " + Path + " は開けません。 " + SystemErrorText(EWOULDBLOCK) + u' ';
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
        EXPECT_EQ(ReadBytes(Path), Former);
    }
    Save();
    EXPECT_EQ(ReadBytes(Path), "[Window]\r\nTop=2\r\n\r\n");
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
                  "ファイル \"" + path + "\" を作成できません。" + SystemErrorText(ENOENT));
    }
    EXPECT_EQ(Entries(), std::vector<String>{"Ralvesto.ini"});
}

// Read as no file, the settings would lose every entry of their own at the
// next close: the file that cannot be looked at raises like one that cannot be read.
TEST_F(SettingsFailure, FileThatCannotBeLookedAtRaises)
{
    const String folder = Dir.Path("closed");
    ASSERT_EQ(::mkdir(NativePath(folder).c_str(), 0700), 0);
    WriteBytes(folder + "/Ralvesto.ini", Former);
    ASSERT_EQ(::chmod(NativePath(folder).c_str(), 0), 0);
    {
        const TUnprivileged nobody;
        if (!nobody.Active())
            GTEST_SKIP() << "root cannot drop its file access here";
        EXPECT_THROW(Save(folder + "/Ralvesto.ini"), EFOpenError);
    }
    ::chmod(NativePath(folder).c_str(), 0700);
    EXPECT_EQ(ReadBytes(folder + "/Ralvesto.ini"), Former);
}

TEST_F(SettingsFailure, WriteThatFailsPartWayKeepsTheFormerBytes)
{
    // A foreign section large enough that the rewrite passes the size limit.
    TBytes former = Former + "[Notes]\r\n";
    for (int i = 0; i < 400; ++i)
        former += "Note" + std::to_string(i) + "=kept as it was\r\n";
    WriteBytes(Path, former);

    const TFileSizeLimit limit(4096);
    if (!limit.Set())
        GTEST_SKIP() << "the file size limit cannot be lowered here";
    EXPECT_THROW(Save(), EWriteError);
    EXPECT_EQ(ReadBytes(Path), former);
    EXPECT_EQ(Entries(), std::vector<String>{"Ralvesto.ini"});
}

} // namespace

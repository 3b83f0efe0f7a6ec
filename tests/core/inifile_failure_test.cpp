// Settings files that cannot be read or written: the error raised, and the
// former file left as it was.
#include <QDir>
#include <cerrno>
#include <gtest/gtest.h>

#include "platform/core/exceptions.h"
#include "platform/core/inifile.h"
#include "tests/support/filesizelimit.h"
#include "tests/support/heldfile.h"
#include "tests/support/tempfolder.h"
#include "tests/support/unprivileged.h"

namespace {

const QByteArray Former = "[Window]\r\nTop=1\r\n\r\n";

class SettingsFailure : public testing::Test {
protected:
    void SetUp() override { WriteBytes(Path, Former); }

    // The close-time save: re-read, change, write.
    void Save() const { Save(Path); }
    static void Save(const String &path)
    {
        TMemIniFile ini(path);
        ini.WriteInteger(QStringLiteral("Window"), QStringLiteral("Top"), 2);
        ini.UpdateFile();
    }

    QStringList FolderEntries() const
    {
        return QDir(Dir.Path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    TTempFolder Dir;
    String Path = Dir.Path(QStringLiteral("Ralvesto.ini"));
};

TEST_F(SettingsFailure, ExclusivelyHeldFileCannotBeLoadedOrSaved)
{
    const String expected =
        u"ファイル "_qs + Path + u" は開けません。 "_qs + SystemErrorText(EWOULDBLOCK) + u' ';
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
    ini.WriteInteger(QStringLiteral("Window"), QStringLiteral("Top"), 2);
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
    const String path = Dir.Path(QStringLiteral("gone/Ralvesto.ini"));
    TMemIniFile ini(path);
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("Window"), QStringLiteral("Top"), 5), 5);
    ini.WriteInteger(QStringLiteral("Window"), QStringLiteral("Top"), 2);
    try {
        ini.UpdateFile();
        FAIL() << "no error";
    } catch (const EFCreateError &e) {
        EXPECT_EQ(e.Message(),
                  u"ファイル \""_qs + path + u"\" を作成できません。"_qs + SystemErrorText(ENOENT));
    }
    EXPECT_EQ(FolderEntries(), QStringList{"Ralvesto.ini"});
}

// Read as no file, the settings would lose every entry of their own at the
// next close: the file that cannot be looked at raises like one that cannot be read.
TEST_F(SettingsFailure, FileThatCannotBeLookedAtRaises)
{
    const String folder = Dir.Path(QStringLiteral("closed"));
    ASSERT_TRUE(QDir().mkdir(folder));
    WriteBytes(folder + u"/Ralvesto.ini"_qs, Former);
    ASSERT_TRUE(QFile::setPermissions(folder, {}));
    {
        const TUnprivileged nobody;
        if (!nobody.Active())
            GTEST_SKIP() << "root cannot drop its file access here";
        EXPECT_THROW(Save(folder + u"/Ralvesto.ini"_qs), EFOpenError);
    }
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(ReadBytes(folder + u"/Ralvesto.ini"_qs), Former);
}

TEST_F(SettingsFailure, WriteThatFailsPartWayKeepsTheFormerBytes)
{
    // A foreign section large enough that the rewrite passes the size limit.
    QByteArray former = Former + "[Notes]\r\n";
    for (int i = 0; i < 400; ++i)
        former += "Note" + QByteArray::number(i) + "=kept as it was\r\n";
    WriteBytes(Path, former);

    const TFileSizeLimit limit(4096);
    if (!limit.Set())
        GTEST_SKIP() << "the file size limit cannot be lowered here";
    EXPECT_THROW(Save(), EWriteError);
    EXPECT_EQ(ReadBytes(Path), former);
    EXPECT_EQ(FolderEntries(), QStringList{"Ralvesto.ini"});
}

} // namespace

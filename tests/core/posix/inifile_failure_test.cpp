// Settings files that cannot be read or written, by Linux's own means: a
// folder closed to an unprivileged user, and the file size limit.
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "platform/core/exceptions.h"
#include "tests/core/settingsfailure.h"
#include "tests/support/filesizelimit.h"
#include "tests/support/posixfiles.h"
#include "tests/support/tempfolder.h"
#include "tests/support/unprivileged.h"

namespace {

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

// What stands in the file's place and is no file is refused at once: a FIFO
// without a writer would block the open or the read, and a device would give
// bytes without end.
TEST_F(SettingsFailure, FifosAndDevicesInTheFilesPlaceCannotBeLoaded)
{
    MakeFifo(Dir.Path("fifo"), 0600);
    const struct {
        const char *Name;
        const char *Target; // what a link under the name leads to; none: the FIFO itself
    } cases[] = {
        {"fifo", nullptr},
        {"fifo.ini", "fifo"},
        {"null.ini", "/dev/null"},
        {"zero.ini", "/dev/zero"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        const String path = Dir.Path(c.Name);
        if (c.Target)
            MakeLink(c.Target[0] == '/' ? String(c.Target) : Dir.Path(c.Target), path);
        try {
            const TMemIniFile ini(path);
            ADD_FAILURE() << "no error";
        } catch (const EFOpenError &e) {
            EXPECT_EQ(e.Message(),
                      "ファイル " + path + " は開けません。 " + SystemErrorText(EINVAL) + u' ');
        }
    }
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

// The log beside Linux's mode bits: folders that cannot be synced.
#include <unistd.h>

#include "platform/core/exceptions.h"
#include "platform/core/files.h"
#include "tests/support/posixfiles.h"
#include "tests/support/unprivileged.h"
#include "tests/swap/swaplogfixture.h"

namespace {

// Linux's mode bits make the folders that cannot be synced. Renames that are
// not synced could vanish in a power cut while the log claims them. Each
// renamed file's folder is synced before the entry is written; a folder that
// can be neither opened nor synced through its file fails the click with a
// write error after the result line, and nothing is logged.
TEST_F(SwapLogTest, ASwapWhoseFolderCannotBeSyncedRaisesAndIsNotLogged)
{
    const struct {
        const char *name;
        const char *folder0, *folder1;
        bool log;
    } cases[] = {
        {"file 0's folder", "closed/", "open/", true},
        {"file 1's folder", "open/", "closed/", true},
        // The renames are synced whether or not they are logged.
        {"one folder, log off", "closed/", "closed/", false},
    };
    // The click runs as "nobody" when the test runs as root: it reaches both
    // folders and renames in them, and could write the log.
    SetMode(FDir.Path(), 0711);
    SetMode(UserDataPath, 0777);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        SetClockReadings({FirstTime});
        FView.Log = c.log;
        SetMode(FDir.MakeFolder("open"), 0777);
        PairTwoFiles(c.folder0, c.folder1);
        // Neither the closed folder nor the files can be opened for reading.
        SetMode(Path("closed"), 0333);
        SetMode(FA, 0);
        SetMode(FB, 0);
        {
            const TUnprivileged nobody;
            if (!nobody.Active())
                GTEST_SKIP() << "root cannot drop its file access here";
            EXPECT_THROW(FSwap.BtnExecuteClick(), EWriteError);
        }
        // Read back as the owner, whom modes of 0 refuse unless root.
        SetMode(Path("closed"), 0700);
        SetMode(FNewA, 0600);
        SetMode(FNewB, 0600);

        EXPECT_EQ(Content(FA), "<none>");
        EXPECT_EQ(Content(FNewA), "x");
        EXPECT_EQ(Content(FNewB), "x");
        EXPECT_EQ(FPreviewList[2], "成功しました(2024/03/05 14:07:09)");
        EXPECT_TRUE(FView.Execute);
        EXPECT_FALSE(EntryExists(LogPath()));
        for (const char *folder : {"open", "closed"}) {
            EmptyFolder(Path(folder));
            ::rmdir(NativePath(Path(folder)).c_str());
        }
    }
}

} // namespace

// Text files by Linux's own means: locks that the file system refuses, faults
// of single calls, mode bits and the file size limit.
#include <cerrno>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/core/exceptions.h"
#include "platform/core/files.h"
#include "tests/support/faults/syscallfaults.h"
#include "tests/support/filesizelimit.h"
#include "tests/support/posixfiles.h"
#include "tests/support/systemerrors.h"
#include "tests/support/tempfolder.h"
#include "tests/support/unprivileged.h"
#include "tests/tolvik/textfilefixture.h"
#include "tolvik/tolvik.h"

namespace {

// Linux's locks are flocks, which NFS and faulty file systems can refuse.
// Only another holder's lock makes the save skip silently. On NFS the check
// needs a descriptor open for writing; a lock that fails for another reason,
// or what is no file, is an error that reaches the user, never a lost entry.
TEST_F(TextFile, SaveThatCannotCheckForHoldersRaisesInsteadOfSkipping)
{
    const String path = Dir.Path("Ralvesto.log");
    WriteBytes(path, "old\r\n");
    TStringList list;
    list.Add("new");
    {
        const TNfsLockRule nfs;
        EXPECT_TRUE(SaveStringsToFile(list, path, TEncoding::ANSI()));
        EXPECT_EQ(ReadBytes(path), "\xEF\xBB\xBFnew\r\n");
    }
    {
        const TSyscallFault fault(TFaultedCall::Flock, path, ENOLCK, false);
        try {
            SaveStringsToFile(list, path, Latin1());
            ADD_FAILURE() << "no error";
        } catch (const EFCreateError &e) {
            EXPECT_EQ(e.Message(),
                      "ファイル \"" + path + "\" を作成できません。" + SystemErrorText(ENOLCK));
        }
        EXPECT_EQ(fault.Hits(), 1);
        EXPECT_EQ(ReadBytes(path), "\xEF\xBB\xBFnew\r\n");
    }
    const String fifo = Dir.Path("fifo");
    MakeFifo(fifo, 0666);
    MakeLink(fifo, Dir.Path("linked.log"));
    EXPECT_THROW(SaveStringsToFile(list, Dir.Path("linked.log"), TEncoding::ANSI()), EFCreateError);
    struct stat status {};
    ASSERT_EQ(::lstat(NativePath(fifo).c_str(), &status), 0);
    EXPECT_TRUE(S_ISFIFO(status.st_mode));
}

// Linux's mode bits close the folder (tests/win32 has Windows' read-only
// folders). Were a file that cannot be looked at loaded as no file, the log's
// next save would write its new entry over every earlier one.
TEST_F(TextFile, LoadOfAFileThatCannotBeLookedAtRaises)
{
    const String folder = Dir.Path("closed");
    ASSERT_TRUE(CreateDir(folder));
    WriteBytes(folder + "/log.txt", "earlier entries\r\n");
    SetMode(folder, 0);
    TStringList list;
    {
        const TUnprivileged nobody;
        if (!nobody.Active())
            GTEST_SKIP() << "root cannot drop its file access here";
        try {
            LoadStringsFromFile(list, folder + "/log.txt", TEncoding::ANSI());
            ADD_FAILURE() << "no error";
        } catch (const EFOpenError &e) {
            EXPECT_EQ(e.Message(), "ファイル " + folder + "/log.txt は開けません。 " +
                                       SystemErrorText(EACCES) + u' ');
        }
    }
    ::chmod(NativePath(folder).c_str(), 0700);
    EXPECT_EQ(list.Count(), 0);
    ExpectNotReset();
}

// A write that fails part way, through Linux's file size limit; a full disk
// under Windows is tests/win32's.

TEST_F(TextFile, SaveThatFailsPartWayKeepsTheFormerBytes)
{
    const String path = Dir.Path("log.txt");
    const TBytes former = "\xEF\xBB\xBFold entry\r\n";
    WriteBytes(path, former);
    TStringList list;
    for (int i = 0; i < 2000; ++i)
        list.Add("line " + IntToStr(i) + " of a long log");

    const TFileSizeLimit limit(4096);
    if (!limit.Set())
        GTEST_SKIP() << "the file size limit cannot be lowered here";
    EXPECT_THROW(SaveStringsToFile(list, path, TEncoding::ANSI()), EWriteError);
    EXPECT_EQ(ReadBytes(path), former);
    EXPECT_EQ(FolderEntries(Dir.Path()), std::vector<String>{"log.txt"});
    ExpectNotReset();
}

} // namespace

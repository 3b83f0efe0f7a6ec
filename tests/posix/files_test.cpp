#include "platform/core/files.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "platform/core/nativename.h"
#include "platform/posix/renamestrategy.h"

#include "platform/core/exceptions.h"
#include "tests/posix/move.h"
#include "tests/support/faults/syscallfaults.h"
#include "tests/support/heldfile.h"
#include "tests/support/posixfiles.h"
#include "tests/support/tempfolder.h"
#include "tests/support/unprivileged.h"

namespace {

using TNames = std::vector<String>;

// Where the link leads, as it is written.
String LinkTarget(const String &link)
{
    char target[PATH_MAX];
    const ssize_t length = ::readlink(NativePath(link).c_str(), target, sizeof target);
    return length < 0 ? String() : FromNativeName(TByteView(target, std::size_t(length)));
}

// The path with every link resolved.
String CanonicalPath(const String &path)
{
    char *resolved = ::realpath(NativePath(path).c_str(), nullptr);
    if (!resolved)
        return String();
    const String text = FromNativeName(resolved);
    std::free(resolved);
    return text;
}

class Files : public testing::Test {
protected:
    TTempFolder Dir;
};

TEST_F(Files, ExistenceTestsFollowLinksAndKnowFilesFromFolders)
{
    WriteBytes(Dir.Path("file"), "x");
    ASSERT_TRUE(CreateDir(Dir.Path("folder")));
    MakeFifo(Dir.Path("fifo"), 0600);
    MakeLink(Dir.Path("file"), Dir.Path("to-file"));
    MakeLink(Dir.Path("folder"), Dir.Path("to-folder"));
    MakeLink(Dir.Path("fifo"), Dir.Path("to-fifo"));
    MakeLink(Dir.Path("gone"), Dir.Path("dangling"));

    struct Case {
        const char *name;
        bool file;
        bool folder;
    };
    const Case cases[] = {
        {"file", true, false},      {"folder", false, true},    {"fifo", false, false},
        {"to-file", true, false},   {"to-folder", false, true}, {"to-fifo", false, false},
        {"dangling", false, false}, {"missing", false, false},  {"file/below", false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FileExists(Dir.Path(c.name)), c.file);
        EXPECT_EQ(DirectoryExists(Dir.Path(c.name)), c.folder);
    }
    // A NUL would cut the path short at "file".
    EXPECT_FALSE(FileExists(Dir.Path("file") + u'\0' + "x"));
    EXPECT_FALSE(FileExists(String()));
    EXPECT_FALSE(DirectoryExists(String()));
}

// A lookup that fails for a reason other than the name's absence leaves the
// question open, so that a loader reads on and reports what stops it.
TEST_F(Files, FileMayExistIsFalseOnlyWhereNoFileIs)
{
    WriteBytes(Dir.Path("file"), "x");
    ASSERT_TRUE(CreateDir(Dir.Path("folder")));
    MakeLink(Dir.Path("gone"), Dir.Path("dangling"));
    const char *absent[] = {"folder", "dangling", "missing", "file/below"};
    EXPECT_TRUE(FileMayExist(Dir.Path("file")));
    for (const char *name : absent)
        EXPECT_FALSE(FileMayExist(Dir.Path(name))) << name;
    // A folder is something all the same, for a loader that must say so.
    EXPECT_TRUE(EntryMayExist(Dir.Path("folder")));
    EXPECT_TRUE(EntryMayExist(Dir.Path("file")));
    for (const char *name : {"dangling", "missing", "file/below"})
        EXPECT_FALSE(EntryMayExist(Dir.Path(name))) << name;
    EXPECT_FALSE(FileMayExist(Dir.Path("file") + u'\0'));

    ASSERT_TRUE(CreateDir(Dir.Path("closed")));
    WriteBytes(Dir.Path("closed/file"), "x");
    SetMode(Dir.Path("closed"), 0);
    {
        const TUnprivileged nobody;
        if (!nobody.Active())
            GTEST_SKIP() << "root cannot drop its file access here";
        EXPECT_FALSE(FileExists(Dir.Path("closed/file")));
        EXPECT_TRUE(FileMayExist(Dir.Path("closed/file")));
        EXPECT_TRUE(FileMayExist(Dir.Path("closed/missing")));
    }
    ::chmod(NativePath(Dir.Path("closed")).c_str(), 0700);
}

TEST_F(Files, CreateDirMakesOnePrivateLevel)
{
    const mode_t old = ::umask(022);
    EXPECT_TRUE(CreateDir(Dir.Path("a")));
    ::umask(old);
    EXPECT_EQ(ModeOf(Dir.Path("a")), 0700u);
    EXPECT_FALSE(CreateDir(Dir.Path("a")));
    EXPECT_FALSE(CreateDir(Dir.Path("b/c")));
    EXPECT_FALSE(DirectoryExists(Dir.Path("b")));
}

class Rename : public testing::TestWithParam<TRenameStrategy> {
protected:
    void SetUp() override { SetRenameStrategy(GetParam()); }
    void TearDown() override { SetRenameStrategy(TRenameStrategy::Auto); }
    TTempFolder Dir;
};

TEST_P(Rename, MovesButNeverReplaces)
{
    WriteBytes(Dir.Path("a"), "A");
    WriteBytes(Dir.Path("b"), "B");

    errno = 0;
    EXPECT_FALSE(Move(Dir.Path("a"), Dir.Path("b")));
    EXPECT_EQ(errno, EEXIST);
    EXPECT_EQ(ReadBytes(Dir.Path("a")), "A");
    EXPECT_EQ(ReadBytes(Dir.Path("b")), "B");

    // A dangling link is a name that exists too.
    MakeLink(Dir.Path("nowhere"), Dir.Path("link"));
    EXPECT_FALSE(Move(Dir.Path("a"), Dir.Path("link")));
    EXPECT_TRUE(FileExists(Dir.Path("a")));

    EXPECT_TRUE(Move(Dir.Path("a"), Dir.Path("c")));
    EXPECT_FALSE(FileExists(Dir.Path("a")));
    EXPECT_EQ(ReadBytes(Dir.Path("c")), "A");

    EXPECT_FALSE(Move(Dir.Path("a"), Dir.Path("d")));
    EXPECT_EQ(errno, ENOENT);
}

// Hard links of folders are refused, so the link fallback must step down too.
TEST_P(Rename, MovesFolders)
{
    ASSERT_TRUE(CreateDir(Dir.Path("f")));
    ASSERT_TRUE(CreateDir(Dir.Path("g")));
    EXPECT_FALSE(Move(Dir.Path("f"), Dir.Path("g")));
    EXPECT_TRUE(Move(Dir.Path("f"), Dir.Path("h")));
    EXPECT_TRUE(DirectoryExists(Dir.Path("h")));
    EXPECT_FALSE(DirectoryExists(Dir.Path("f")));
}

INSTANTIATE_TEST_SUITE_P(EveryStrategy, Rename,
                         testing::Values(TRenameStrategy::Auto, TRenameStrategy::LinkUnlink,
                                         TRenameStrategy::CheckedRename));

// Over NFS a rename, link or unlink can be carried out by the server and still
// be answered as failed (a retransmitted request). The file must keep a name:
// what happened counts, and a name is taken back only while another remains.
TEST(RenameFault, CountsWhatWasCarriedOut)
{
    struct Case {
        const char *name;
        TRenameStrategy strategy;
        TFaultedCall call;
        bool carriedOut;
        int error;
    };
    const Case cases[] = {
        {"unlink carried out", TRenameStrategy::LinkUnlink, TFaultedCall::Unlink, true, ENOENT},
        {"unlink refused", TRenameStrategy::LinkUnlink, TFaultedCall::Unlink, false, EIO},
        {"rename carried out", TRenameStrategy::CheckedRename, TFaultedCall::Rename, true, ENOENT},
        {"rename refused", TRenameStrategy::CheckedRename, TFaultedCall::Rename, false, EIO},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TTempFolder dir;
        WriteBytes(dir.Path("a"), "A");
        SetRenameStrategy(c.strategy);
        bool moved = false;
        int error = 0;
        {
            const TSyscallFault fault(c.call, dir.Path("a"), c.error, c.carriedOut);
            moved = Move(dir.Path("a"), dir.Path("b"));
            error = errno;
            EXPECT_EQ(fault.Hits(), 1);
        }
        SetRenameStrategy(TRenameStrategy::Auto);
        EXPECT_EQ(moved, c.carriedOut);
        if (!moved) {
            EXPECT_EQ(error, c.error);
        }
        EXPECT_EQ(FolderEntries(dir.Path()), TNames{c.carriedOut ? "b" : "a"});
        EXPECT_EQ(ReadBytes(dir.Path(c.carriedOut ? "b" : "a")), "A");
    }
}

// The read takes every byte, also from a file that has more than its size
// says (the system's own files give none) or no end of line before its end.
TEST_F(Files, ASharedReadTakesEveryByteOfTheFile)
{
    const TBytes large = TBytes(300 * 1024, 'x') + "\r\nend";
    WriteBytes(Dir.Path("large"), large);
    EXPECT_TRUE(ReadFileShared(Dir.Path("large")) == large);
    WriteBytes(Dir.Path("empty"), "");
    EXPECT_EQ(ReadFileShared(Dir.Path("empty")).size(), 0u);
    const TBytes version = ReadBytes("/proc/version");
    ASSERT_GT(version.size(), 1u);
    EXPECT_EQ(ReadFileShared("/proc/version"), version);
}

TEST_F(Files, SharedReadConflictsOnlyWithExclusiveHolders)
{
    const String path = Dir.Path("f");
    WriteBytes(path, TBytes("a\0b", 3));
    EXPECT_EQ(ReadFileShared(path), TBytes("a\0b", 3));
    {
        THeldFile reader(path, THold::Shared);
        EXPECT_EQ(ReadFileShared(path).size(), 3u);
    }
    THeldFile writer(path, THold::Exclusive);
    try {
        ReadFileShared(path);
        FAIL() << "no error";
    } catch (const EFOpenError &e) {
        EXPECT_EQ(e.Message(),
                  "ファイル " + path + " は開けません。 " + SystemErrorText(EWOULDBLOCK) + " ");
    }
}

TEST_F(Files, SharedReadRefusesWhatIsNoRegularFile)
{
    MakeFifo(Dir.Path("fifo"), 0600);
    const char *names[] = {"missing", "fifo", ""};
    for (const char *name : names) {
        SCOPED_TRACE(name);
        EXPECT_THROW(ReadFileShared(Dir.Path(name)), EFOpenError);
    }
}

TEST_F(Files, ProbeFailsWhileAnyLockIsHeld)
{
    const String path = Dir.Path("f");
    EXPECT_FALSE(ProbeExclusive(path));
    WriteBytes(path, "x");
    EXPECT_TRUE(ProbeExclusive(path));
    // The probe released its lock: a second probe succeeds as well.
    EXPECT_TRUE(ProbeExclusive(path));
    {
        THeldFile opened(path, THold::Open);
        EXPECT_TRUE(ProbeExclusive(path));
    }
    {
        THeldFile reader(path, THold::Shared);
        EXPECT_FALSE(ProbeExclusive(path));
    }
    THeldFile writer(path, THold::Exclusive);
    EXPECT_FALSE(ProbeExclusive(path));
}

// Only another holder's lock is a conflict. NFS grants an exclusive lock only
// on a descriptor open for writing; any other failure is an error, never a
// silent "in use".
TEST_F(Files, ProbeTellsAConflictFromAFailure)
{
    const String path = Dir.Path("f");
    WriteBytes(path, "x");
    {
        const TNfsLockRule nfs;
        EXPECT_TRUE(ProbeExclusive(path));
    }
    const TSyscallFault fault(TFaultedCall::Flock, path, ENOLCK, false);
    try {
        ProbeExclusive(path);
        ADD_FAILURE() << "no error";
    } catch (const EFCreateError &e) {
        EXPECT_EQ(e.Message(),
                  "ファイル \"" + path + "\" を作成できません。" + SystemErrorText(ENOLCK));
    }
    EXPECT_EQ(fault.Hits(), 1);
}

TEST_F(Files, AtomicWriteReplacesContentKeepsModeAndLeavesNoTemporary)
{
    const String path = Dir.Path("f");
    WriteFileAtomic(path, "new");
    EXPECT_EQ(ReadBytes(path), "new");
    EXPECT_EQ(ModeOf(path), 0600u);

    SetMode(path, 0640);
    WriteFileAtomic(path, "second");
    EXPECT_EQ(ReadBytes(path), "second");
    EXPECT_EQ(ModeOf(path), 0640u);
    EXPECT_EQ(FolderEntries(Dir.Path()), TNames{"f"});
}

// A content passed on in pieces is written in order; a producer that fails
// part way leaves the former file and no temporary file behind.
TEST_F(Files, AtomicWriteFromPieces)
{
    const String path = Dir.Path("f");
    WriteFileAtomic(path, [](const TByteSink &sink) {
        sink("one ");
        sink(TByteView());
        sink("two");
    });
    EXPECT_EQ(ReadBytes(path), "one two");

    EXPECT_THROW(WriteFileAtomic(path,
                                 [](const TByteSink &sink) {
                                     sink("partial");
                                     throw std::runtime_error("failed");
                                 }),
                 std::runtime_error);
    EXPECT_EQ(ReadBytes(path), "one two");
    EXPECT_EQ(FolderEntries(Dir.Path()), TNames{"f"});
}

TEST_F(Files, AtomicWriteThroughALinkKeepsTheLink)
{
    WriteBytes(Dir.Path("real"), "old");
    MakeLink(Dir.Path("real"), Dir.Path("link"));
    WriteFileAtomic(Dir.Path("link"), "new");
    EXPECT_EQ(LinkTarget(Dir.Path("link")), Dir.Path("real"));
    EXPECT_EQ(ReadBytes(Dir.Path("real")), "new");
}

TEST_F(Files, AtomicWriteRefusesHeldFilesAndMissingFolders)
{
    const String path = Dir.Path("f");
    WriteBytes(path, "old");
    for (THold kind : {THold::Shared, THold::Exclusive}) {
        THeldFile holder(path, kind);
        try {
            WriteFileAtomic(path, "new");
            ADD_FAILURE() << "no error";
        } catch (const EFCreateError &e) {
            EXPECT_EQ(e.Message(), "ファイル \"" + path + "\" を作成できません。" +
                                       SystemErrorText(EWOULDBLOCK));
        }
        EXPECT_EQ(ReadBytes(path), "old");
    }

    const String lost = Dir.Path("missing/f");
    try {
        WriteFileAtomic(lost, "new");
        ADD_FAILURE() << "no error";
    } catch (const EFCreateError &e) {
        EXPECT_EQ(e.Message(),
                  "ファイル \"" + lost + "\" を作成できません。" + SystemErrorText(ENOENT));
    }
    // A folder cannot be replaced by a file.
    EXPECT_THROW(WriteFileAtomic(Dir.Path(), "x"), EFCreateError);
    EXPECT_EQ(FolderEntries(Dir.Path()), TNames{"f"});
}

// The save's last rename, carried out but answered as failed, has saved.
TEST_F(Files, AtomicWriteCountsARenameThatWasCarriedOut)
{
    const String path = Dir.Path("f");
    WriteBytes(path, "old");
    const TSyscallFault fault(TFaultedCall::Rename, path, ENOENT, true);
    EXPECT_NO_THROW(WriteFileAtomic(path, "new"));
    EXPECT_EQ(fault.Hits(), 1);
    EXPECT_EQ(ReadBytes(path), "new");
    EXPECT_EQ(FolderEntries(Dir.Path()), TNames{"f"});
}

// A save never replaces what is no regular file, nor lends its mode to the new
// file: not a FIFO, and not one that a link (or a chain of links) leads to.
TEST_F(Files, AtomicWriteRefusesWhatIsNoRegularFile)
{
    MakeFifo(Dir.Path("fifo"), 0666);
    MakeLink(Dir.Path("fifo"), Dir.Path("to-fifo"));
    MakeLink(Dir.Path("to-fifo"), Dir.Path("to-link"));
    ASSERT_TRUE(CreateDir(Dir.Path("folder")));
    MakeLink(Dir.Path("folder"), Dir.Path("to-folder"));
    const TNames before = FolderEntries(Dir.Path());
    struct Case {
        const char *name;
        int reason;
    };
    const Case cases[] = {
        {"fifo", EINVAL}, {"to-fifo", EINVAL}, {"to-link", EINVAL}, {"to-folder", EISDIR}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        try {
            WriteFileAtomic(Dir.Path(c.name), "new");
            ADD_FAILURE() << "no error";
        } catch (const EFCreateError &e) {
            EXPECT_EQ(e.Message(), "ファイル \"" + Dir.Path(c.name) + "\" を作成できません。" +
                                       SystemErrorText(c.reason));
        }
    }
    struct stat status {};
    ASSERT_EQ(::lstat(NativePath(Dir.Path("fifo")).c_str(), &status), 0);
    EXPECT_TRUE(S_ISFIFO(status.st_mode));
    EXPECT_EQ(LinkTarget(Dir.Path("to-fifo")), Dir.Path("fifo"));
    EXPECT_EQ(FolderEntries(Dir.Path()), before);
}

// A save that was killed leaves its temporary file behind only when it was
// named; the next save into the folder removes any that no running save holds,
// and nothing else.
TEST_F(Files, NextSaveRemovesWhatKilledSavesLeft)
{
    const char *left[] = {".~save-Ab12Cd", ".~save-000000"};
    const char *others[] = {".~save-Held01", ".~save-abc",   ".~save-abc1234",
                            ".~save-ab_c12", "~save-abcdef", "f"};
    for (const char *name : left)
        WriteBytes(Dir.Path(name), "left by a killed save");
    for (const char *name : others)
        WriteBytes(Dir.Path(name), "kept");
    ASSERT_TRUE(CreateDir(Dir.Path(".~save-Fold01")));
    MakeLink(Dir.Path("f"), Dir.Path(".~save-Link01"));
    const THeldFile running(Dir.Path(".~save-Held01"), THold::Exclusive);

    WriteFileAtomic(Dir.Path("f"), "new");

    TNames expected = {".~save-Fold01", ".~save-Link01"};
    for (const char *name : others)
        expected.push_back(name);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(FolderEntries(Dir.Path()), expected);
    EXPECT_EQ(ReadBytes(Dir.Path("f")), "new");
}

// The listing goes on past the first batch of names that the system hands back.
TEST_F(Files, TheNextSaveLooksThroughAFolderOfManyNames)
{
    const std::string padding(200, 'k');
    for (int i = 0; i < 300; ++i)
        WriteBytes(Dir.Path((padding + std::to_string(i)).c_str()), "kept");
    TNames expected = FolderEntries(Dir.Path());
    for (int i = 0; i < 100; ++i)
        WriteBytes(Dir.Path((".~save-" + std::to_string(100000 + i)).c_str()), "left");

    WriteFileAtomic(Dir.Path("f"), "new");

    expected.push_back("f");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(FolderEntries(Dir.Path()), expected);
}

// A folder that this user may write but not read takes a save all the same.
TEST_F(Files, ASaveGoesIntoAFolderThatCannotBeRead)
{
    const String folder = Dir.Path("unreadable");
    ASSERT_TRUE(CreateDir(folder));
    WriteBytes(folder + "/f", "old");
    if (::geteuid() == 0) {
        // Root saves as another user, whose files these are.
        SetMode(Dir.Path(), 0711);
        ASSERT_EQ(::chown(NativePath(folder).c_str(), 65534, 65534), 0);
        ASSERT_EQ(::chown(NativePath(folder + "/f").c_str(), 65534, 65534), 0);
    }
    SetMode(folder, 0300);
    {
        const TUnprivileged nobody;
        if (!nobody.Active())
            GTEST_SKIP() << "root cannot drop its file access here";
        EXPECT_NO_THROW(WriteFileAtomic(folder + "/f", "new"));
    }
    SetMode(folder, 0700);
    EXPECT_EQ(ReadBytes(folder + "/f"), "new");
}

// On NFS the lock that tells a killed save's file from a running one's must
// be taken on a descriptor open for writing, or nothing is ever cleared.
TEST_F(Files, KilledSavesAreClearedWhereLocksNeedAWriter)
{
    WriteBytes(Dir.Path(".~save-Ab12Cd"), "left by a killed save");
    WriteBytes(Dir.Path(".~save-Held01"), "kept");
    const THeldFile running(Dir.Path(".~save-Held01"), THold::Exclusive);
    const TNfsLockRule nfs;
    RemoveStaleSaveFiles(Dir.Path());
    EXPECT_EQ(FolderEntries(Dir.Path()), TNames{".~save-Held01"});
}

// flock conflicts between two opens even inside one process, which is what
// lets one copy of the program notice another.
TEST_F(Files, FileLocksConflictPerOpen)
{
    const String folder = Dir.Path();
    {
        TFileLock first(folder);
        ASSERT_TRUE(first.Locked());
        EXPECT_FALSE(TFileLock(folder).Locked());
    }
    EXPECT_TRUE(TFileLock(folder).Locked());
    {
        // A holder started meanwhile does not keep this process's lock alive.
        auto mine = std::make_unique<TFileLock>(folder);
        WriteBytes(Dir.Path("other"), "");
        THeldFile other(Dir.Path("other"), THold::Exclusive);
        mine.reset();
        EXPECT_TRUE(TFileLock(folder).Locked());
    }
    {
        THeldFile reader(folder, THold::Shared);
        EXPECT_FALSE(TFileLock(folder).Locked());
    }
    EXPECT_FALSE(TFileLock(Dir.Path("missing")).Locked());
}

// A folder held as the user's own is reached through the descriptor that was
// checked: once it is renamed away and another stands at its path, every
// service on a path in it still acts in the held folder.
// Long names that differ in their last unit alone, more of them than any few
// looked up last, in turns: each is looked up under its own bytes.
TEST_F(Files, EachNameIsLookedUpUnderItsOwnBytes)
{
    const std::string level(200, 'd');
    const String folder = Dir.MakeFolder(level.c_str());
    TNames names;
    for (char last = 'a'; last <= 't'; ++last)
        names.push_back(folder + "/" + String((std::string(200, 'n') + last).c_str()));
    for (std::size_t i = 0; i < names.size(); i += 2)
        WriteBytes(names[i], "x");
    for (int round = 0; round < 3; ++round) {
        for (std::size_t i = 0; i < names.size(); ++i)
            EXPECT_EQ(FileExists(names[i]), i % 2 == 0) << round << ' ' << i;
    }
    // Each file moves on to the free name after its own.
    for (std::size_t i = 1; i < names.size(); i += 2)
        EXPECT_TRUE(MoveFileW(PChar(names[i - 1]), PChar(names[i]))) << i;
    for (std::size_t i = 0; i < names.size(); ++i)
        EXPECT_EQ(FileExists(names[i]), i % 2 == 1) << i;
}

TEST_F(Files, AHeldFolderIsReachedThroughItsDescriptorWhereverItGoes)
{
    const String path = Dir.MakeFolder("data");
    WriteBytes(path + "/kept", "kept");
    WriteBytes(path + "/.~save-Ab12Cd", "left by a killed save");
    String reason;
    ASSERT_TRUE(HoldOwnFolder(path, reason)) << Utf8(reason);
    ASSERT_EQ(::rename(NativePath(path).c_str(), NativePath(Dir.Path("moved")).c_str()), 0);
    ASSERT_EQ(::mkdir(NativePath(path).c_str(), 0700), 0);
    WriteBytes(Dir.Path("data/kept"), "planted");

    EXPECT_EQ(ReadFileShared(path + "/kept"), "kept");
    WriteFileAtomic(path + "/saved", "new");
    EXPECT_TRUE(ProbeExclusive(path + "/saved"));
    EXPECT_TRUE(MoveFileW(PChar(path + "/saved"), PChar(path + "/renamed")));
    EXPECT_TRUE(FileExists(path + "/renamed"));
    EXPECT_NO_THROW(SyncFolderOf(path + "/renamed"));
    EXPECT_TRUE(CreateDir(path + "/sub"));
    RemoveStaleSaveFiles(path);
    {
        // The lock is taken on the held folder, wherever its path now leads.
        const TFileLock lock(path + "/");
        EXPECT_TRUE(lock.Locked());
        EXPECT_FALSE(TFileLock(Dir.Path("moved")).Locked());
    }
    EXPECT_EQ(FolderEntries(Dir.Path("moved")), (TNames{"kept", "renamed", "sub"}));
    EXPECT_EQ(ReadBytes(Dir.Path("moved/renamed")), "new");
    EXPECT_EQ(FolderEntries(Dir.Path("data")), TNames{"kept"});
    EXPECT_EQ(ReadBytes(Dir.Path("data/kept")), "planted");
}

TEST_F(Files, AVisitReachesTheFilesOfTheFoldersItOpenedUntilItEnds)
{
    const String path = Dir.MakeFolder("visited");
    WriteBytes(path + "/file", "x");
    {
        const TFolderVisit visit{path + "/file", Dir.Path("later/file")};
        ASSERT_EQ(::rename(NativePath(path).c_str(), NativePath(Dir.Path("moved")).c_str()), 0);
        // The folder's own path is walked; the names in it go through the folder.
        EXPECT_FALSE(DirectoryExists(path));
        EXPECT_TRUE(FileExists(path + "/file"));
        EXPECT_TRUE(MoveFileW(PChar(path + "/file"), PChar(path + "/renamed")));
        // A folder that was not there to open is walked as before.
        ASSERT_TRUE(CreateDir(Dir.Path("later")));
        WriteBytes(Dir.Path("later/file"), "y");
        EXPECT_TRUE(FileExists(Dir.Path("later/file")));
    }
    EXPECT_FALSE(FileExists(path + "/renamed"));
    EXPECT_EQ(FolderEntries(Dir.Path("moved")), TNames{"renamed"});
}

TEST_F(Files, AVisitOpensTheFolderOfBothFilesOnce)
{
    const String path = Dir.MakeFolder("pair");
    WriteBytes(path + "/a", "a");
    WriteBytes(path + "/b", "b");
    const auto descriptors = [] { return FolderEntries("/proc/self/fd").size(); };
    const std::size_t before = descriptors();
    {
        const TFolderVisit visit{path + "/a", path + "/b"};
        EXPECT_EQ(descriptors(), before + 1);
        EXPECT_TRUE(MoveFileW(PChar(path + "/a"), PChar(path + "/c")));
    }
    EXPECT_EQ(descriptors(), before);
    EXPECT_EQ(FolderEntries(path), (TNames{"b", "c"}));
}

TEST_F(Files, ExecutableAndCurrentFolder)
{
    // The folder that the build put this executable in, every link resolved.
    EXPECT_EQ(ExeFolder(), CanonicalPath(RALVESTO_TESTS_FOLDER));
    const String before = CurrentFolder();
    ASSERT_TRUE(SetCurrentFolder(Dir.Path()));
    EXPECT_EQ(CurrentFolder(), CanonicalPath(Dir.Path()));
    EXPECT_FALSE(SetCurrentFolder(Dir.Path("missing")));
    EXPECT_EQ(CurrentFolder(), CanonicalPath(Dir.Path()));
    ASSERT_TRUE(SetCurrentFolder(before));
}

} // namespace

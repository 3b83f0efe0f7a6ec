#include <climits>
#include <gtest/gtest.h>

#include "platform/core/exceptions.h"
#include "platform/core/files.h"
#include "tests/support/heldfile.h"
#include "tests/support/lines.h"
#include "tests/support/systemerrors.h"
#include "tests/support/tempfolder.h"
#include "tolvik/tolvik.h"

#ifndef _WIN32
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>

#include "tests/support/faults/syscallfaults.h"
#include "tests/support/filesizelimit.h"
#include "tests/support/posixfiles.h"
#include "tests/support/unprivileged.h"
#endif

namespace {

const TEncoding &Latin1()
{
    return TEncoding::GetEncoding(TEncoding::CP_LATIN1);
}

// Each test starts in its own temporary folder as the current folder, so that
// the reset to the executable's folder shows, and so does its absence.
class TextFile : public testing::Test {
protected:
    void SetUp() override
    {
        Before = CurrentFolder();
        ASSERT_TRUE(SetCurrentFolder(Dir.Path()));
        Start = CurrentFolder();
    }
    void TearDown() override { SetCurrentFolder(Before); }

    void ExpectReset() const { EXPECT_EQ(CurrentFolder(), ExeFolder()); }
    void ExpectNotReset() const { EXPECT_EQ(CurrentFolder(), Start); }

    TTempFolder Dir;
    String Before;
    String Start;
};

TEST_F(TextFile, SavedBytes)
{
    struct Case {
        std::vector<String> lines;
        bool ansi;
        TBytes bytes;
    };
    const Case cases[] = {
        {{}, true, "\xEF\xBB\xBF"},
        {{}, false, ""},
        {{"A", ""}, true, "\xEF\xBB\xBF\x41\r\n\r\n"},
        {{"A", ""}, false, "\x41\r\n\r\n"},
        {{""}, false, "\r\n"},
        {{"\u00e9"}, true, "\xEF\xBB\xBF\xC3\xA9\r\n"},
        {{"\u00e9"}, false, "\xE9\r\n"},
        // A line break inside a line is written as it is.
        {{"a\nb"}, false, "a\nb\r\n"},
    };
    const String path = Dir.Path("out.txt");
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.lines) + (c.ansi ? " 65001" : " 28591"));
        TStringList list = ListOf(c.lines);
        EXPECT_TRUE(SaveStringsToFile(list, path, c.ansi ? TEncoding::ANSI() : Latin1()));
        EXPECT_EQ(ReadBytes(path), c.bytes);
    }
    ExpectReset();
}

TEST_F(TextFile, LoadedLines)
{
    struct Case {
        TBytes bytes;
        bool ansi;
        std::vector<String> lines;
    };
    const Case cases[] = {
        {"", true, {}},
        {"\xEF\xBB\xBF", true, {}},
        {"a\r\nb", true, {"a", "b"}},
        {"a\r\nb\r\n", true, {"a", "b"}},
        {"a\nb\rc\n", true, {"a", "b", "c"}},
        {"a\n\rb", true, {"a", "", "b"}},
        {"\r\n\r\n", true, {"", ""}},
        {"\xEF\xBB\xBFx\r\n", true, {"x"}},
        {"\xEF\xBB\xBFx\r\n", false, {"\u00ef\u00bb\u00bfx"}},
        {TBytes("a\0b\r\n", 5), true, {String("a") + u'\0' + "b"}},
        {"\xE9", false, {"\u00e9"}},
    };
    const String path = Dir.Path("in.txt");
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.bytes) + (c.ansi ? " 65001" : " 28591"));
        WriteBytes(path, c.bytes);
        TStringList list;
        list.Add("stale");
        EXPECT_EQ(LoadStringsFromFile(list, path, c.ansi ? TEncoding::ANSI() : Latin1()),
                  int(c.lines.size()));
        EXPECT_EQ(LinesOf(list), c.lines);
    }
    ExpectReset();
}

TEST_F(TextFile, LoadOfAMissingFileGivesAnEmptyList)
{
    TStringList list;
    list.Add("stale");
    EXPECT_EQ(LoadStringsFromFile(list, Dir.Path("missing.txt"), TEncoding::ANSI()), 0);
    EXPECT_EQ(list.Count(), 0);
    ExpectReset();
    // A relative path names no ready volume: not even looked for.
    WriteBytes(Dir.Path("here.txt"), "x");
    ASSERT_TRUE(SetCurrentFolder(Dir.Path()));
    EXPECT_EQ(LoadStringsFromFile(list, "here.txt", TEncoding::ANSI()), 0);
}

TEST_F(TextFile, SaveAndLoadGiveBackTheLines)
{
    const std::vector<String> lines = {"first",      "",          "ファイル \u00e9",
                                       "  spaced  ", "tab\there", String("nul") + u'\0' + "inside",
                                       "last"};
    for (const TEncoding *encoding : {&TEncoding::Unicode(), &TEncoding::ANSI()}) {
        SCOPED_TRACE(encoding->CodePage());
        TStringList saved = ListOf(lines);
        ASSERT_TRUE(SaveStringsToFile(saved, Dir.Path("log"), *encoding));
        TStringList loaded;
        EXPECT_EQ(LoadStringsFromFile(loaded, Dir.Path("log"), *encoding), int(lines.size()));
        EXPECT_EQ(LinesOf(loaded), lines);
    }
    // Appending: load, add, save replaces the whole file.
    TStringList log;
    LoadStringsFromFile(log, Dir.Path("log"), TEncoding::ANSI());
    log.Add("appended");
    ASSERT_TRUE(SaveStringsToFile(log, Dir.Path("log"), TEncoding::ANSI()));
    EXPECT_TRUE(ReadBytes(Dir.Path("log")).ends_with("last\r\nappended\r\n"));
    EXPECT_EQ(FolderEntries(Dir.Path()), std::vector<String>{"log"});
}

// The log's own use: a long file loaded, added to and saved comes back with
// every former byte in place and the new lines after.
TEST_F(TextFile, AppendingToALongLogKeepsItsBytes)
{
    const String path = Dir.Path("Ralvesto.log");
    TBytes former = "\xEF\xBB\xBF";
    for (int i = 0; i < 5000; ++i)
        former += "2024/05/01 12:34:56\r\n/a/\xE3\x81\x82 -> /b/" + std::to_string(i) + "\r\n\r\n";
    WriteBytes(path, former);
    for (int round = 0; round < 2; ++round) {
        TStringList log;
        ASSERT_EQ(LoadStringsFromFile(log, path, TEncoding::ANSI()), 15000 + 2 * round);
        EXPECT_EQ(log[1], "/a/\u3042 -> /b/0");
        log.Add("\u00e9 entry");
        log.Add("");
        ASSERT_TRUE(SaveStringsToFile(log, path, TEncoding::ANSI()));
        former += "\xC3\xA9 entry\r\n\r\n";
        EXPECT_EQ(ReadBytes(path), former);
    }
}

TEST_F(TextFile, SaveLeavesAFileThatAnotherProcessHoldsUntouched)
{
    const String path = Dir.Path("held.txt");
    WriteBytes(path, "old\r\n");
    // Back-date the file so that any rewrite would show in its time stamp.
    SetModifiedTime(path, 1000000000);

    TStringList list;
    list.Add("new");
    for (THold kind : {THold::Shared, THold::Exclusive}) {
        {
            const THeldFile holder(path, kind);
            ASSERT_TRUE(SetCurrentFolder(Dir.Path()));
            EXPECT_FALSE(SaveStringsToFile(list, path, TEncoding::ANSI()));
            ExpectReset();
        }
        // Looked at once it is let go: on Windows nobody reads beside an
        // exclusive holder.
        EXPECT_EQ(ModifiedTime(path), 1000000000);
        EXPECT_EQ(ReadBytes(path), "old\r\n");
    }
    // Once it is let go, the save replaces the whole content.
    EXPECT_TRUE(SaveStringsToFile(list, path, TEncoding::ANSI()));
    EXPECT_EQ(ReadBytes(path), "\xEF\xBB\xBFnew\r\n");
}

#ifndef _WIN32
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
#endif

TEST_F(TextFile, SaveIntoAMissingFolderRaisesAndKeepsTheCurrentFolder)
{
    const String path = Dir.Path("missing/log.txt");
    TStringList list;
    list.Add("x");
    try {
        SaveStringsToFile(list, path, TEncoding::ANSI());
        FAIL() << "no error";
    } catch (const EFCreateError &e) {
        EXPECT_EQ(e.Message(),
                  "ファイル \"" + path + "\" を作成できません。" + SystemErrorText(NoFolderError));
    }
    ExpectNotReset();
}

TEST_F(TextFile, LoadOfAnExclusivelyHeldFileRaisesWithAnEmptyList)
{
    const String path = Dir.Path("locked.txt");
    WriteBytes(path, "a\r\nb\r\n");
    const THeldFile holder(path, THold::Exclusive);
    TStringList list;
    list.Add("stale");
    try {
        LoadStringsFromFile(list, path, TEncoding::ANSI());
        FAIL() << "no error";
    } catch (const EFOpenError &e) {
        EXPECT_EQ(e.Message(),
                  "ファイル " + path + " は開けません。 " + SystemErrorText(HeldError) + u' ');
    }
    EXPECT_EQ(list.Count(), 0);
    ExpectNotReset();
}

#ifndef _WIN32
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
#endif

TEST_F(TextFile, ExtremePathsWorkOrRaiseButNeverCrash)
{
    TStringList list;
    list.Add("x");
    const String longest = Dir.Path(std::u16string(255, u'n'));
    EXPECT_TRUE(SaveStringsToFile(list, longest, TEncoding::ANSI()));
    EXPECT_EQ(LoadStringsFromFile(list, longest, TEncoding::ANSI()), 1);

    String deep = Dir.Path();
    while (deep.Length() <= PATH_MAX)
        deep += PathDelimiter() + std::u16string(200, u'd');
    EXPECT_EQ(LoadStringsFromFile(list, deep, TEncoding::ANSI()), 0);
    EXPECT_THROW(SaveStringsToFile(list, deep, TEncoding::ANSI()), EFCreateError);
}

} // namespace

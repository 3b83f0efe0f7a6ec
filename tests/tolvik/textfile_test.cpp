/*
 * Saves string lists as text files and loads them back, comparing exact bytes, lines, error
 * messages and the process's current folder. Two tables pin down each direction on its own, and
 * the later tests chain load, add and save as a log does. The current folder is the state that
 * calls share: a call that returns, even with false or 0, is expected to leave it at the
 * executable's folder, while one that raises leaves it where the test started. A test that needs
 * its own folder again after a call must therefore set it again.
 */
#include <climits>
#include <gtest/gtest.h>

#include "platform/core/exceptions.h"
#include "platform/core/files.h"
#include "tests/support/heldfile.h"
#include "tests/support/lines.h"
#include "tests/support/systemerrors.h"
#include "tests/support/tempfolder.h"
#include "tests/tolvik/textfilefixture.h"
#include "tolvik/tolvik.h"

namespace {

TEST_F(TextFile, SavedBytes)
{
    struct Case {
        std::vector<String> lines;
        bool ansi;
        TBytes bytes;
    };
    // The encoding decides the mark: UTF-8 files start with EF BB BF even when the list is empty,
    // Latin-1 files never do. Each line gets its own CR LF, the last included, so an empty list
    // and a list of one empty line differ: no bytes against "\r\n".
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
    // The path is absolute, so later rounds still reach the file after a save has moved the
    // current folder.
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
    // CR LF counts as one break, but LF CR as two, so "a\n\rb" has an empty line in the middle. A
    // break at the very end adds no further line. Under Latin-1 the three mark bytes are ordinary
    // text and stay in the line. The NUL case passes its length, as the literal would otherwise
    // end at the NUL.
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
        // A leftover line shows whether the load replaces the list or adds to it.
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
    // The load above moved the current folder away. Without this step "here.txt" would not be
    // found in any case, and the 0 would prove nothing.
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
    // The loop's last round saved in this encoding, so the file must be read with it; a new last
    // entry there needs the same change here.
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
        // Each record is three lines: time, paths and an empty one. That makes 5000 * 3 = 15000
        // lines at first, and 15002 in the second round after the two lines added in the first.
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
            // The refused save of the first round has already reset the current folder; starting
            // from the test's folder again lets the check below prove something for the second
            // kind too.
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
    // The stale line is gone although the load raised, so a caller that catches the error holds no
    // old lines.
    EXPECT_EQ(list.Count(), 0);
    ExpectNotReset();
}

TEST_F(TextFile, ExtremePathsWorkOrRaiseButNeverCrash)
{
    TStringList list;
    list.Add("x");
    // 255 characters is the usual limit for one name, so a helper file named by lengthening this
    // one could not be created.
    const String longest = Dir.Path(std::u16string(255, u'n'));
    EXPECT_TRUE(SaveStringsToFile(list, longest, TEncoding::ANSI()));
    EXPECT_EQ(LoadStringsFromFile(list, longest, TEncoding::ANSI()), 1);

    String deep = Dir.Path();
    // Every part stays within the limit for a name; only the whole is too long. With a PATH_MAX of
    // 4096 and a start of 20 characters, 21 rounds of 201 give 4241. Loading such a path counts as
    // a missing file, while saving to it raises.
    while (deep.Length() <= PATH_MAX)
        deep += PathDelimiter() + std::u16string(200, u'd');
    EXPECT_EQ(LoadStringsFromFile(list, deep, TEncoding::ANSI()), 0);
    EXPECT_THROW(SaveStringsToFile(list, deep, TEncoding::ANSI()), EFCreateError);
}

} // namespace

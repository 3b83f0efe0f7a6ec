/*
 * Checks the path helpers in two ways: base names and character positions against tables of plain
 * strings, readiness and existence against real files. The file tests run in a fixture that makes
 * its temporary folder the current one, so a relative name can point to a real file and still be
 * refused. Outside Windows, links, FIFOs and names that are no valid UTF-8 join the cases.
 */
#include <climits>
#include <gtest/gtest.h>
#include <vector>
#ifndef _WIN32
#include "platform/core/nativename.h"
#include "tests/support/posixfiles.h"
#include "tests/support/rawnames.h"
#endif

#include "platform/core/files.h"
#include "tests/support/heldfile.h"
#include "tests/support/tempfolder.h"
#include "tests/tolvik/namesfixture.h"
#include "tolvik/tolvik.h"

namespace {

TEST(ExtractBaseName, WindowsStyle)
{
    CheckBaseNames(TPathStyle::Windows, {
                                            {u"C:\\dir.old\\name.tar.gz", u"name.tar"},
                                            {u"C:\\dir\\name", u"name"},
                                            {u"C:\\dir\\name.", u"name"},
                                            {u"C:\\dir\\.profile", u""},
                                            {u"C:name.txt", u"name"},
                                            {u"name.txt", u"name"},
                                            {u"C:\\dir\\", u""},
                                            {u"C:\\a.b\\c", u"c"},
                                            {u"\\\\srv\\share\\x/y.z", u"x/y"},
                                            {u"", u""},
                                        });
}

// Positions count from 1, and 0 means not found: the last dot of a.b.c is at 4. A sought text that
// is empty or longer than one character gives 0, even where the text contains it.
TEST(LastCharPos, FindsTheLastSingleCharacterOrdinally)
{
    struct Case {
        const char16_t *sought;
        const char16_t *text;
        int position;
    };
    const Case cases[] = {
        {u".", u"a.b.c", 4}, {u".", u"abc", 0}, {u"", u"a.b", 0}, {u"..", u"a..b", 0},
        {u".", u"", 0},      {u"a", u"A", 0},   {u"a", u"aA", 1}, {u".", u".", 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(String(c.text));
        EXPECT_EQ(LastCharPos(c.sought, c.text), c.position);
    }
}

TEST_F(DriveAndFile, OnlyAbsolutePathsAreReadyAndOnlyFilesExist)
{
    WriteBytes(Dir.Path("data.txt"), "x");
    WriteBytes(Dir.Path("held.txt"), "x");
    ASSERT_TRUE(CreateDir(Dir.Path("folder")));
    // Held until the test ends, so the loop meets a file that is exclusively taken and must still
    // count as existing.
    const THeldFile holder(Dir.Path("held.txt"), THold::Exclusive);

    struct Case {
        String path;
        // True for an absolute path even if nothing is there, as with missing/data.txt.
        bool ready;
        bool exists;
    };
    std::vector<Case> cases = {
        {"", false, false},
        // Relative paths name no ready volume, even when the file is there.
        {"data.txt", false, false},
        {String(".") + PathDelimiter() + "data.txt", false, false},
        {Dir.Path("data.txt"), true, true},
        {Dir.Path("folder"), true, false},
        {Dir.Path("missing"), true, false},
        {Dir.Path("missing/data.txt"), true, false},
        {Dir.Path("held.txt"), true, true},
    };
#ifndef _WIN32
    // Linux's links and FIFOs (on Windows a link needs a right that users
    // seldom have, and there are no FIFOs in folders).
    MakeFifo(Dir.Path("fifo"), 0600);
    MakeLink(Dir.Path("data.txt"), Dir.Path("live"));
    // The target gone.txt is never made: the link is there, but existence is judged by what it
    // leads to.
    MakeLink(Dir.Path("gone.txt"), Dir.Path("dangling"));
    cases.insert(cases.end(), {
                                  {Dir.Path("dangling"), true, false},
                                  {Dir.Path("live"), true, true},
                                  {Dir.Path("fifo"), true, false},
                              });
#endif
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(IsDriveReady(c.path), c.ready);
        EXPECT_EQ(FileExistsOnReadyDrive(c.path), c.exists);
    }
}

TEST_F(DriveAndFile, ExtremeNamesGiveAnswersNotCrashes)
{
    // 255 bytes is the longest name the file system takes.
    const String longest = Dir.Path(std::u16string(255, u'n'));
    WriteBytes(longest, "x");
    EXPECT_TRUE(FileExistsOnReadyDrive(longest));
    EXPECT_FALSE(FileExistsOnReadyDrive(longest + u'n'));

    String deep = Dir.Path();
    // Each round adds 201 characters, and each level stays under 255, so only the total length is
    // too long. With a PATH_MAX of 4096 and a start of 20, 21 rounds give 4241.
    while (deep.Length() <= PATH_MAX)
        deep += PathDelimiter() + std::u16string(200, u'd');
    EXPECT_FALSE(FileExistsOnReadyDrive(deep));

#ifndef _WIN32
    // Linux's names are bytes. A name on disk that is no valid UTF-8 is found
    // by the text that it decodes to, which leads back to the same bytes.
    const TBytes raw = NativePath(Dir.Path()) + "/bad\xFF\xFE.txt";
    // Decoding 0xFF and 0xFE to U+FFFD would lose them, and the lookup below would miss the file.
    WriteRaw(raw, "");
    EXPECT_TRUE(FileExistsOnReadyDrive(FromNativeName(raw)));
#endif
}

} // namespace

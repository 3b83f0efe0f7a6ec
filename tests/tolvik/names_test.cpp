#include <climits>
#include <gtest/gtest.h>
#include <vector>
#ifndef _WIN32
#include <sys/stat.h>

#include "platform/core/nativename.h"
#include "tests/support/posixfiles.h"
#include "tests/support/rawnames.h"
#endif

#include "platform/core/files.h"
#include "tests/support/heldfile.h"
#include "tests/support/tempfolder.h"
#include "tolvik/tolvik.h"

namespace {

struct TNameCase {
    const char16_t *path;
    const char16_t *baseName;
};

void CheckBaseNames(TPathStyle style, std::initializer_list<TNameCase> cases)
{
    for (const TNameCase &c : cases) {
        const String path = c.path;
        SCOPED_TRACE(path);
        EXPECT_EQ(ExtractBaseName(path, style), String(c.baseName));
        // The base name and the extension give back the file name.
        EXPECT_EQ(ExtractBaseName(path, style) + ExtractFileExt(path, style),
                  ExtractFileName(path, style));
    }
}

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

#ifndef _WIN32
// On Windows the native style is the Windows style above.
TEST(ExtractBaseName, NativeStyle)
{
    CheckBaseNames(TPathStyle::Native, {
                                           {u"/dir.old/name.tar.gz", u"name.tar"},
                                           {u"/dir/name", u"name"},
                                           {u"/dir/name.", u"name"},
                                           {u"/dir/.profile", u""},
                                           {u"C:name.txt", u"C:name"},
                                           {u"name.txt", u"name"},
                                           {u"/dir/", u""},
                                           {u"/a.b/c", u"c"},
                                           {u"/x\\y.z", u"x\\y"},
                                           {u"", u""},
                                       });
}
#endif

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

class DriveAndFile : public testing::Test {
protected:
    void SetUp() override
    {
        Before = CurrentFolder();
        ASSERT_TRUE(SetCurrentFolder(Dir.Path()));
    }
    void TearDown() override { SetCurrentFolder(Before); }

    TTempFolder Dir;
    String Before;
};

TEST_F(DriveAndFile, OnlyAbsolutePathsAreReadyAndOnlyFilesExist)
{
    WriteBytes(Dir.Path("data.txt"), "x");
    WriteBytes(Dir.Path("held.txt"), "x");
    ASSERT_TRUE(CreateDir(Dir.Path("folder")));
    const THeldFile holder(Dir.Path("held.txt"), THold::Exclusive);

    struct Case {
        String path;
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

#ifndef _WIN32
// A drive letter names no volume on Linux, not even when the current folder
// holds a folder whose name is the letter's root. Windows asks its real drives
// (tests/tolvik/win32).
TEST_F(DriveAndFile, ADriveLetterIsNeverReady)
{
    const String former = CurrentFolder();
    ASSERT_TRUE(SetCurrentFolder(Dir.Path()));
    ASSERT_EQ(::mkdir("C:\\", 0700), 0);
    const bool ready = IsDriveReady("C:\\data.txt");
    const bool lower = IsDriveReady("c:\\data.txt");
    ASSERT_TRUE(SetCurrentFolder(former));
    EXPECT_FALSE(ready);
    EXPECT_FALSE(lower);
}
#endif

TEST_F(DriveAndFile, ExtremeNamesGiveAnswersNotCrashes)
{
    // 255 bytes is the longest name the file system takes.
    const String longest = Dir.Path(std::u16string(255, u'n'));
    WriteBytes(longest, "x");
    EXPECT_TRUE(FileExistsOnReadyDrive(longest));
    EXPECT_FALSE(FileExistsOnReadyDrive(longest + u'n'));

    String deep = Dir.Path();
    while (deep.Length() <= PATH_MAX)
        deep += PathDelimiter() + std::u16string(200, u'd');
    EXPECT_FALSE(FileExistsOnReadyDrive(deep));

#ifndef _WIN32
    // Linux's names are bytes. A name on disk that is no valid UTF-8 is found
    // by the text that it decodes to, which leads back to the same bytes.
    const TBytes raw = NativePath(Dir.Path()) + "/bad\xFF\xFE.txt";
    WriteRaw(raw, "");
    EXPECT_TRUE(FileExistsOnReadyDrive(FromNativeName(raw)));
#endif
}

} // namespace

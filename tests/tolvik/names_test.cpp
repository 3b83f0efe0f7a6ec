#include <QFile>
#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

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
        const String path = String::fromUtf16(c.path);
        SCOPED_TRACE(path.toStdString());
        EXPECT_EQ(ExtractBaseName(path, style), String::fromUtf16(c.baseName));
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
        SCOPED_TRACE(String::fromUtf16(c.text).toStdString());
        EXPECT_EQ(LastCharPos(String::fromUtf16(c.sought), String::fromUtf16(c.text)), c.position);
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
    ASSERT_EQ(::mkfifo(QFile::encodeName(Dir.Path("fifo")).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(Dir.Path("data.txt"), Dir.Path("live")));
    ASSERT_TRUE(QFile::link(Dir.Path("gone.txt"), Dir.Path("dangling")));
    const THeldFile holder(Dir.Path("held.txt"), THold::Exclusive);

    struct Case {
        String path;
        bool ready;
        bool exists;
    };
    const Case cases[] = {
        {"", false, false},
        // Relative paths name no ready volume, even when the file is there.
        {"data.txt", false, false},
        {"./data.txt", false, false},
        {Dir.Path("data.txt"), true, true},
        {Dir.Path("folder"), true, false},
        {Dir.Path("missing"), true, false},
        {Dir.Path("missing/data.txt"), true, false},
        {Dir.Path("dangling"), true, false},
        {Dir.Path("live"), true, true},
        {Dir.Path("held.txt"), true, true},
        {Dir.Path("fifo"), true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        EXPECT_EQ(IsDriveReady(c.path), c.ready);
        EXPECT_EQ(FileExistsOnReadyDrive(c.path), c.exists);
    }
}

TEST_F(DriveAndFile, ExtremeNamesGiveAnswersNotCrashes)
{
    // 255 bytes is the longest name the file system takes.
    const String longest = Dir.Path(String(255, u'n'));
    WriteBytes(longest, "x");
    EXPECT_TRUE(FileExistsOnReadyDrive(longest));
    EXPECT_FALSE(FileExistsOnReadyDrive(longest + u'n'));

    String deep = Dir.Path();
    while (deep.size() <= PATH_MAX)
        deep += u'/' + String(200, u'd');
    EXPECT_FALSE(FileExistsOnReadyDrive(deep));

    // A name on disk that is no valid UTF-8 decodes with replacement
    // characters, which do not lead back to it: an answer, never a crash.
    const QByteArray raw = QFile::encodeName(Dir.Path()) + "/bad\xFF\xFE.txt";
    const int fd = ::open(raw.constData(), O_CREAT | O_WRONLY | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    ::close(fd);
    const String decoded = QFile::decodeName(raw);
    const bool found = FileExistsOnReadyDrive(decoded);
    ::unlink(raw.constData());
    EXPECT_EQ(found, QFile::encodeName(decoded) == raw);
}

} // namespace

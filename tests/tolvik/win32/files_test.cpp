// tolvik's drive check and text files on the real drives and share modes.
#include <gtest/gtest.h>

#include "platform/core/strings.h"
#include "platform/core/winapi.h"
#include "tests/support/heldfile.h"
#include "tests/support/tempfolder.h"
#include "tests/tolvik/textfilefixture.h"
#include "tolvik/tolvik.h"

namespace {

// A drive that no one has mapped: the first free letter from the back.
String UnmappedDrive()
{
    const DWORD drives = GetLogicalDrives();
    for (char16_t letter = u'Y'; letter > u'D'; --letter) {
        if (!(drives & (1u << (letter - u'A'))))
            return String(letter) + u":\\";
    }
    return String();
}

TEST(Drives, ReadyByTheFirstCharacter)
{
    const TTempFolder dir;
    const String file = dir.Path("a.txt");
    WriteBytes(file, "a");
    const String unmapped = UnmappedDrive();
    ASSERT_FALSE(unmapped.IsEmpty());
    const UINT before = SetErrorMode(0);
    SetErrorMode(before);

    struct Case {
        String Path;
        bool Ready;
    };
    const Case cases[] = {
        {file, true},
        {AnsiLowerCase(file.SubString(0, 1)) + file.SubString(1), true},
        {unmapped + u"a.txt", false},
        {u"\\\\server\\share\\a.txt", true},
        {u"\\a.txt", true},
        {u"/a.txt", false},
        {u"1:\\a.txt", false},
        {u"a.txt", false},
        {String(), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Path);
        EXPECT_EQ(IsDriveReady(c.Path), c.Ready);
        // The query leaves the process's error mode as it was.
        EXPECT_EQ(SetErrorMode(before), before);
    }
    EXPECT_TRUE(FileExistsOnReadyDrive(file));
    EXPECT_FALSE(FileExistsOnReadyDrive(dir.Path()));
    EXPECT_FALSE(FileExistsOnReadyDrive(unmapped + u"a.txt"));
}

// The log's way: load, add, save; a file that another program holds is left
// alone, and loaded again once it is free.
TEST_F(TextFile, AppendsAndLeavesAHeldFileAlone)
{
    const TTempFolder dir;
    const String path = dir.Path("Ralvesto.log");
    const TEncoding &sjis = TEncoding::GetEncoding(932);
    TStringList lines;
    lines.Add(u"表");
    ASSERT_TRUE(SaveStringsToFile(lines, path, sjis));
    lines.Add(u"ソ");
    ASSERT_TRUE(SaveStringsToFile(lines, path, sjis));
    EXPECT_EQ(ReadBytes(path), "\x95\x5C\r\n\x83\x5C\r\n");

    TStringList loaded;
    EXPECT_EQ(LoadStringsFromFile(loaded, path, sjis), 2);
    EXPECT_EQ(loaded[1], String(u"ソ"));
    {
        const THeldFile holder(path, THold::Shared);
        loaded.Add("more");
        EXPECT_FALSE(SaveStringsToFile(loaded, path, sjis));
    }
    EXPECT_EQ(ReadBytes(path), "\x95\x5C\r\n\x83\x5C\r\n");
    // Once free, the next time round loads it again and saves the line.
    EXPECT_EQ(LoadStringsFromFile(loaded, path, sjis), 2);
    loaded.Add("more");
    EXPECT_TRUE(SaveStringsToFile(loaded, path, sjis));
    EXPECT_EQ(ReadBytes(path), "\x95\x5C\r\n\x83\x5C\r\nmore\r\n");
}

// The log beside another program that holds it open, by the sharing it
// grants: only a holder that would keep the save from replacing the file
// (denying to share writing or deleting) keeps the entry out, silently. A log
// viewer shares all three.
TEST_F(TextFile, AppendsBesideAHolderThatSharesWritingAndDeleting)
{
    const struct {
        const char *Name;
        DWORD Share;
        bool Saved;
    } cases[] = {
        {"sharing nothing", 0, false},
        {"sharing reading", FILE_SHARE_READ, false},
        {"sharing reading and writing", FILE_SHARE_READ | FILE_SHARE_WRITE, false},
        {"sharing all", FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, true},
    };
    const TTempFolder dir;
    const String path = dir.Path("Ralvesto.log");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        WriteBytes(path, "old\r\n");
        TStringList lines;
        lines.Add("old");
        lines.Add("entry");
        {
            const HANDLE holder = CreateFileW(PChar(path), GENERIC_READ, c.Share, nullptr,
                                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
            ASSERT_NE(holder, INVALID_HANDLE_VALUE);
            EXPECT_EQ(SaveStringsToFile(lines, path, TEncoding::GetEncoding(1252)), c.Saved);
            CloseHandle(holder);
        }
        EXPECT_EQ(ReadBytes(path), c.Saved ? "old\r\nentry\r\n" : "old\r\n");
        EXPECT_EQ(FolderEntries(dir.Path()), std::vector<String>{"Ralvesto.log"});
    }
}

} // namespace

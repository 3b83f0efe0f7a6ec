/*
 * Checks path splitting and the form of a path handed to the system against tables of literal
 * rows. The style is passed explicitly in these tables, so the Windows rules are exercised on
 * Linux and the Posix rules on Windows. Only the last test leaves the style out, and its
 * expectations therefore depend on the platform it is built for.
 */
#include "platform/core/paths.h"

#include <gtest/gtest.h>

namespace {

// The folder keeps its closing delimiter and the extension its dot; the name includes the
// extension.
struct TSplitCase {
    const char16_t *path;
    const char16_t *folder;
    const char16_t *name;
    const char16_t *ext;
};

void CheckSplits(TPathStyle style, std::initializer_list<TSplitCase> cases)
{
    for (const TSplitCase &c : cases) {
        const String path = c.path;
        SCOPED_TRACE(Utf8(path));
        EXPECT_EQ(ExtractFilePath(path, style), String(c.folder));
        EXPECT_EQ(ExtractFileName(path, style), String(c.name));
        EXPECT_EQ(ExtractFileExt(path, style), String(c.ext));
        // Folder and name must join back into the path with nothing lost or doubled, so the
        // delimiter belongs to the folder alone.
        EXPECT_EQ(ExtractFilePath(path, style) + ExtractFileName(path, style), path);
    }
}

// A dot counts only after the last delimiter: "/d.old/name" has no extension, while ".profile" is
// all extension. Backslash and colon are ordinary characters of a name here.
TEST(Paths, PosixStyleSplitsAtSlashAlone)
{
    EXPECT_EQ(PathDelimiter(TPathStyle::Posix), u'/');
    CheckSplits(TPathStyle::Posix, {
                                       {u"/home/u/a.txt", u"/home/u/", u"a.txt", u".txt"},
                                       {u"/d.old/name", u"/d.old/", u"name", u""},
                                       {u"/d/", u"/d/", u"", u""},
                                       {u"a\\b:c.d", u"", u"a\\b:c.d", u".d"},
                                       {u"/x/.profile", u"/x/", u".profile", u".profile"},
                                       {u"", u"", u"", u""},
                                   });
}

// A slash does not split in this style, so "a/b.c/d" is one name and its extension runs from the
// dot to the end, ".c/d". The colon ends the folder in "C:name.txt".
TEST(Paths, WindowsStyleSplitsAtBackslashAndColon)
{
    EXPECT_EQ(PathDelimiter(TPathStyle::Windows), u'\\');
    CheckSplits(TPathStyle::Windows, {
                                         {u"C:\\w\\a.txt", u"C:\\w\\", u"a.txt", u".txt"},
                                         {u"C:name.txt", u"C:", u"name.txt", u".txt"},
                                         {u"C:\\d.old\\name", u"C:\\d.old\\", u"name", u""},
                                         {u"a/b.c/d", u"", u"a/b.c/d", u".c/d"},
                                         {u"\\\\srv\\s\\", u"\\\\srv\\s\\", u"", u""},
                                     });
}

// The name that the file calls get: a full path in its verbatim form, so that
// the Win32 path rules change nothing; anything else as it is. A path whose
// levels those rules would normalise is not plain.
TEST(Paths, SystemPathOfTheWindowsStyleIsVerbatim)
{
    const struct {
        const char16_t *path;
        const char16_t *system;
        // Independent of the prefix: "a.txt" is plain yet stays unprefixed, and ".." is plain
        // behind "\\?\" but not behind "\\.\".
        bool plain;
    } cases[] = {
        {u"C:\\w\\notes.", u"\\\\?\\C:\\w\\notes.", true},
        {u"c:\\w\\notes ", u"\\\\?\\c:\\w\\notes ", true},
        {u"C:\\w\\nul.txt", u"\\\\?\\C:\\w\\nul.txt", true},
        {u"C:\\", u"\\\\?\\C:\\", true},
        {u"C:\\w\\", u"\\\\?\\C:\\w\\", true},
        {u"\\\\srv\\s\\a.txt", u"\\\\?\\UNC\\srv\\s\\a.txt", true},
        // Prefixed already, or a device.
        {u"\\\\?\\C:\\a.", u"\\\\?\\C:\\a.", true},
        {u"\\\\?\\C:\\w\\..\\a", u"\\\\?\\C:\\w\\..\\a", true},
        {u"\\\\.\\COM1", u"\\\\.\\COM1", true},
        {u"\\\\.\\C:\\w\\..\\a", u"\\\\.\\C:\\w\\..\\a", false},
        // Not the shell's form: the Win32 rules give it its meaning.
        {u"a.txt", u"a.txt", true},
        {u"C:a.txt", u"C:a.txt", true},
        {u"\\w\\a.txt", u"\\w\\a.txt", true},
        {u"C:/w/a.txt", u"C:/w/a.txt", false},
        {u"C:\\w/a.txt", u"C:\\w/a.txt", false},
        {u"C:\\w\\..\\a.txt", u"C:\\w\\..\\a.txt", false},
        {u"C:\\w\\.", u"C:\\w\\.", false},
        {u"C:\\w\\.\\a.txt", u"C:\\w\\.\\a.txt", false},
        {u"C:\\w\\\\a.txt", u"C:\\w\\\\a.txt", false},
        {u"C:\\\\w\\a.txt", u"C:\\\\w\\a.txt", false},
        {u"\\\\srv\\..\\a", u"\\\\srv\\..\\a", false},
        {u"\\w\\.\\a.txt", u"\\w\\.\\a.txt", false},
        {u"..\\a.txt", u"..\\a.txt", false},
        {u"C:..\\a.txt", u"C:..\\a.txt", false},
        {u"", u"", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(Utf8(c.path));
        EXPECT_EQ(SystemPath(c.path, TPathStyle::Windows), String(c.system));
        // The same rows under Posix come back unchanged and count as plain, even those with ".."
        // between backslashes.
        EXPECT_EQ(SystemPath(c.path, TPathStyle::Posix), String(c.path));
        EXPECT_EQ(HasPlainLevels(c.path, TPathStyle::Windows), c.plain);
        EXPECT_TRUE(HasPlainLevels(c.path, TPathStyle::Posix));
    }
}

// The system's own style is the default.
TEST(Paths, NativeStyleIsTheSystems)
{
#ifdef _WIN32
    EXPECT_EQ(PathDelimiter(), u'\\');
    // Posix rules would give "x\a.txt" here, so the row tells the two defaults apart.
    EXPECT_EQ(ExtractFileName(u"C:\\w/x\\a.txt"), String(u"a.txt"));
#else
    EXPECT_EQ(PathDelimiter(), u'/');
    // Windows rules would cut at the colon and give "c.txt".
    EXPECT_EQ(ExtractFileName(u"/w\\x/a\\b:c.txt"), String(u"a\\b:c.txt"));
#endif
}

} // namespace

// Names by Linux's rules: its native path style, and drive letters that name
// no volume.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/core/files.h"
#include "tests/tolvik/namesfixture.h"
#include "tolvik/tolvik.h"

namespace {

// On Windows the native style is the Windows style (names_test.cpp).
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

} // namespace

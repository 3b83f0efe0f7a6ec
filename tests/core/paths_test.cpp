#include "platform/core/paths.h"

#include <gtest/gtest.h>

namespace {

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
        EXPECT_EQ(ExtractFilePath(path, style) + ExtractFileName(path, style), path);
    }
}

TEST(Paths, NativeStyleSplitsAtSlashAlone)
{
    EXPECT_EQ(PathDelimiter(), u'/');
    CheckSplits(TPathStyle::Native, {
                                        {u"/home/u/a.txt", u"/home/u/", u"a.txt", u".txt"},
                                        {u"/d.old/name", u"/d.old/", u"name", u""},
                                        {u"/d/", u"/d/", u"", u""},
                                        {u"a\\b:c.d", u"", u"a\\b:c.d", u".d"},
                                        {u"/x/.profile", u"/x/", u".profile", u".profile"},
                                        {u"", u"", u"", u""},
                                    });
}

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

} // namespace

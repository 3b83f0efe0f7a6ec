// Shared by the name tests: base names checked in one path style, and a
// fixture whose current folder is a fresh temporary folder.
#pragma once

#include <gtest/gtest.h>
#include <initializer_list>

#include "platform/core/files.h"
#include "tests/support/tempfolder.h"
#include "tolvik/tolvik.h"

struct TNameCase {
    const char16_t *path;
    const char16_t *baseName;
};

inline void CheckBaseNames(TPathStyle style, std::initializer_list<TNameCase> cases)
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

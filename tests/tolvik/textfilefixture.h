// The fixture of the text file tests: each test starts in its own temporary
// folder as the current folder, so that the reset to the executable's folder
// shows, and so does its absence.
#pragma once

#include <gtest/gtest.h>

#include "platform/core/encoding.h"
#include "platform/core/files.h"
#include "tests/support/tempfolder.h"

inline const TEncoding &Latin1()
{
    return TEncoding::GetEncoding(TEncoding::CP_LATIN1);
}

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

// Test helpers for Linux's own kinds of files and for mode bits, by path.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "tests/support/tempfolder.h"

// The permission bits of what the path leads to.
inline mode_t ModeOf(const String &path)
{
    struct stat status {};
    EXPECT_EQ(::stat(NativePath(path).c_str(), &status), 0) << path;
    return status.st_mode & 07777;
}

inline void SetMode(const String &path, mode_t mode)
{
    ASSERT_EQ(::chmod(NativePath(path).c_str(), mode), 0) << path;
}

// A symbolic link at `link` that leads to `target` as it is written.
inline void MakeLink(const String &target, const String &link)
{
    ASSERT_EQ(::symlink(NativePath(target).c_str(), NativePath(link).c_str()), 0) << link;
}

inline void MakeFifo(const String &path, mode_t mode)
{
    ASSERT_EQ(::mkfifo(NativePath(path).c_str(), mode), 0) << path;
}

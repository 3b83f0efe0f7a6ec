// Test helpers for files whose names are bytes that are no valid UTF-8: they
// are made, read and listed with plain system calls on the bytes, so that no
// conversion of the code under test decides what the tests see.
#pragma once

#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/core/types.h"

// The bytes of a path that is plain ASCII (a temporary folder's).
inline TBytes AsciiBytes(const String &path)
{
    TBytes bytes;
    for (int i = 0; i < path.Length(); ++i) {
        if (path[i] >= 0x80)
            throw std::runtime_error("not an ASCII path: " + Utf8(path));
        bytes += char(path[i]);
    }
    return bytes;
}

// Creates or replaces the file with exactly these bytes.
inline void WriteRaw(const TBytes &path, TByteView content)
{
    const int fd = ::open(path.c_str(), O_CREAT | O_TRUNC | O_WRONLY | O_CLOEXEC, 0600);
    if (fd < 0)
        throw std::runtime_error("cannot create " + path);
    const bool written = ::write(fd, content.data(), content.size()) == ssize_t(content.size());
    ::close(fd);
    if (!written)
        throw std::runtime_error("cannot write " + path);
}

// The file's bytes; none when it cannot be opened or read.
inline std::optional<TBytes> RawContent(const TBytes &path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    TBytes content;
    char buffer[65536];
    ssize_t n;
    while ((n = ::read(fd, buffer, sizeof buffer)) > 0)
        content.append(buffer, std::size_t(n));
    ::close(fd);
    if (n < 0)
        return std::nullopt;
    return content;
}

// The file's bytes, or "<none>" when no file is there.
inline TBytes ReadRaw(const TBytes &path)
{
    return RawContent(path).value_or("<none>");
}

inline void MakeRawFolder(const TBytes &path)
{
    if (::mkdir(path.c_str(), 0700) != 0)
        throw std::runtime_error("cannot create the folder " + path);
}

// The regular files of the folder by their names' bytes, with their content.
inline std::map<TBytes, TBytes> RawFiles(const TBytes &folder)
{
    std::map<TBytes, TBytes> files;
    DIR *dir = ::opendir(folder.c_str());
    if (!dir)
        throw std::runtime_error("cannot list " + folder);
    while (const dirent *entry = ::readdir(dir)) {
        const TBytes path = folder + '/' + entry->d_name;
        struct stat status {};
        if (::lstat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode))
            files[entry->d_name] = ReadRaw(path);
    }
    ::closedir(dir);
    return files;
}

// Removes everything inside the folder by the names' bytes, opening closed
// folders on the way.
inline void RemoveRawContents(const TBytes &folder)
{
    DIR *dir = ::opendir(folder.c_str());
    if (!dir)
        return;
    while (const dirent *entry = ::readdir(dir)) {
        const TBytes name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        const TBytes path = folder + '/' + name;
        struct stat status {};
        if (::lstat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode)) {
            ::chmod(path.c_str(), 0700);
            RemoveRawContents(path);
            ::rmdir(path.c_str());
        } else {
            ::unlink(path.c_str());
        }
    }
    ::closedir(dir);
}

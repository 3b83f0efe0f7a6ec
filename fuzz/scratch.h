// A scratch folder for the fuzz targets that go through real files: made once
// per process (in $TMPDIR, best a tmpfs), removed when the process exits;
// files in it are written and read with plain system calls.
#pragma once

#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <unistd.h>

#include "platform/core/nativename.h"
#include "platform/core/types.h"

namespace scratch {

class TFolder {
public:
    TFolder()
    {
        const char *tmp = std::getenv("TMPDIR");
        FPath = (tmp && *tmp ? TBytes(tmp) : TBytes("/tmp")) + "/ralvesto-fuzz-XXXXXX";
        if (!::mkdtemp(FPath.data()))
            std::abort();
    }
    ~TFolder()
    {
        if (DIR *dir = ::opendir(FPath.c_str())) {
            while (const dirent *entry = ::readdir(dir))
                ::unlink((FPath + '/' + entry->d_name).c_str());
            ::closedir(dir);
        }
        ::rmdir(FPath.c_str());
    }
    TFolder(const TFolder &) = delete;
    TFolder &operator=(const TFolder &) = delete;

    const TBytes &Path() const { return FPath; }

private:
    TBytes FPath;
};

} // namespace scratch

inline String ScratchPath(const char *name)
{
    static const scratch::TFolder folder;
    return FromNativeName(folder.Path() + '/' + name);
}

// Creates or replaces the scratch file with the bytes; aborts on failure.
inline void WriteScratch(const String &path, TByteView bytes)
{
    const int fd = ::open(Utf8(path).c_str(), O_CREAT | O_TRUNC | O_WRONLY | O_CLOEXEC, 0600);
    if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != ssize_t(bytes.size()))
        std::abort();
    ::close(fd);
}

// The scratch file's bytes; aborts on failure.
inline TBytes ReadScratch(const String &path)
{
    const int fd = ::open(Utf8(path).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        std::abort();
    TBytes content;
    char buffer[65536];
    ssize_t n;
    while ((n = ::read(fd, buffer, sizeof buffer)) > 0)
        content.append(buffer, std::size_t(n));
    if (n < 0)
        std::abort();
    ::close(fd);
    return content;
}

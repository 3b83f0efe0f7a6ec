// A scratch folder for the fuzz targets that go through real files: made once
// per process (in $TMPDIR, best a tmpfs), removed when the process exits;
// files in it are written and read with plain system calls on their native
// names.
#pragma once

#include <cstdlib>
#include <optional>
#include <unistd.h>

#include "platform/core/nativename.h"
#include "platform/core/types.h"
#include "tests/support/rawnames.h"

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
        RemoveRawContents(FPath);
        ::rmdir(FPath.c_str());
    }
    TFolder(const TFolder &) = delete;
    TFolder &operator=(const TFolder &) = delete;

    const TBytes &Path() const { return FPath; }

private:
    TBytes FPath;
};

// The path's native bytes; aborts when it has none.
inline TBytes Native(const String &path)
{
    const std::optional<TBytes> name = NativeName(path);
    if (!name)
        std::abort();
    return *name;
}

} // namespace scratch

inline String ScratchPath(const char *name)
{
    static const scratch::TFolder folder;
    return FromNativeName(folder.Path() + '/' + name);
}

// Creates or replaces the scratch file with the bytes; throws on failure.
inline void WriteScratch(const String &path, TByteView bytes)
{
    WriteRaw(scratch::Native(path), bytes);
}

// The scratch file's bytes; aborts on failure.
inline TBytes ReadScratch(const String &path)
{
    const std::optional<TBytes> content = RawContent(scratch::Native(path));
    if (!content)
        std::abort();
    return *content;
}

/*
 * Gives the tests real files and folders through POSIX calls. A String path goes through
 * NativePath to become the bytes that the system takes, and names read from the system come back
 * through FromNativeName. The constructor fixes the root in FPath, Path builds names below it, and
 * the destructor empties and removes it. A refused stat or unlink in EntryExists or RemoveFile
 * gives false instead of an exception.
 */
#include "tests/support/tempfolder.h"

#include <algorithm>
#include <cstdlib>
#include <dirent.h>
#include <optional>
#include <stdexcept>
#include <sys/stat.h>
#include <utility>

#include "platform/core/nativename.h"
#include "tests/support/rawnames.h"

TTempFolder::TTempFolder()
{
    const char *tmp = std::getenv("TMPDIR");
    // mkdtemp writes the chosen name over the six X, so pattern must be a writable buffer and
    // holds the real path afterwards. An empty TMPDIR counts as unset.
    TBytes pattern = (tmp && *tmp ? TBytes(tmp) : TBytes("/tmp")) + "/ralvesto-test-XXXXXX";
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("cannot create a temporary folder in " + pattern);
    FPath = FromNativeName(pattern);
}

TTempFolder::~TTempFolder()
{
    // A test may have taken modes away from the folder: without them its contents could not be
    // reached, and rmdir takes only an empty folder.
    const TBytes path = NativePath(FPath);
    ::chmod(path.c_str(), 0700);
    RemoveRawContents(path);
    ::rmdir(path.c_str());
}

String TTempFolder::Path(const String &name) const
{
    return name.IsEmpty() ? FPath : FPath + u'/' + name;
}

TBytes NativePath(const String &path)
{
    const std::optional<TBytes> bytes = NativeName(path);
    if (!bytes)
        throw std::runtime_error("no native name: " + Utf8(path));
    return *bytes;
}

TBytes ReadBytes(const String &path)
{
    const TBytes name = NativePath(path);
    std::optional<TBytes> content = RawContent(name);
    if (!content)
        throw std::runtime_error("cannot read " + name);
    return std::move(*content);
}

void WriteBytes(const String &path, TByteView bytes)
{
    WriteRaw(NativePath(path), bytes);
}

std::vector<String> FolderEntries(const String &folder)
{
    std::vector<TBytes> names;
    DIR *dir = ::opendir(NativePath(folder).c_str());
    if (!dir)
        throw std::runtime_error("cannot list " + Utf8(folder));
    while (const dirent *entry = ::readdir(dir)) {
        const TBytes name = entry->d_name;
        if (name != "." && name != "..")
            names.push_back(name);
    }
    ::closedir(dir);
    // readdir promises no order. Sorting comes before the conversion, so the bytes decide it.
    std::sort(names.begin(), names.end());
    std::vector<String> entries;
    for (const TBytes &name : names)
        entries.push_back(FromNativeName(name));
    return entries;
}

bool EntryExists(const String &path)
{
    // stat follows links, so a link whose target is gone counts as absent.
    struct stat status {};
    return ::stat(NativePath(path).c_str(), &status) == 0;
}

bool RemoveFile(const String &path)
{
    return ::unlink(NativePath(path).c_str()) == 0;
}

void EmptyFolder(const String &folder)
{
    RemoveRawContents(NativePath(folder));
}

std::int64_t ModifiedTime(const String &path)
{
    struct stat status {};
    if (::stat(NativePath(path).c_str(), &status) != 0)
        throw std::runtime_error("cannot look at " + Utf8(path));
    return status.st_mtim.tv_sec;
}

void SetModifiedTime(const String &path, std::int64_t seconds)
{
    const struct timespec times[2] = {{seconds, 0}, {seconds, 0}};
    if (::utimensat(AT_FDCWD, NativePath(path).c_str(), times, 0) != 0)
        throw std::runtime_error("cannot set the time of " + Utf8(path));
}

// Test helpers for real files: a fresh temporary folder, raw bytes in and out.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <vector>

#include "platform/core/files.h"
#include "platform/core/types.h"

// A new private folder under $TMPDIR (or /tmp; on Windows the user's temporary
// folder), removed with everything in it when the object goes.
class TTempFolder {
public:
    TTempFolder();
    ~TTempFolder();
    TTempFolder(const TTempFolder &) = delete;
    TTempFolder &operator=(const TTempFolder &) = delete;

    // The folder itself (no trailing separator), or a name inside it; '/' in
    // the name separates its levels (on Windows written as '\\').
    String Path(const String &name = String()) const;
    // Creates the folder of that name and those missing above it; gives its
    // path.
    String MakeFolder(const String &name) const;
    // Creates the file of that name holding the content, and its folders;
    // gives its path.
    String MakeFile(const String &name, TByteView content = "x") const;

private:
    String FPath;
};

#ifndef _WIN32
// The native bytes of the path; throws std::runtime_error when it has none.
TBytes NativePath(const String &path);
#endif
// The file's bytes; throws std::runtime_error when it cannot be read.
TBytes ReadBytes(const String &path);
// Creates or replaces the file with exactly these bytes; throws on failure.
void WriteBytes(const String &path, TByteView bytes);
// The names in the folder, hidden ones included ("." and ".." left out), sorted
// by their bytes (on Windows by their UTF-16 units); throws when the folder
// cannot be listed.
std::vector<String> FolderEntries(const String &folder);
// Whether anything stands at the path: a file or a folder.
bool EntryExists(const String &path);
// Removes the file; false when it cannot.
bool RemoveFile(const String &path);
// Removes everything inside the folder, read-only or closed files and folders too.
void EmptyFolder(const String &folder);
// The file's time of last change, in seconds since 1970 (UTC); it throws
// std::runtime_error when the time cannot be read or set.
std::int64_t ModifiedTime(const String &path);
void SetModifiedTime(const String &path, std::int64_t seconds);

inline String TTempFolder::MakeFolder(const String &name) const
{
    for (int slash = name.IndexOf(u'/'); slash >= 0; slash = name.IndexOf(u'/', slash + 1))
        CreateDir(Path(name.SubString(0, slash)));
    const String path = Path(name);
    CreateDir(path);
    if (!DirectoryExists(path))
        throw std::runtime_error("cannot create the folder " + Utf8(path));
    return path;
}

inline String TTempFolder::MakeFile(const String &name, TByteView content) const
{
    if (const int slash = name.LastDelimiter(u"/"); slash > 0)
        MakeFolder(name.SubString(0, slash));
    const String path = Path(name);
    WriteBytes(path, content);
    return path;
}

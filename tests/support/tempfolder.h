// Test helpers for real files: a fresh temporary folder, raw bytes in and out.
#pragma once

#include <vector>

#include "platform/core/types.h"

// A new private folder under $TMPDIR (or /tmp), removed with everything in it
// when the object goes.
class TTempFolder {
public:
    TTempFolder();
    ~TTempFolder();
    TTempFolder(const TTempFolder &) = delete;
    TTempFolder &operator=(const TTempFolder &) = delete;

    // The folder itself (no trailing '/'), or a name inside it.
    String Path(const String &name = String()) const;

private:
    TBytes FPath;
};

// The native bytes of the path; throws std::runtime_error when it has none.
TBytes NativePath(const String &path);
// The file's bytes; throws std::runtime_error when it cannot be read.
TBytes ReadBytes(const String &path);
// Creates or replaces the file with exactly these bytes; throws on failure.
void WriteBytes(const String &path, TByteView bytes);
// The names in the folder, hidden ones included ("." and ".." left out), sorted
// by their bytes; throws when the folder cannot be listed.
std::vector<String> FolderEntries(const String &folder);

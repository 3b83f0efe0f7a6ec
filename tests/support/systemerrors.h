// The system's error codes for the faults that the tests of both systems make.
#pragma once

#ifdef _WIN32
#include "platform/core/winapi.h"

// Another process holds the file or folder.
constexpr int HeldError = ERROR_SHARING_VIOLATION;
// A folder on the way to the file does not exist.
constexpr int NoFolderError = ERROR_PATH_NOT_FOUND;
// A folder is opened for reading as a file.
constexpr int FolderAsFileError = ERROR_ACCESS_DENIED;
#else
#include <cerrno>

constexpr int HeldError = EWOULDBLOCK;
constexpr int NoFolderError = ENOENT;
constexpr int FolderAsFileError = EISDIR;
#endif

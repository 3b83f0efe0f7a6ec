// Path splitting. The native style is the system's: on Linux '/' alone
// separates; on Windows '\\' and ':' do. Both styles are offered everywhere.
#pragma once

#include "platform/core/types.h"

enum class TPathStyle {
    Posix,
    Windows,
#ifdef _WIN32
    Native = Windows,
#else
    Native = Posix,
#endif
};

// The separator that the style puts between a folder and a name.
char16_t PathDelimiter(TPathStyle style = TPathStyle::Native);
// The path up to and including its last separator; empty if it has none.
String ExtractFilePath(const String &path, TPathStyle style = TPathStyle::Native);
// The file name part: everything after the last separator.
String ExtractFileName(const String &path, TPathStyle style = TPathStyle::Native);
// From the last dot of the file name part to the end, the dot included; empty
// when the file name part has no dot.
String ExtractFileExt(const String &path, TPathStyle style = TPathStyle::Native);
// The name to hand the system's file calls for a path, so that they reach the
// very file that the path names. In the Windows style a full path takes its
// verbatim form, "\\?\C:\…" or "\\?\UNC\server\share\…": the system then
// drops no trailing dot or space, reads no device into a name such as nul.txt
// and takes paths longer than MAX_PATH. A path that is not in the form the
// shell gives (relative, from the current drive's root, prefixed already, or
// holding a '/', an empty, "." or ".." level) keeps the system's own reading.
// In the Posix style every path is the name itself.
String SystemPath(const String &path, TPathStyle style = TPathStyle::Native);
// Whether the system takes the path's levels as they are spelled. In the
// Windows style a path past its root with a '/', an empty level (but a last
// one, after a folder's backslash), or a "." or ".." level is normalised
// before any file call sees it, and a trailing dot or space goes with it: it
// reaches another name than it shows. A verbatim path ("\\?\…") and every
// path in the Posix style is taken as it is.
bool HasPlainLevels(const String &path, TPathStyle style = TPathStyle::Native);

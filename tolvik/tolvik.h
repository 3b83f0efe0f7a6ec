// Module Tolvik: the program's shared utilities. File and name helpers, whole-file
// text load and save, special folders and the per-user data folder.
#pragma once

#include "platform/core/encoding.h"
#include "platform/core/paths.h"
#include "platform/core/strings.h"
#include "platform/core/types.h"

class TListBox;

// --- File and name helpers ------------------------------------------------

// Whether the volume named by the path's first character can answer: a drive
// letter when its root answers a size query (on Linux, which has no drive
// letters, only a folder of that name could); a path that begins with the
// system's separator ('\\' on Windows, '/' on Linux) without a query. The
// empty path and every other first character are not ready.
bool IsDriveReady(const String &path);
// Whether the drive is ready and a file (not a folder) exists under the path,
// symbolic links followed.
bool FileExistsOnReadyDrive(const String &path);
// The 1-based position of the last occurrence of the one-character string
// `sought` in `text`, or 0. A sought string of any other length gives 0.
int LastCharPos(const String &sought, const String &text);
// The file name part of the path without its last extension.
String ExtractBaseName(const String &path, TPathStyle style = TPathStyle::Native);
// Sets the list box's horizontal scroll range from its widest row.
void FitHorizontalExtent(TListBox &listBox);

// --- Text file load and save ----------------------------------------------

// Empties the list and fills it with the file's lines, if the file exists.
// Gives the line count. Raises EFOpenError when the file cannot be read.
int LoadStringsFromFile(TStrings &list, const String &path, const TEncoding &encoding);
// Writes the whole list over the file, unless the file exists and another
// process holds it (then false). Raises EFCreateError (also when the file
// cannot be checked for other holders) or EWriteError.
bool SaveStringsToFile(TStrings &list, const String &path, const TEncoding &encoding);

// --- Special folders and the data folder ----------------------------------

enum TSpecialFolder {
    sfPersonal,
    sfAppData,
    sfLocalAppData,
    sfCommonAppData,
    sfMyPictures,
    sfCommonDocuments,
};

// The folder's current path without a trailing separator; empty when the
// lookup fails.
String GetSpecialFolder(TSpecialFolder kind);
// Makes sure <special folder>/Tolvik Project/<appName> exists and publishes it,
// with a trailing separator, in CommonDataPath (allUsers) or UserDataPath.
// Gives whether the folder exists afterwards as the user's own (see
// HoldOwnFolder: both levels are held from then on), and then removes what
// saves that were killed left in it;
// when not, problem receives a message that names the level and the reason.
bool PrepareDataFolder(const String &appName, bool allUsers, String *problem = nullptr);

extern String UserDataPath;
extern String CommonDataPath;

// The standard folders of the user and of the system, without a trailing
// separator; empty when the system has no such folder. Each is looked up anew
// at every call: on Windows the shell's special folders, on Linux the XDG base
// directories.
#pragma once

#include "platform/core/types.h"

// The user's roaming application data (%APPDATA%). Linux: $XDG_DATA_HOME, or
// ~/.local/share; created (mode 0700) when it is missing.
String UserDataFolder();
// The user's local application data (%LOCALAPPDATA%). Linux: the same folder
// as UserDataFolder.
String UserLocalDataFolder();
// The user's documents. Linux: the XDG documents folder (user-dirs.dirs), or
// ~/Documents.
String UserDocumentsFolder();
// The user's pictures. Linux: the XDG pictures folder, or ~/Pictures.
String UserPicturesFolder();
// Application data shared by all users. Linux: the first folder of
// $XDG_DATA_DIRS, or /usr/local/share.
String CommonDataFolder();
// Documents shared by all users. Linux has none: empty.
String CommonDocumentsFolder();

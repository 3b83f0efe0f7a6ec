// The standard folders of the user and of the system (XDG base directories),
// without a trailing separator. Each is looked up anew at every call.
#pragma once

#include "platform/core/types.h"

// $XDG_DATA_HOME, or ~/.local/share; created (mode 0700) when it is missing.
String UserDataFolder();
// The XDG documents folder (user-dirs.dirs), or ~/Documents.
String UserDocumentsFolder();
// The XDG pictures folder, or ~/Pictures.
String UserPicturesFolder();
// The first folder of $XDG_DATA_DIRS, or /usr/local/share.
String CommonDataFolder();

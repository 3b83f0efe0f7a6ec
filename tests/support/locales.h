// Locales that a test needs but the system may not have installed, built from
// the system's locale sources into a folder of the test's (for LOCPATH).
#pragma once

#include <string>

#include "platform/core/types.h"

// Builds "<name>.UTF-8" (name such as "ja_JP") with localedef into the folder.
// Empty when it was built; otherwise why not, for the test to skip with.
std::string BuildUtf8Locale(const String &folder, const char *name);

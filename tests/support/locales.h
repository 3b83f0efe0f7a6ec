// Locales that a test needs but the system may not have installed, built from
// the system's locale sources into a temporary folder that LOCPATH names.
#pragma once

#include <optional>
#include <string>

#include "tests/support/environment.h"
#include "tests/support/tempfolder.h"

// Builds "<name>.UTF-8" (name such as "ja_JP") with localedef and names its
// folder in LOCPATH while the object lives.
class TUtf8Locale {
public:
    explicit TUtf8Locale(const char *name);
    ~TUtf8Locale();
    TUtf8Locale(const TUtf8Locale &) = delete;
    TUtf8Locale &operator=(const TUtf8Locale &) = delete;

    // Empty when the locale was built; otherwise why not, for the test to
    // skip with.
    const std::string &Missing() const { return FMissing; }

private:
    TTempFolder FFolder;
    std::string FMissing;
    std::optional<TEnvironmentValue> FPath;
};

// Sets an environment variable for the length of a scope, and puts back what
// was there before.
#pragma once

#include <cstdlib>
#include <optional>
#include <string>

class TEnvironmentValue {
public:
    // A null value unsets the variable; the value may be any bytes but NUL.
    TEnvironmentValue(const char *name, const char *value) : FName(name)
    {
        if (const char *old = std::getenv(name))
            FOld = old;
        value ? ::setenv(name, value, 1) : ::unsetenv(name);
    }
    ~TEnvironmentValue() { FOld ? ::setenv(FName, FOld->c_str(), 1) : ::unsetenv(FName); }
    TEnvironmentValue(const TEnvironmentValue &) = delete;
    TEnvironmentValue &operator=(const TEnvironmentValue &) = delete;

private:
    const char *FName;
    std::optional<std::string> FOld;
};

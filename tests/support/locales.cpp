#include "tests/support/locales.h"

#include <cerrno>
#include <spawn.h>
#include <sys/wait.h>

#include "tests/support/tempfolder.h"

extern char **environ;

std::string BuildUtf8Locale(const String &folder, const char *name)
{
    const TBytes target = NativePath(folder) + '/' + name + ".UTF-8";
    const char *arguments[] = {"localedef", "-i", name, "-f", "UTF-8", target.c_str(), nullptr};
    pid_t child = -1;
    const int error = ::posix_spawnp(&child, "localedef", nullptr, nullptr,
                                     const_cast<char *const *>(arguments), environ);
    if (error == ENOENT)
        return "localedef is not installed, so no locale can be built";
    int status = 0;
    if (error != 0 || ::waitpid(child, &status, 0) != child)
        return "localedef cannot be run";
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::string("the ") + name + " locale source is not installed (package locales)";
    return std::string();
}

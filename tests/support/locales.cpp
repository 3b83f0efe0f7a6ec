/*
 * Runs localedef as a child process to build the locale inside the object's temporary folder, then
 * points LOCPATH there. A failed build leaves its reason in FMissing and LOCPATH untouched.
 * Whether FPath is set tells the destructor if there is anything to undo.
 */
#include "tests/support/locales.h"

#include <cerrno>
#include <spawn.h>
#include <sys/wait.h>

#ifdef __SANITIZE_ADDRESS__
#include <sanitizer/lsan_interface.h>
#endif

extern char **environ;

namespace {

// Empty when it was built; otherwise why not.
std::string BuildUtf8Locale(const TBytes &folder, const char *name)
{
    const TBytes target = folder + '/' + name + ".UTF-8";
    // The slash in the target makes localedef write a folder there instead of adding to the
    // system's locale archive.
    const char *arguments[] = {"localedef", "-i", name, "-f", "UTF-8", target.c_str(), nullptr};
    pid_t child = -1;
    const int error = ::posix_spawnp(&child, "localedef", nullptr, nullptr,
                                     const_cast<char *const *>(arguments), environ);
    // posix_spawnp returns its error number rather than setting errno.
    if (error == ENOENT)
        return "localedef is not installed, so no locale can be built";
    int status = 0;
    if (error != 0 || ::waitpid(child, &status, 0) != child)
        return "localedef cannot be run";
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::string("the ") + name + " locale source is not installed (package locales)";
    return std::string();
}

} // namespace

TUtf8Locale::TUtf8Locale(const char *name)
{
    const TBytes folder = NativePath(FFolder.Path());
    FMissing = BuildUtf8Locale(folder, name);
    if (!FMissing.empty())
        return;
#ifdef __SANITIZE_ADDRESS__
    // glibc's newlocale never frees its copy of LOCPATH.
    __lsan_disable();
#endif
    FPath.emplace("LOCPATH", folder.c_str());
}

TUtf8Locale::~TUtf8Locale()
{
    if (!FPath)
        return;
    // Puts LOCPATH back while the folder still exists; FFolder is destroyed only after this body.
    FPath.reset();
#ifdef __SANITIZE_ADDRESS__
    __lsan_enable();
#endif
}

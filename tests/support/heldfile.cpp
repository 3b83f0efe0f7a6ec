/*
 * Forks a child that opens the path, takes the flock asked for and reports one int through a pipe:
 * 0 once it holds the path, else its errno. The constructor blocks on that report, so the hold is
 * in place when it returns. The child then sleeps until Stop kills it, which closes its descriptor
 * and so ends the lock.
 */
#include "tests/support/heldfile.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/support/tempfolder.h"

namespace {

// Runs in the forked child: only async-signal-safe calls from here on.
[[noreturn]] void HoldInChild(const char *name, THold kind, int report)
{
    // Let go of every descriptor inherited from the test (the report pipe
    // aside): an inherited copy would keep the test's own locks alive.
    ::close_range(3, unsigned(report) - 1, 0);
    ::close_range(unsigned(report) + 1, ~0U, 0);
    int status = 0;
    // O_NONBLOCK and LOCK_NB keep a FIFO or a conflicting lock from blocking the child, and with
    // it the waiting constructor.
    const int fd = ::open(name, O_RDONLY | O_NONBLOCK);
    if (fd < 0)
        status = errno;
    else if (kind != THold::Open &&
             ::flock(fd, (kind == THold::Shared ? LOCK_SH : LOCK_EX) | LOCK_NB) != 0)
        status = errno;
    if (::write(report, &status, sizeof status) != sizeof status || status != 0)
        ::_exit(1);
    for (;;)
        ::pause();
}

} // namespace

THeldFile::THeldFile(const String &path, THold kind)
{
    // Converted before the fork, because the child may not allocate memory.
    const TBytes name = NativePath(path);
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe2 failed");
    FChild = ::fork();
    if (FChild == 0) {
        ::close(fds[0]);
        HoldInChild(name.c_str(), kind, fds[1]);
    }
    ::close(fds[1]);
    // Stays -1 if the child dies without reporting; the message then falls back to ECHILD.
    int status = -1;
    ssize_t got;
    do
        got = ::read(fds[0], &status, sizeof status);
    while (got < 0 && errno == EINTR);
    ::close(fds[0]);
    if (FChild < 0 || got != sizeof status || status != 0) {
        Stop();
        throw std::runtime_error("the child could not hold " + name + ": " +
                                 std::strerror(status > 0 ? status : ECHILD));
    }
}

THeldFile::~THeldFile()
{
    Stop();
}

void THeldFile::Stop()
{
    // Also guards kill, where a pid of -1 would address every process it may signal.
    if (FChild <= 0)
        return;
    ::kill(FChild, SIGKILL);
    while (::waitpid(FChild, nullptr, 0) < 0 && errno == EINTR) {
    }
    FChild = -1;
}

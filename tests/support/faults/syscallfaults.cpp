#include "tests/support/faults/syscallfaults.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "tests/support/tempfolder.h"

namespace {

// Set by the test's thread before a fault is armed; read by the calls.
struct TFault {
    TFaultedCall Call = TFaultedCall::Unlink;
    TBytes Path;
    int Error = 0;
    bool CarriedOut = false;
};

TFault Fault;
std::atomic<bool> Armed{false};
std::atomic<int> HitCount{0};
std::atomic<bool> NfsLocks{false};

// Whether this call meets the armed fault; disarms it when it does.
bool Meets(TFaultedCall call, TByteView path)
{
    if (!Armed.load() || Fault.Call != call || Fault.Path != path)
        return false;
    bool expected = true;
    if (!Armed.compare_exchange_strong(expected, false))
        return false;
    ++HitCount;
    return true;
}

// The path that a descriptor was opened under, as the kernel shows it.
TBytes PathOf(int fd)
{
    char link[64];
    char path[PATH_MAX];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t length = ::readlink(link, path, sizeof path);
    return length > 0 ? TBytes(path, std::size_t(length)) : TBytes();
}

// The path that an *at call names: the name itself from the current folder or
// the root, else the folder's path and the name.
TBytes PathAt(int folder, const char *name)
{
    if (folder == AT_FDCWD || name[0] == '/')
        return name;
    return PathOf(folder) + '/' + name;
}

// Carries the call out or not, as the fault says, and reports its error.
template <class TCall> int Fail(const TCall &call)
{
    if (Fault.CarriedOut)
        call();
    errno = Fault.Error;
    return -1;
}

} // namespace

TSyscallFault::TSyscallFault(TFaultedCall call, const String &path, int error, bool carriedOut)
{
    Fault = {call, NativePath(path), error, carriedOut};
    HitCount = 0;
    Armed = true;
}

TSyscallFault::~TSyscallFault()
{
    Armed = false;
}

int TSyscallFault::Hits() const
{
    return HitCount.load();
}

TNfsLockRule::TNfsLockRule()
{
    NfsLocks = true;
}

TNfsLockRule::~TNfsLockRule()
{
    NfsLocks = false;
}

// The C library's calls, made straight to the kernel.
extern "C" int unlinkat(int folder, const char *name, int flags) noexcept
{
    const auto call = [=] { return int(::syscall(SYS_unlinkat, folder, name, flags)); };
    return Meets(TFaultedCall::Unlink, PathAt(folder, name)) ? Fail(call) : call();
}

extern "C" int renameat(int fromFolder, const char *from, int toFolder, const char *to) noexcept
{
    const auto call = [=] {
        return int(::syscall(SYS_renameat2, fromFolder, from, toFolder, to, 0));
    };
    return Meets(TFaultedCall::Rename, PathAt(fromFolder, from)) ||
                   Meets(TFaultedCall::Rename, PathAt(toFolder, to))
               ? Fail(call)
               : call();
}

extern "C" int flock(int fd, int operation) noexcept
{
    const auto call = [fd, operation] { return int(::syscall(SYS_flock, fd, operation)); };
    if (NfsLocks.load() && (operation & LOCK_EX) &&
        (::fcntl(fd, F_GETFL) & O_ACCMODE) == O_RDONLY) {
        errno = EBADF;
        return -1;
    }
    const bool armedForLocks = Armed.load() && Fault.Call == TFaultedCall::Flock;
    return armedForLocks && Meets(TFaultedCall::Flock, PathOf(fd)) ? Fail(call) : call();
}

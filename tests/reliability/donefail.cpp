// Preloaded into the reliability driver (LD_PRELOAD): makes one call of the
// operation happen and then report failure, as an NFS client reports a
// retransmitted REMOVE or RENAME that the server had already carried out, or
// as close or fsync report an I/O error after the data went out.
//
//   RALVESTO_CALLS=FILE        every call counted is appended to FILE as
//                              "NAME ORDINAL OUTCOME WHAT", the outcome "done",
//                              "failed" (made to fail) or "refused" (failed
//                              by itself)
//   RALVESTO_FAIL=NAME:N:ERR   the N-th call of NAME is carried out, then
//                              returns -1 with errno ERR (a number)
//
// Calls are counted per function between the driver's "rel:begin" and
// "rel:end" markers, on the main thread; renameat2 also when it is made
// through syscall(). WHAT is the path, or the file that a descriptor is open
// on. Only calls that come through the dynamic linker are seen: the C
// library's own (closedir's close, say) are not the program's and are not
// counted.
#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <string>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/uio.h>
#include <unistd.h>

namespace {

// Between the markers; constant-initialised, so that calls made before the
// library's constructor run find it false.
std::atomic<bool> Inside{false};

template <typename F> F Real(const char *name)
{
    return reinterpret_cast<F>(::dlsym(RTLD_NEXT, name));
}

struct TPlan {
    std::string name;
    long ordinal = 0;
    int error = 0;
    int out = -1;
};

const TPlan &Plan()
{
    static const TPlan plan = [] {
        TPlan p;
        if (const char *calls = std::getenv("RALVESTO_CALLS"))
            p.out = ::open(calls, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
        if (const char *fail = std::getenv("RALVESTO_FAIL")) {
            const char *first = std::strchr(fail, ':');
            const char *second = first ? std::strchr(first + 1, ':') : nullptr;
            if (second) {
                p.name.assign(fail, first);
                p.ordinal = std::atol(first + 1);
                p.error = std::atoi(second + 1);
            }
        }
        return p;
    }();
    return plan;
}

// Opened before the operation starts, so that its descriptor is not the
// operation's business.
[[gnu::constructor]] void Init()
{
    (void)Plan();
}

long &Count(const char *name)
{
    static constexpr const char *Names[] = {
        "unlink", "unlinkat", "rename", "renameat", "renameat2", "link",   "linkat",
        "write",  "pwrite",   "writev", "fsync",    "fdatasync", "syncfs", "close"};
    static long counts[std::size(Names)] = {};
    std::size_t i = 0;
    while (std::strcmp(Names[i], name) != 0)
        ++i;
    return counts[i];
}

std::string FileOf(int fd)
{
    char target[4096];
    const std::string link = "/proc/self/fd/" + std::to_string(fd);
    const ssize_t length = ::readlink(link.c_str(), target, sizeof target);
    return length > 0 ? std::string(target, std::size_t(length)) : "fd " + std::to_string(fd);
}

std::string PathAt(int folder, const char *path)
{
    if (folder == AT_FDCWD || path[0] == '/')
        return path;
    return FileOf(folder) + "/" + path;
}

void Record(const char *name, long ordinal, const char *outcome, const std::string &what)
{
    static const auto realWrite = Real<ssize_t (*)(int, const void *, size_t)>("write");
    const std::string line =
        std::string(name) + " " + std::to_string(ordinal) + " " + outcome + " " + what + "\n";
    if (Plan().out >= 0)
        (void)realWrite(Plan().out, line.data(), line.size());
}

// Carries out the call; the planned one then reports failure, unless it
// failed by itself.
template <typename T, typename What, typename Call>
T Counted(const char *name, What what, Call call)
{
    if (!Inside || ::gettid() != ::getpid())
        return call();
    const long ordinal = ++Count(name);
    const std::string described = what();
    const T result = call();
    const TPlan &plan = Plan();
    const bool fail = result >= 0 && plan.name == name && plan.ordinal == ordinal;
    const int error = errno;
    Record(name, ordinal, fail ? "failed" : result < 0 ? "refused" : "done", described);
    errno = fail ? plan.error : error;
    return fail ? T(-1) : result;
}

} // namespace

extern "C" {

int unlink(const char *path) noexcept
{
    static const auto real = Real<int (*)(const char *)>("unlink");
    return Counted<int>(
        "unlink", [&] { return std::string(path); }, [&] { return real(path); });
}

int unlinkat(int folder, const char *path, int flags) noexcept
{
    static const auto real = Real<int (*)(int, const char *, int)>("unlinkat");
    return Counted<int>(
        "unlinkat", [&] { return PathAt(folder, path); },
        [&] { return real(folder, path, flags); });
}

int rename(const char *from, const char *to) noexcept
{
    static const auto real = Real<int (*)(const char *, const char *)>("rename");
    return Counted<int>(
        "rename", [&] { return std::string(from) + " -> " + to; }, [&] { return real(from, to); });
}

int renameat(int fromFolder, const char *from, int toFolder, const char *to) noexcept
{
    static const auto real = Real<int (*)(int, const char *, int, const char *)>("renameat");
    return Counted<int>(
        "renameat", [&] { return PathAt(fromFolder, from) + " -> " + PathAt(toFolder, to); },
        [&] { return real(fromFolder, from, toFolder, to); });
}

int renameat2(int fromFolder, const char *from, int toFolder, const char *to,
              unsigned flags) noexcept
{
    static const auto real =
        Real<int (*)(int, const char *, int, const char *, unsigned)>("renameat2");
    return Counted<int>(
        "renameat2", [&] { return PathAt(fromFolder, from) + " -> " + PathAt(toFolder, to); },
        [&] { return real(fromFolder, from, toFolder, to, flags); });
}

int link(const char *from, const char *to) noexcept
{
    static const auto real = Real<int (*)(const char *, const char *)>("link");
    return Counted<int>(
        "link", [&] { return std::string(from) + " -> " + to; }, [&] { return real(from, to); });
}

int linkat(int fromFolder, const char *from, int toFolder, const char *to, int flags) noexcept
{
    static const auto real = Real<int (*)(int, const char *, int, const char *, int)>("linkat");
    return Counted<int>(
        "linkat", [&] { return PathAt(fromFolder, from) + " -> " + PathAt(toFolder, to); },
        [&] { return real(fromFolder, from, toFolder, to, flags); });
}

ssize_t write(int fd, const void *data, size_t size)
{
    static const auto real = Real<ssize_t (*)(int, const void *, size_t)>("write");
    return Counted<ssize_t>(
        "write", [&] { return FileOf(fd); }, [&] { return real(fd, data, size); });
}

ssize_t pwrite(int fd, const void *data, size_t size, off_t offset)
{
    static const auto real = Real<ssize_t (*)(int, const void *, size_t, off_t)>("pwrite");
    return Counted<ssize_t>(
        "pwrite", [&] { return FileOf(fd); }, [&] { return real(fd, data, size, offset); });
}

// The same function under its large-file name.
ssize_t pwrite64(int fd, const void *data, size_t size, off_t offset)
{
    return pwrite(fd, data, size, offset);
}

ssize_t writev(int fd, const iovec *parts, int count)
{
    static const auto real = Real<ssize_t (*)(int, const iovec *, int)>("writev");
    return Counted<ssize_t>(
        "writev", [&] { return FileOf(fd); }, [&] { return real(fd, parts, count); });
}

int fsync(int fd)
{
    static const auto real = Real<int (*)(int)>("fsync");
    return Counted<int>(
        "fsync", [&] { return FileOf(fd); }, [&] { return real(fd); });
}

int fdatasync(int fd)
{
    static const auto real = Real<int (*)(int)>("fdatasync");
    return Counted<int>(
        "fdatasync", [&] { return FileOf(fd); }, [&] { return real(fd); });
}

int syncfs(int fd) noexcept
{
    static const auto real = Real<int (*)(int)>("syncfs");
    return Counted<int>(
        "syncfs", [&] { return FileOf(fd); }, [&] { return real(fd); });
}

int close(int fd)
{
    static const auto real = Real<int (*)(int)>("close");
    return Counted<int>(
        "close", [&] { return FileOf(fd); }, [&] { return real(fd); });
}

// The program makes renameat2 straight to the kernel, through syscall().
long syscall(long number, ...) noexcept
{
    static const auto real = Real<long (*)(long, ...)>("syscall");
    va_list list;
    va_start(list, number);
    long a[6]; // as many as any system call takes
    for (long &argument : a)
        argument = va_arg(list, long);
    va_end(list);
    const auto call = [&] { return real(number, a[0], a[1], a[2], a[3], a[4], a[5]); };
    if (number != SYS_renameat2)
        return call();
    const auto from = reinterpret_cast<const char *>(a[1]);
    const auto to = reinterpret_cast<const char *>(a[3]);
    return Counted<long>(
        "renameat2", [&] { return PathAt(int(a[0]), from) + " -> " + PathAt(int(a[2]), to); },
        call);
}

// Watches for the driver's markers.
int prctl(int option, ...) noexcept
{
    static const auto real = Real<int (*)(int, ...)>("prctl");
    va_list list;
    va_start(list, option);
    unsigned long a[4];
    for (unsigned long &argument : a)
        argument = va_arg(list, unsigned long);
    va_end(list);
    if (option == PR_SET_NAME) {
        const auto name = reinterpret_cast<const char *>(a[0]);
        if (std::strcmp(name, "rel:begin") == 0)
            Inside = true;
        else if (std::strcmp(name, "rel:end") == 0)
            Inside = false;
    }
    return real(option, a[0], a[1], a[2], a[3]);
}
}

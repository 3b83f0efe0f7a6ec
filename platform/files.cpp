#include "platform/files.h"

#include <QFile>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <utility>

#include "platform/exceptions.h"

namespace {

// The bytes of a path as the file system sees them. A NUL would cut the path
// short in every system call, so such a path names no file at all.
bool NativeName(const String &path, QByteArray &name)
{
    if (path.contains(QChar(0))) {
        errno = EINVAL;
        return false;
    }
    name = QFile::encodeName(path);
    return true;
}

// A file descriptor, closed when it goes out of scope.
class TFd {
public:
    TFd() = default;
    explicit TFd(int fd) : FFd(fd) {}
    TFd(TFd &&other) noexcept : FFd(other.FFd) { other.FFd = -1; }
    TFd &operator=(TFd &&other) noexcept
    {
        std::swap(FFd, other.FFd);
        return *this;
    }
    ~TFd()
    {
        if (FFd >= 0)
            ::close(FFd);
    }

    int Get() const { return FFd; }
    explicit operator bool() const { return FFd >= 0; }
    int Release() { return std::exchange(FFd, -1); }
    // Closes now and reports the result: some file systems report write errors here.
    bool Close() { return ::close(Release()) == 0; }

private:
    int FFd = -1;
};

bool Flock(int fd, int operation)
{
    while (::flock(fd, operation) != 0) {
        if (errno != EINTR)
            return false;
    }
    return true;
}

// Opens the path and locks it. A rename over the path leaves a lock on the old
// inode, so after locking the inode at the path is compared with the one held,
// and the open is repeated when the path has moved on to another file.
TFd OpenLocked(const QByteArray &name, int flags, int lockOperation)
{
    for (int attempt = 0; attempt < 16; ++attempt) {
        TFd fd(::open(name.constData(), flags | O_CLOEXEC | O_NOCTTY));
        if (!fd || !Flock(fd.Get(), lockOperation))
            return TFd();
        struct stat held {};
        struct stat current {};
        if (::fstat(fd.Get(), &held) != 0)
            return TFd();
        if (::stat(name.constData(), &current) == 0 && current.st_dev == held.st_dev &&
            current.st_ino == held.st_ino)
            return fd;
    }
    errno = EAGAIN;
    return TFd();
}

bool IsRegular(const struct stat &status)
{
    return S_ISREG(status.st_mode);
}

std::atomic<TRenameStrategy> RenameStrategy{TRenameStrategy::Auto};

bool NoReplaceRefused(int error)
{
    return error == EINVAL || error == ENOSYS || error == ENOTSUP || error == EOPNOTSUPP;
}

bool HardLinkRefused(int error)
{
    return error == EPERM || error == ENOTSUP || error == EOPNOTSUPP || error == EMLINK ||
           error == EXDEV;
}

bool RenameNoReplace(const QByteArray &from, const QByteArray &to)
{
    // Straight to the kernel, so that no library emulation can weaken the flag.
    return ::syscall(SYS_renameat2, AT_FDCWD, from.constData(), AT_FDCWD, to.constData(),
                     RENAME_NOREPLACE) == 0;
}

bool LinkThenUnlink(const QByteArray &from, const QByteArray &to)
{
    if (::linkat(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), 0) != 0)
        return false;
    if (::unlink(from.constData()) == 0)
        return true;
    const int error = errno;
    ::unlink(to.constData());
    errno = error;
    return false;
}

// The last resort where the file system has neither the flag nor hard links:
// a target that appears between the check and the rename would be replaced.
bool CheckedRename(const QByteArray &from, const QByteArray &to)
{
    struct stat status {};
    if (::lstat(to.constData(), &status) == 0) {
        errno = EEXIST;
        return false;
    }
    if (errno != ENOENT)
        return false;
    return ::rename(from.constData(), to.constData()) == 0;
}

// A save through a symbolic link replaces the file it points to and keeps the link.
QByteArray SaveTarget(const QByteArray &name)
{
    struct stat status {};
    if (::lstat(name.constData(), &status) != 0 || !S_ISLNK(status.st_mode))
        return name;
    std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(name.constData(), nullptr),
                                                         &std::free);
    return resolved ? QByteArray(resolved.get()) : name;
}

// Removes the temporary file of a save unless the save got as far as renaming it.
class TTempFile {
public:
    explicit TTempFile(QByteArray name) : FName(std::move(name)) {}
    ~TTempFile()
    {
        if (!FName.isEmpty())
            ::unlink(FName.constData());
    }
    TTempFile(const TTempFile &) = delete;
    TTempFile &operator=(const TTempFile &) = delete;

    void Keep() { FName.clear(); }

private:
    QByteArray FName;
};

bool WriteAll(int fd, const char *data, qsizetype size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size_t(size));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += written;
        size -= written;
    }
    return true;
}

} // namespace

bool FileExists(const String &path)
{
    QByteArray name;
    struct stat status {};
    if (!NativeName(path, name) || ::lstat(name.constData(), &status) != 0)
        return false;
    if (!S_ISLNK(status.st_mode))
        return IsRegular(status);
    // A link is judged by its target: a regular file that opens for reading.
    // O_NONBLOCK keeps a FIFO swapped in behind the link from blocking the open.
    TFd fd(::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    return fd && ::fstat(fd.Get(), &status) == 0 && IsRegular(status);
}

bool DirectoryExists(const String &path)
{
    QByteArray name;
    struct stat status {};
    if (!NativeName(path, name) || ::lstat(name.constData(), &status) != 0)
        return false;
    if (!S_ISLNK(status.st_mode))
        return S_ISDIR(status.st_mode);
    TFd fd(::open(name.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    return bool(fd);
}

bool CreateDir(const String &path)
{
    QByteArray name;
    return NativeName(path, name) && ::mkdir(name.constData(), 0700) == 0;
}

void SetRenameStrategy(TRenameStrategy strategy)
{
    RenameStrategy = strategy;
}

bool MoveFileW(const String &existing, const String &newName)
{
    QByteArray from;
    QByteArray to;
    if (!NativeName(existing, from) || !NativeName(newName, to))
        return false;
    const TRenameStrategy strategy = RenameStrategy;
    if (strategy == TRenameStrategy::Auto) {
        if (RenameNoReplace(from, to))
            return true;
        if (!NoReplaceRefused(errno))
            return false;
    }
    if (strategy != TRenameStrategy::CheckedRename) {
        if (LinkThenUnlink(from, to))
            return true;
        if (!HardLinkRefused(errno))
            return false;
    }
    return CheckedRename(from, to);
}

QByteArray ReadFileShared(const String &path)
{
    QByteArray name;
    if (!NativeName(path, name))
        throw EFOpenError(path, SystemErrorText(errno));
    // O_NONBLOCK: opening a FIFO must not wait for a writer.
    const TFd fd = OpenLocked(name, O_RDONLY | O_NONBLOCK, LOCK_SH | LOCK_NB);
    struct stat status {};
    if (!fd || ::fstat(fd.Get(), &status) != 0)
        throw EFOpenError(path, SystemErrorText(errno));
    // A device or FIFO could deliver bytes without end.
    if (!IsRegular(status))
        throw EFOpenError(path, SystemErrorText(S_ISDIR(status.st_mode) ? EISDIR : EINVAL));

    QByteArray bytes(qsizetype(status.st_size) + 1, Qt::Uninitialized);
    qsizetype used = 0;
    for (;;) {
        if (used == bytes.size())
            bytes.resize(used + 64 * 1024);
        const ssize_t count = ::read(fd.Get(), bytes.data() + used, size_t(bytes.size() - used));
        if (count < 0) {
            if (errno == EINTR)
                continue;
            throw EFOpenError(path, SystemErrorText(errno));
        }
        if (count == 0)
            break;
        used += count;
    }
    bytes.truncate(used);
    return bytes;
}

bool ProbeExclusive(const String &path)
{
    QByteArray name;
    return NativeName(path, name) &&
           bool(OpenLocked(name, O_RDONLY | O_NONBLOCK, LOCK_EX | LOCK_NB));
}

void WriteFileAtomic(const String &path, const QByteArray &bytes)
{
    WriteFileAtomic(path, [&](const TByteSink &sink) { sink(bytes); });
}

void WriteFileAtomic(const String &path, const std::function<void(const TByteSink &)> &produce)
{
    QByteArray name;
    if (!NativeName(path, name))
        throw EFCreateError(path, SystemErrorText(errno));
    const QByteArray target = SaveTarget(name);

    // Open for writing as well: a file that may not be written is refused here,
    // before anything happens, as it would be by an open that empties it.
    mode_t mode = S_IRUSR | S_IWUSR;
    const TFd former = OpenLocked(target, O_RDWR | O_NONBLOCK, LOCK_EX | LOCK_NB);
    if (former) {
        struct stat status {};
        if (::fstat(former.Get(), &status) != 0)
            throw EFCreateError(path, SystemErrorText(errno));
        mode = status.st_mode & 07777;
    } else if (errno != ENOENT) {
        throw EFCreateError(path, SystemErrorText(errno));
    }

    const qsizetype slash = target.lastIndexOf('/');
    QByteArray tempName = target.left(slash + 1) + ".~save-XXXXXX";
    TFd out(::mkostemp(tempName.data(), O_CLOEXEC));
    if (!out)
        throw EFCreateError(path, SystemErrorText(errno));
    TTempFile temp(tempName);
    if (::fchmod(out.Get(), mode) != 0)
        throw EFCreateError(path, SystemErrorText(errno));
    produce([&out](QByteArrayView bytes) {
        if (!WriteAll(out.Get(), bytes.data(), bytes.size()))
            throw EWriteError();
    });
    if (::fsync(out.Get()) != 0 || !out.Close())
        throw EWriteError();
    if (::rename(tempName.constData(), target.constData()) != 0)
        throw EFCreateError(path, SystemErrorText(errno));
    temp.Keep();

    // Make the rename itself durable. Some file systems cannot sync a folder (EINVAL).
    const QByteArray folder = slash < 0 ? QByteArray(".") : target.left(slash > 0 ? slash : 1);
    const TFd folderFd(::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folderFd && ::fsync(folderFd.Get()) != 0 && errno != EINVAL)
        throw EWriteError();
}

TFileLock::TFileLock(const String &path, bool exclusive, bool wait)
{
    QByteArray name;
    if (!NativeName(path, name))
        return;
    const int operation = (exclusive ? LOCK_EX : LOCK_SH) | (wait ? 0 : LOCK_NB);
    FHandle = OpenLocked(name, O_RDONLY | O_NONBLOCK, operation).Release();
}

TFileLock::~TFileLock()
{
    if (FHandle >= 0)
        ::close(FHandle);
}

String ExeFileName()
{
    char buffer[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", buffer, sizeof buffer);
    return length > 0 ? QFile::decodeName(QByteArray(buffer, length)) : String();
}

String ExeFolder()
{
    const String exe = ExeFileName();
    const qsizetype slash = exe.lastIndexOf(u'/');
    return exe.left(slash > 0 ? slash : 1);
}

String CurrentFolder()
{
    std::unique_ptr<char, decltype(&std::free)> folder(::getcwd(nullptr, 0), &std::free);
    return folder ? QFile::decodeName(folder.get()) : String();
}

bool SetCurrentFolder(const String &path)
{
    QByteArray name;
    return NativeName(path, name) && ::chdir(name.constData()) == 0;
}

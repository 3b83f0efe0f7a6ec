// Linux's side of files.h and of MoveFileW: files reached through held
// folder descriptors, share modes as flock locks, saves that replace whole.
#include "platform/core/files.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <utility>

#include "platform/core/exceptions.h"
#include "platform/core/nativename.h"
#include "platform/core/paths.h"
#include "platform/core/savetemp.h"
#include "platform/core/winapi.h"
#include "platform/posix/renamestrategy.h"

namespace {

// The bytes of a path as the file system sees them (platform/nativename.h).
// A path that no native name decodes to (one with a NUL, which would cut it
// short in every system call, or with a lone surrogate that escapes no byte)
// names no file at all.
//
// The names encoded last are remembered with their bytes: a swap hands each
// of its paths to several calls (a rename, the folder's sync, the existence
// tests), and a long path costs more to encode than to compare. The bytes
// depend on the text alone, so a remembered name never goes stale.
class TRecentNames {
public:
    const std::optional<TBytes> &Encode(const String &path)
    {
        for (const TName &name : FNames) {
            if (name.Used && Same(name.Path, path))
                return name.Bytes;
        }
        TName &name = FNames[FNext];
        FNext = (FNext + 1) % FNames.size();
        name = {true, path, ::NativeName(path)};
        return name.Bytes;
    }

private:
    // Whole paths differ mostly near their end: compared as memory.
    static bool Same(const String &a, const String &b)
    {
        return a.Length() == b.Length() &&
               std::memcmp(a.Data(), b.Data(), std::size_t(a.Length()) * sizeof(char16_t)) == 0;
    }

    struct TName {
        bool Used = false;
        String Path;
        std::optional<TBytes> Bytes;
    };
    std::array<TName, 8> FNames;
    std::size_t FNext = 0;
};

bool NativeName(const String &path, TBytes &name)
{
    thread_local TRecentNames recent;
    const std::optional<TBytes> &bytes = recent.Encode(path);
    if (!bytes) {
        errno = EINVAL;
        return false;
    }
    name = *bytes;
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

// A name as the *at system calls take it: relative to a folder's descriptor,
// or to the current folder (AT_FDCWD) when the name is the path itself.
struct TAt {
    int Folder = AT_FDCWD;
    TBytes Name;

    const char *Get() const { return Name.c_str(); }
};

// The folders held for the life of the process (the data folder's levels),
// by their path without trailing '/' (FolderKey). Each was checked on its
// descriptor when it was taken; a path that names something in it is reached
// through that descriptor, so that renaming the folder away or planting a
// link in its place cannot redirect a later open.
class THeldFolders {
public:
    void Hold(TByteView folder, TFd fd)
    {
        const std::lock_guard<std::mutex> guard(FLock);
        FFolders[TBytes(folder)] = std::move(fd);
    }
    void Release(TByteView folder)
    {
        const std::lock_guard<std::mutex> guard(FLock);
        if (const auto held = FFolders.find(folder); held != FFolders.end())
            FFolders.erase(held);
    }
    // The descriptor held for the folder, or -1.
    int Find(TByteView folder) const
    {
        const std::lock_guard<std::mutex> guard(FLock);
        const auto held = FFolders.find(folder);
        return held == FFolders.end() ? -1 : held->second.Get();
    }

private:
    mutable std::mutex FLock;
    std::map<TBytes, TFd, std::less<>> FFolders;
};

THeldFolders &HeldFolders()
{
    static THeldFolders folders;
    return folders;
}

// The key of a folder's path: its text without trailing separators.
TByteView FolderKey(TByteView folder)
{
    while (folder.size() > 1 && folder.back() == '/')
        folder.remove_suffix(1);
    return folder;
}

// Where every file service turns a path into what the system calls take: a
// path in a held folder (or the held folder itself) becomes its name relative
// to the folder's descriptor, and so does a path in a folder of this thread's
// visit (TFolderVisit); any other path stays a path. The part before the last
// '/' names the held folder only as it is, without further separators.
TAt Locate(TBytes name)
{
    const int folder = HeldFolders().Find(FolderKey(name));
    if (folder >= 0)
        return {folder, "."};
    const std::size_t slash = name.rfind('/');
    const int parent =
        slash == TBytes::npos ? -1 : HeldFolders().Find(TByteView(name).substr(0, slash));
    if (parent >= 0)
        return {parent, name.substr(slash + 1)};
    const int visited =
        slash == TBytes::npos ? -1 : TFolderVisit::Find(TByteView(name).substr(0, slash));
    if (visited >= 0)
        return {visited, name.substr(slash + 1)};
    return {AT_FDCWD, std::move(name)};
}

bool Locate(const String &path, TAt &at)
{
    TBytes name;
    if (!NativeName(path, name))
        return false;
    at = Locate(std::move(name));
    return true;
}

// The folder that holds the named entry, open for *at calls, and the entry's
// name in it. The folder is open for reading as well where this user may read
// it, so that it can be listed and synced through the same descriptor.
struct TEntry {
    TFd Folder;
    bool Readable = false;
    TBytes Name;
};

// Opens a folder for *at calls, for reading as well where this user may read
// it, as readable then tells.
TFd OpenFolder(int at, const char *folder, bool &readable)
{
    readable = true;
    TFd fd(::openat(at, folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!fd && errno == EACCES) {
        fd = TFd(::openat(at, folder, O_PATH | O_DIRECTORY | O_CLOEXEC));
        readable = false;
    }
    return fd;
}

TEntry OpenEntry(const TAt &at)
{
    const std::size_t slash = at.Name.rfind('/');
    const TBytes folder = slash == TBytes::npos ? TBytes(".") : at.Name.substr(0, slash + 1);
    TEntry entry{TFd(), false, slash == TBytes::npos ? at.Name : at.Name.substr(slash + 1)};
    entry.Folder = OpenFolder(at.Folder, folder.c_str(), entry.Readable);
    return entry;
}

TAt In(const TEntry &entry)
{
    return {entry.Folder.Get(), entry.Name};
}

bool SameFile(const struct stat &a, const struct stat &b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool Flock(int fd, int operation)
{
    while (::flock(fd, operation) != 0) {
        if (errno != EINTR)
            return false;
    }
    return true;
}

// Opens the name and locks it. A rename over the name leaves a lock on the old
// inode, so after locking the inode at the name is compared with the one held,
// and the open is repeated when the name has moved on to another file. The
// status of the file held is left in held.
TFd OpenLocked(const TAt &at, int flags, int lockOperation, struct stat &held)
{
    for (int attempt = 0; attempt < 16; ++attempt) {
        TFd fd(::openat(at.Folder, at.Get(), flags | O_CLOEXEC | O_NOCTTY));
        if (!fd || !Flock(fd.Get(), lockOperation))
            return TFd();
        struct stat current {};
        if (::fstat(fd.Get(), &held) != 0)
            return TFd();
        if (::fstatat(at.Folder, at.Get(), &current, 0) == 0 && SameFile(current, held))
            return fd;
    }
    errno = EAGAIN;
    return TFd();
}

TFd OpenLocked(const TAt &at, int flags, int lockOperation)
{
    struct stat held {};
    return OpenLocked(at, flags, lockOperation, held);
}

bool IsRegular(const struct stat &status)
{
    return S_ISREG(status.st_mode);
}

// Errors by which a lookup shows that no entry is there.
bool Absent(int error)
{
    return error == ENOENT || error == ENOTDIR || error == ELOOP || error == ENAMETOOLONG;
}

enum class TExistence { No, Yes, Unknown };

// Whether a regular file is under the name, links followed; Unknown when a
// lookup failed for a reason other than the name's absence (an I/O error, no
// memory, no right to look).
TExistence FileExistence(const TAt &at)
{
    struct stat status {};
    if (::fstatat(at.Folder, at.Get(), &status, AT_SYMLINK_NOFOLLOW) != 0)
        return Absent(errno) ? TExistence::No : TExistence::Unknown;
    if (!S_ISLNK(status.st_mode))
        return IsRegular(status) ? TExistence::Yes : TExistence::No;
    // A link is judged by its target: a regular file that opens for reading.
    // O_NONBLOCK keeps a FIFO swapped in behind the link from blocking the open.
    TFd fd(::openat(at.Folder, at.Get(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (!fd)
        return Absent(errno) ? TExistence::No : TExistence::Unknown;
    if (::fstat(fd.Get(), &status) != 0)
        return TExistence::Unknown;
    return IsRegular(status) ? TExistence::Yes : TExistence::No;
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

bool RenameNoReplace(const TAt &from, const TAt &to)
{
    // Straight to the kernel, so that no library emulation can weaken the flag.
    return ::syscall(SYS_renameat2, from.Folder, from.Get(), to.Folder, to.Get(),
                     RENAME_NOREPLACE) == 0;
}

bool LinkThenUnlink(const TAt &from, const TAt &to)
{
    if (::linkat(from.Folder, from.Get(), to.Folder, to.Get(), 0) != 0)
        return false;
    if (::unlinkat(from.Folder, from.Get(), 0) == 0)
        return true;
    // An unlink can be carried out and still be reported as failed (a
    // retransmitted NFS REMOVE answers ENOENT). The new name is taken back only
    // while the old one still names the same file, so the file keeps a name.
    const int error = errno;
    struct stat left {};
    struct stat linked {};
    if (::fstatat(from.Folder, from.Get(), &left, AT_SYMLINK_NOFOLLOW) == 0 &&
        ::fstatat(to.Folder, to.Get(), &linked, AT_SYMLINK_NOFOLLOW) == 0 && SameFile(left, linked))
        ::unlinkat(to.Folder, to.Get(), 0);
    errno = error;
    return false;
}

// The last resort where the file system has neither the flag nor hard links:
// a target that appears between the check and the rename would be replaced.
bool CheckedRename(const TAt &from, const TAt &to)
{
    struct stat status {};
    if (::fstatat(to.Folder, to.Get(), &status, AT_SYMLINK_NOFOLLOW) == 0) {
        errno = EEXIST;
        return false;
    }
    if (errno != ENOENT)
        return false;
    return ::renameat(from.Folder, from.Get(), to.Folder, to.Get()) == 0;
}

// Whether the file has left the old name and stands under the new one: a
// rename, link or unlink can be carried out and still be reported as failed
// (a retransmitted NFS request).
bool HasMoved(const struct stat &file, const TAt &from, const TAt &to)
{
    struct stat status {};
    return ::fstatat(from.Folder, from.Get(), &status, AT_SYMLINK_NOFOLLOW) != 0 && Absent(errno) &&
           ::fstatat(to.Folder, to.Get(), &status, AT_SYMLINK_NOFOLLOW) == 0 &&
           SameFile(file, status);
}

bool RenameAsAllowed(const TAt &from, const TAt &to)
{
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

// Refuses to save over what is not a regular file: a device, FIFO or folder
// would be replaced by a file (and lend it its mode).
void CheckSavable(const String &path, const struct stat &status)
{
    if (!IsRegular(status))
        throw EFCreateError(path, SystemErrorText(S_ISDIR(status.st_mode) ? EISDIR : EINVAL));
}

TBytes ReadLinkAt(const String &path, const TAt &at)
{
    TBytes target(PATH_MAX, '\0');
    const ssize_t length = ::readlinkat(at.Folder, at.Get(), target.data(), target.size());
    if (length < 0)
        throw EFCreateError(path, SystemErrorText(errno));
    target.resize(std::size_t(length));
    return target;
}

// A save through a symbolic link replaces the file it points to and keeps the
// link. Raises when the name or the link cannot be followed: saving over the
// link as if it were the file would replace the link. A relative link is
// followed from the folder that holds it, through that folder's descriptor.
TAt SaveTarget(const String &path, const TAt &at)
{
    // As many links as the system follows in one path.
    constexpr int MaxLinks = 40;
    TAt target = at;
    for (int links = 0;; ++links) {
        struct stat status {};
        if (::fstatat(target.Folder, target.Get(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
            // A new file is made under the name, never at a missing link target.
            if (errno == ENOENT && links == 0)
                return target;
            throw EFCreateError(path, SystemErrorText(errno));
        }
        if (!S_ISLNK(status.st_mode)) {
            CheckSavable(path, status);
            return target;
        }
        if (links == MaxLinks)
            throw EFCreateError(path, SystemErrorText(ELOOP));
        const TBytes link = ReadLinkAt(path, target);
        if (!link.empty() && link[0] == '/') {
            target = {AT_FDCWD, link};
        } else {
            const std::size_t slash = target.Name.rfind('/');
            target.Name =
                (slash == TBytes::npos ? TBytes() : target.Name.substr(0, slash + 1)) + link;
        }
    }
}

// A running save holds an exclusive lock on its temporary file (savetemp.h).
void RemoveIfStale(int folder, const char *name)
{
    struct stat seen {};
    if (::fstatat(folder, name, &seen, AT_SYMLINK_NOFOLLOW) != 0 || !IsRegular(seen) ||
        seen.st_uid != ::geteuid())
        return;
    // Open for writing: NFS grants an exclusive lock only on such a descriptor.
    // A lock that cannot be taken, for whatever reason, keeps the file.
    const TFd fd(::openat(folder, name, O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    struct stat held {};
    if (fd && Flock(fd.Get(), LOCK_EX | LOCK_NB) && ::fstat(fd.Get(), &held) == 0 &&
        SameFile(held, seen))
        ::unlinkat(folder, name, 0);
}

// Lists the folder through its descriptor, open for reading and not listed
// before; the listing leaves the descriptor at the folder's end.
void RemoveStaleSaveTemps(int folder)
{
    alignas(dirent64) char entries[16 * 1024];
    for (;;) {
        const ssize_t size = ::getdents64(folder, entries, sizeof entries);
        if (size <= 0)
            return;
        for (ssize_t at = 0; at < size;) {
            const auto *entry = reinterpret_cast<const dirent64 *>(entries + at);
            if (IsSaveTempName(std::string_view(entry->d_name)))
                RemoveIfStale(folder, entry->d_name);
            at += entry->d_reclen;
        }
    }
}

void RemoveStaleSaveTemps(const TAt &folder)
{
    const TFd listing(::openat(folder.Folder, folder.Get(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (listing)
        RemoveStaleSaveTemps(listing.Get());
}

// Removes the named temporary file of a save unless the save got as far as
// renaming it.
class TTempFile {
public:
    explicit TTempFile(int folder) : FFolder(folder) {}
    ~TTempFile()
    {
        if (!FName.empty())
            ::unlinkat(FFolder, FName.c_str(), 0);
    }
    TTempFile(const TTempFile &) = delete;
    TTempFile &operator=(const TTempFile &) = delete;

    TAt Name() const { return {FFolder, FName}; }
    bool Named() const { return !FName.empty(); }
    void SetName(TBytes name) { FName = std::move(name); }
    void Keep() { FName.clear(); }

private:
    int FFolder;
    TBytes FName;
};

// Whether the folder has been deleted while we held it open.
bool FolderDeleted(int folder)
{
    struct stat status {};
    return ::fstat(folder, &status) == 0 && status.st_nlink == 0;
}

// Opens the temporary file of a save, locked. Unnamed (O_TMPFILE) where the
// file system allows it, so that a save that is killed leaves nothing behind;
// otherwise under a name of its own, which the next save removes.
TFd OpenSaveTemp(const String &path, int folder, TTempFile &temp)
{
    constexpr mode_t Private = S_IRUSR | S_IWUSR;
    TFd out(::openat(folder, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, Private));
    if (!out) {
        const int error = errno;
        // A folder that has been deleted refuses an unnamed file with EPERM;
        // what happened is that the folder is gone, as a named file says.
        if (FolderDeleted(folder))
            throw EFCreateError(path, SystemErrorText(ENOENT));
        if (error != EOPNOTSUPP && error != EISDIR && error != EINVAL)
            throw EFCreateError(path, SystemErrorText(error));
        for (;;) {
            TBytes name = NewSaveTempName();
            out = TFd(::openat(folder, name.c_str(),
                               O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, Private));
            if (out) {
                temp.SetName(std::move(name));
                break;
            }
            if (errno != EEXIST)
                throw EFCreateError(path, SystemErrorText(errno));
        }
    }
    // Nobody else can hold a new file yet: the lock is taken at once.
    if (!Flock(out.Get(), LOCK_EX | LOCK_NB))
        throw EFCreateError(path, SystemErrorText(errno));
    return out;
}

// Whether the name stands for the open file itself.
bool NamesFile(const TAt &at, int fd)
{
    struct stat file {};
    struct stat named {};
    return ::fstat(fd, &file) == 0 &&
           ::fstatat(at.Folder, at.Get(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
           SameFile(file, named);
}

// Gives the unnamed temporary file a name beside the target, for the rename.
void NameSaveTemp(const String &path, int fd, int folder, TTempFile &temp)
{
    if (temp.Named())
        return;
    const TBytes self = "/proc/self/fd/" + std::to_string(fd);
    for (;;) {
        const TAt name{folder, NewSaveTempName()};
        const bool linked =
            ::linkat(AT_FDCWD, self.c_str(), folder, name.Get(), AT_SYMLINK_FOLLOW) == 0;
        const int error = errno;
        // A link can be made and still be reported as failed (a retransmitted
        // NFS request): a name that holds this very file is ours.
        if (linked || NamesFile(name, fd)) {
            temp.SetName(name.Name);
            return;
        }
        if (error != EEXIST)
            throw EFCreateError(path, SystemErrorText(error));
    }
}

// Makes the rename durable: the folder (named relative to a folder's
// descriptor) is synced, or, where it cannot be opened for that, the whole file
// system, which syncFileSystem does through a file of it. Some file systems
// cannot sync a folder (EINVAL).
template <typename TSyncFileSystem> void SyncOpenFolder(int folder, TSyncFileSystem syncFileSystem)
{
    if (folder >= 0) {
        if (::fsync(folder) != 0 && errno != EINVAL)
            throw EWriteError();
    } else if (!syncFileSystem()) {
        throw EWriteError();
    }
}

template <typename TSyncFileSystem>
void SyncFolder(int at, const char *folder, TSyncFileSystem syncFileSystem)
{
    const TFd folderFd(::openat(at, folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    SyncOpenFolder(folderFd.Get(), syncFileSystem);
}

bool WriteAll(int fd, const char *data, std::ptrdiff_t size)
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
    TAt at;
    return Locate(path, at) && FileExistence(at) == TExistence::Yes;
}

bool FileMayExist(const String &path)
{
    TAt at;
    return Locate(path, at) && FileExistence(at) != TExistence::No;
}

bool EntryMayExist(const String &path)
{
    TAt at;
    struct stat status {};
    return Locate(path, at) && (::fstatat(at.Folder, at.Get(), &status, 0) == 0 || !Absent(errno));
}

bool DirectoryExists(const String &path)
{
    TAt at;
    struct stat status {};
    if (!Locate(path, at) || ::fstatat(at.Folder, at.Get(), &status, AT_SYMLINK_NOFOLLOW) != 0)
        return false;
    if (!S_ISLNK(status.st_mode))
        return S_ISDIR(status.st_mode);
    TFd fd(::openat(at.Folder, at.Get(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    return bool(fd);
}

bool CreateDir(const String &path)
{
    TAt at;
    return Locate(path, at) && ::mkdirat(at.Folder, at.Get(), 0700) == 0;
}

bool SameFileName(const String &a, const String &b)
{
    return a == b;
}

bool IsAlreadyExists(int error)
{
    return error == EEXIST;
}

bool HoldOwnFolder(const String &path, String &reason)
{
    TBytes name;
    TBytes key;
    TFd fd;
    struct stat status {};
    if (NativeName(path, name)) {
        // A level that is refused now is no longer reached through an earlier hold.
        key = TBytes(FolderKey(name));
        HeldFolders().Release(key);
        // O_PATH opens the level without following a link, which it then
        // shows itself, and needs no right to read the folder.
        const TAt at = Locate(name);
        fd = TFd(::openat(at.Folder, at.Get(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
    }
    if (!fd || ::fstat(fd.Get(), &status) != 0)
        reason = SystemErrorText(errno);
    else if (S_ISLNK(status.st_mode))
        reason = "シンボリックリンクです";
    else if (!S_ISDIR(status.st_mode))
        reason = SystemErrorText(ENOTDIR);
    else if (status.st_uid != ::geteuid())
        reason = "所有者が異なります";
    else if (status.st_mode & (S_IWGRP | S_IWOTH))
        reason = "他のユーザーが書き込めます";
    else {
        HeldFolders().Hold(key, std::move(fd));
        return true;
    }
    return false;
}

namespace {
thread_local const TFolderVisit *CurrentVisit = nullptr;
} // namespace

TFolderVisit::TFolderVisit(std::initializer_list<String> files) : FOuter(CurrentVisit)
{
    for (const String &file : files) {
        TBytes name;
        if (!NativeName(file, name))
            continue;
        const std::size_t slash = name.rfind('/');
        if (slash == TBytes::npos || slash == 0)
            continue;
        name.resize(slash);
        const auto opened = [&name](const TFolder &folder) { return folder.Path == name; };
        if (HeldFolders().Find(name) >= 0 || Find(name) >= 0 ||
            std::any_of(FFolders.begin(), FFolders.end(), opened))
            continue;
        bool readable = false;
        TFd folder = OpenFolder(AT_FDCWD, name.c_str(), readable);
        if (folder)
            FFolders.push_back({std::move(name), folder.Release(), readable});
    }
    CurrentVisit = this;
}

TFolderVisit::~TFolderVisit()
{
    CurrentVisit = FOuter;
    for (const TFolder &folder : FFolders)
        ::close(folder.Fd);
}

int TFolderVisit::Find(TByteView folder)
{
    for (const TFolderVisit *visit = CurrentVisit; visit; visit = visit->FOuter) {
        for (const TFolder &visited : visit->FFolders) {
            if (visited.Path == folder)
                return visited.Fd;
        }
    }
    return -1;
}

bool TFolderVisit::Readable(int folder)
{
    for (const TFolderVisit *visit = CurrentVisit; visit; visit = visit->FOuter) {
        for (const TFolder &visited : visit->FFolders) {
            if (visited.Fd == folder)
                return visited.Readable;
        }
    }
    return false;
}

void SetRenameStrategy(TRenameStrategy strategy)
{
    RenameStrategy = strategy;
}

BOOL MoveFileW(LPCWSTR lpExistingFileName, LPCWSTR lpNewFileName)
{
    TAt from;
    TAt to;
    if (!Locate(lpExistingFileName, from) || !Locate(lpNewFileName, to))
        return false;
    struct stat before {};
    const bool seen = ::fstatat(from.Folder, from.Get(), &before, AT_SYMLINK_NOFOLLOW) == 0;
    if (RenameAsAllowed(from, to))
        return true;
    const int error = errno;
    if (seen && HasMoved(before, from, to))
        return true;
    errno = error;
    return false;
}

TFileBytes ReadFileShared(const String &path)
{
    TAt at;
    if (!Locate(path, at))
        throw EFOpenError(path, SystemErrorText(errno));
    // O_NONBLOCK: opening a FIFO must not wait for a writer.
    struct stat status {};
    const TFd fd = OpenLocked(at, O_RDONLY | O_NONBLOCK, LOCK_SH | LOCK_NB, status);
    if (!fd)
        throw EFOpenError(path, SystemErrorText(errno));
    // A device or FIFO could deliver bytes without end.
    if (!IsRegular(status))
        throw EFOpenError(path, SystemErrorText(S_ISDIR(status.st_mode) ? EISDIR : EINVAL));

    // One byte more than the file has, so that its end shows without growing:
    // a read that stops short of that byte, just at the size that the status
    // gave, has met the end, as a further read would find. A file that has
    // grown since fills the read and is read on to its end; one that gives
    // fewer bytes than asked before its size (some network file systems) or
    // more than its size says (the system's own files) is read until a read
    // finds nothing.
    const std::size_t size = std::size_t(status.st_size);
    TFileBytes bytes;
    bytes.Reserve(size + 1);
    for (;;) {
        if (bytes.FreeRoom() == 0)
            bytes.Reserve(64 * 1024);
        const std::size_t asked = bytes.FreeRoom();
        const ssize_t count = ::read(fd.Get(), bytes.Free(), asked);
        if (count < 0) {
            if (errno == EINTR)
                continue;
            throw EFOpenError(path, SystemErrorText(errno));
        }
        if (count == 0)
            break;
        bytes.Added(std::size_t(count));
        if (std::size_t(count) < asked && bytes.size() == size)
            break;
    }
    return bytes;
}

bool ProbeExclusive(const String &path)
{
    TAt at;
    if (!Locate(path, at))
        return false;
    // What is no regular file is never opened here; the save refuses it.
    struct stat status {};
    if (::fstatat(at.Folder, at.Get(), &status, 0) != 0) {
        if (Absent(errno))
            return false;
        throw EFCreateError(path, SystemErrorText(errno));
    }
    if (!IsRegular(status))
        return true;
    // Open for writing, as NFS asks for an exclusive lock; neither created
    // nor emptied. Only another holder's lock is a conflict; any other
    // failure would end the save as well.
    if (OpenLocked(at, O_RDWR | O_NONBLOCK, LOCK_EX | LOCK_NB))
        return true;
    if (errno == EWOULDBLOCK || Absent(errno))
        return false;
    throw EFCreateError(path, SystemErrorText(errno));
}

void WriteFileAtomic(const String &path, const std::function<void(const TByteSink &)> &produce)
{
    TAt at;
    if (!Locate(path, at))
        throw EFCreateError(path, SystemErrorText(errno));
    // The new file is made in the folder of the file it replaces, and every
    // step names it through that folder's descriptor.
    const TEntry target = OpenEntry(SaveTarget(path, at));
    if (!target.Folder)
        throw EFCreateError(path, SystemErrorText(errno));
    const int folder = target.Folder.Get();

    // Open for writing as well: a file that may not be written is refused here,
    // before anything happens, as it would be by an open that empties it.
    mode_t mode = S_IRUSR | S_IWUSR;
    struct stat status {};
    const TFd former = OpenLocked(In(target), O_RDWR | O_NONBLOCK, LOCK_EX | LOCK_NB, status);
    if (former) {
        // The name may have been given to something else since it was checked.
        CheckSavable(path, status);
        mode = status.st_mode & 07777;
    } else if (errno != ENOENT) {
        throw EFCreateError(path, SystemErrorText(errno));
    }

    if (target.Readable)
        RemoveStaleSaveTemps(folder);
    TTempFile temp(folder);
    TFd out = OpenSaveTemp(path, folder, temp);
    if (::fchmod(out.Get(), mode) != 0)
        throw EFCreateError(path, SystemErrorText(errno));
    produce([&out](TByteView bytes) {
        if (!WriteAll(out.Get(), bytes.data(), bytes.size()))
            throw EWriteError();
    });
    if (::fsync(out.Get()) != 0)
        throw EWriteError();
    NameSaveTemp(path, out.Get(), folder, temp);
    if (::renameat(folder, temp.Name().Get(), folder, target.Name.c_str()) != 0) {
        const int error = errno;
        struct stat written {};
        if (::fstat(out.Get(), &written) != 0 || !HasMoved(written, temp.Name(), In(target)))
            throw EFCreateError(path, SystemErrorText(error));
    }
    temp.Keep();
    const auto syncFileSystem = [&out] { return ::syncfs(out.Get()) == 0; };
    if (target.Readable)
        SyncOpenFolder(folder, syncFileSystem);
    else
        SyncFolder(folder, ".", syncFileSystem);
    // Some file systems report write errors only here.
    if (!out.Close())
        throw EWriteError();
}

void RemoveStaleSaveFiles(const String &folder, const std::vector<String> &)
{
    // Linux renames over a file that others read: no save moves one aside.
    TAt at;
    if (Locate(folder, at))
        RemoveStaleSaveTemps(at);
}

void SyncFolderOf(const String &path)
{
    TAt at;
    if (!Locate(path, at))
        throw EWriteError();
    const std::size_t slash = at.Name.rfind('/');
    const TBytes folder = slash == TBytes::npos ? TBytes(".") : at.Name.substr(0, slash + 1);
    // The file serves the fallback alone; where it cannot be opened either, the
    // fallback fails on the invalid descriptor.
    const auto syncFileSystem = [&at] {
        const TFd file(::openat(at.Folder, at.Get(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
        return ::syncfs(file.Get()) == 0;
    };
    if (slash == TBytes::npos && TFolderVisit::Readable(at.Folder))
        SyncOpenFolder(at.Folder, syncFileSystem);
    else
        SyncFolder(at.Folder, folder.c_str(), syncFileSystem);
}

bool TFileLock::TryLock(const String &path)
{
    TAt at;
    if (!Locate(path, at)) {
        FError = ENOENT;
        return false;
    }
    // flock cannot wait for a limited time: the lock is taken without waiting.
    FHandle = OpenLocked(at, O_RDONLY | O_NONBLOCK, LOCK_EX | LOCK_NB).Release();
    if (FHandle >= 0)
        return true;
    FError = errno;
    FBusy = FError == EWOULDBLOCK;
    return false;
}

TFileLock::~TFileLock()
{
    if (FHandle >= 0)
        ::close(int(FHandle));
}

String ExeFileName()
{
    // Read once: the file that started the process stays its program for the
    // whole run, also when it is moved or replaced meanwhile.
    static const String name = [] {
        char buffer[PATH_MAX];
        const ssize_t length = ::readlink("/proc/self/exe", buffer, sizeof buffer);
        return length > 0 ? FromNativeName(TByteView(buffer, std::size_t(length))) : String();
    }();
    return name;
}

String ExeFolder()
{
    const String exe = ExeFileName();
    const int slash = exe.LastDelimiter(u"/");
    return exe.SubString(0, slash > 0 ? slash : 1);
}

String CurrentFolder()
{
    std::unique_ptr<char, decltype(&std::free)> folder(::getcwd(nullptr, 0), &std::free);
    return folder ? FromNativeName(folder.get()) : String();
}

bool SetCurrentFolder(const String &path)
{
    TBytes name;
    return NativeName(path, name) && ::chdir(name.c_str()) == 0;
}

// File system services: existence tests, opens with share modes (the system's
// own on Windows, emulated with flock on Linux), the safe whole-file save, and
// the executable's and the current folder. The rename that never replaces is
// MoveFileW (winapi.h).
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <vector>

#include "platform/core/types.h"

// A file (not a folder) exists under the path. Symbolic links are followed; a
// link counts only when its target is a regular file that opens for reading.
// Devices, FIFOs and sockets count as no file.
bool FileExists(const String &path);
// As FileExists, but also true when the test itself failed (an I/O error, no
// right to look): false only when no file is there. Loaders use it so that a
// file they cannot see shows as an error, not as an empty file that the next
// save would write over.
bool FileMayExist(const String &path);
// As FileMayExist, but whatever stands under the name counts: a folder, a
// device or a FIFO as well as a file. False only when nothing is there (nor
// at a link's end). A loader that must report what stands in its file's place
// reads on and raises.
bool EntryMayExist(const String &path);
// A folder exists under the path, links followed (a linked folder must open).
bool DirectoryExists(const String &path);
// Creates one folder level (on Linux with mode 0700). Never throws; when it
// fails, LastSystemError() tells why.
bool CreateDir(const String &path);
// Whether a system error code says that the name is taken already (EEXIST;
// ERROR_ALREADY_EXISTS on Windows).
bool IsAlreadyExists(int error);
// Whether two names are the same to the file system by their text: exactly
// equal on Linux; equal without regard to case (by the user's locale) on
// Windows.
bool SameFileName(const String &a, const String &b);
// Whether the folder is the user's own, and if so holds it for the rest of the
// process. On Linux the folder must be owned by the user and writable by no one
// else, and it must be no symbolic link (the path's earlier levels are
// followed; a level held before stands for its path). The folder is checked on
// the descriptor that is then kept, and every later service on a path in it (or
// on the folder's own path) goes through that descriptor: a folder renamed away
// or replaced at the path keeps receiving what is saved under its path. On
// Windows, where the access rules of the user's profile guard it, any folder is
// accepted and nothing is held. Otherwise false with the reason: the system's
// text when it cannot be looked at or is no folder. Never throws.
bool HoldOwnFolder(const String &path, String &reason);

// Reads the whole file with read sharing: fails while another open holds it
// for writing or without read sharing (on Linux: an exclusive lock). Raises
// EFOpenError(path, reason).
TFileBytes ReadFileShared(const String &path);
// The save's probe: true when the file exists and no other holder keeps the
// save from replacing it; the probe is released at once. On Windows it is the
// save's own open of the file, which shares reading, writing and deleting:
// false when it fails, as it does when no file is there or another holder
// denies sharing any of the three (a reader that shares all three, as log
// viewers do, is no conflict); but a file that this user may not write
// (read-only) counts as free, for the save to refuse with its reason. On Linux it is an exclusive
// lock taken without waiting, on a descriptor open for writing: false when no file is there or
// another holds a lock; what is no regular file counts as free, for the save to refuse; any other
// failure raises EFCreateError(path, reason).
bool ProbeExclusive(const String &path);
// Takes a file's content piece by piece, in order.
using TByteSink = std::function<void(TByteView)>;

// Replaces the file's whole content, or creates it, through a temporary file in
// the same folder that is synced and renamed over the target. While it writes
// it holds the former file, exclusively on Linux, on Windows sharing only
// with holders that share all it does (see ProbeExclusive). Raises EFCreateError when the
// file cannot be created, is held by another process or (links followed) is
// no regular file but a folder, device or FIFO, EWriteError when
// writing or syncing fails; either way the former file stays intact (or, when
// only the final sync failed, already holds the new bytes) and no temporary
// file is left. A temporary file that a killed save left is removed by the
// next save into that folder, and former content of this file that it had
// moved aside (savetemp.h) gets its name back (on Linux the temporary file has no name until
// just before the rename where the file system allows it). On Windows the
// new content keeps the former file's hidden, system and archive attributes,
// and a read-only file is refused as the system refuses to write it.
void WriteFileAtomic(const String &path, TByteView bytes);
// The same, with the content passed to the sink by produce while the
// temporary file is open. An exception from produce ends the save as a failure.
void WriteFileAtomic(const String &path, const std::function<void(const TByteSink &)> &produce);
// Cleans up what saves that were killed left in the folder: temporary files of
// this program's naming that no running save holds go. Former content moved
// aside (Windows) gets its file's name back when the file is one of ownFiles
// (names inside the folder) and nothing else has that name; every other aside
// copy goes, so that no other name is ever made from one.
void RemoveStaleSaveFiles(const String &folder, const std::vector<String> &ownFiles = {});
// Makes the renames in the folder that holds the file at the path durable, as a
// save does. Linux syncs the folder or, where it cannot be opened, the file's
// whole file system; Windows flushes the folder's handle where the file
// system can. Raises EWriteError when nothing could be synced.
void SyncFolderOf(const String &path);

// While it lives, the files in the folders of the given files are reached on
// this thread from those folders, each opened once, rather than by walking
// their whole paths at every call (Linux; nothing is held on Windows). Each
// folder is opened as its path reads, links followed, as a lookup of a file in
// it follows them, and for reading where this user may read it, so that
// SyncFolderOf syncs it without opening it again; one that cannot be opened is
// walked as before. Only names of files in a folder go through it, never the
// folder's own path.
class TFolderVisit {
public:
    explicit TFolderVisit(std::initializer_list<String> files);
    ~TFolderVisit();
    TFolderVisit(const TFolderVisit &) = delete;
    TFolderVisit &operator=(const TFolderVisit &) = delete;

    // Linux: the descriptor of the folder (its path as the text before a
    // file's last '/') from the visits of this thread, or -1.
    static int Find(TByteView folder);
    // Linux: whether the descriptor is a folder of this thread's visits that
    // was opened for reading as well (as a folder is synced).
    static bool Readable(int folder);

private:
    struct TFolder {
        TBytes Path;
        int Fd;
        bool Readable;
    };
    std::vector<TFolder> FFolders;
    const TFolderVisit *FOuter = nullptr;
};

// An exclusive lock on a file or folder, held while the object lives: on
// Windows an open handle whose share modes keep others out (a file shares
// nothing; a folder shares writing, so that saves inside it go on, but cannot
// be listed while it is held), on Linux an advisory lock (flock).
class TFileLock {
public:
    // Waits no longer than the timeout for other holders to let go; without
    // one, tries once.
    explicit TFileLock(const String &path, std::chrono::milliseconds timeout = {});
    ~TFileLock();
    TFileLock(const TFileLock &) = delete;
    TFileLock &operator=(const TFileLock &) = delete;

    bool Locked() const { return FHandle != -1; }
    // Whether another holder kept the lock.
    bool Busy() const { return FBusy; }
    // Why the lock was not taken, a system error code (SystemErrorText). 0
    // while locked.
    int Error() const { return FError; }

private:
    // The system's side: one try without waiting. True when the lock is taken;
    // otherwise sets the error and whether another holder kept the lock.
    bool TryLock(const String &path);

    // A descriptor, or a HANDLE on Windows.
    std::intptr_t FHandle = -1;
    int FError = 0;
    bool FBusy = false;
};

// The full path of the running executable; empty when it cannot be read.
String ExeFileName();
// The folder of the running executable, without a trailing separator (a
// root keeps its separator).
String ExeFolder();
String CurrentFolder();
bool SetCurrentFolder(const String &path);

// The Win32 side of files.h: share modes are CreateFileW's own, and a save
// renames a flushed temporary file over its target. Every call takes a path in
// its verbatim form (SystemPath), so that it reaches the file the path names,
// whatever its length and its last characters.
#include "platform/core/files.h"

#include <algorithm>
#include <cstdint>
#include <cwchar>
#include <iterator>
#include <utility>
#include <vector>

#include "platform/core/exceptions.h"
#include "platform/core/paths.h"
#include "platform/core/savetemp.h"
#include "platform/core/winapi.h"

namespace {

// A kernel object handle, closed when it goes.
class THandle {
public:
    THandle() = default;
    explicit THandle(HANDLE handle) : FHandle(handle) {}
    THandle(THandle &&other) noexcept : FHandle(other.Release()) {}
    THandle &operator=(THandle &&other) noexcept
    {
        std::swap(FHandle, other.FHandle);
        return *this;
    }
    ~THandle() { Reset(); }

    HANDLE Get() const { return FHandle; }
    explicit operator bool() const { return FHandle != INVALID_HANDLE_VALUE; }
    HANDLE Release() { return std::exchange(FHandle, INVALID_HANDLE_VALUE); }
    void Reset()
    {
        if (*this)
            ::CloseHandle(Release());
    }
    // Closes now and reports the result: some file systems report write errors here.
    bool Close() { return ::CloseHandle(Release()) != 0; }

private:
    HANDLE FHandle = INVALID_HANDLE_VALUE;
};

// Every call would cut a path at a NUL and name another file: such a path names none.
bool ValidName(const String &path)
{
    if (!path.Contains(u'\0'))
        return true;
    ::SetLastError(ERROR_INVALID_NAME);
    return false;
}

THandle Open(const String &path, DWORD access, DWORD share, DWORD flags = FILE_ATTRIBUTE_NORMAL)
{
    if (!ValidName(path))
        return THandle();
    return THandle(::CreateFileW(PChar(SystemPath(path)), access, share, nullptr, OPEN_EXISTING,
                                 flags, nullptr));
}

DWORD Attributes(const String &path)
{
    return ValidName(path) ? ::GetFileAttributesW(PChar(SystemPath(path)))
                           : INVALID_FILE_ATTRIBUTES;
}

// Errors by which a lookup shows that nothing is under the name.
bool Absent(DWORD error)
{
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_INVALID_DRIVE:
    case ERROR_NOT_READY:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_FILENAME_EXCED_RANGE:
    case ERROR_DIRECTORY:
        return true;
    default:
        return false;
    }
}

enum class TExistence { No, Yes, Unknown };

// For a name whose attributes could not be read: whether a search of its
// folder finds a file or a folder under the exact name (the long or the short
// one). Unknown when it finds neither: the name may still be there.
TExistence SearchedExistence(const String &path)
{
    // A wildcard would find other names.
    const String name = ExtractFileName(path, TPathStyle::Windows);
    if (name.IsEmpty() || name.LastDelimiter(u"*?<>\"") >= 0 || !ValidName(path))
        return TExistence::Unknown;
    WIN32_FIND_DATAW found{};
    const HANDLE search = ::FindFirstFileW(PChar(SystemPath(path)), &found);
    if (search == INVALID_HANDLE_VALUE)
        return TExistence::Unknown;
    ::FindClose(search);
    if (!SameFileName(String(found.cFileName), name) &&
        !SameFileName(String(found.cAlternateFileName), name))
        return TExistence::Unknown;
    return found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY ? TExistence::No : TExistence::Yes;
}

// Whether a file (not a folder) is under the name, links followed; Unknown
// when the lookup failed for a reason other than the name's absence.
TExistence FileExistence(const String &path)
{
    const DWORD attributes = Attributes(path);
    // Attributes that cannot be read for another reason than a missing name
    // (a file that the system holds, as pagefile.sys): the folder's listing
    // decides.
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return Absent(::GetLastError()) ? TExistence::No : SearchedExistence(path);
    if (attributes & FILE_ATTRIBUTE_DIRECTORY)
        return TExistence::No;
    if (!(attributes & FILE_ATTRIBUTE_REPARSE_POINT))
        return TExistence::Yes;
    // A link is judged by its target: one that opens for reading exists, and so
    // does one that another process holds without sharing it.
    if (Open(path, GENERIC_READ, FILE_SHARE_READ))
        return TExistence::Yes;
    const DWORD error = ::GetLastError();
    if (error == ERROR_SHARING_VIOLATION)
        return TExistence::Yes;
    return Absent(error) ? TExistence::No : TExistence::Unknown;
}

// 0 when a folder is under the name; otherwise why not. A linked folder
// counts only when it opens.
DWORD FolderError(const String &path)
{
    const DWORD attributes = Attributes(path);
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return ::GetLastError();
    if (!(attributes & FILE_ATTRIBUTE_DIRECTORY))
        return ERROR_DIRECTORY;
    if (!(attributes & FILE_ATTRIBUTE_REPARSE_POINT))
        return 0;
    const THandle folder = Open(path, GENERIC_READ, FILE_SHARE_READ, FILE_FLAG_BACKUP_SEMANTICS);
    return folder ? 0 : ::GetLastError();
}

// The path with a separator after it, for names inside it; empty stays empty.
String FolderPrefix(const String &folder)
{
    if (folder.IsEmpty() || folder[folder.Length() - 1] == u'\\' ||
        folder[folder.Length() - 1] == u':')
        return folder;
    return folder + u'\\';
}

// What a save takes of the former file, and shares with other holders: it
// reads, writes and renames the file (DELETE) beside readers that share all
// three, as log viewers do, and a holder that denies any of them keeps it out.
constexpr DWORD SaveAccess = GENERIC_READ | GENERIC_WRITE | DELETE;
constexpr DWORD ShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

bool Rename(const String &from, const String &to)
{
    return ::MoveFileExW(PChar(from), PChar(to), MOVEFILE_WRITE_THROUGH);
}

// Cleans up after saves that were killed (savetemp.h), in the folder of the
// prefix, which is in its system form: temporary files go, and former content
// kept aside of one of the own files goes back under its name when nothing
// has it, and goes otherwise. Aside copies of other names go as well, or with
// keepOthers stay for the clean-up that knows whose they are.
void RemoveStaleSaveTemps(const String &prefix, const std::vector<String> &ownFiles,
                          bool keepOthers)
{
    WIN32_FIND_DATAW found{};
    const String pattern = prefix + SaveTempPrefix + u'*';
    if (!ValidName(pattern))
        return;
    const HANDLE search = ::FindFirstFileExW(PChar(pattern), FindExInfoBasic, &found,
                                             FindExSearchNameMatch, nullptr, 0);
    if (search == INVALID_HANDLE_VALUE)
        return;
    do {
        // A running save holds its file without sharing, so the deletion
        // fails for it.
        const String name = found.cFileName;
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            continue;
        if (IsSaveTempName(std::u16string_view(name))) {
            ::DeleteFileW(PChar(prefix + name));
            continue;
        }
        const std::u16string_view target = SaveAsideTarget(name);
        if (target.empty())
            continue;
        const auto own = std::find_if(ownFiles.begin(), ownFiles.end(), [&](const String &file) {
            return SameFileName(file, String(target));
        });
        // The rename never replaces: it fails while the file has a name.
        if (own != ownFiles.end() ? !Rename(prefix + name, prefix + *own) : !keepOthers)
            ::DeleteFileW(PChar(prefix + name));
    } while (::FindNextFileW(search, &found));
    ::FindClose(search);
}

// A turn at saving into one folder, which copies of the program take one after
// the other: a save's clean-up could otherwise take another copy's temporary
// file for a killed save's, or give former content that another copy has just
// moved aside its name back. A named mutex of the user's session stands for
// the folder (its system form, in capitals); one that a killed copy held
// passes on. Saves wait for a turn that long before they give up.
constexpr DWORD SaveTurnWait = 5000;

class TSaveTurn {
public:
    explicit TSaveTurn(const String &prefix)
    {
        // FNV-1a: object names are shorter than paths, and hold no backslash.
        std::uint64_t hash = 0xCBF29CE484222325u;
        const String key = AnsiUpperCase(prefix);
        for (int i = 0; i < key.Length(); ++i)
            hash = (hash ^ key[i]) * 0x100000001B3u;
        wchar_t name[64];
        std::swprintf(name, std::size(name), L"Local\\%hs%016llx", SaveTempPrefix,
                      static_cast<unsigned long long>(hash));
        // Without a mutex there are no turns to take: the save goes ahead as
        // it would alone.
        FMutex = ::CreateMutexW(nullptr, FALSE, name);
        if (!FMutex)
            return;
        const DWORD wait = ::WaitForSingleObject(FMutex, SaveTurnWait);
        FHeld = wait == WAIT_OBJECT_0 || wait == WAIT_ABANDONED;
        if (!FHeld)
            FError = wait == WAIT_TIMEOUT ? ERROR_SHARING_VIOLATION : ::GetLastError();
    }
    ~TSaveTurn()
    {
        if (FHeld)
            ::ReleaseMutex(FMutex);
        if (FMutex)
            ::CloseHandle(FMutex);
    }
    TSaveTurn(const TSaveTurn &) = delete;
    TSaveTurn &operator=(const TSaveTurn &) = delete;

    // Whether the save may go ahead.
    bool Taken() const { return FError == 0; }
    // Why not: ERROR_SHARING_VIOLATION while another copy kept the turn.
    DWORD Error() const { return FError; }

private:
    HANDLE FMutex = nullptr;
    bool FHeld = false;
    DWORD FError = 0;
};

// The temporary file of a save, beside its target: open without sharing while
// it is written, and removed unless the rename took it.
class TSaveTemp {
public:
    TSaveTemp(const String &path, const String &prefix, DWORD attributes)
    {
        for (;;) {
            FName = prefix + NewSaveTempName().c_str();
            FFile = THandle(::CreateFileW(PChar(FName), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                          attributes, nullptr));
            if (FFile)
                return;
            const DWORD error = ::GetLastError();
            if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS)
                throw EFCreateError(path, SystemErrorText(int(error)));
        }
    }
    ~TSaveTemp()
    {
        FFile.Reset();
        if (!FName.IsEmpty())
            ::DeleteFileW(PChar(FName));
    }
    TSaveTemp(const TSaveTemp &) = delete;
    TSaveTemp &operator=(const TSaveTemp &) = delete;

    const String &Name() const { return FName; }
    THandle &File() { return FFile; }
    void Keep() { FName = String(); }

private:
    String FName;
    THandle FFile;
};

// Puts the new content in place while another program reads the former file
// with full sharing: Windows renames over such a file, Wine refuses (access
// denied), but both rename it away. So the former file moves aside, the new
// one into place, and the aside name goes; one that a reader still holds goes
// when the reader lets go, or at the next clean-up.
void ReplaceBesideReader(const String &path, const String &target, const String &prefix,
                         const String &temp)
{
    const String aside = prefix + NewSaveTempName().c_str() + SaveAsideSeparator +
                         ExtractFileName(path, TPathStyle::Windows);
    if (!Rename(target, aside))
        throw EFCreateError(path, SystemErrorText(int(::GetLastError())));
    if (!Rename(temp, target)) {
        const DWORD error = ::GetLastError();
        // Should this fail as well, the next clean-up gives the former file
        // its name back.
        Rename(aside, target);
        throw EFCreateError(path, SystemErrorText(int(error)));
    }
    ::DeleteFileW(PChar(aside));
}

bool WriteAll(HANDLE file, TByteView bytes)
{
    while (!bytes.empty()) {
        const DWORD chunk = DWORD(std::min<std::size_t>(bytes.size(), 1 << 30));
        DWORD written = 0;
        if (!::WriteFile(file, bytes.data(), chunk, &written, nullptr) || written == 0)
            return false;
        bytes.remove_prefix(written);
    }
    return true;
}

// The attributes that a file's new content keeps: read-only files are never
// saved over, and the rest describe how the system treats the content.
constexpr DWORD KeptAttributes = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                                 FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

} // namespace

bool FileExists(const String &path)
{
    return FileExistence(path) == TExistence::Yes;
}

bool FileMayExist(const String &path)
{
    return FileExistence(path) != TExistence::No;
}

bool EntryMayExist(const String &path)
{
    return Attributes(path) != INVALID_FILE_ATTRIBUTES || !Absent(::GetLastError());
}

bool DirectoryExists(const String &path)
{
    return FolderError(path) == 0;
}

bool CreateDir(const String &path)
{
    return ValidName(path) && ::CreateDirectoryW(PChar(SystemPath(path)), nullptr);
}

// Windows names every file by its whole path.
TFolderVisit::TFolderVisit(std::initializer_list<String>) {}

TFolderVisit::~TFolderVisit() = default;

int TFolderVisit::Find(TByteView)
{
    return -1;
}

bool TFolderVisit::Readable(int)
{
    return false;
}

bool SameFileName(const String &a, const String &b)
{
    return AnsiUpperCase(a) == AnsiUpperCase(b);
}

bool IsAlreadyExists(int error)
{
    return DWORD(error) == ERROR_ALREADY_EXISTS || DWORD(error) == ERROR_FILE_EXISTS;
}

bool HoldOwnFolder(const String &path, String &reason)
{
    const DWORD error = FolderError(path);
    if (error == 0)
        return true;
    reason = SystemErrorText(int(error));
    return false;
}

TFileBytes ReadFileShared(const String &path)
{
    const THandle file = Open(path, GENERIC_READ, FILE_SHARE_READ);
    if (!file)
        throw EFOpenError(path, SystemErrorText(int(::GetLastError())));
    // A device or pipe could deliver bytes without end.
    if (::GetFileType(file.Get()) != FILE_TYPE_DISK)
        throw EFOpenError(path, SystemErrorText(ERROR_INVALID_FUNCTION));
    // One byte more than the file has, so that its end shows without growing.
    LARGE_INTEGER size{};
    TFileBytes bytes;
    if (::GetFileSizeEx(file.Get(), &size))
        bytes.Reserve(std::size_t(size.QuadPart) + 1);
    for (;;) {
        if (bytes.FreeRoom() == 0)
            bytes.Reserve(64 * 1024);
        DWORD count = 0;
        const DWORD wanted = DWORD(std::min<std::size_t>(bytes.FreeRoom(), 1u << 30));
        if (!::ReadFile(file.Get(), bytes.Free(), wanted, &count, nullptr))
            throw EFOpenError(path, SystemErrorText(int(::GetLastError())));
        if (count == 0)
            return bytes;
        bytes.Added(count);
    }
}

bool ProbeExclusive(const String &path)
{
    // The save's own open of the former file is the probe. A file that this
    // user may not write (read-only) is no one's hold: the save refuses it
    // with the reason.
    if (Open(path, SaveAccess, ShareAll))
        return true;
    return ::GetLastError() == ERROR_ACCESS_DENIED && FileExists(path);
}

void WriteFileAtomic(const String &path, const std::function<void(const TByteSink &)> &produce)
{
    const String prefix = SystemPath(ExtractFilePath(path, TPathStyle::Windows));
    const TSaveTurn turn(prefix);
    if (!turn.Taken())
        throw EFCreateError(path, SystemErrorText(int(turn.Error())));
    // First what a killed save left, which may be the former file itself.
    RemoveStaleSaveTemps(prefix, {ExtractFileName(path, TPathStyle::Windows)}, true);
    // The former file is held while the new content is written: a holder
    // that came later would have to share all that the save does. Opened for
    // writing: a read-only file, a folder or a device is refused here, before
    // anything happens.
    THandle former = Open(path, SaveAccess, ShareAll);
    DWORD attributes = FILE_ATTRIBUTE_NORMAL;
    if (former) {
        BY_HANDLE_FILE_INFORMATION information{};
        if (::GetFileType(former.Get()) != FILE_TYPE_DISK)
            throw EFCreateError(path, SystemErrorText(ERROR_INVALID_FUNCTION));
        if (::GetFileInformationByHandle(former.Get(), &information) &&
            (information.dwFileAttributes & KeptAttributes))
            attributes = information.dwFileAttributes & KeptAttributes;
    } else if (const DWORD error = ::GetLastError(); error != ERROR_FILE_NOT_FOUND) {
        throw EFCreateError(path, SystemErrorText(int(error)));
    }

    TSaveTemp temp(path, prefix, attributes);
    produce([&temp](TByteView bytes) {
        if (!WriteAll(temp.File().Get(), bytes))
            throw EWriteError();
    });
    if (!::FlushFileBuffers(temp.File().Get()) || !temp.File().Close())
        throw EWriteError();
    // The rename needs both files let go. One rename replaces the whole file or
    // fails and leaves both as they were.
    former.Reset();
    const String target = SystemPath(path);
    if (!::MoveFileExW(PChar(temp.Name()), PChar(target),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        const DWORD error = ::GetLastError();
        if (error != ERROR_ACCESS_DENIED && error != ERROR_SHARING_VIOLATION)
            throw EFCreateError(path, SystemErrorText(int(error)));
        ReplaceBesideReader(path, target, prefix, temp.Name());
    }
    temp.Keep();
}

void RemoveStaleSaveFiles(const String &folder, const std::vector<String> &ownFiles)
{
    // Without a turn another copy is saving: what a killed save left can wait
    // for the next clean-up.
    const String prefix = SystemPath(FolderPrefix(folder));
    const TSaveTurn turn(prefix);
    if (turn.Taken())
        RemoveStaleSaveTemps(prefix, ownFiles, false);
}

void SyncFolderOf(const String &path)
{
    // Flushing the folder's handle commits the renames in it. A file system
    // that cannot flush a folder keeps them as its journal does.
    String folder = ExtractFilePath(path, TPathStyle::Windows);
    if (folder.IsEmpty())
        folder = ".";
    const THandle handle =
        Open(folder, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
             FILE_FLAG_BACKUP_SEMANTICS);
    if (!handle)
        throw EWriteError();
    if (!::FlushFileBuffers(handle.Get())) {
        const DWORD error = ::GetLastError();
        if (error != ERROR_INVALID_FUNCTION && error != ERROR_NOT_SUPPORTED &&
            error != ERROR_ACCESS_DENIED)
            throw EWriteError();
    }
}

bool TFileLock::TryLock(const String &path)
{
    // A file shares nothing. A folder shares writing: a rename inside it opens
    // it for writing.
    const DWORD attributes = Attributes(path);
    const bool folder =
        attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
    const DWORD share = folder ? FILE_SHARE_WRITE : 0;
    THandle handle = Open(path, GENERIC_READ, share, FILE_FLAG_BACKUP_SEMANTICS);
    if (handle) {
        FHandle = reinterpret_cast<std::intptr_t>(handle.Release());
        return true;
    }
    const DWORD error = ::GetLastError();
    FError = int(error);
    FBusy = error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION;
    return false;
}

TFileLock::~TFileLock()
{
    if (Locked())
        ::CloseHandle(reinterpret_cast<HANDLE>(FHandle));
}

String ExeFileName()
{
    // A path longer than the buffer comes cut to its size: the buffer grows
    // until the whole path fits, up to the longest path the system has.
    std::vector<wchar_t> buffer(MAX_PATH + 1);
    for (;;) {
        const DWORD length = ::GetModuleFileNameW(nullptr, buffer.data(), DWORD(buffer.size()));
        if (length == 0)
            return String();
        if (length < buffer.size())
            return String(buffer.data(), int(length));
        if (buffer.size() > 64 * 1024)
            return String();
        buffer.resize(buffer.size() * 2);
    }
}

String ExeFolder()
{
    // The part before the last backslash or colon; a drive root keeps its backslash.
    const String exe = ExeFileName();
    const int last = exe.LastDelimiter(u"\\:");
    if (last < 0)
        return String();
    const bool root = exe[last] == u':' || last == 0 || exe[last - 1] == u':';
    return exe.SubString(0, root ? last + 1 : last);
}

String CurrentFolder()
{
    const DWORD size = ::GetCurrentDirectoryW(0, nullptr);
    std::vector<wchar_t> buffer(size + 1);
    const DWORD length = ::GetCurrentDirectoryW(DWORD(buffer.size()), buffer.data());
    return length > 0 && length < buffer.size() ? String(buffer.data(), int(length)) : String();
}

bool SetCurrentFolder(const String &path)
{
    return ValidName(path) && ::SetCurrentDirectoryW(PChar(path));
}

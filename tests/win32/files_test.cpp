// The file services on the real Win32 calls: share modes between two handles,
// the rename that never replaces, and the save that replaces a file whole or
// not at all.
#include "platform/core/files.h"

#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

#include "platform/core/exceptions.h"
#include "platform/core/winapi.h"
#include "tests/support/heldfile.h"
#include "tests/support/tempfolder.h"

namespace {

using TNames = std::vector<String>;

// A second handle on a file with the access and sharing that a case gives.
class THolder {
public:
    THolder(const String &path, DWORD access, DWORD share)
        : FHandle(::CreateFileW(PChar(path), access, share, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr))
    {
        if (FHandle == INVALID_HANDLE_VALUE)
            throw std::runtime_error("cannot hold " + Utf8(path));
    }
    ~THolder() { ::CloseHandle(FHandle); }
    THolder(const THolder &) = delete;
    THolder &operator=(const THolder &) = delete;

private:
    HANDLE FHandle;
};

class Files : public testing::Test {
protected:
    void SetUp() override { WriteBytes(Path, Former); }

    TNames Entries() const { return FolderEntries(Dir.Path()); }

    const TBytes Former = "former\r\n";
    TTempFolder Dir;
    String Path = Dir.Path("a.txt");
};

struct THoldCase {
    const char *Name;
    DWORD Access;
    DWORD Share;
    bool Readable; // ReadFileShared succeeds beside this holder
    bool Free;     // the save's probe lets the save go ahead beside it
};

constexpr DWORD ShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// Reading with read sharing goes beside other readers that share reading,
// and fails beside a writer or a holder that shares nothing. The save's probe
// fails beside a holder that denies sharing reading, writing or deleting.
const THoldCase HoldCases[] = {
    {"ReaderSharingReads", GENERIC_READ, FILE_SHARE_READ, true, false},
    {"ReaderSharingReadsAndWrites", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, true, false},
    {"ReaderSharingReadsAndDeletes", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, true,
     false},
    {"ReaderSharingAll", GENERIC_READ, ShareAll, true, true},
    {"ReaderSharingNothing", GENERIC_READ, 0, false, false},
    {"WriterSharingAll", GENERIC_WRITE, ShareAll, false, true},
};

class Held : public Files, public testing::WithParamInterface<THoldCase> {};

TEST_P(Held, ReadAndProbeFollowTheShareModes)
{
    const THoldCase &c = GetParam();
    {
        const THolder holder(Path, c.Access, c.Share);
        if (c.Readable) {
            EXPECT_EQ(ReadFileShared(Path), Former);
        } else {
            try {
                ReadFileShared(Path);
                ADD_FAILURE() << "read beside the holder";
            } catch (const EFOpenError &e) {
                EXPECT_EQ(e.Message(), "ファイル " + Path + " は開けません。 " +
                                           SystemErrorText(ERROR_SHARING_VIOLATION) + u' ');
            }
        }
        EXPECT_EQ(ProbeExclusive(Path), c.Free);
    }
    EXPECT_TRUE(ProbeExclusive(Path));
    EXPECT_EQ(ReadFileShared(Path), Former);
}

INSTANTIATE_TEST_SUITE_P(Holders, Held, testing::ValuesIn(HoldCases),
                         [](const auto &info) { return std::string(info.param.Name); });

TEST_F(Files, ProbeAndReadOfWhatIsNoFile)
{
    EXPECT_FALSE(ProbeExclusive(Dir.Path("missing.txt")));
    EXPECT_FALSE(ProbeExclusive(Dir.Path()));
    EXPECT_THROW(ReadFileShared(Dir.Path("missing.txt")), EFOpenError);
    EXPECT_THROW(ReadFileShared(Dir.Path()), EFOpenError);
    // A device would read without end and take no save: both are refused.
    const String device = u"NUL";
    try {
        ReadFileShared(device);
        ADD_FAILURE() << "read the device";
    } catch (const EFOpenError &e) {
        EXPECT_EQ(e.Message(),
                  "ファイル NUL は開けません。 " + SystemErrorText(ERROR_INVALID_FUNCTION) + u' ');
    }
    try {
        WriteFileAtomic(device, "x");
        ADD_FAILURE() << "saved to the device";
    } catch (const EFCreateError &e) {
        EXPECT_EQ(e.Message(),
                  "ファイル \"NUL\" を作成できません。" + SystemErrorText(ERROR_INVALID_FUNCTION));
    }
    EXPECT_EQ(Entries(), TNames{"a.txt"});
}

TEST_F(Files, LocksConflictThroughShareModes)
{
    {
        const TFileLock first(Path);
        ASSERT_TRUE(first.Locked());
        const TFileLock other(Path);
        EXPECT_FALSE(other.Locked());
        EXPECT_TRUE(other.Busy());
        EXPECT_EQ(other.Error(), int(ERROR_SHARING_VIOLATION));
        // The lock keeps the file from being read as well.
        EXPECT_THROW(ReadFileShared(Path), EFOpenError);
    }
    EXPECT_TRUE(TFileLock(Path).Locked());

    const TFileLock missing(Dir.Path("missing"));
    EXPECT_FALSE(missing.Locked());
    EXPECT_FALSE(missing.Busy());
    EXPECT_EQ(missing.Error(), int(ERROR_FILE_NOT_FOUND));
}

// The swap log holds its folder while it loads and saves the log inside it.
// (A folder that is held exclusively cannot be listed meanwhile.)
TEST_F(Files, LockedFolderKeepsOthersOutButTakesSaves)
{
    {
        const TFileLock folder(Dir.Path());
        ASSERT_TRUE(folder.Locked());
        const TFileLock other(Dir.Path());
        EXPECT_TRUE(other.Busy());
        WriteFileAtomic(Path, "new");
        EXPECT_EQ(ReadBytes(Path), "new");
        WriteFileAtomic(Dir.Path("b.txt"), "b");
    }
    EXPECT_EQ(Entries(), (TNames{"a.txt", "b.txt"}));
}

TEST_F(Files, MoveNeverReplaces)
{
    const String other = Dir.Path("b.txt");
    WriteBytes(other, "other");
    EXPECT_FALSE(MoveFileW(PChar(Path), PChar(other)));
    EXPECT_EQ(::GetLastError(), DWORD(ERROR_ALREADY_EXISTS));
    EXPECT_EQ(ReadBytes(Path), Former);
    EXPECT_EQ(ReadBytes(other), "other");

    EXPECT_TRUE(MoveFileW(PChar(Path), PChar(Dir.Path("c.txt"))));
    EXPECT_EQ(Entries(), (TNames{"b.txt", "c.txt"}));
}

TEST_F(Files, SaveReplacesTheWholeFileAndLeavesNothingElse)
{
    const TBytes large(3 * 1024 * 1024 + 7, 'x');
    WriteFileAtomic(Path, large);
    EXPECT_EQ(ReadBytes(Path), large);
    WriteFileAtomic(Path, "short");
    EXPECT_EQ(ReadBytes(Path), "short");
    // Piece by piece, and into a new file.
    WriteFileAtomic(Dir.Path("new.txt"), [](const TByteSink &sink) {
        sink("one ");
        sink("");
        sink("two");
    });
    EXPECT_EQ(ReadBytes(Dir.Path("new.txt")), "one two");
    EXPECT_EQ(Entries(), (TNames{"a.txt", "new.txt"}));
}

// A hidden file stays hidden: the new content keeps how the system treats the file.
TEST_F(Files, SaveKeepsTheFilesAttributes)
{
    ASSERT_TRUE(::SetFileAttributesW(PChar(Path), FILE_ATTRIBUTE_HIDDEN));
    WriteFileAtomic(Path, "new");
    EXPECT_EQ(ReadBytes(Path), "new");
    EXPECT_TRUE(::GetFileAttributesW(PChar(Path)) & FILE_ATTRIBUTE_HIDDEN);
}

// Each failed save raises, keeps the former file byte for byte and leaves no
// temporary file behind.
TEST_F(Files, FailedSavesKeepTheFormerFile)
{
    const auto expectCreateError = [&](const String &path, DWORD error) {
        try {
            WriteFileAtomic(path, "new");
            ADD_FAILURE() << "saved " << path;
        } catch (const EFCreateError &e) {
            EXPECT_EQ(e.Message(),
                      "ファイル \"" + path + "\" を作成できません。" + SystemErrorText(int(error)));
        }
    };
    {
        SCOPED_TRACE("held without sharing");
        const THeldFile holder(Path, THold::Exclusive);
        expectCreateError(Path, ERROR_SHARING_VIOLATION);
    }
    {
        SCOPED_TRACE("a folder");
        expectCreateError(Dir.Path(), ERROR_ACCESS_DENIED);
    }
    {
        SCOPED_TRACE("in a missing folder");
        expectCreateError(Dir.Path(u"missing\\a.txt"), ERROR_PATH_NOT_FOUND);
    }
    {
        SCOPED_TRACE("an exception part way");
        const TBytes chunk(1024 * 1024, 'y');
        EXPECT_THROW(WriteFileAtomic(Path,
                                     [&](const TByteSink &sink) {
                                         sink(chunk);
                                         throw EWriteError();
                                     }),
                     EWriteError);
    }
    EXPECT_EQ(ReadBytes(Path), Former);
    EXPECT_EQ(Entries(), TNames{"a.txt"});
}

// Whether the system lets this process write where the read-only attribute
// should keep it out: Wine maps the attribute to the file's mode, which root
// ignores. Each probe is a raw call that leaves nothing behind.
bool OpensForWriting(const String &path)
{
    const HANDLE handle = ::CreateFileW(PChar(path), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                        FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return false;
    ::CloseHandle(handle);
    return true;
}

bool CreatesIn(const String &folder)
{
    const String probe = folder + u"\\probe";
    const HANDLE handle = ::CreateFileW(PChar(probe), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                        FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return false;
    ::CloseHandle(handle);
    ::DeleteFileW(PChar(probe));
    return true;
}

TEST_F(Files, SaveOverAReadOnlyFile)
{
    ASSERT_TRUE(::SetFileAttributesW(PChar(Path), FILE_ATTRIBUTE_READONLY));
    if (OpensForWriting(Path)) {
        ::SetFileAttributesW(PChar(Path), FILE_ATTRIBUTE_NORMAL);
        GTEST_SKIP() << "a read-only file opens for writing here (Wine as root ignores the mode "
                        "that it maps the attribute to)";
    }
    try {
        WriteFileAtomic(Path, "new");
        ADD_FAILURE() << "saved over a read-only file";
    } catch (const EFCreateError &e) {
        EXPECT_EQ(e.Message(), "ファイル \"" + Path + "\" を作成できません。" +
                                   SystemErrorText(ERROR_ACCESS_DENIED));
    }
    ::SetFileAttributesW(PChar(Path), FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(ReadBytes(Path), Former);
    EXPECT_EQ(Entries(), TNames{"a.txt"});
}

TEST_F(Files, SaveIntoAReadOnlyFolder)
{
    const String folder = Dir.Path("locked");
    ASSERT_TRUE(CreateDir(folder));
    const String path = folder + u"\\a.txt";
    WriteBytes(path, Former);
    ASSERT_TRUE(::SetFileAttributesW(PChar(folder), FILE_ATTRIBUTE_READONLY));
    if (CreatesIn(folder)) {
        ::SetFileAttributesW(PChar(folder), FILE_ATTRIBUTE_NORMAL);
        GTEST_SKIP() << "the read-only attribute keeps nothing out of a folder here (Windows "
                        "ignores it on folders; Wine as root ignores the mode it maps to)";
    }
    EXPECT_THROW(WriteFileAtomic(path, "new"), EFCreateError);
    ::SetFileAttributesW(PChar(folder), FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(ReadBytes(path), Former);
    EXPECT_EQ(FolderEntries(folder), TNames{"a.txt"});
}

// Run by the CTest test win32_fulldisk, in a folder on a file system of 256 KiB.
TEST(FullDisk, SaveThatRunsOutOfSpaceKeepsTheFormerFile)
{
    const char *folder = std::getenv("RALVESTO_FULL_FOLDER");
    if (!folder)
        GTEST_SKIP() << "run by win32_fulldisk, on a small file system that it mounts";
    const String path = String(folder) + u"\\a.txt";
    WriteBytes(path, "former");
    try {
        WriteFileAtomic(path, TBytes(1024 * 1024, 'x'));
        ADD_FAILURE() << "saved 1 MiB on a disk of 256 KiB";
    } catch (const EWriteError &e) {
        EXPECT_EQ(e.Message(), "ストリームへの書き込みエラー");
    }
    EXPECT_EQ(ReadBytes(path), "former");
    EXPECT_EQ(FolderEntries(folder), TNames{"a.txt"});
    ::DeleteFileW(PChar(path));
}

// After a swap's renames: the folder is flushed where the file system can.
TEST_F(Files, SyncOfARenamesFolder)
{
    ASSERT_TRUE(MoveFileW(PChar(Path), PChar(Dir.Path("b.txt"))));
    EXPECT_NO_THROW(SyncFolderOf(Dir.Path("b.txt")));
    EXPECT_THROW(SyncFolderOf(Dir.Path(u"missing\\b.txt")), EWriteError);
}

TEST_F(Files, StaleSaveFilesGoAndHeldOnesStay)
{
    const TNames kept = {".~save-Held01", ".~save-toolong", "a.txt", "x.~save-abc123"};
    for (const char *name : {".~save-abc123", ".~save-Held01", ".~save-toolong", "x.~save-abc123"})
        WriteBytes(Dir.Path(name), "temp");
    const THeldFile saving(Dir.Path(".~save-Held01"), THold::Exclusive);
    RemoveStaleSaveFiles(Dir.Path());
    EXPECT_EQ(Entries(), kept);
    // A save cleans its folder up as well.
    WriteBytes(Dir.Path(".~save-zzzzzz"), "temp");
    WriteFileAtomic(Path, "new");
    EXPECT_EQ(Entries(), kept);
}

// A log viewer holds the file for reading and shares everything: the system
// will not rename over it under Wine, so the former file moves aside first.
TEST_F(Files, SaveBesideAReaderThatSharesEverything)
{
    ASSERT_TRUE(::SetFileAttributesW(PChar(Path), FILE_ATTRIBUTE_HIDDEN));
    {
        const THolder viewer(Path, GENERIC_READ, ShareAll);
        WriteFileAtomic(Path, "new");
        EXPECT_EQ(ReadBytes(Path), "new");
        WriteFileAtomic(Path, "newer");
        EXPECT_EQ(ReadBytes(Path), "newer");
    }
    EXPECT_TRUE(::GetFileAttributesW(PChar(Path)) & FILE_ATTRIBUTE_HIDDEN);
    // The former file goes once the viewer lets go of it.
    EXPECT_EQ(Entries(), TNames{"a.txt"});
}

// A save killed between moving the former file aside and the new one into
// place leaves the former content under its aside name; the next clean-up,
// at start for the caller's own files or by the next save of that file, gives
// it its name back, or removes it when the file has its name already. An
// aside copy of another name is removed at start, and left by a save of
// another file, which cannot tell whose it is.
TEST_F(Files, FormerContentThatAKilledSaveMovedAsideGetsItsNameBack)
{
    const String aside = Dir.Path(".~save-abc123~a.txt");
    const auto atStart = [&] { RemoveStaleSaveFiles(Dir.Path(), {"b.txt", "a.txt"}); };
    struct TCase {
        const char *Name;
        bool FileThere;
        std::function<void()> CleanUp;
        TNames Entries;
        TBytes Content; // of a.txt
    };
    const TCase cases[] = {
        {"at start", false, atStart, {"a.txt"}, "aside"},
        {"at start, the file there", true, atStart, {"a.txt"}, "current"},
        {"at start, not an own file",
         false,
         [&] { RemoveStaleSaveFiles(Dir.Path(), {"b.txt"}); },
         {},
         "<none>"},
        {"at start, no own files",
         true,
         [&] { RemoveStaleSaveFiles(Dir.Path()); },
         {"a.txt"},
         "current"},
        {"by the next save", false, [&] { WriteFileAtomic(Path, "new"); }, {"a.txt"}, "new"},
        {"by a save of another file",
         false,
         [&] { WriteFileAtomic(Dir.Path("b.txt"), "b"); },
         {".~save-abc123~a.txt", "b.txt"},
         "<none>"},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        EmptyFolder(Dir.Path());
        WriteBytes(aside, "aside");
        WriteBytes(Dir.Path(".~save-xyz789"), "unfinished");
        if (c.FileThere)
            WriteBytes(Path, "current");
        c.CleanUp();
        EXPECT_EQ(Entries(), c.Entries);
        EXPECT_EQ(FileExists(Path) ? ReadBytes(Path) : TBytes("<none>"), c.Content);
    }
    // Names of another form are no one's aside.
    EmptyFolder(Dir.Path());
    const TNames others = {".~save-abc123~", ".~save-abc12~a.txt", "x.~save-abc123~a.txt"};
    for (const String &name : others)
        WriteBytes(Dir.Path(name), "other");
    RemoveStaleSaveFiles(Dir.Path(), {"a.txt"});
    EXPECT_EQ(Entries(), others);
}

// The shell's names reach the file they name: the Win32 path rules would drop
// a trailing dot or space, read nul.txt as the device and stop at MAX_PATH.
TEST_F(Files, NamesReachTheFileTheyName)
{
    const auto verbatim = [](const String &path) { return u"\\\\?\\" + path; };
    const String folder = Dir.Path(String(std::u16string(150, u'f')));
    ASSERT_TRUE(::CreateDirectoryW(PChar(verbatim(folder)), nullptr));
    const String longPath =
        folder + u'\\' + String(std::u16string(300 - folder.Length() - 1, u'g'));
    ASSERT_EQ(longPath.Length(), 300);
    const struct {
        String Name;   // the path asked about
        String Beside; // a file the Win32 rules would take for it instead
    } cases[] = {
        {Dir.Path("notes."), Dir.Path("notes")},
        {Dir.Path("notes "), Dir.Path("notes")},
        {Dir.Path("nul.txt"), String()},
        {longPath, longPath.SubString(0, MAX_PATH)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(Utf8(c.Name));
        if (!c.Beside.IsEmpty())
            WriteBytes(verbatim(c.Beside), "beside");
        EXPECT_FALSE(FileExists(c.Name));
        EXPECT_FALSE(FileMayExist(c.Name));
        EXPECT_FALSE(ProbeExclusive(c.Name));

        WriteFileAtomic(c.Name, "named");
        EXPECT_TRUE(FileExists(c.Name));
        EXPECT_EQ(ReadFileShared(c.Name), "named");
        EXPECT_TRUE(ProbeExclusive(c.Name));
        if (!c.Beside.IsEmpty()) {
            EXPECT_EQ(ReadBytes(verbatim(c.Beside)), "beside");
        }
    }
    EXPECT_EQ(Entries(), (TNames{"a.txt", String(std::u16string(150, u'f')), "notes", "notes ",
                                 "notes.", "nul.txt"}));
    EXPECT_NO_THROW(SyncFolderOf(longPath));
}

TEST_F(Files, ExistenceTests)
{
    const String folder = Dir.Path("folder");
    ASSERT_TRUE(CreateDir(folder));
    EXPECT_FALSE(CreateDir(folder));
    EXPECT_TRUE(IsAlreadyExists(LastSystemError()));
    const String missing = Dir.Path("missing");
    // A NUL would cut the path short, to the folder.
    const String cut = folder + String(u"\0x", 2);

    EXPECT_TRUE(FileExists(Path));
    EXPECT_TRUE(FileMayExist(Path));
    EXPECT_FALSE(DirectoryExists(Path));
    for (const String &path : {folder, cut}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(DirectoryExists(path), path == folder);
        EXPECT_FALSE(FileExists(path));
        EXPECT_FALSE(FileMayExist(path));
    }
    for (const String &path : {missing, missing + u"\\a.txt", String()}) {
        EXPECT_FALSE(FileExists(path));
        EXPECT_FALSE(FileMayExist(path));
        EXPECT_FALSE(DirectoryExists(path));
    }

    String reason;
    EXPECT_TRUE(HoldOwnFolder(folder, reason));
    EXPECT_FALSE(HoldOwnFolder(Path, reason));
    EXPECT_EQ(reason, SystemErrorText(ERROR_DIRECTORY));
    EXPECT_FALSE(HoldOwnFolder(missing, reason));
    EXPECT_EQ(reason, SystemErrorText(ERROR_FILE_NOT_FOUND));
}

// Run by the CTest test win32_unixnames, in a folder that it fills from the
// Linux side. Wine cannot read a FIFO's attributes (ERROR_INVALID_PARAMETER),
// and its folder listing shows the FIFO as a file: the search for the exact
// name decides. A link that leads to itself is in no listing: it may be there,
// but is no file.
TEST(UnixNames, ANameWhoseAttributesCannotBeReadIsJudgedByTheFoldersListing)
{
    const char *folder = std::getenv("RALVESTO_UNIX_NAMES");
    if (!folder)
        GTEST_SKIP() << "run by win32_unixnames, which makes the names on the Linux side";
    const struct {
        const char *Name;
        bool Exists;
    } cases[] = {{"fifo", true}, {"loop", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        const String path = String(folder) + u'\\' + c.Name;
        ASSERT_EQ(::GetFileAttributesW(PChar(path)), INVALID_FILE_ATTRIBUTES);
        ASSERT_NE(::GetLastError(), DWORD(ERROR_FILE_NOT_FOUND));
        EXPECT_EQ(FileExists(path), c.Exists);
        EXPECT_TRUE(FileMayExist(path));
    }
}

TEST(ProgramFolders, ExecutableAndCurrentFolder)
{
    const String exe = ExeFileName();
    EXPECT_EQ(AnsiLowerCase(exe.SubString(exe.Length() - 15)), "win32_tests.exe");
    EXPECT_EQ(ExeFolder() + u"\\win32_tests.exe", exe);

    const TTempFolder dir;
    const String before = CurrentFolder();
    ASSERT_TRUE(SetCurrentFolder(dir.Path()));
    EXPECT_EQ(CurrentFolder(), dir.Path());
    EXPECT_FALSE(SetCurrentFolder(dir.Path("missing")));
    EXPECT_EQ(CurrentFolder(), dir.Path());
    ASSERT_TRUE(SetCurrentFolder(before));
}

} // namespace

// The data folder on Linux: XDG's data home, private modes and owners. On
// Windows the folder is the shell's %APPDATA% (tests/tolvik/win32).
#include <cerrno>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/core/encoding.h"
#include "platform/core/exceptions.h"
#include "platform/core/files.h"
#include "platform/core/inifile.h"
#include "platform/core/strings.h"
#include "tests/support/environment.h"
#include "tests/support/posixfiles.h"
#include "tests/support/tempfolder.h"
#include "tolvik/tolvik.h"

namespace {

// Sets an environment variable to a path for the length of a scope.
struct TEnvironment : TEnvironmentValue {
    TEnvironment(const char *name, const String &value)
        : TEnvironmentValue(name, NativePath(value).c_str())
    {
    }
};

// The user's data home is a folder of the test's own; both published paths
// start out empty and are emptied again afterwards.
class DataFolder : public testing::Test {
protected:
    DataFolder()
        : Home(Dir.Path("home")), DataHome("XDG_DATA_HOME", Home),
          DataDirs("XDG_DATA_DIRS", Dir.Path("common") + ":/usr/share")
    {
    }
    void SetUp() override
    {
        ASSERT_TRUE(CreateDir(Home));
        UserDataPath = String();
        CommonDataPath = String();
    }
    void TearDown() override
    {
        UserDataPath = String();
        CommonDataPath = String();
    }

    TTempFolder Dir;
    String Home;
    TEnvironment DataHome;
    TEnvironment DataDirs;
};

TEST_F(DataFolder, FirstRunCreatesBothPrivateLevelsAndLaterRunsNothing)
{
    const String maker = Home + "/Tolvik Project";
    EXPECT_TRUE(PrepareDataFolder("Ralvesto", false));
    EXPECT_EQ(UserDataPath, maker + "/Ralvesto/");
    EXPECT_EQ(ModeOf(maker), 0700u);
    EXPECT_EQ(ModeOf(maker + "/Ralvesto"), 0700u);
    EXPECT_TRUE(CommonDataPath.IsEmpty());

    // A later run finds both in place and recreates neither.
    SetMode(maker, 0755);
    SetMode(maker + "/Ralvesto", 0750);
    UserDataPath = String();
    EXPECT_TRUE(PrepareDataFolder("Ralvesto", false));
    EXPECT_EQ(UserDataPath, maker + "/Ralvesto/");
    EXPECT_EQ(ModeOf(maker), 0755u);
    EXPECT_EQ(ModeOf(maker + "/Ralvesto"), 0750u);
    EXPECT_EQ(FolderEntries(Home), std::vector<String>{"Tolvik Project"});
}

// The next start clears what a save that was killed left in the data folder.
TEST_F(DataFolder, StartRemovesWhatKilledSavesLeft)
{
    const String folder = Home + "/Tolvik Project/Ralvesto";
    ASSERT_TRUE(CreateDir(Home + "/Tolvik Project"));
    ASSERT_TRUE(CreateDir(folder));
    WriteBytes(folder + "/.~save-x1Y2z3", "left by a killed save");
    WriteBytes(folder + "/Ralvesto.log", "kept");
    EXPECT_TRUE(PrepareDataFolder("Ralvesto", false));
    EXPECT_EQ(FolderEntries(folder), std::vector<String>{"Ralvesto.log"});
}

TEST_F(DataFolder, OnlyTheMissingLevelIsCreated)
{
    const String maker = Home + "/Tolvik Project";
    ASSERT_TRUE(CreateDir(maker));
    SetMode(maker, 0755);
    EXPECT_TRUE(PrepareDataFolder("Ralvesto", false));
    EXPECT_EQ(ModeOf(maker), 0755u);
    EXPECT_TRUE(DirectoryExists(maker + "/Ralvesto"));
}

TEST_F(DataFolder, FailuresAreFalseWithThePathStoredAllTheSame)
{
    // A file stands where the maker's folder belongs.
    WriteBytes(Home + "/Tolvik Project", "");
    String problem;
    EXPECT_FALSE(PrepareDataFolder("Ralvesto", false, &problem));
    EXPECT_EQ(UserDataPath, Home + "/Tolvik Project/Ralvesto/");
    EXPECT_EQ(problem, "データフォルダ " + Home + "/Tolvik Project を準備できません。" +
                           SystemErrorText(ENOTDIR));
}

// XDG asks programs to create a missing data home, readable by the user alone.
TEST_F(DataFolder, AMissingDataHomeIsCreatedPrivately)
{
    const TEnvironment missing("XDG_DATA_HOME", Dir.Path("none/share"));
    EXPECT_TRUE(PrepareDataFolder("Ralvesto", false));
    EXPECT_EQ(UserDataPath, Dir.Path("none/share") + "/Tolvik Project/Ralvesto/");
    EXPECT_EQ(ModeOf(Dir.Path("none")), 0700u);
    EXPECT_EQ(ModeOf(Dir.Path("none/share")), 0700u);
    EXPECT_TRUE(DirectoryExists(UserDataPath));
}

// A level that others may write, or that another user owns, could hold links
// planted to make the program's saves rewrite the user's files: refused, with
// the level and the reason named.
TEST_F(DataFolder, LevelsThatOthersMayWriteAreRefused)
{
    const String others = "他のユーザーが書き込めます";
    struct Case {
        const char *level;
        mode_t mode;
        String reason;
    };
    const Case cases[] = {
        {"Tolvik Project", 0777, others},          {"Tolvik Project", 0770, others},
        {"Tolvik Project/Ralvesto", 0702, others}, {"Tolvik Project/Ralvesto", 0720, others},
        {"Tolvik Project", 0700, String()},        {"Tolvik Project/Ralvesto", 0755, String()},
    };
    ASSERT_TRUE(CreateDir(Home + "/Tolvik Project"));
    ASSERT_TRUE(CreateDir(Home + "/Tolvik Project/Ralvesto"));
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.level << " " << std::oct << c.mode);
        const String level = Home + u'/' + c.level;
        SetMode(level, c.mode);
        String problem;
        EXPECT_EQ(PrepareDataFolder("Ralvesto", false, &problem), c.reason.IsEmpty());
        if (!c.reason.IsEmpty()) {
            EXPECT_EQ(problem, "データフォルダ " + level + " を準備できません。" + c.reason);
        }
        SetMode(level, 0700);
    }
}

TEST_F(DataFolder, LevelsThatAnotherUserOwnsAreRefused)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can give a folder to another user";
    ASSERT_TRUE(CreateDir(Home + "/Tolvik Project"));
    ASSERT_TRUE(CreateDir(Home + "/Tolvik Project/Ralvesto"));
    for (const char *name : {"Tolvik Project", "Tolvik Project/Ralvesto"}) {
        SCOPED_TRACE(name);
        const String level = Home + u'/' + name;
        ASSERT_EQ(::chown(NativePath(level).c_str(), 65534, 65534), 0);
        String problem;
        EXPECT_FALSE(PrepareDataFolder("Ralvesto", false, &problem));
        EXPECT_EQ(problem, "データフォルダ " + level + " を準備できません。所有者が異なります");
        ASSERT_EQ(::chown(NativePath(level).c_str(), 0, 0), 0);
    }
    EXPECT_TRUE(PrepareDataFolder("Ralvesto", false));
}

// A level that is a symbolic link is refused, also one that leads to a folder
// of the user's own: whoever may write beside it could re-point it later.
TEST_F(DataFolder, LevelsThatAreLinksAreRefused)
{
    const String maker = Home + "/Tolvik Project";
    const String app = maker + "/Ralvesto";
    const String own = Dir.MakeFolder("own/Ralvesto");
    struct Case {
        const char *name;
        String target; // of a link at `level`
        String level;
    };
    const Case cases[] = {
        {"maker's level to an own folder", Dir.Path("own"), maker},
        {"maker's level to nothing", Dir.Path("none"), maker},
        {"application's level to an own folder", own, app},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.level == app) {
            ASSERT_TRUE(CreateDir(maker));
        }
        MakeLink(c.target, c.level);
        String problem;
        EXPECT_FALSE(PrepareDataFolder("Ralvesto", false, &problem));
        EXPECT_EQ(problem,
                  "データフォルダ " + c.level + " を準備できません。シンボリックリンクです");
        EXPECT_FALSE(EntryExists(Dir.Path("none")));
        EmptyFolder(Home);
    }
    EXPECT_EQ(FolderEntries(Dir.Path("own/Ralvesto")), std::vector<String>{});

    // The data home itself may be a link that the user made: it is followed.
    MakeLink(Dir.MakeFolder("real-home"), Dir.Path("linked-home"));
    const TEnvironment linked("XDG_DATA_HOME", Dir.Path("linked-home"));
    EXPECT_TRUE(PrepareDataFolder("Ralvesto", false));
    EXPECT_EQ(UserDataPath, Dir.Path("linked-home") + "/Tolvik Project/Ralvesto/");
    EXPECT_EQ(FolderEntries(Dir.Path("real-home/Tolvik Project")), std::vector<String>{"Ralvesto"});
}

// The log and the settings go to the folder that was checked at start-up,
// also when another folder, with a link to the user's file, is put at its
// path later: the saves, loads and the log's lock use the checked folder.
TEST_F(DataFolder, TheFilesStayInTheCheckedFolderWhenItsPathIsTaken)
{
    ASSERT_TRUE(PrepareDataFolder("Ralvesto", false));
    const String maker = Home + "/Tolvik Project";
    ASSERT_EQ(::rename(NativePath(maker).c_str(), NativePath(Home + "/moved").c_str()), 0);
    const String notes = Dir.MakeFile("notes.txt", "the user's notes\n");
    ASSERT_TRUE(CreateDir(Dir.Path("planted")));
    MakeLink(Dir.Path("planted"), maker);
    MakeLink(notes, Dir.Path("planted/Ralvesto"));

    TStringList lines;
    lines.Add("entry");
    {
        const TFileLock lock(UserDataPath);
        EXPECT_TRUE(lock.Locked());
        EXPECT_TRUE(SaveStringsToFile(lines, UserDataPath + "Ralvesto.log", TEncoding::ANSI()));
    }
    TMemIniFile ini(UserDataPath + "Ralvesto.ini");
    ini.WriteInteger("Window", "Top", 5);
    ini.UpdateFile();
    EXPECT_EQ(LoadStringsFromFile(lines, UserDataPath + "Ralvesto.log", TEncoding::ANSI()), 1);

    EXPECT_EQ(ReadBytes(notes), "the user's notes\n");
    EXPECT_EQ(FolderEntries(Dir.Path("planted")), std::vector<String>{"Ralvesto"});
    EXPECT_EQ(FolderEntries(Home + "/moved/Ralvesto"),
              (std::vector<String>{"Ralvesto.ini", "Ralvesto.log"}));
    EXPECT_EQ(TMemIniFile(Home + "/moved/Ralvesto/Ralvesto.ini").ReadInteger("Window", "Top", 0),
              5);
}

// A folder deleted while the program runs: every save into it says that it
// is gone, as a missing file does, not what the call that noticed it met.
TEST_F(DataFolder, ASaveIntoTheDeletedFolderSaysTheFolderIsGone)
{
    ASSERT_TRUE(PrepareDataFolder("Ralvesto", false));
    ASSERT_EQ(::rmdir(NativePath(UserDataPath).c_str()), 0);
    const auto expectGone = [](const String &path, const std::function<void()> &save) {
        try {
            save();
            ADD_FAILURE() << "no error for " << path;
        } catch (const EFCreateError &e) {
            EXPECT_EQ(e.Message(),
                      "ファイル \"" + path + "\" を作成できません。" + SystemErrorText(ENOENT));
        }
    };
    TStringList lines;
    lines.Add("entry");
    const String log = UserDataPath + "Ralvesto.log";
    expectGone(log, [&] { SaveStringsToFile(lines, log, TEncoding::ANSI()); });
    const String settings = UserDataPath + "Ralvesto.ini";
    expectGone(settings, [&] {
        TMemIniFile ini(settings);
        ini.WriteInteger("Window", "Top", 5);
        ini.UpdateFile();
    });
}

TEST_F(DataFolder, TheDefaultDataHomeIsMadeForANewAccount)
{
    const TEnvironment defaultHome("XDG_DATA_HOME", "");
    {
        // A home folder that does not exist is never created.
        const TEnvironment home("HOME", Dir.Path("gone"));
        EXPECT_FALSE(PrepareDataFolder("Ralvesto", false));
        EXPECT_FALSE(DirectoryExists(Dir.Path("gone")));
    }
    const String fresh = Dir.Path("fresh");
    ASSERT_TRUE(CreateDir(fresh));
    const TEnvironment home("HOME", fresh);
    EXPECT_TRUE(PrepareDataFolder("Ralvesto", false));
    EXPECT_EQ(UserDataPath, fresh + "/.local/share/Tolvik Project/Ralvesto/");
    EXPECT_EQ(ModeOf(fresh + "/.local"), 0700u);
    EXPECT_EQ(ModeOf(fresh + "/.local/share"), 0700u);
}

TEST_F(DataFolder, EachVariantSetsOnlyItsOwnPath)
{
    ASSERT_TRUE(CreateDir(Dir.Path("common")));
    EXPECT_TRUE(PrepareDataFolder("App", true));
    EXPECT_EQ(CommonDataPath, Dir.Path("common") + "/Tolvik Project/App/");
    EXPECT_TRUE(UserDataPath.IsEmpty());

    EXPECT_TRUE(PrepareDataFolder("App", false));
    EXPECT_EQ(UserDataPath, Home + "/Tolvik Project/App/");
    EXPECT_EQ(CommonDataPath, Dir.Path("common") + "/Tolvik Project/App/");
}

TEST_F(DataFolder, SpecialFoldersFollowXdgWithoutTrailingSeparator)
{
    const TEnvironment home("HOME", Dir.Path());
    const TEnvironment config("XDG_CONFIG_HOME", Dir.Path("config"));
    ASSERT_TRUE(CreateDir(Dir.Path("config")));
    WriteBytes(Dir.Path("config/user-dirs.dirs"),
               "XDG_DOCUMENTS_DIR=\"$HOME/Docs\"\nXDG_PICTURES_DIR=\"$HOME/Pics\"\n");
    {
        const TEnvironment slashed("XDG_DATA_HOME", Home + "//");
        EXPECT_EQ(GetSpecialFolder(sfAppData), Home);
        EXPECT_EQ(GetSpecialFolder(sfLocalAppData), Home);
    }
    {
        // XDG ignores relative paths: the default applies.
        const TEnvironment relative("XDG_DATA_HOME", "relative/data");
        EXPECT_EQ(GetSpecialFolder(sfAppData), Dir.Path(".local/share"));
    }
    EXPECT_EQ(GetSpecialFolder(sfCommonAppData), Dir.Path("common"));
    {
        const TEnvironment unset("XDG_DATA_DIRS", "");
        EXPECT_EQ(GetSpecialFolder(sfCommonAppData), "/usr/local/share");
    }
    EXPECT_EQ(GetSpecialFolder(sfPersonal), Dir.Path("Docs"));
    EXPECT_EQ(GetSpecialFolder(sfMyPictures), Dir.Path("Pics"));
    EXPECT_EQ(GetSpecialFolder(sfCommonDocuments), "");
}

} // namespace

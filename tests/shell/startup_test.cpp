// The program's start. Without a data folder it shows one error box that names
// the folder and the reason, and ends without a window; with one the real
// program, started as a child process, waits at its window.
#include <QProcess>
#include <cerrno>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/core/application.h"
#include "platform/core/exceptions.h"
#include "platform/core/files.h"
#include "platform/qt/winapi.h"
#include "shell/startup.h"
#include "tests/support/environment.h"
#include "tests/support/errorboxes.h"
#include "tests/support/tempfolder.h"
#include "tolvik/tolvik.h"

namespace {

// Puts the published data path back as it was.
class TDataPathRestored {
public:
    ~TDataPathRestored() { UserDataPath = FDataPath; }

private:
    const String FDataPath = UserDataPath;
};

class StartUpTest : public testing::Test {
protected:
    // Starts the program with its data under the given folder.
    void Start(const String &dataHome)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", QtString(Dir.Path("home")));
        env.insert("XDG_DATA_HOME", QtString(dataHome));
        env.insert("XDG_RUNTIME_DIR", QtString(Dir.Path()));
        env.insert("QT_QPA_PLATFORM", "offscreen");
        Program.setProcessEnvironment(env);
        Program.start(RALVESTO_EXE, {});
        ASSERT_TRUE(Program.waitForStarted());
    }
    ~StartUpTest() override
    {
        if (Program.state() != QProcess::NotRunning) {
            Program.kill();
            Program.waitForFinished();
        }
    }

    TTempFolder Dir;
    QProcess Program;
};

// Started from a menu, a program that ended without a word would leave the
// user guessing: the real program stays at its error box.
TEST_F(StartUpTest, WithoutItsDataFolderTheProgramWaitsAtAnErrorBox)
{
    // A file stands where the maker's folder would be made.
    const String dataHome = Dir.Path("data");
    ASSERT_TRUE(CreateDir(dataHome));
    WriteBytes(dataHome + "/Tolvik Project", "in the way");
    Start(dataHome);
    EXPECT_FALSE(Program.waitForFinished(1500)) << "the program ended without a word";
    EXPECT_EQ(ReadBytes(dataHome + "/Tolvik Project"), "in the way");
}

// The same start in this process, where the error box can be read.
TEST(StartUp, ABlockedDataFolderGivesOneErrorBoxAndNoWindow)
{
    const TTempFolder dir;
    const TDataPathRestored restored;
    struct TCase {
        const char *name;
        void (*block)(const String &maker);
        String reason;
    };
    const TCase cases[] = {
        {"a file in the way", [](const String &maker) { WriteBytes(maker, "in the way"); },
         SystemErrorText(ENOTDIR)},
        {"open to others",
         [](const String &maker) {
             CreateDir(maker);
             ::chmod(NativePath(maker).c_str(), 0777);
         },
         "他のユーザーが書き込めます"},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.name);
        const String dataHome = dir.Path(c.name);
        const String maker = dataHome + "/Tolvik Project";
        ASSERT_TRUE(CreateDir(dataHome));
        c.block(maker);
        const TEnvironmentValue home("XDG_DATA_HOME", NativePath(dataHome).c_str());
        const TErrorBoxes boxes;
        EXPECT_EQ(RunProgram(), 0);
        ASSERT_EQ(boxes.Items.size(), 1u);
        EXPECT_EQ(boxes.Items[0].first, Application->Title());
        EXPECT_EQ(boxes.Items[0].second,
                  "データフォルダ " + maker + " を準備できません。" + c.reason + u'.');
        EXPECT_EQ(Application->MainForm(), nullptr);
    }
}

TEST_F(StartUpTest, WithItsDataFolderTheProgramMakesItAndWaitsAtItsWindow)
{
    const String dataHome = Dir.Path("data");
    ASSERT_TRUE(CreateDir(dataHome));
    Start(dataHome);
    EXPECT_FALSE(Program.waitForFinished(1500)) << Program.readAllStandardError().toStdString();
    EXPECT_TRUE(DirectoryExists(dataHome + "/Tolvik Project/Ralvesto"));
}

} // namespace

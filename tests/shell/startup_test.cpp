// The real program started as a child process: without a data folder it ends
// at once, silently, without a window; with one it waits at its window.
#include <QDir>
#include <QProcess>
#include <gtest/gtest.h>

#include "tests/support/tempfolder.h"

namespace {

class StartUpTest : public testing::Test {
protected:
    // Starts the program with its data under the given folder.
    void Start(const String &dataHome)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), Dir.Path(QStringLiteral("home")));
        env.insert(QStringLiteral("XDG_DATA_HOME"), dataHome);
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), Dir.Path());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        Program.setProcessEnvironment(env);
        Program.start(QStringLiteral(RALVESTO_EXE), {});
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

TEST_F(StartUpTest, WithoutItsDataFolderTheProgramEndsSilently)
{
    // A file stands where the maker's folder would be made.
    const String dataHome = Dir.Path(QStringLiteral("data"));
    QDir().mkpath(dataHome);
    WriteBytes(dataHome + QStringLiteral("/Tolvik Project"), "in the way");
    Start(dataHome);
    // A window would keep it running until someone closed it.
    ASSERT_TRUE(Program.waitForFinished(60000)) << "the program did not end by itself";
    EXPECT_EQ(Program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(Program.exitCode(), 0);
    EXPECT_EQ(Program.readAllStandardOutput(), "");
    EXPECT_EQ(Program.readAllStandardError(), "");
    EXPECT_EQ(ReadBytes(dataHome + QStringLiteral("/Tolvik Project")), "in the way");
}

TEST_F(StartUpTest, WithItsDataFolderTheProgramMakesItAndWaitsAtItsWindow)
{
    const String dataHome = Dir.Path(QStringLiteral("data"));
    QDir().mkpath(dataHome);
    Start(dataHome);
    EXPECT_FALSE(Program.waitForFinished(1500)) << Program.readAllStandardError().toStdString();
    EXPECT_TRUE(QDir(dataHome + QStringLiteral("/Tolvik Project/Ralvesto")).exists());
}

} // namespace

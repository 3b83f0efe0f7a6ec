// The program's start. Without a data folder it shows one error box that names
// the folder and the reason, and ends without a window; with one the real
// program, started as a child process, waits at its window.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <cerrno>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/core/application.h"
#include "platform/core/exceptions.h"
#include "shell/startup.h"
#include "tests/support/errorboxes.h"
#include "tests/support/tempfolder.h"
#include "tolvik/tolvik.h"

namespace {

// Puts the data home variable and the published data path back as they were.
class TDataHomeRestored {
public:
    TDataHomeRestored()
        : FWasSet(qEnvironmentVariableIsSet("XDG_DATA_HOME")), FFormer(qgetenv("XDG_DATA_HOME")),
          FDataPath(UserDataPath)
    {
    }
    ~TDataHomeRestored()
    {
        if (FWasSet)
            qputenv("XDG_DATA_HOME", FFormer);
        else
            qunsetenv("XDG_DATA_HOME");
        UserDataPath = FDataPath;
    }
    TDataHomeRestored(const TDataHomeRestored &) = delete;
    TDataHomeRestored &operator=(const TDataHomeRestored &) = delete;

private:
    bool FWasSet;
    QByteArray FFormer;
    String FDataPath;
};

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

// Started from a menu, a program that ended without a word would leave the
// user guessing: the real program stays at its error box.
TEST_F(StartUpTest, WithoutItsDataFolderTheProgramWaitsAtAnErrorBox)
{
    // A file stands where the maker's folder would be made.
    const String dataHome = Dir.Path(QStringLiteral("data"));
    QDir().mkpath(dataHome);
    WriteBytes(dataHome + QStringLiteral("/Tolvik Project"), "in the way");
    Start(dataHome);
    EXPECT_FALSE(Program.waitForFinished(1500)) << "the program ended without a word";
    EXPECT_EQ(ReadBytes(dataHome + QStringLiteral("/Tolvik Project")), "in the way");
}

// The same start in this process, where the error box can be read.
TEST(StartUp, ABlockedDataFolderGivesOneErrorBoxAndNoWindow)
{
    const TTempFolder dir;
    const TDataHomeRestored restored;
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
             QDir().mkpath(maker);
             ::chmod(QFile::encodeName(maker).constData(), 0777);
         },
         u"他のユーザーが書き込めます"_qs},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.name);
        const String dataHome = dir.Path(QString::fromLatin1(c.name));
        const String maker = dataHome + QStringLiteral("/Tolvik Project");
        QDir().mkpath(dataHome);
        c.block(maker);
        qputenv("XDG_DATA_HOME", QFile::encodeName(dataHome));
        const TErrorBoxes boxes;
        EXPECT_EQ(RunProgram(), 0);
        ASSERT_EQ(boxes.Items.size(), 1u);
        EXPECT_EQ(boxes.Items[0].first, Application->Title());
        EXPECT_EQ(boxes.Items[0].second,
                  u"データフォルダ "_qs + maker + u" を準備できません。"_qs + c.reason + u'.');
        EXPECT_EQ(Application->MainForm(), nullptr);
    }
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

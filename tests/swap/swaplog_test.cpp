// The log entry of a successful swap.
#include <chrono>
#include <exception>
#include <memory>
#include <thread>

#include "platform/exceptions.h"
#include "platform/files.h"
#include "tests/support/heldfile.h"
#include "tests/swap/swapfixture.h"
#include "tolvik/tolvik.h"

namespace {

const QByteArray Bom = "\xEF\xBB\xBF";

class SwapLogTest : public SwapTest {
protected:
    void SetUp() override
    {
        SwapTest::SetUp();
        FSavedDataPath = UserDataPath;
        UserDataPath = MakeFolder("data") + QLatin1Char('/');
        FView.Log = true;
        // The result line reads the clock first, the log entry second.
        SetClockReadings({FirstTime, {2024, 3, 5, 14, 7, 10, 0}, {2024, 3, 5, 14, 7, 11, 0}});
    }

    void TearDown() override
    {
        UserDataPath = FSavedDataPath;
        SwapTest::TearDown();
    }

    String LogPath() const { return UserDataPath + QStringLiteral("Ralvesto.log"); }

    // Two files whose swap leaves neither old path, so that Execute would turn off.
    void PairTwoFiles(const String &folder = String())
    {
        FA = MakeFile(folder + "a.txt");
        FB = MakeFile(folder + "b.doc");
        FNewA = Path(folder + "b.txt");
        FNewB = Path(folder + "a.doc");
        Pair(FA, FB);
        ASSERT_TRUE(FView.Execute);
    }

    QByteArray Entry(const char *stamp) const
    {
        return (QStringLiteral("(%1)\r\n%2 -> %3\r\n%4 -> %5\r\n\r\n")
                    .arg(QString::fromUtf8(stamp), FA, FNewA, FB, FNewB))
            .toUtf8();
    }

    String FA, FB, FNewA, FNewB;

private:
    String FSavedDataPath;
};

TEST_F(SwapLogTest, FirstEntryOfANewLogIsExactlyFourLines)
{
    PairTwoFiles();

    FSwap.BtnExecuteClick();

    // The entry takes a clock reading of its own, after the result line's.
    EXPECT_EQ(FPreviewList[2], QStringLiteral("成功しました(2024/03/05 14:07:09)"));
    EXPECT_EQ(Content(LogPath()), Bom + Entry("2024/03/05 14:07:10"));
}

TEST_F(SwapLogTest, EntriesFollowEveryEarlierLineOfTheFile)
{
    MakeFile("data/Ralvesto.log", Bom + "written by hand\r\n");
    const String a = MakeFile("a.txt");
    const String b = MakeFile("b.txt");
    Pair(a, b);

    FSwap.BtnExecuteClick();
    FSwap.BtnExecuteClick();

    // Back and forth: the same two mapping lines, only the stamps differ.
    const QByteArray mapping = (a + " -> " + b + "\r\n" + b + " -> " + a + "\r\n").toUtf8();
    EXPECT_EQ(Content(LogPath()), Bom + "written by hand\r\n" + "(2024/03/05 14:07:10)\r\n" +
                                      mapping + "\r\n" + "(2024/03/05 14:07:11)\r\n" + mapping +
                                      "\r\n");
}

TEST_F(SwapLogTest, NothingIsReadOrWrittenWhenTheLogIsOffOrTheSwapFailed)
{
    FView.Log = false;
    PairTwoFiles();
    FSwap.BtnExecuteClick();
    EXPECT_FALSE(QFile::exists(LogPath()));

    FView.Log = true;
    Pair(MakeFile("c.txt"), MakeFile("d.txt"));
    MakeFile("d.txt.temp");
    FSwap.BtnExecuteClick();
    ASSERT_TRUE(FPreviewList[2].startsWith(QStringLiteral("失敗しました")));
    EXPECT_FALSE(QFile::exists(LogPath()));
}

TEST_F(SwapLogTest, WithTheLogOffALockedLogIsNotEvenRead)
{
    const QByteArray before = Bom + "kept\r\n";
    MakeFile("data/Ralvesto.log", before);
    THeldFile held(LogPath(), THold::Exclusive);
    FView.Log = false;
    PairTwoFiles();

    EXPECT_NO_THROW(FSwap.BtnExecuteClick());
    EXPECT_EQ(Content(LogPath()), before);
}

TEST_F(SwapLogTest, ALogThatAnotherProcessReadsLosesTheEntrySilently)
{
    const QByteArray before = Bom + "kept\r\n";
    MakeFile("data/Ralvesto.log", before);
    THeldFile held(LogPath(), THold::Shared);
    PairTwoFiles();

    EXPECT_NO_THROW(FSwap.BtnExecuteClick());
    EXPECT_EQ(FPreviewList[2], QStringLiteral("成功しました(2024/03/05 14:07:09)"));
    EXPECT_EQ(Content(LogPath()), before);
    EXPECT_FALSE(FView.Execute);
}

// An error of the log ends the click: the swap and its result line stay, and
// Execute keeps the state it had during the click.
TEST_F(SwapLogTest, ALogThatCannotBeReadOrWrittenRaisesAfterTheResultLine)
{
    PairTwoFiles();
    MakeFile("data/Ralvesto.log", "kept");
    {
        THeldFile held(LogPath(), THold::Exclusive);
        EXPECT_THROW(FSwap.BtnExecuteClick(), EFOpenError);
    }
    EXPECT_EQ(Content(FNewA), "x");
    EXPECT_EQ(FPreviewList[2], QStringLiteral("成功しました(2024/03/05 14:07:09)"));
    EXPECT_TRUE(FView.Execute);
    EXPECT_EQ(Content(LogPath()), "kept");

    // A data folder that has vanished: the save cannot create the file.
    UserDataPath = Path("gone/");
    PairTwoFiles(QStringLiteral("second/"));
    EXPECT_THROW(FSwap.BtnExecuteClick(), EFCreateError);
    EXPECT_EQ(FPreviewList.Count(), 3);
    EXPECT_TRUE(FView.Execute);
    EXPECT_FALSE(QFile::exists(Path("gone")));
}

// Another copy of the program between its load and its save holds the data
// folder; this copy's entry waits for it instead of overwriting its entry.
TEST_F(SwapLogTest, TheEntryWaitsForTheDataFolderLock)
{
    PairTwoFiles();
    auto otherCopy = std::make_unique<TFileLock>(UserDataPath, true, false);
    ASSERT_TRUE(otherCopy->Locked());

    std::exception_ptr error;
    std::thread click([&] {
        try {
            FSwap.BtnExecuteClick();
        } catch (...) {
            error = std::current_exception();
        }
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_FALSE(QFile::exists(LogPath()));
    otherCopy.reset();
    click.join();

    EXPECT_FALSE(error);
    EXPECT_EQ(Content(LogPath()), Bom + Entry("2024/03/05 14:07:10"));
}

} // namespace

// The log entry of a successful swap, and what keeps it from claiming a swap
// that the disk does not hold.
#include <chrono>
#include <exception>
#include <future>
#include <memory>
#include <thread>

#include "platform/core/exceptions.h"
#include "platform/core/files.h"
#include "swap/swaplog.h"
#include "tests/support/heldfile.h"
#include "tests/support/systemerrors.h"
#include "tests/swap/swaplogfixture.h"
#include "tolvik/tolvik.h"

namespace {

TEST_F(SwapLogTest, FirstEntryOfANewLogIsExactlyFourLines)
{
    PairTwoFiles();

    FSwap.BtnExecuteClick();

    // The entry takes a clock reading of its own, after the result line's.
    EXPECT_EQ(FPreviewList[2], "成功しました(2024/03/05 14:07:09)");
    EXPECT_EQ(Content(LogPath()), Bom + Entry("2024/03/05 14:07:10"));
}

TEST_F(SwapLogTest, EntriesFollowEveryEarlierLineOfTheFile)
{
    FDir.MakeFile("data/Ralvesto.log", Bom + "written by hand\r\n");
    const String a = FDir.MakeFile("a.txt");
    const String b = FDir.MakeFile("b.txt");
    Pair(a, b);

    FSwap.BtnExecuteClick();
    FSwap.BtnExecuteClick();

    // Back and forth: the same two mapping lines, only the stamps differ.
    const TBytes mapping = Utf8(a + " -> " + b + "\r\n" + b + " -> " + a + "\r\n");
    EXPECT_EQ(Content(LogPath()), Bom + "written by hand\r\n" + "(2024/03/05 14:07:10)\r\n" +
                                      mapping + "\r\n" + "(2024/03/05 14:07:11)\r\n" + mapping +
                                      "\r\n");
}

// The entry follows the earlier bytes as they are, valid text or not; only
// their line breaks are made CR LF, the last line's included, and the file
// begins with the mark.
TEST_F(SwapLogTest, EarlierBytesStayButForTheirLineBreaks)
{
    SetClockReadings({{2024, 3, 5, 14, 7, 10, 0}});
    const TBytes entry = "(2024/03/05 14:07:10)\r\n/a -> /b\r\n/c -> /d\r\n\r\n";
    struct Case {
        const char *name;
        TBytes before;
        TBytes kept;
    };
    const Case cases[] = {
        {"empty file", "", Bom},
        {"mark alone", Bom, Bom},
        {"no mark", "a\r\n", Bom + "a\r\n"},
        {"empty lines", Bom + "\r\n\r\n", Bom + "\r\n\r\n"},
        {"no break after the last line", Bom + "a\r\nb", Bom + "a\r\nb\r\n"},
        {"lone LF", Bom + "a\nb\r\n", Bom + "a\r\nb\r\n"},
        {"lone CR", Bom + "a\rb\r\n", Bom + "a\r\nb\r\n"},
        {"LF CR", Bom + "a\n\rb\r\n", Bom + "a\r\n\r\nb\r\n"},
        {"CR CR LF", Bom + "a\r\r\n", Bom + "a\r\n\r\n"},
        {"CR at the end", Bom + "a\r", Bom + "a\r\n"},
        {"invalid UTF-8", Bom + "\xFF\xC3\r\n\xE3\x81\r\n\xED\xA0\x80\r\n",
         Bom + "\xFF\xC3\r\n\xE3\x81\r\n\xED\xA0\x80\r\n"},
        {"invalid UTF-8, lone LF", Bom + "\xC3\n\xA9", Bom + "\xC3\r\n\xA9\r\n"},
        {"NUL inside", Bom + TBytes("a\0b\r\n\0\r\n", 8), Bom + TBytes("a\0b\r\n\0\r\n", 8)},
        {"second mark", Bom + Bom + "x\r\n", Bom + Bom + "x\r\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FDir.MakeFile("data/Ralvesto.log", c.before);
        EXPECT_TRUE(WriteSwapLogEntry("/a", "/b", "/c", "/d"));
        EXPECT_EQ(Content(LogPath()), c.kept + entry);
    }
}

TEST_F(SwapLogTest, NothingIsReadOrWrittenWhenTheLogIsOffOrTheSwapFailed)
{
    FView.Log = false;
    PairTwoFiles();
    FSwap.BtnExecuteClick();
    EXPECT_FALSE(EntryExists(LogPath()));

    FView.Log = true;
    Pair(FDir.MakeFile("c.txt"), FDir.MakeFile("d.txt"));
    FDir.MakeFile("d.txt.temp");
    FSwap.BtnExecuteClick();
    ASSERT_TRUE(std::u16string_view(FPreviewList[2]).starts_with(u"失敗しました"));
    EXPECT_FALSE(EntryExists(LogPath()));
}

TEST_F(SwapLogTest, WithTheLogOffALockedLogIsNotEvenRead)
{
    const TBytes before = Bom + "kept\r\n";
    FDir.MakeFile("data/Ralvesto.log", before);
    FView.Log = false;
    PairTwoFiles();
    {
        THeldFile held(LogPath(), THold::Exclusive);
        EXPECT_NO_THROW(FSwap.BtnExecuteClick());
    }
    // Looked at once it is let go: on Windows nobody reads beside an
    // exclusive holder.
    EXPECT_EQ(Content(LogPath()), before);
}

TEST_F(SwapLogTest, ALogThatAnotherProcessReadsLosesTheEntrySilently)
{
    const TBytes before = Bom + "kept\r\n";
    FDir.MakeFile("data/Ralvesto.log", before);
    THeldFile held(LogPath(), THold::Shared);
    PairTwoFiles();

    EXPECT_NO_THROW(FSwap.BtnExecuteClick());
    EXPECT_EQ(FPreviewList[2], "成功しました(2024/03/05 14:07:09)");
    EXPECT_EQ(Content(LogPath()), before);
    EXPECT_FALSE(FView.Execute);
}

// A log viewer keeps the log open and shares everything with others (on
// Linux it takes no lock): the entry goes in beside it.
TEST_F(SwapLogTest, ALogViewerThatSharesEverythingGetsTheEntry)
{
    const TBytes before = Bom + "kept\r\n";
    FDir.MakeFile("data/Ralvesto.log", before);
    const THeldFile viewer(LogPath(), THold::Open);
    PairTwoFiles();

    FSwap.BtnExecuteClick();
    EXPECT_EQ(Content(LogPath()), before + Entry("2024/03/05 14:07:10"));
}

// An error of the log ends the click: the swap and its result line stay, and
// Execute keeps the state it had during the click.
TEST_F(SwapLogTest, ALogThatCannotBeReadOrWrittenRaisesAfterTheResultLine)
{
    PairTwoFiles();
    FDir.MakeFile("data/Ralvesto.log", "kept");
    {
        THeldFile held(LogPath(), THold::Exclusive);
        EXPECT_THROW(FSwap.BtnExecuteClick(), EFOpenError);
    }
    EXPECT_EQ(Content(FNewA), "x");
    EXPECT_EQ(FPreviewList[2], "成功しました(2024/03/05 14:07:09)");
    EXPECT_TRUE(FView.Execute);
    EXPECT_EQ(Content(LogPath()), "kept");

    // A data folder that has vanished: the save cannot create the file.
    UserDataPath = Path("gone/");
    PairTwoFiles("second/");
    EXPECT_THROW(FSwap.BtnExecuteClick(), EFCreateError);
    EXPECT_EQ(FPreviewList.Count(), 3);
    EXPECT_TRUE(FView.Execute);
    EXPECT_FALSE(EntryExists(Path("gone")));
}

// Another copy of the program between its load and its save holds the data
// folder; this copy's entry waits for it instead of overwriting its entry.
TEST_F(SwapLogTest, TheEntryWaitsForTheDataFolderLock)
{
    PairTwoFiles();
    auto otherCopy = std::make_unique<TFileLock>(UserDataPath);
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
    EXPECT_FALSE(EntryExists(LogPath()));
    otherCopy.reset();
    click.join();

    EXPECT_FALSE(error);
    EXPECT_EQ(Content(LogPath()), Bom + Entry("2024/03/05 14:07:10"));
}

// A holder that never lets go of the data folder (a stuck copy, a flock(1) left
// running) must not freeze the window: after the wait the entry is given up
// with the report of a log that cannot be opened.
TEST_F(SwapLogTest, AFolderLockThatIsNeverReleasedEndsTheWaitWithAnError)
{
    SetLogLockWait(std::chrono::milliseconds(100));
    FDir.MakeFile("data/Ralvesto.log", "kept");
    PairTwoFiles();
    auto holder = std::make_unique<THeldFile>(UserDataPath, THold::Exclusive);

    auto click = std::async(std::launch::async, [this] { FSwap.BtnExecuteClick(); });
    const bool returned = click.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
    holder.reset(); // lets a click that still waits go on
    ASSERT_TRUE(returned) << "the click still waits for the data folder";
    try {
        click.get();
        ADD_FAILURE() << "no error";
    } catch (const EFOpenError &e) {
        EXPECT_EQ(e.Message(),
                  "ファイル " + LogPath() + " は開けません。 " + SystemErrorText(HeldError) + u' ');
    }
    EXPECT_EQ(Content(LogPath()), "kept");
    EXPECT_EQ(Content(FNewA), "x");
    EXPECT_EQ(FPreviewList[2], "成功しました(2024/03/05 14:07:09)");
    EXPECT_TRUE(FView.Execute);
}

} // namespace

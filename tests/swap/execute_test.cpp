// The swap through the temporary name, the result line and the decision on
// Execute afterwards.
#include <map>

#include "platform/core/files.h"
#include "tests/swap/swapfixture.h"

#ifndef _WIN32
#include "platform/posix/renamestrategy.h"
#endif

namespace {

const String Stamp = "(2024/03/05 14:07:09)";
const String Success = "成功しました";
const String Failure = "失敗しました";

class ExecuteTest : public SwapTest {
protected:
#ifndef _WIN32
    void TearDown() override
    {
        SetRenameStrategy(TRenameStrategy::Auto);
        SwapTest::TearDown();
    }
#endif

    // Every file under the temporary folder, by its path relative to it.
    std::map<String, TBytes> Files() const
    {
        std::map<String, TBytes> files;
        AddFiles(files, String());
        return files;
    }

    // Runs every case of the table in turn in the emptied folder.
    void CheckSwapCases();

private:
    void AddFiles(std::map<String, TBytes> &files, const String &folder) const
    {
        for (const String &name : FolderEntries(FDir.Path(folder))) {
            const String relative = folder.IsEmpty() ? name : folder + u'/' + name;
            if (DirectoryExists(FDir.Path(relative)))
                AddFiles(files, relative);
            else
                files[relative] = Content(FDir.Path(relative));
        }
    }
};

struct SwapCase {
    const char *name;
    const char *path0, *path1; // pair rows 0 and 1
    const char *blocker;       // an unrelated file already there, or null
    const char *at0, *at1;     // where file 0 and file 1 stand afterwards
    bool success;
    bool executeAfter;
};

const SwapCase SwapCases[] = {
    {"one folder, one extension", "a.txt", "b.txt", nullptr, "b.txt", "a.txt", true, true},
    {"different extensions", "a.txt", "b.doc", nullptr, "b.txt", "a.doc", true, false},
    {"different folders", "one/a.txt", "two/b.doc", nullptr, "one/b.txt", "two/a.doc", true, false},
    {"temporary path taken", "a.txt", "b.txt", "b.txt.temp", "a.txt", "b.txt", false, true},
    {"new path 0 taken", "a.txt", "b.doc", "b.txt", "a.txt", "b.doc.temp", false, false},
    {"new path 1 taken", "a.txt", "b.doc", "a.doc", "b.txt", "b.doc.temp", false, false},
};

void ExecuteTest::CheckSwapCases()
{
    for (const SwapCase &c : SwapCases) {
        SCOPED_TRACE(c.name);
        EmptyFolder(FDir.Path());
        const String path0 = FDir.MakeFile(c.path0, "file 0");
        const String path1 = FDir.MakeFile(c.path1, "file 1");
        if (c.blocker)
            FDir.MakeFile(c.blocker, "blocker");
        Pair(path0, path1);
        std::vector<String> preview = LinesOf(FPreviewList);
        ASSERT_TRUE(FView.Execute);

        FSwap.BtnExecuteClick();

        std::map<String, TBytes> expected{{c.at0, "file 0"}, {c.at1, "file 1"}};
        if (c.blocker)
            expected[c.blocker] = "blocker";
        EXPECT_EQ(Files(), expected);
        EXPECT_EQ(LinesOf(FPairList), (std::vector<String>{path0, path1}));
        preview.push_back((c.success ? Success : Failure) + Stamp);
        EXPECT_EQ(LinesOf(FPreviewList), preview);
        EXPECT_EQ(FView.Execute, c.executeAfter);
        EXPECT_TRUE(FView.Clear);
    }
}

#ifdef _WIN32
// MoveFileW itself, the system's one way to rename.
TEST_F(ExecuteTest, WhereEachFileStands)
{
    CheckSwapCases();
}
#else
// Each case runs with every rename strategy: no step may replace a file.
class SwapTableTest : public ExecuteTest, public testing::WithParamInterface<TRenameStrategy> {};

TEST_P(SwapTableTest, WhereEachFileStands)
{
    SetRenameStrategy(GetParam());
    CheckSwapCases();
}

INSTANTIATE_TEST_SUITE_P(Strategies, SwapTableTest,
                         testing::Values(TRenameStrategy::Auto, TRenameStrategy::LinkUnlink,
                                         TRenameStrategy::CheckedRename),
                         [](const testing::TestParamInfo<TRenameStrategy> &info) {
                             switch (info.param) {
                             case TRenameStrategy::Auto:
                                 return "Auto";
                             case TRenameStrategy::LinkUnlink:
                                 return "LinkUnlink";
                             case TRenameStrategy::CheckedRename:
                                 return "CheckedRename";
                             }
                             return "Unknown";
                         });
#endif

TEST_F(ExecuteTest, RepeatedClicksSwapBackAndKeepOnlyTheLatestResultLine)
{
    const TDateTime second{2024, 3, 5, 14, 7, 10, 0};
    const TDateTime third{2024, 3, 5, 14, 7, 11, 0};
    SetClockReadings({FirstTime, second, third});
    const String a = FDir.MakeFile("a.txt", "file a");
    const String b = FDir.MakeFile("b.txt", "file b");
    Pair(a, b);
    const int previewFits = FView.PreviewFits;

    FSwap.BtnExecuteClick();
    EXPECT_EQ(Content(a), "file b");
    EXPECT_EQ(Content(b), "file a");
    EXPECT_TRUE(FView.Execute);

    FSwap.BtnExecuteClick();
    EXPECT_EQ(Content(a), "file a");
    EXPECT_EQ(Content(b), "file b");
    EXPECT_TRUE(FView.Execute);
    EXPECT_EQ(LinesOf(FPreviewList),
              (std::vector<String>{b, a, Success + "(2024/03/05 14:07:10)"}));

    FDir.MakeFile("b.txt.temp");
    FSwap.BtnExecuteClick();
    EXPECT_EQ(LinesOf(FPreviewList),
              (std::vector<String>{b, a, Failure + "(2024/03/05 14:07:11)"}));
    EXPECT_TRUE(FView.Execute);
    // The result line leaves the preview's scroll range as the drop set it.
    EXPECT_EQ(FView.PreviewFits, previewFits);
    // Each result line is told to a screen reader as it is shown.
    EXPECT_EQ(FView.Announced, (std::vector<String>{Success + "(2024/03/05 14:07:09)",
                                                    Success + "(2024/03/05 14:07:10)",
                                                    Failure + "(2024/03/05 14:07:11)"}));
}

TEST_F(ExecuteTest, AtExactlyMidnightTheStampHoldsTheDateAlone)
{
    SetClockReadings({{2024, 12, 31, 0, 0, 0, 0}});
    Pair(FDir.MakeFile("a.txt"), FDir.MakeFile("b.txt"));

    FSwap.BtnExecuteClick();

    EXPECT_EQ(FPreviewList[2], Success + "(2024/12/31)");
}

TEST_F(ExecuteTest, ClearAfterASwapRemovesTheResultLine)
{
    Pair(FDir.MakeFile("a.txt"), FDir.MakeFile("b.txt"));
    FSwap.BtnExecuteClick();
    ASSERT_EQ(FPreviewList.Count(), 3);

    FSwap.BtnClearClick();

    EXPECT_EQ(FPreviewList.Count(), 0);
    EXPECT_EQ(FPairList.Count(), 0);
    EXPECT_FALSE(FView.Execute);
}

} // namespace

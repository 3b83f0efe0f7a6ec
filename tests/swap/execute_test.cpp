// The swap through the temporary name, the result line and the decision on
// Execute afterwards.
#include "tests/swap/executefixture.h"

namespace {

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

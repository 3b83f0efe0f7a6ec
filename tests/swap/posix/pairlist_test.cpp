// Drops onto the pair list by Linux's rules.
#include "tests/swap/swapfixture.h"

namespace {

using PairListTest = SwapTest;

// Linux's names keep letter case apart.
TEST_F(PairListTest, PathsAreComparedExactlySoOtherLetterCaseIsAnotherFile)
{
    const String lower = FDir.MakeFile("report.txt", "lower");
    const String upper = FDir.MakeFile("Report.txt", "upper");
    Drop({lower});
    Drop({upper});

    EXPECT_EQ(LinesOf(FPairList), (std::vector<String>{upper, lower}));
    EXPECT_TRUE(FView.Execute);
    EXPECT_EQ(LinesOf(FPreviewList), (std::vector<String>{lower, upper}));

    // Other letter case naming no file at all is not taken.
    Drop({Path("REPORT.txt")});
    EXPECT_EQ(LinesOf(FPairList), (std::vector<String>{upper, lower}));
}

} // namespace

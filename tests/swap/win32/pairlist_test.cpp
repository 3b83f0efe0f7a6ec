// Drops onto the pair list by Windows' rules.
#include "tests/swap/swapfixture.h"

namespace {

using PairListTest = SwapTest;

// Windows names ignore letter case: another spelling of a listed file is that
// file, not a second one.
TEST_F(PairListTest, PathsAreComparedWithoutCaseSoOtherLetterCaseIsTheSameFile)
{
    const String lower = FDir.MakeFile("report.txt");
    Drop({lower});
    Drop({Path("REPORT.TXT")});

    EXPECT_EQ(LinesOf(FPairList), std::vector<String>{lower});
    EXPECT_FALSE(FView.Execute);
}

} // namespace

// The swap table with each of Linux's rename strategies.
#include "platform/posix/renamestrategy.h"
#include "tests/swap/executefixture.h"

namespace {

// Each case runs with every rename strategy: no step may replace a file.
class SwapTableTest : public ExecuteTest, public testing::WithParamInterface<TRenameStrategy> {
protected:
    // The strategy is set through a free function and outlives the fixture. Going back to Auto
    // here, which googletest does even after a fatal failure in the body, keeps the last parameter
    // from leaking into later tests.
    void TearDown() override
    {
        SetRenameStrategy(TRenameStrategy::Auto);
        ExecuteTest::TearDown();
    }
};

TEST_P(SwapTableTest, WhereEachFileStands)
{
    // Chosen before the first swap, so that the whole table runs under the one strategy.
    SetRenameStrategy(GetParam());
    CheckSwapCases();
}

INSTANTIATE_TEST_SUITE_P(Strategies, SwapTableTest,
                         testing::Values(TRenameStrategy::Auto, TRenameStrategy::LinkUnlink,
                                         TRenameStrategy::CheckedRename),
                         [](const testing::TestParamInfo<TRenameStrategy> &info) {
                             // The returned text ends the test's name, as in
                             // Strategies/SwapTableTest.WhereEachFileStands/LinkUnlink, so each
                             // strategy needs a different one.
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

} // namespace

// The swap table through the system's own rename.
#include "tests/swap/executefixture.h"

namespace {

// MoveFileW itself, the system's one way to rename.
TEST_F(ExecuteTest, WhereEachFileStands)
{
    CheckSwapCases();
}

} // namespace

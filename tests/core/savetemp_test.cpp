#include "platform/core/savetemp.h"

#include <gtest/gtest.h>
#include <set>

namespace {

TEST(SaveTempName, HasItsFormAndDiffersFromOneSaveToTheNext)
{
    std::set<TBytes> names;
    for (int i = 0; i < 1000; ++i) {
        const TBytes name = NewSaveTempName();
        ASSERT_TRUE(IsSaveTempName(TByteView(name))) << name;
        names.insert(name);
    }
    // Six letters or digits give 62^6 names: a thousand drawn at random repeat
    // one of them about once in a hundred thousand runs.
    EXPECT_GE(names.size(), 999u);
}

} // namespace

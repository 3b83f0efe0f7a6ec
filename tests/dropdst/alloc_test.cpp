// A counting allocator for this test executable: every operator new is counted.
#include <atomic>
#include <cstdlib>
#include <gtest/gtest.h>
#include <new>

#include "dropdst/dropdst.h"
#include "tests/support/testcontrol.h"

namespace {
// Constant-initialized, so allocations made during static initialization are counted too; atomic,
// because operator new may be called from more than one thread.
std::atomic<long> Allocations{0};
}

void *operator new(std::size_t size)
{
    ++Allocations;
    // malloc(0) may return null, which would look like a failure, so a request for zero bytes asks
    // for one.
    if (void *p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
// Forwards to the single-object form, so an array counts once.
void *operator new[](std::size_t size)
{
    return operator new(size);
}
void operator delete(void *p) noexcept
{
    std::free(p);
}
void operator delete[](void *p) noexcept
{
    std::free(p);
}
void operator delete(void *p, std::size_t) noexcept
{
    std::free(p);
}
void operator delete[](void *p, std::size_t) noexcept
{
    std::free(p);
}

namespace {

TEST(HookAllocationTest, PassingAMessageThroughTheHookAllocatesNothing)
{
    TForm form(nullptr);
    auto *list = new TTestControl(&form); // no trace: its own WndProc allocates nothing
    list->SetParent(&form);
    auto *dropDst = new TDropDst(&form);
    dropDst->SetControl(list);
    dropDst->AfterLoad();

    // Read after the set-up, so only the 1000 Perform calls are measured.
    const long before = Allocations;
    LRESULT sum = 0;
    for (UINT msg = 0x0400; msg < 0x0400 + 1000; ++msg)
        sum += list->Perform(msg, msg);
    EXPECT_EQ(Allocations - before, 0);
    EXPECT_EQ(sum, 0);

    // The counter does see allocations.
    int *volatile probe = new int(1);
    // Deleting does not lower the count.
    delete probe;
    EXPECT_EQ(Allocations - before, 1);
}

} // namespace

#include "platform/core/savetemp.h"

#include <random>

TBytes NewSaveTempName()
{
    static constexpr char Letters[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    // The system's random source seeds a generator once for each thread: a
    // number straight from that source can take microseconds (a processor
    // instruction that waits for its entropy, or that a virtual machine traps).
    thread_local std::mt19937_64 engine = [] {
        std::random_device device;
        std::seed_seq seed{device(), device(), device(), device()};
        return std::mt19937_64(seed);
    }();
    std::uniform_int_distribution<std::size_t> pick(0, sizeof Letters - 2);
    TBytes name = SaveTempPrefix;
    for (std::size_t i = 0; i < SaveTempRandomLength; ++i)
        name += Letters[pick(engine)];
    return name;
}

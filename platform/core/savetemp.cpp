/*
 * Draws the random names that IsSaveTempName recognises.
 */
#include "platform/core/savetemp.h"

#include <random>

TBytes NewSaveTempName()
{
    static constexpr char Letters[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    static std::random_device device;
    // Both bounds are inclusive: 62 characters plus the NUL give 0 to 61.
    std::uniform_int_distribution<std::size_t> pick(0, sizeof Letters - 2);
    TBytes name = SaveTempPrefix;
    for (std::size_t i = 0; i < SaveTempRandomLength; ++i)
        name += Letters[pick(device)];
    return name;
}

// The integer conversion behind ReadInteger.
#include <climits>
#include <gtest/gtest.h>

#include "platform/core/inifile.h"

namespace {

// No row converts to 777, so getting it back can only mean that the text was refused.
constexpr int Default = 777;

// A row whose Expected is Default holds a text that must be refused as a whole: no leading part,
// such as the 100 of "100px", may be kept.
struct TConversionCase {
    const char16_t *Text;
    int Expected;
};

// The range depends on the form: decimal 2147483648 is refused, while $80000000 gives INT_MIN
// because eight hex digits fill the 32 bits. 4294967396 is 2^32 + 100, so a conversion that
// wrapped would show up as 100.
const TConversionCase ConversionCases[] = {
    // Decimal, with sign and leading blanks.
    {u"0", 0},
    {u"123", 123},
    {u"+5", 5},
    {u"-5", -5},
    {u"-0", 0},
    {u"  7", 7},
    {u"  -7", -7},
    {u"0000000000012", 12},
    {u"2147483647", INT_MAX},
    {u"-2147483648", INT_MIN},
    // Hexadecimal: every prefix, either case, as a 32-bit pattern.
    {u"$64", 100},
    {u"x1F", 31},
    {u"X1f", 31},
    {u"0x1F", 31},
    {u"0Xab", 171},
    {u"-$10", -16},
    {u"+$10", 16},
    {u" -x0A", -10},
    {u"$12345678", 0x12345678},
    {u"$7FFFFFFF", INT_MAX},
    {u"$80000000", INT_MIN},
    {u"$FFFFFFFF", -1},
    {u"$ffffffff", -1},
    // Nothing to convert.
    {u"", Default},
    {u"   ", Default},
    {u"+", Default},
    {u"-", Default},
    {u"$", Default},
    {u"x", Default},
    {u"0x", Default},
    {u"-0x", Default},
    // Anything else, anywhere.
    {u"7 ", Default},
    {u"100px", Default},
    {u"1 2", Default},
    {u"- 5", Default},
    {u"--1", Default},
    {u"+-1", Default},
    {u"1.5", Default},
    {u"1e3", Default},
    {u"$-1", Default},
    {u"0x-1", Default},
    {u"$1G", Default},
    {u"$ 1", Default},
    {u"True", Default},
    {u"\uFF11\uFF12", Default}, // full-width digits
    {u"\u0663", Default},       // Arabic-Indic three
    // Out of range.
    {u"2147483648", Default},
    {u"-2147483649", Default},
    {u"4294967396", Default},
    {u"99999999999999999999999", Default},
    {u"$123456789", Default},
    {u"-$FFFFFFFFF", Default},
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// TConversionCase; without it a failing row is shown as raw bytes.
void PrintTo(const TConversionCase &c, std::ostream *os)
{
    *os << '"' << String(c.Text) << '"';
}

class Conversion : public testing::TestWithParam<TConversionCase> {};

TEST_P(Conversion, GivesTheIntegerOrTheDefault)
{
    const String text = GetParam().Text;
    EXPECT_EQ(StrToIntDef(text, Default), GetParam().Expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, Conversion, testing::ValuesIn(ConversionCases));

} // namespace

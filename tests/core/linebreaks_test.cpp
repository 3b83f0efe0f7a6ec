#include "platform/core/linebreaks.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// The answer by its definition, one line at a time.
std::optional<std::ptrdiff_t> Expected(TByteView text)
{
    std::ptrdiff_t lines = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n')
            return std::nullopt;
        if (text[i] != '\r')
            continue;
        if (i + 1 == text.size() || text[i + 1] != '\n')
            return std::nullopt;
        ++lines;
        ++i;
    }
    if (!text.empty() && !text.ends_with("\r\n"))
        return std::nullopt;
    return lines;
}

// A clean text of the given size (at least 2), of lines of mixed lengths, so
// that breaks fall at many places within the vectors' groups.
TBytes CleanText(std::size_t size)
{
    static const std::size_t lengths[] = {0, 3, 14, 1, 30, 62, 7, 15, 31, 63};
    TBytes text;
    for (std::size_t line = 0; text.size() < size; ++line) {
        const std::size_t left = size - text.size();
        std::size_t length = lengths[line % std::size(lengths)];
        if (length + 2 > left || left - length - 2 == 1)
            length = left - 2;
        text += TBytes(length, 'a' + char(line % 26)) + "\r\n";
    }
    return text;
}

const char *Name(TCrLfScan scan)
{
    switch (scan) {
    case TCrLfScan::Plain:
        return "plain";
    case TCrLfScan::Sse2:
        return "SSE2";
    case TCrLfScan::Avx2:
        return "AVX2";
    case TCrLfScan::Avx512:
        return "AVX-512BW";
    }
    return "?";
}

class CrLfScan : public testing::TestWithParam<TCrLfScan> {
protected:
    void SetUp() override
    {
        if (!CanScan(GetParam()))
            GTEST_SKIP() << "this build or processor has no " << Name(GetParam());
    }

    // Checks the clean text and every text made from it by one other byte
    // (CR, LF or a letter) at one of the offsets.
    void CheckStrays(const TBytes &clean, const std::vector<std::size_t> &offsets) const
    {
        ASSERT_EQ(CrLfLineCount(clean, GetParam()), Expected(clean));
        ASSERT_TRUE(Expected(clean));
        for (const std::size_t at : offsets) {
            for (const char byte : {'\r', '\n', 'x'}) {
                if (at >= clean.size() || clean[at] == byte)
                    continue;
                TBytes text = clean;
                text[at] = byte;
                ASSERT_EQ(CrLfLineCount(text, GetParam()), Expected(text))
                    << "size " << text.size() << ", byte " << int(byte) << " at " << at;
            }
        }
    }
};

TEST_P(CrLfScan, CountsCleanTextsAndFindsOneStrayByteAtEveryOffset)
{
    // Sizes around the borders of every vector's groups, each byte of each.
    for (std::size_t size = 2; size <= 260; ++size) {
        std::vector<std::size_t> offsets;
        for (std::size_t at = 0; at < size; ++at)
            offsets.push_back(at);
        CheckStrays(CleanText(size), offsets);
    }
}

TEST_P(CrLfScan, CountsPastTheBytesCountersOfLongRuns)
{
    // Empty lines alone put a line feed in every other byte; 255 groups of the
    // widest vector fill a counter of bytes many times over.
    TBytes empty;
    while (empty.size() < 6 * 255 * 64)
        empty += "\r\n";
    std::vector<std::size_t> offsets;
    for (const std::size_t border : {255 * 16, 255 * 32, 2 * 255 * 32, 255 * 64, 5 * 255 * 64}) {
        for (std::size_t at = border - 3; at <= border + 3; ++at)
            offsets.push_back(at);
    }
    for (std::size_t back = 1; back <= 70; ++back)
        offsets.push_back(empty.size() - back);
    CheckStrays(empty, offsets);
    CheckStrays(CleanText(100003), {0, 1, 50000, 100001, 100002});
}

TEST_P(CrLfScan, AnswersTheEdgesOfTheText)
{
    const struct {
        TByteView text;
        std::optional<std::ptrdiff_t> lines;
    } cases[] = {
        {"", 0},
        {"\r\n", 1},
        {"\r\n\r\n", 2},
        {"a", std::nullopt},
        {"\r", std::nullopt},
        {"\n", std::nullopt},
        {"\n\r\n", std::nullopt},
        {"a\r\nb", std::nullopt},
        {"a\r\r\n", std::nullopt},
        {"a\n\r\n", std::nullopt},
        {"a\r\n\n", std::nullopt},
        {TByteView("a\0\r\n", 4), 1},
    };
    for (const auto &[text, lines] : cases)
        EXPECT_EQ(CrLfLineCount(text, GetParam()), lines) << testing::PrintToString(text);
}

INSTANTIATE_TEST_SUITE_P(EveryWay, CrLfScan,
                         testing::Values(TCrLfScan::Plain, TCrLfScan::Sse2, TCrLfScan::Avx2,
                                         TCrLfScan::Avx512),
                         [](const auto &info) {
                             const std::string name = Name(info.param);
                             return name == "AVX-512BW" ? std::string("Avx512") : name;
                         });

TEST(CrLfScanChoice, IsTheWidestWayThatThisProcessorHas)
{
    const TCrLfScan chosen = ChosenCrLfScan();
    EXPECT_TRUE(CanScan(chosen));
    for (int wider = int(chosen) + 1; wider <= int(TCrLfScan::Avx512); ++wider)
        EXPECT_FALSE(CanScan(TCrLfScan(wider))) << Name(TCrLfScan(wider));
    EXPECT_TRUE(CanScan(TCrLfScan::Plain));
#if defined(__x86_64__) || defined(_M_X64)
    EXPECT_TRUE(CanScan(TCrLfScan::Sse2));
#endif
    const TBytes text = CleanText(1000);
    EXPECT_EQ(CrLfLineCount(text), Expected(text));
}

} // namespace

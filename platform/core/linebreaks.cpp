#include "platform/core/linebreaks.h"

#include <cstdint>

#ifdef __SSE2__
#include <emmintrin.h>
#endif
// The wider instructions are compiled for their own functions alone and run only
// where the processor has them. Not on Windows, where GCC does not align the
// stack for the 32- and 64-byte registers that such a function may spill.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(_WIN32)
#define RALVESTO_WIDE_SCANS 1
#include <immintrin.h>
#endif

namespace {

// The line feeds among the bytes from..to of the text, and whether any of
// them is stray: a LF after another byte than CR, or a CR before another byte
// than LF. Each way below adds what it counts and gives where it stopped; it
// needs a byte before from.
struct TBreakCount {
    std::ptrdiff_t Lines = 0;
    bool Stray = false;
};

std::size_t CountBreaks(const unsigned char *p, std::size_t from, std::size_t to,
                        TBreakCount &count)
{
    unsigned char stray = 0;
    for (std::size_t i = from; i < to; ++i) {
        const unsigned char lf = p[i] == '\n';
        count.Lines += lf;
        stray |= lf ^ (p[i - 1] == '\r');
    }
    count.Stray = count.Stray || stray != 0;
    return to;
}

#ifdef __SSE2__
// Sixteen bytes at a time, as far as whole groups of sixteen reach. SSE2 is
// part of every x86-64 processor.
std::size_t CountBreaksSse2(const unsigned char *p, std::size_t from, std::size_t to,
                            TBreakCount &count)
{
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
    __m128i stray = _mm_setzero_si128();
    std::size_t i = from;
    while (to - i >= 16) {
        // Each byte's count of line feeds holds up to 255 of them.
        __m128i lines = _mm_setzero_si128();
        for (int group = 0; group < 255 && to - i >= 16; ++group, i += 16) {
            const auto *const at = reinterpret_cast<const __m128i *>(p + i);
            const __m128i isLf = _mm_cmpeq_epi8(_mm_loadu_si128(at), lf);
            const __m128i afterCr =
                _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i *>(p + i - 1)), cr);
            lines = _mm_sub_epi8(lines, isLf);
            stray = _mm_or_si128(stray, _mm_xor_si128(isLf, afterCr));
        }
        const __m128i sums = _mm_sad_epu8(lines, _mm_setzero_si128());
        count.Lines += _mm_cvtsi128_si32(sums) + _mm_extract_epi16(sums, 4);
    }
    count.Stray = count.Stray || _mm_movemask_epi8(stray) != 0;
    return i;
}
#endif

#ifdef RALVESTO_WIDE_SCANS
// Thirty-two bytes at a time, as SSE2 does sixteen.
__attribute__((target("avx2"))) std::size_t
CountBreaksAvx2(const unsigned char *p, std::size_t from, std::size_t to, TBreakCount &count)
{
    const __m256i cr = _mm256_set1_epi8('\r');
    const __m256i lf = _mm256_set1_epi8('\n');
    const __m256i zero = _mm256_setzero_si256();
    __m256i stray = zero;
    __m256i sums = zero;
    std::size_t i = from;
    while (to - i >= 32) {
        __m256i lines = zero;
        for (int group = 0; group < 255 && to - i >= 32; ++group, i += 32) {
            const auto *const at = reinterpret_cast<const __m256i *>(p + i);
            const __m256i isLf = _mm256_cmpeq_epi8(_mm256_loadu_si256(at), lf);
            const __m256i afterCr = _mm256_cmpeq_epi8(
                _mm256_loadu_si256(reinterpret_cast<const __m256i *>(p + i - 1)), cr);
            lines = _mm256_sub_epi8(lines, isLf);
            stray = _mm256_or_si256(stray, _mm256_xor_si256(isLf, afterCr));
        }
        sums = _mm256_add_epi64(sums, _mm256_sad_epu8(lines, zero));
    }
    count.Lines += _mm256_extract_epi64(sums, 0) + _mm256_extract_epi64(sums, 1) +
                   _mm256_extract_epi64(sums, 2) + _mm256_extract_epi64(sums, 3);
    count.Stray = count.Stray || !_mm256_testz_si256(stray, stray);
    return i;
}

// Sixty-four bytes at a time: each comparison gives one bit for each byte,
// and the line feeds are the set bits.
__attribute__((target("avx512bw,popcnt"))) std::size_t
CountBreaksAvx512(const unsigned char *p, std::size_t from, std::size_t to, TBreakCount &count)
{
    const __m512i cr = _mm512_set1_epi8('\r');
    const __m512i lf = _mm512_set1_epi8('\n');
    std::uint64_t stray = 0;
    std::uint64_t lines = 0;
    std::size_t i = from;
    for (; to - i >= 64; i += 64) {
        const std::uint64_t isLf = _mm512_cmpeq_epi8_mask(_mm512_loadu_si512(p + i), lf);
        const std::uint64_t afterCr = _mm512_cmpeq_epi8_mask(_mm512_loadu_si512(p + i - 1), cr);
        lines += std::uint64_t(_mm_popcnt_u64(isLf));
        stray |= isLf ^ afterCr;
    }
    count.Lines += std::ptrdiff_t(lines);
    count.Stray = count.Stray || stray != 0;
    return i;
}
#endif

} // namespace

bool CanScan(TCrLfScan scan)
{
    switch (scan) {
    case TCrLfScan::Plain:
        return true;
    case TCrLfScan::Sse2:
#ifdef __SSE2__
        return true;
#else
        return false;
#endif
    case TCrLfScan::Avx2:
    case TCrLfScan::Avx512:
#ifdef RALVESTO_WIDE_SCANS
        __builtin_cpu_init();
        return scan == TCrLfScan::Avx2
                   ? __builtin_cpu_supports("avx2")
                   : __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("popcnt");
#else
        return false;
#endif
    }
    return false;
}

TCrLfScan ChosenCrLfScan()
{
    static const TCrLfScan chosen = [] {
        for (const TCrLfScan scan : {TCrLfScan::Avx512, TCrLfScan::Avx2, TCrLfScan::Sse2}) {
            if (CanScan(scan))
                return scan;
        }
        return TCrLfScan::Plain;
    }();
    return chosen;
}

std::optional<std::ptrdiff_t> CrLfLineCount(TByteView text)
{
    return CrLfLineCount(text, ChosenCrLfScan());
}

// The text is clean when every LF follows a CR and every CR precedes an LF:
// both are tested for each byte but the first, which must be no LF. A wide way
// leaves less than its width, which the narrower ways finish.
std::optional<std::ptrdiff_t> CrLfLineCount(TByteView text, TCrLfScan scan)
{
    if (text.empty())
        return 0;
    if (!text.ends_with("\r\n") || text[0] == '\n')
        return std::nullopt;
    const auto *const p = reinterpret_cast<const unsigned char *>(text.data());
    const std::size_t size = text.size();
    TBreakCount count;
    std::size_t done = 1;
#ifdef RALVESTO_WIDE_SCANS
    if (scan == TCrLfScan::Avx512)
        done = CountBreaksAvx512(p, done, size, count);
    else if (scan == TCrLfScan::Avx2)
        done = CountBreaksAvx2(p, done, size, count);
#endif
#ifdef __SSE2__
    if (scan != TCrLfScan::Plain)
        done = CountBreaksSse2(p, done, size, count);
#endif
    CountBreaks(p, done, size, count);
    if (count.Stray)
        return std::nullopt;
    return count.Lines;
}

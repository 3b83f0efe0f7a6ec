// The check that a text is the usual file as a save leaves it, every line ended
// by CR LF, and its count of lines. It runs many bytes at a time with the
// widest vector instructions that the processor has, chosen once at run time,
// so that it keeps up with memory whatever the compiler's options.
#pragma once

#include <cstddef>
#include <optional>

#include "platform/core/types.h"

// The number of lines of the text if every one of them ends in CR LF, the last
// one included; none for any other text (a LF after another byte than CR, a CR
// before another byte than LF, or no CR LF at the end). An empty text has none
// of its lines to check: 0.
std::optional<std::ptrdiff_t> CrLfLineCount(TByteView text);

// The ways of running the check, each with the same answer: byte by byte, and
// 16, 32 or 64 bytes at a time (SSE2, AVX2, AVX-512BW on x86-64).
enum class TCrLfScan { Plain, Sse2, Avx2, Avx512 };

// Whether this build has the way and this processor can run it.
bool CanScan(TCrLfScan scan);
// The way that CrLfLineCount takes: the widest that CanScan allows.
TCrLfScan ChosenCrLfScan();
// The check run in the given way, which CanScan must allow.
std::optional<std::ptrdiff_t> CrLfLineCount(TByteView text, TCrLfScan scan);

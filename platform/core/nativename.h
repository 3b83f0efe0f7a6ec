// Native names (paths, file names, environment values, the paths in a dropped
// URL) are bytes; the program's texts are UTF-16. The two meet here, without
// loss, by the convention of PEP 383 ("surrogateescape"):
//
// - bytes that form valid UTF-8 decode as usual;
// - every other byte 0x80..0xFF becomes the lone surrogate U+DC80..U+DCFF
//   (U+DC80 + byte - 0x80), and turns back into that byte.
//
// UTF-8 that encodes a surrogate (ED A0..BF xx) is not valid UTF-8, so its
// bytes are escaped one by one as well: a decoded name holds a lone surrogate
// only as the escape of a byte. The conversions are plain loops over bytes and
// UTF-16 units, independent of any library codec.
#pragma once

#include <optional>
#include <string_view>

#include "platform/core/types.h"

// The text of native bytes. Never fails; NativeName gives the bytes back.
String FromNativeName(TByteView bytes);

// The bytes of the native name that decodes to the text. None when no native
// name does, so that the text names no file: it holds a NUL (a name is a C
// string), a lone surrogate other than U+DC80..U+DCFF, or escapes whose bytes
// would decode as UTF-8 rather than as the same escapes.
std::optional<TBytes> NativeName(std::u16string_view text);

// The UTF-8 codec with the same escapes, for text files: the decoding is
// FromNativeName's, so decoding and encoding again gives back any bytes
// exactly. Appends the UTF-8 of the text to the bytes, each lone surrogate
// U+DC80..U+DCFF as its byte, any other lone surrogate as U+FFFD (EF BF BD).
void AppendUtf8Escaped(TBytes &bytes, std::u16string_view text);

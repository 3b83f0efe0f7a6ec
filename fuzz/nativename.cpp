// The lossless conversion of native names: any bytes decode to a text that
// gives the same bytes back (as a native name when they hold no NUL, and
// always through the text files' UTF-8); valid UTF-8 decodes as UTF-8 does;
// and a text that is taken as a native name is the only text of those bytes.
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

#include "platform/core/encoding.h"
#include "platform/core/nativename.h"
#include "tests/support/referenceutf8.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const TByteView bytes(reinterpret_cast<const char *>(data), size);

    // Bytes to text and back.
    const String text = FromNativeName(bytes);
    const std::optional<TBytes> name = NativeName(text);
    if (bytes.find('\0') != TByteView::npos ? name.has_value() : !name || *name != bytes)
        std::abort();
    if (TEncoding::UTF8().GetBytes(TEncoding::UTF8().GetString(bytes)) != bytes)
        std::abort();
    if (text.Contains(u'\uFFFD') && bytes.find("\xEF\xBF\xBD") == TByteView::npos)
        std::abort();
    static const TReferenceUtf8 utf8;
    if (const std::optional<String> valid = utf8.Decode(bytes); valid && text != *valid)
        std::abort();

    // The same data as UTF-16 units, lone surrogates included: a text that is
    // taken names the bytes that decode to that very text.
    std::u16string units;
    for (std::size_t i = 0; i + 1 < size; i += 2)
        units += char16_t(data[i] | data[i + 1] << 8);
    if (const std::optional<TBytes> unitsName = NativeName(units)) {
        if (FromNativeName(*unitsName) != String(units) || unitsName->find('\0') != TBytes::npos)
            std::abort();
    }
    return 0;
}

// The lossless conversion of native names: any bytes decode to a text that
// gives the same bytes back (as a native name when they hold no NUL, and
// always through the text files' UTF-8); valid UTF-8 decodes as UTF-8 does;
// and a text that is taken as a native name is the only text of those bytes.
#include <cstdint>
#include <cstdlib>
#include <iconv.h>
#include <optional>
#include <string>

#include "platform/core/encoding.h"
#include "platform/core/nativename.h"

namespace {

// The C library's strict UTF-8 decoder, which keeps a leading byte-order mark:
// the text of valid UTF-8, none for anything else.
std::optional<String> ReferenceUtf8(TByteView bytes)
{
    static const iconv_t decoder = iconv_open("UTF-16LE", "UTF-8");
    if (decoder == iconv_t(-1))
        std::abort();
    iconv(decoder, nullptr, nullptr, nullptr, nullptr);
    std::u16string units(bytes.size(), u'\0');
    char *in = const_cast<char *>(bytes.data());
    std::size_t inLeft = bytes.size();
    char *out = reinterpret_cast<char *>(units.data());
    std::size_t outLeft = 2 * units.size();
    if (iconv(decoder, &in, &inLeft, &out, &outLeft) == std::size_t(-1))
        return std::nullopt;
    units.resize(units.size() - outLeft / 2);
    return String(std::move(units));
}

} // namespace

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
    if (const std::optional<String> valid = ReferenceUtf8(bytes); valid && text != *valid)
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

// The lossless conversion of native names: any bytes decode to a text that
// gives the same bytes back (as a native name when they hold no NUL, and
// always through the text files' UTF-8); valid UTF-8 decodes as UTF-8 does;
// and a text that is taken as a native name is the only text of those bytes.
#include <QStringDecoder>
#include <cstdint>
#include <cstdlib>
#include <optional>

#include "platform/core/encoding.h"
#include "platform/core/nativename.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));

    // Bytes to text and back.
    const String text = FromNativeName(bytes);
    const std::optional<QByteArray> name = NativeName(text);
    if (bytes.contains('\0') ? name.has_value() : !name || *name != bytes)
        std::abort();
    if (TEncoding::UTF8().GetBytes(TEncoding::UTF8().GetString(bytes)) != bytes)
        std::abort();
    for (const QChar c : text) {
        if (c == QChar(0xFFFD) && !bytes.contains("\xEF\xBF\xBD"))
            std::abort();
    }
    if (bytes.isValidUtf8()) {
        QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom |
                                                        QStringConverter::Flag::Stateless);
        if (text != utf8.decode(bytes))
            std::abort();
    }

    // The same data as UTF-16 units, lone surrogates included: a text that is
    // taken names the bytes that decode to that very text.
    String units;
    for (std::size_t i = 0; i + 1 < size; i += 2)
        units += QChar(char16_t(data[i] | data[i + 1] << 8));
    if (const std::optional<QByteArray> unitsName = NativeName(units)) {
        if (FromNativeName(*unitsName) != units || unitsName->contains('\0'))
            std::abort();
    }
    return 0;
}

#include "platform/encoding.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include "platform/exceptions.h"
#include "platform/nativename.h"

namespace {

QStringConverter::Encoding ConverterFor(int codePage)
{
    switch (codePage) {
    case TEncoding::CP_UTF16LE:
        return QStringConverter::Utf16LE;
    case TEncoding::CP_UTF16BE:
        return QStringConverter::Utf16BE;
    case TEncoding::CP_LATIN1:
        return QStringConverter::Latin1;
    default:
        return QStringConverter::Utf8;
    }
}

} // namespace

const TEncoding &TEncoding::ANSI()
{
    return UTF8();
}

const TEncoding &TEncoding::UTF8()
{
    static const TEncoding encoding(CP_UTF8);
    return encoding;
}

const TEncoding &TEncoding::Unicode()
{
    static const TEncoding encoding(CP_UTF16LE);
    return encoding;
}

const TEncoding &TEncoding::BigEndianUnicode()
{
    static const TEncoding encoding(CP_UTF16BE);
    return encoding;
}

const TEncoding &TEncoding::GetEncoding(int codePage)
{
    static const TEncoding latin1(CP_LATIN1);
    switch (codePage) {
    case CP_UTF8:
        return UTF8();
    case CP_UTF16LE:
        return Unicode();
    case CP_UTF16BE:
        return BigEndianUnicode();
    case CP_LATIN1:
        return latin1;
    default:
        throw Exception(QStringLiteral("Code page %1 is not supported").arg(codePage));
    }
}

QByteArray TEncoding::GetPreamble() const
{
    switch (FCodePage) {
    case CP_UTF8:
        return QByteArray("\xEF\xBB\xBF");
    case CP_UTF16LE:
        return QByteArray("\xFF\xFE");
    case CP_UTF16BE:
        return QByteArray("\xFE\xFF");
    default:
        return QByteArray();
    }
}

QByteArray TEncoding::GetBytes(QStringView text) const
{
    QByteArray bytes;
    AppendBytes(bytes, text);
    return bytes;
}

void TEncoding::AppendBytes(QByteArray &bytes, QStringView text) const
{
    // No byte-order mark: the caller decides about the preamble. UTF-8 is the
    // lossless codec of native names: an escaped byte (U+DC80..U+DCFF) goes
    // back as that byte. Characters the code page lacks come out as '?'.
    if (FCodePage == CP_UTF8) {
        AppendUtf8Escaped(bytes, text);
        return;
    }
    QStringEncoder encoder(ConverterFor(FCodePage), QStringConverter::Flag::Stateless);
    const qsizetype used = bytes.size();
    bytes.resize(used + encoder.requiredSpace(text.size()));
    const char *const end = encoder.appendToBuffer(bytes.data() + used, text);
    bytes.truncate(end - bytes.constData());
}

String TEncoding::GetString(QByteArrayView bytes) const
{
    // A byte-order mark is text here: only the caller skips the preamble, and
    // only once. In UTF-8 each byte that is not part of valid UTF-8 becomes its
    // escape U+DC80..U+DCFF, as in a native name, so that no byte is lost; in
    // UTF-16 invalid sequences become U+FFFD.
    if (FCodePage == CP_UTF8)
        return FromNativeName(bytes);
    QStringDecoder decoder(ConverterFor(FCodePage), QStringConverter::Flag::ConvertInitialBom |
                                                        QStringConverter::Flag::Stateless);
    return decoder.decode(bytes);
}

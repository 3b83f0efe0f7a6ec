// Text encodings identified by code page, as the text files and the settings
// file use them.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QStringView>

#include "platform/types.h"

class TEncoding {
public:
    // Code pages that this build can convert.
    static constexpr int CP_UTF16LE = 1200;
    static constexpr int CP_UTF16BE = 1201;
    static constexpr int CP_LATIN1 = 28591;
    static constexpr int CP_UTF8 = 65001;

    // The encoding of the system's ANSI code page (UTF-8, code page 65001, on Linux).
    static const TEncoding &ANSI();
    static const TEncoding &UTF8();
    static const TEncoding &Unicode();          // UTF-16 little-endian
    static const TEncoding &BigEndianUnicode(); // UTF-16 big-endian
    // Any supported code page; throws Exception for one that is not supported.
    static const TEncoding &GetEncoding(int codePage);

    int CodePage() const { return FCodePage; }
    // The byte-order mark written before the text: only the Unicode code pages have one.
    QByteArray GetPreamble() const;
    QByteArray GetBytes(QStringView text) const;
    // Encodes the text onto the end of the bytes, in place.
    void AppendBytes(QByteArray &bytes, QStringView text) const;
    String GetString(QByteArrayView bytes) const;
    // Whether a CR or LF byte always stands for that character, so that bytes
    // can be cut into lines before they are decoded (single-byte code units).
    // These encodings also give back any bytes exactly when their text is
    // encoded again: Latin-1 has a character for every byte, and UTF-8 decodes
    // each byte that is not valid UTF-8 to its escape (see nativename.h).
    bool BreaksAreBytes() const { return FCodePage == CP_UTF8 || FCodePage == CP_LATIN1; }

    bool operator==(const TEncoding &other) const { return FCodePage == other.FCodePage; }

private:
    explicit TEncoding(int codePage) : FCodePage(codePage) {}
    int FCodePage;
};

// Text encodings identified by code page, as the text files and the settings
// file use them. UTF-8 and UTF-16 are converted here; any other code page by
// the system.
#pragma once

#include <string_view>

#include "platform/core/types.h"
#include "platform/core/winapi.h"

// UTF-8 is the system's CP_UTF8 (winapi.h).
class TEncoding {
public:
    static constexpr int CP_UTF16LE = 1200;
    static constexpr int CP_UTF16BE = 1201;
    static constexpr int CP_LATIN1 = 28591;

    // The encoding of the system's ANSI code page (UTF-8, code page 65001, on Linux).
    static const TEncoding &ANSI();
    static const TEncoding &UTF8();
    static const TEncoding &Unicode();          // UTF-16 little-endian
    static const TEncoding &BigEndianUnicode(); // UTF-16 big-endian
    // Any code page that the system converts; throws Exception for another.
    static const TEncoding &GetEncoding(int codePage);

    int CodePage() const { return FCodePage; }
    // The byte-order mark written before the text: only the Unicode code pages have one.
    TBytes GetPreamble() const;
    TBytes GetBytes(std::u16string_view text) const;
    // Encodes the text onto the end of the bytes, in place.
    void AppendBytes(TBytes &bytes, std::u16string_view text) const;
    String GetString(TByteView bytes) const;
    // Whether a CR or LF byte always stands for that character, so that bytes
    // can be cut into lines before they are decoded, and a line's bytes stand
    // for it on their own: UTF-8, and the code pages whose bytes below 0x80
    // are ASCII and whose double-byte characters never take a byte below
    // 0x40 as their second: Latin-1 and every ANSI code page of Windows.
    bool BreaksAreBytes() const;

    bool operator==(const TEncoding &other) const { return FCodePage == other.FCodePage; }

private:
    explicit TEncoding(int codePage) : FCodePage(codePage) {}
    int FCodePage;
};

// The system's side, for code pages other than UTF-8 and UTF-16.
// The ANSI code page of the system.
int SystemCodePage();
// Whether the system converts the code page.
bool SystemConverts(int codePage);
// Whether a settings file written in the ANSI code page begins with that code
// page's mark (only UTF-8 has one): on Windows, where a user chose UTF-8; not
// on Linux, where UTF-8 is every user's code page and settings stay unmarked.
bool AnsiSettingsCarryMark();
// Appends the text in the code page; a character that the code page lacks
// becomes '?'.
void AppendCodePageBytes(TBytes &bytes, std::u16string_view text, int codePage);
// The text of the bytes in the code page; a byte sequence that is not valid
// there becomes U+FFFD.
String CodePageString(TByteView bytes, int codePage);

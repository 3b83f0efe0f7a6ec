// The text file save and load: lines that hold no CR or LF, and only
// characters that the encoding represents, survive a save and a load, in
// the ANSI encoding (UTF-8, bytes that are no UTF-8 included) and in a
// single-byte code page.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "fuzz/scratch.h"
#include "platform/core/encoding.h"
#include "platform/core/nativename.h"
#include "platform/core/strings.h"

namespace {

void RoundTrip(const std::vector<String> &lines, const TEncoding &encoding)
{
    const String path = ScratchPath("fuzz.txt");
    TStringList saved;
    for (const String &line : lines)
        saved.Add(line);
    saved.SaveToFile(path, encoding);
    TStringList loaded;
    loaded.LoadFromFile(path, encoding);
    if (loaded.Count() != int(lines.size()))
        std::abort();
    for (int i = 0; i < loaded.Count(); ++i) {
        if (loaded[i] != lines[std::size_t(i)])
            std::abort();
    }
}

bool FitsLatin1(const String &text)
{
    for (const char16_t c : std::u16string_view(text)) {
        if (c > 0xFF)
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // Lines are cut and rid of CRs as bytes, then decoded: the escapes of
    // bytes that are no UTF-8 are written back as those bytes.
    std::vector<String> lines;
    TBytes line;
    for (std::size_t i = 0; i <= size; ++i) {
        if (i == size || data[i] == '\n') {
            lines.push_back(FromNativeName(line));
            line.clear();
        } else if (data[i] != '\r') {
            line += char(data[i]);
        }
    }
    if (size == 0)
        lines.clear();
    RoundTrip(lines, TEncoding::ANSI());
    std::vector<String> latin1;
    for (const String &text : lines) {
        if (FitsLatin1(text))
            latin1.push_back(text);
    }
    RoundTrip(latin1, TEncoding::GetEncoding(TEncoding::CP_LATIN1));
    return 0;
}

// The text file save and load: lines that hold no CR or LF, and only
// characters that the encoding represents, survive a save and a load, in
// the ANSI encoding (UTF-8) and in a single-byte code page.
#include <cstdint>
#include <cstdlib>

#include "fuzz/scratch.h"
#include "platform/core/encoding.h"
#include "platform/core/strings.h"
#include "tolvik/tolvik.h"

namespace {

void RoundTrip(const QStringList &lines, const TEncoding &encoding)
{
    const QString path = ScratchPath(QStringLiteral("fuzz.txt"));
    TStringList saved;
    for (const QString &line : lines)
        saved.Add(line);
    if (!SaveStringsToFile(saved, path, encoding))
        std::abort();
    TStringList loaded;
    if (LoadStringsFromFile(loaded, path, encoding) != lines.size())
        std::abort();
    for (int i = 0; i < loaded.Count(); ++i) {
        if (loaded[i] != lines[i])
            std::abort();
    }
}

bool FitsLatin1(const QString &text)
{
    for (const QChar c : text) {
        if (c.unicode() > 0xFF)
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // Decoding leaves no lone surrogate: every character is representable in UTF-8.
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    QStringList lines = text.split(QChar(u'\n'));
    for (QString &line : lines)
        line.remove(QChar(u'\r'));
    if (size == 0)
        lines.clear();
    RoundTrip(lines, TEncoding::ANSI());
    QStringList latin1;
    for (const QString &line : lines) {
        if (FitsLatin1(line))
            latin1 << line;
    }
    RoundTrip(latin1, TEncoding::GetEncoding(TEncoding::CP_LATIN1));
    return 0;
}

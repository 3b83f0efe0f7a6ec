// The path helpers, in both styles: the folder part, the base name and the
// extension put together give the path back; the folder part is empty or ends
// in a separator, and the name part holds none.
#include <cstdint>
#include <cstdlib>

#include "platform/core/paths.h"
#include "tolvik/tolvik.h"

namespace {

bool IsSeparator(QChar c, TPathStyle style)
{
    return c == u'/' ? style == TPathStyle::Native
                     : style == TPathStyle::Windows && (c == u'\\' || c == u':');
}

void Check(const String &path, TPathStyle style)
{
    const String folder = ExtractFilePath(path, style);
    const String name = ExtractFileName(path, style);
    const String base = ExtractBaseName(path, style);
    const String ext = ExtractFileExt(path, style);
    if (folder + base + ext != path || folder + name != path || base + ext != name)
        std::abort();
    if (!folder.isEmpty() && !IsSeparator(folder.back(), style))
        std::abort();
    for (const QChar c : name) {
        if (IsSeparator(c, style))
            std::abort();
    }
    if (!ext.isEmpty() && (ext.front() != u'.' || ext.indexOf(u'.', 1) >= 0))
        std::abort();
    if (ext.isEmpty() && name.contains(u'.'))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // UTF-16 units as they come, lone surrogates included.
    String path;
    for (std::size_t i = 0; i + 1 < size; i += 2)
        path += QChar(char16_t(data[i] | data[i + 1] << 8));
    Check(path, TPathStyle::Native);
    Check(path, TPathStyle::Windows);
    return 0;
}

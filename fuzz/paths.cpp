// The path helpers, in both styles: the folder part and the name part put
// together give the path back; the folder part is empty or ends in a
// separator, the name part holds none, and the extension ends the name. The
// system's name for a path names the same file.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>

#include "platform/core/paths.h"

namespace {

bool IsSeparator(char16_t c, TPathStyle style)
{
    return c == u'/' ? style == TPathStyle::Posix
                     : style == TPathStyle::Windows && (c == u'\\' || c == u':');
}

void Check(const String &path, TPathStyle style)
{
    const String folder = ExtractFilePath(path, style);
    const String name = ExtractFileName(path, style);
    const String ext = ExtractFileExt(path, style);
    if (folder + name != path || !std::u16string_view(name).ends_with(ext))
        std::abort();
    if (!folder.IsEmpty() && !IsSeparator(folder[folder.Length() - 1], style))
        std::abort();
    for (const char16_t c : std::u16string_view(name)) {
        if (IsSeparator(c, style))
            std::abort();
    }
    if (!ext.IsEmpty() && (ext[0] != u'.' || ext.IndexOf(u'.', 1) >= 0))
        std::abort();
    if (ext.IsEmpty() && name.Contains(u'.'))
        std::abort();
    // The name for the system's calls is the path itself, or (Windows) its
    // verbatim form, which keeps the name part.
    const String system = SystemPath(path, style);
    if (system == path)
        return;
    const bool drive = system == u"\\\\?\\" + path;
    const bool share = std::u16string_view(path).starts_with(u"\\\\") &&
                       system == u"\\\\?\\UNC\\" + path.SubString(2);
    if (style == TPathStyle::Posix || !(drive || share) || ExtractFileName(system, style) != name)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // UTF-16 units as they come, lone surrogates included.
    std::u16string units;
    for (std::size_t i = 0; i + 1 < size; i += 2)
        units += char16_t(data[i] | data[i + 1] << 8);
    const String path(std::move(units));
    Check(path, TPathStyle::Posix);
    Check(path, TPathStyle::Windows);
    return 0;
}

#include "platform/core/paths.h"

#include <string_view>

namespace {

// The position of the last separator of the style, or -1.
int LastPathDelimiter(const String &path, TPathStyle style)
{
    return path.LastDelimiter(style == TPathStyle::Posix ? u"/" : u"\\:");
}

// Whether the levels from the start on are names that the Windows path rules
// would take as they are: none empty (but a last one, after a folder's
// trailing backslash), none "." or "..", no '/' anywhere.
bool PlainLevels(std::u16string_view levels)
{
    if (levels.find(u'/') != std::u16string_view::npos)
        return false;
    for (;;) {
        const std::size_t end = levels.find(u'\\');
        const std::u16string_view level = levels.substr(0, end);
        if (end == std::u16string_view::npos)
            return level != u"." && level != u"..";
        if (level.empty() || level == u"." || level == u"..")
            return false;
        levels.remove_prefix(end + 1);
    }
}

bool IsDriveLetter(char16_t c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

} // namespace

char16_t PathDelimiter(TPathStyle style)
{
    return style == TPathStyle::Posix ? u'/' : u'\\';
}

String ExtractFilePath(const String &path, TPathStyle style)
{
    return path.SubString(0, LastPathDelimiter(path, style) + 1);
}

String ExtractFileName(const String &path, TPathStyle style)
{
    return path.SubString(LastPathDelimiter(path, style) + 1);
}

String ExtractFileExt(const String &path, TPathStyle style)
{
    const String name = ExtractFileName(path, style);
    const int dot = name.LastDelimiter(u".");
    return dot < 0 ? String() : name.SubString(dot);
}

bool HasPlainLevels(const String &path, TPathStyle style)
{
    if (style == TPathStyle::Posix)
        return true;
    const std::u16string_view text(path.Data(), std::size_t(path.Length()));
    if (text.starts_with(u"\\\\?\\"))
        return true;
    // The root: C:\ or C:, \\.\ (a device), \\ (a share), \ (the current drive's).
    std::size_t root = 0;
    if (text.size() >= 2 && IsDriveLetter(text[0]) && text[1] == u':')
        root = text.size() >= 3 && text[2] == u'\\' ? 3 : 2;
    else if (text.starts_with(u"\\\\.\\"))
        root = 4;
    else if (text.starts_with(u"\\\\"))
        root = 2;
    else if (text.starts_with(u"\\"))
        root = 1;
    return PlainLevels(text.substr(root));
}

String SystemPath(const String &path, TPathStyle style)
{
    if (style == TPathStyle::Posix)
        return path;
    const std::u16string_view text(path.Data(), std::size_t(path.Length()));
    // C:\…
    if (text.size() >= 3 && IsDriveLetter(text[0]) && text[1] == u':' && text[2] == u'\\')
        return PlainLevels(text.substr(3)) ? u"\\\\?\\" + path : path;
    // \\server\share\…, but not \\?\… or \\.\…, which are verbatim or devices already.
    if (text.size() >= 3 && text.substr(0, 2) == u"\\\\" && text[2] != u'?' && text[2] != u'.' &&
        PlainLevels(text.substr(2)))
        return u"\\\\?\\UNC\\" + path.SubString(2);
    return path;
}

#include "platform/core/paths.h"

namespace {

// The position of the last separator of the style, or -1.
int LastPathDelimiter(const String &path, TPathStyle style)
{
    return path.LastDelimiter(style == TPathStyle::Posix ? u"/" : u"\\:");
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

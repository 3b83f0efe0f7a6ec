/*
 * Splits paths purely as text around one last-separator search, so the folder part and the name
 * part always join back into the path.
 */
#include "platform/paths.h"

namespace {

// The position of the last separator of the style, or -1.
qsizetype LastDelimiter(const String &path, TPathStyle style)
{
    if (style == TPathStyle::Native)
        return path.lastIndexOf(u'/');
    // A separator that is absent gives -1 and loses to the other: "C:a" splits at index 1.
    return std::max(path.lastIndexOf(u'\\'), path.lastIndexOf(u':'));
}

} // namespace

QChar PathDelimiter(TPathStyle style)
{
    return style == TPathStyle::Native ? u'/' : u'\\';
}

String ExtractFilePath(const String &path, TPathStyle style)
{
    return path.left(LastDelimiter(path, style) + 1);
}

String ExtractFileName(const String &path, TPathStyle style)
{
    return path.mid(LastDelimiter(path, style) + 1);
}

String ExtractFileExt(const String &path, TPathStyle style)
{
    // Only the name is searched, so a folder's dot does not count: "/a.b/c" gives an empty
    // extension.
    const String name = ExtractFileName(path, style);
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot < 0 ? String() : name.mid(dot);
}

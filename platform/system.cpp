#include "platform/system.h"

#include <QDir>
#include <QStandardPaths>

namespace {

String WithoutTrailingSlash(String path)
{
    while (path.size() > 1 && path.endsWith(u'/'))
        path.chop(1);
    return path;
}

// XDG ignores a relative path in its variables.
String AbsoluteOrEmpty(const String &path)
{
    return path.startsWith(u'/') ? path : String();
}

} // namespace

String UserDataFolder()
{
    String folder = AbsoluteOrEmpty(qEnvironmentVariable("XDG_DATA_HOME"));
    if (folder.isEmpty())
        folder = QDir::homePath() + QStringLiteral("/.local/share");
    return WithoutTrailingSlash(folder);
}

String UserDocumentsFolder()
{
    return WithoutTrailingSlash(
        QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
}

String UserPicturesFolder()
{
    return WithoutTrailingSlash(QStandardPaths::writableLocation(QStandardPaths::PicturesLocation));
}

String CommonDataFolder()
{
    String folder = AbsoluteOrEmpty(qEnvironmentVariable("XDG_DATA_DIRS").section(u':', 0, 0));
    if (folder.isEmpty())
        folder = QStringLiteral("/usr/local/share");
    return WithoutTrailingSlash(folder);
}

#include "platform/system.h"

#include <QDir>
#include <QStandardPaths>

#include "platform/files.h"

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
    const String folder = AbsoluteOrEmpty(qEnvironmentVariable("XDG_DATA_HOME"));
    if (!folder.isEmpty())
        return WithoutTrailingSlash(folder);
    // A new account may not have the default data home yet; XDG asks programs
    // to create it (readable by the user alone) rather than fail. The home
    // folder itself is never created.
    const String home = WithoutTrailingSlash(QDir::homePath());
    const String local = home + QStringLiteral("/.local");
    const String share = local + QStringLiteral("/share");
    if (DirectoryExists(home) && !DirectoryExists(share)) {
        CreateDir(local);
        CreateDir(share);
    }
    return share;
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

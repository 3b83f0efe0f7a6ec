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

// Creates each missing level of the path, from the outermost, with mode 0700.
void CreateMissingFolders(const String &path)
{
    if (path.size() <= 1 || DirectoryExists(path))
        return;
    CreateMissingFolders(path.left(path.lastIndexOf(u'/')));
    CreateDir(path);
}

} // namespace

String UserDataFolder()
{
    // A missing data home is created, readable by the user alone, as XDG asks
    // of programs (a new account may not have the default one yet). The home
    // folder is never created for the default.
    String folder = AbsoluteOrEmpty(qEnvironmentVariable("XDG_DATA_HOME"));
    if (!folder.isEmpty()) {
        folder = WithoutTrailingSlash(folder);
        CreateMissingFolders(folder);
        return folder;
    }
    const String home = WithoutTrailingSlash(QDir::homePath());
    const String share = home + QStringLiteral("/.local/share");
    if (DirectoryExists(home))
        CreateMissingFolders(share);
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

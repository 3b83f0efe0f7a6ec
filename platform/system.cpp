#include "platform/system.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDir>
#include <optional>

#include "platform/exceptions.h"
#include "platform/files.h"
#include "platform/nativename.h"

namespace {

// An environment variable's value, decoded without loss.
String EnvironmentPath(const char *name)
{
    return FromNativeName(qgetenv(name));
}

// $HOME, or the root when it is empty, cleaned ("//" and "." and ".." taken
// out, no trailing separator), as Qt's home path is. Cleaning works on the
// text alone, so escaped bytes stay as they are.
String HomeFolder()
{
    const String home = EnvironmentPath("HOME");
    return QDir::cleanPath(home.isEmpty() ? QStringLiteral("/") : home);
}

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

// The folder that user-dirs.dirs gives for the key ("DOCUMENTS" for the line
// XDG_DOCUMENTS_DIR="$HOME/Documents"), read as bytes; the default folder
// under the home folder when the file is missing or names none. The rules
// are Qt's: the last line for the key counts, the value may be quoted, a
// leading "$HOME" stands for the home folder, one trailing separator goes.
String UserDirsFolder(QByteArrayView key, const String &fallback)
{
    String config = EnvironmentPath("XDG_CONFIG_HOME");
    if (config.isEmpty())
        config = HomeFolder() + QStringLiteral("/.config");
    QByteArray bytes;
    try {
        bytes = ReadFileShared(config + QStringLiteral("/user-dirs.dirs"));
    } catch (const Exception &) {
        return HomeFolder() + u'/' + fallback;
    }
    std::optional<String> result;
    QByteArrayView rest(bytes);
    while (!rest.isEmpty()) {
        const qsizetype end = rest.indexOf('\n');
        QByteArrayView line = end < 0 ? rest : rest.first(end);
        rest = end < 0 ? QByteArrayView() : rest.sliced(end + 1);
        if (line.endsWith('\r'))
            line.chop(1);
        // XDG_<key>_DIR=<value>, the key running to the last "_DIR=".
        const qsizetype equals = line.lastIndexOf("_DIR=");
        if (!line.startsWith("XDG_") || equals < 4 || line.sliced(4, equals - 4) != key)
            continue;
        QByteArrayView value = line.sliced(equals + 5);
        if (value.size() > 2 && value.startsWith('"') && value.endsWith('"'))
            value = value.sliced(1, value.size() - 2);
        String folder = value.startsWith("$HOME") ? HomeFolder() + FromNativeName(value.sliced(5))
                                                  : FromNativeName(value);
        if (folder.size() > 1 && folder.endsWith(u'/'))
            folder.chop(1);
        result = folder;
    }
    return result ? *result : HomeFolder() + u'/' + fallback;
}

} // namespace

String UserDataFolder()
{
    // A missing data home is created, readable by the user alone, as XDG asks
    // of programs (a new account may not have the default one yet). The home
    // folder is never created for the default.
    String folder = AbsoluteOrEmpty(EnvironmentPath("XDG_DATA_HOME"));
    if (!folder.isEmpty()) {
        folder = WithoutTrailingSlash(folder);
        CreateMissingFolders(folder);
        return folder;
    }
    const String home = WithoutTrailingSlash(HomeFolder());
    const String share = home + QStringLiteral("/.local/share");
    if (DirectoryExists(home))
        CreateMissingFolders(share);
    return share;
}

String UserDocumentsFolder()
{
    return WithoutTrailingSlash(UserDirsFolder("DOCUMENTS", QStringLiteral("Documents")));
}

String UserPicturesFolder()
{
    return WithoutTrailingSlash(UserDirsFolder("PICTURES", QStringLiteral("Pictures")));
}

String CommonDataFolder()
{
    String folder = AbsoluteOrEmpty(EnvironmentPath("XDG_DATA_DIRS").section(u':', 0, 0));
    if (folder.isEmpty())
        folder = QStringLiteral("/usr/local/share");
    return WithoutTrailingSlash(folder);
}

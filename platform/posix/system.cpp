// Linux's side of system.h: the XDG folders, the executable, the current
// folder.
#include "platform/core/system.h"

#include <cstdlib>
#include <optional>
#include <vector>

#include "platform/core/exceptions.h"
#include "platform/core/files.h"
#include "platform/core/nativename.h"

namespace {

// An environment variable's value, decoded without loss.
String EnvironmentPath(const char *name)
{
    const char *value = std::getenv(name);
    return value ? FromNativeName(value) : String();
}

// The path with "//", "." and ".." taken out and no trailing separator; ".."
// at the root stays at the root, leading ".." of a relative path stay.
String CleanPath(const String &path)
{
    const bool absolute = !path.IsEmpty() && path[0] == u'/';
    std::vector<String> parts;
    for (int start = 0; start <= path.Length();) {
        int end = path.IndexOf(u'/', start);
        if (end < 0)
            end = path.Length();
        const String part = path.SubString(start, end - start);
        start = end + 1;
        if (part.IsEmpty() || part == ".")
            continue;
        if (part == ".." && !parts.empty() && parts.back() != "..")
            parts.pop_back();
        else if (part != ".." || !absolute)
            parts.push_back(part);
    }
    String cleaned = absolute ? u"/" : u"";
    for (std::size_t i = 0; i < parts.size(); ++i)
        cleaned += (i > 0 ? u"/" : u"") + parts[i];
    return cleaned.IsEmpty() ? String(".") : cleaned;
}

// $HOME, or the root when it is empty, cleaned. Cleaning works on the text
// alone, so escaped bytes stay as they are.
String HomeFolder()
{
    const String home = EnvironmentPath("HOME");
    return CleanPath(home.IsEmpty() ? String("/") : home);
}

String WithoutTrailingSlash(String path)
{
    int length = path.Length();
    while (length > 1 && path[length - 1] == u'/')
        --length;
    return path.SubString(0, length);
}

// XDG ignores a relative path in its variables.
String AbsoluteOrEmpty(const String &path)
{
    return !path.IsEmpty() && path[0] == u'/' ? path : String();
}

// Creates each missing level of the path, from the outermost, with mode 0700.
void CreateMissingFolders(const String &path)
{
    if (path.Length() <= 1 || DirectoryExists(path))
        return;
    CreateMissingFolders(path.SubString(0, path.LastDelimiter(u"/")));
    CreateDir(path);
}

// The folder that user-dirs.dirs gives for the key ("DOCUMENTS" for the line
// XDG_DOCUMENTS_DIR="$HOME/Documents"), read as bytes; the default folder
// under the home folder when the file is missing or names none. The rules
// are those of the desktop's readers: the last line for the key counts, the value may be quoted, a
// leading "$HOME" stands for the home folder, one trailing separator goes.
String UserDirsFolder(TByteView key, const String &fallback)
{
    String config = EnvironmentPath("XDG_CONFIG_HOME");
    if (config.IsEmpty())
        config = HomeFolder() + "/.config";
    TFileBytes bytes;
    try {
        bytes = ReadFileShared(config + "/user-dirs.dirs");
    } catch (const Exception &) {
        return HomeFolder() + u'/' + fallback;
    }
    std::optional<String> result;
    TByteView rest(bytes);
    while (!rest.empty()) {
        const std::size_t end = rest.find('\n');
        TByteView line = rest.substr(0, end);
        rest = end == TByteView::npos ? TByteView() : rest.substr(end + 1);
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        // XDG_<key>_DIR=<value>, the key running to the last "_DIR=".
        const std::size_t equals = line.rfind("_DIR=");
        if (!line.starts_with("XDG_") || equals == TByteView::npos || equals < 4 ||
            line.substr(4, equals - 4) != key)
            continue;
        TByteView value = line.substr(equals + 5);
        if (value.size() > 2 && value.starts_with('"') && value.ends_with('"'))
            value = value.substr(1, value.size() - 2);
        String folder = value.starts_with("$HOME") ? HomeFolder() + FromNativeName(value.substr(5))
                                                   : FromNativeName(value);
        const int length = folder.Length();
        if (length > 1 && folder[length - 1] == u'/')
            folder = folder.SubString(0, length - 1);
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
    if (!folder.IsEmpty()) {
        folder = WithoutTrailingSlash(folder);
        CreateMissingFolders(folder);
        return folder;
    }
    const String home = WithoutTrailingSlash(HomeFolder());
    const String share = home + "/.local/share";
    if (DirectoryExists(home))
        CreateMissingFolders(share);
    return share;
}

String UserLocalDataFolder()
{
    return UserDataFolder();
}

String UserDocumentsFolder()
{
    return WithoutTrailingSlash(UserDirsFolder("DOCUMENTS", "Documents"));
}

String UserPicturesFolder()
{
    return WithoutTrailingSlash(UserDirsFolder("PICTURES", "Pictures"));
}

String CommonDataFolder()
{
    const String dirs = EnvironmentPath("XDG_DATA_DIRS");
    String folder = AbsoluteOrEmpty(dirs.SubString(0, dirs.IndexOf(u':')));
    if (folder.IsEmpty())
        folder = "/usr/local/share";
    return WithoutTrailingSlash(folder);
}

String CommonDocumentsFolder()
{
    return String();
}

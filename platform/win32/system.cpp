// The Win32 side of system.h: the standard folders are the shell's special
// folders, at their current locations; none is created here.
#include "platform/core/system.h"

#include <shlobj.h>

#include "platform/core/winapi.h"

namespace {

// The folder without a trailing backslash, as the shell gives it; empty when
// the lookup fails.
String SpecialFolder(int csidl)
{
    wchar_t path[MAX_PATH] = {};
    if (FAILED(::SHGetFolderPathW(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, path)))
        return String();
    return String(path);
}

} // namespace

String UserDataFolder()
{
    return SpecialFolder(CSIDL_APPDATA);
}

String UserLocalDataFolder()
{
    return SpecialFolder(CSIDL_LOCAL_APPDATA);
}

String UserDocumentsFolder()
{
    return SpecialFolder(CSIDL_PERSONAL);
}

String UserPicturesFolder()
{
    return SpecialFolder(CSIDL_MYPICTURES);
}

String CommonDataFolder()
{
    return SpecialFolder(CSIDL_COMMON_APPDATA);
}

String CommonDocumentsFolder()
{
    return SpecialFolder(CSIDL_COMMON_DOCUMENTS);
}

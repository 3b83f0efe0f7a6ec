#include "tolvik/tolvik.h"

#include <algorithm>

#include "platform/core/exceptions.h"
#include "platform/core/files.h"
#include "platform/core/paths.h"
#include "platform/core/stdctrls.h"
#include "platform/core/system.h"
#include "platform/core/winapi.h"

String UserDataPath;
String CommonDataPath;

namespace {

// Loads and saves leave the process in the executable's folder.
void ResetCurrentFolder()
{
    SetCurrentFolder(ExeFolder());
}

} // namespace

bool IsDriveReady(const String &path)
{
    if (path.IsEmpty())
        return false;
    char16_t first = path[0];
    if (first >= u'a' && first <= u'z')
        first = char16_t(first - u'a' + u'A');
    // A path from a root ('\\' on Windows: a network path or the current
    // drive's root; '/' on Linux) counts as ready without a query.
    if (first < u'A' || first > u'Z')
        return first == PathDelimiter();
    // The drive's root answers a size query, with no dialog asking for a disk.
    const String root = String(first) + u":\\";
    const UINT formerMode = SetErrorMode(SEM_FAILCRITICALERRORS);
    ULARGE_INTEGER total{};
    const bool answered = GetDiskFreeSpaceExW(PChar(root), nullptr, &total, nullptr);
    SetErrorMode(formerMode);
    return answered;
}

bool FileExistsOnReadyDrive(const String &path)
{
    return IsDriveReady(path) && FileExists(path);
}

int LastCharPos(const String &sought, const String &text)
{
    if (sought.Length() != 1)
        return 0;
    for (int i = text.Length(); i > 0; --i) {
        if (text[i - 1] == sought[0])
            return i;
    }
    return 0;
}

String ExtractBaseName(const String &path, TPathStyle style)
{
    const String name = ExtractFileName(path, style);
    const int dot = LastCharPos(".", name);
    return dot == 0 ? name : name.SubString(0, dot - 1);
}

void FitHorizontalExtent(TListBox &listBox)
{
    int widest = 0;
    TStrings &items = listBox.Items();
    for (int i = 0; i < items.Count(); ++i)
        widest = std::max(widest, listBox.Canvas().TextWidth(items[i]));
    // Twice the widest row: room to scroll well past the end of it.
    listBox.Perform(LB_SETHORIZONTALEXTENT, WPARAM(2 * widest), 0);
}

int LoadStringsFromFile(TStrings &list, const String &path, const TEncoding &encoding)
{
    list.Clear();
    // A file whose existence cannot be told is read too, so that the failure
    // shows rather than an empty list that a save would write over the file.
    if (IsDriveReady(path) && FileMayExist(path))
        list.LoadFromFile(path, encoding);
    const int count = list.Count();
    ResetCurrentFolder();
    return count;
}

bool SaveStringsToFile(TStrings &list, const String &path, const TEncoding &encoding)
{
    // Probe first, then test for the file: a file that exists while another
    // process holds it is left alone.
    const bool probed = ProbeExclusive(path);
    const bool goAhead = probed || !FileExistsOnReadyDrive(path);
    if (goAhead)
        list.SaveToFile(path, encoding);
    ResetCurrentFolder();
    return goAhead;
}

String GetSpecialFolder(TSpecialFolder kind)
{
    switch (kind) {
    case sfPersonal:
        return UserDocumentsFolder();
    case sfAppData:
        return UserDataFolder();
    case sfLocalAppData:
        return UserLocalDataFolder();
    case sfCommonAppData:
        return CommonDataFolder();
    case sfMyPictures:
        return UserPicturesFolder();
    case sfCommonDocuments:
        return CommonDocumentsFolder();
    }
    return String();
}

bool PrepareDataFolder(const String &appName, bool allUsers, String *problem)
{
    const String maker = GetSpecialFolder(allUsers ? sfCommonAppData : sfAppData) +
                         PathDelimiter() + "Tolvik Project";
    const String folder = maker + PathDelimiter() + appName;
    (allUsers ? CommonDataPath : UserDataPath) = folder + PathDelimiter();
    // A level that another user owns or may write, or that is a link, is
    // refused: the saves would follow links that another user planted. Each
    // level is held from here on, so that the files are found in the folders
    // that were checked, whatever becomes of their paths.
    for (const String &level : {maker, folder}) {
        String reason;
        if (!DirectoryExists(level) && !CreateDir(level)) {
            const int error = LastSystemError();
            if (!IsAlreadyExists(error))
                reason = SystemErrorText(error);
        }
        if (reason.IsEmpty() && HoldOwnFolder(level, reason))
            continue;
        if (problem)
            *problem = "データフォルダ " + level + " を準備できません。" + reason;
        return false;
    }
    // What a save that was killed left behind. Only the application's own
    // files, its settings and its log, named after it, get former content back.
    RemoveStaleSaveFiles(folder, {appName + ".ini", appName + ".log"});
    return true;
}

// The special folders and the program's data folder.
#include "tolvik/tolvik.h"

#include "platform/core/exceptions.h"
#include "platform/core/files.h"
#include "platform/core/system.h"

String UserDataPath;
String CommonDataPath;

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

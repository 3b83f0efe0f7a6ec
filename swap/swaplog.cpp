#include "swap/swaplog.h"

#include "platform/core/datetime.h"
#include "platform/core/encoding.h"
#include "platform/core/exceptions.h"
#include "platform/core/files.h"
#include "platform/core/strings.h"
#include "tolvik/tolvik.h"

namespace {

std::chrono::milliseconds LogLockWait = LogLockTimeout;

} // namespace

void SetLogLockWait(std::chrono::milliseconds wait)
{
    LogLockWait = wait;
}

String SwapStamp()
{
    return String("(") + DateTimeToStr(Now()) + ")";
}

bool WriteSwapLogEntry(const String &oldPath0, const String &newPath0, const String &oldPath1,
                       const String &newPath1)
{
    const String path = UserDataPath + "Ralvesto.log";
    // Waits for another copy of the program that is between its own load and
    // save, but not for a holder that never lets go. A folder that cannot be
    // locked for another reason (it has vanished) is left to the save to report.
    const TFileLock folderLock(UserDataPath, LogLockWait);
    if (folderLock.Busy())
        throw EFOpenError(path, SystemErrorText(folderLock.Error()));

    TStringList lines;
    LoadStringsFromFile(lines, path, TEncoding::ANSI());
    lines.Add(SwapStamp());
    lines.Add(oldPath0 + " -> " + newPath0);
    lines.Add(oldPath1 + " -> " + newPath1);
    lines.Add(String());
    return SaveStringsToFile(lines, path, TEncoding::ANSI());
}

#include "swap/swaplog.h"

#include "platform/datetime.h"
#include "platform/encoding.h"
#include "platform/files.h"
#include "platform/strings.h"
#include "tolvik/tolvik.h"

String SwapStamp()
{
    return QLatin1Char('(') + DateTimeToStr(Now()) + QLatin1Char(')');
}

void WriteSwapLogEntry(const String &oldPath0, const String &newPath0, const String &oldPath1,
                       const String &newPath1)
{
    const String path = UserDataPath + QStringLiteral("Ralvesto.log");
    // Waits for another copy of the program that is between its own load and
    // save. A folder that cannot be locked (it has vanished) is left to the
    // save to report.
    const TFileLock folderLock(UserDataPath, true, true);

    TStringList lines;
    LoadStringsFromFile(lines, path, TEncoding::ANSI());
    lines.Add(SwapStamp());
    lines.Add(oldPath0 + QStringLiteral(" -> ") + newPath0);
    lines.Add(oldPath1 + QStringLiteral(" -> ") + newPath1);
    lines.Add(String());
    SaveStringsToFile(lines, path, TEncoding::ANSI());
}

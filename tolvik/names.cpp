// File and name helpers.
#include "tolvik/tolvik.h"

#include <algorithm>

#include "platform/core/files.h"
#include "platform/core/stdctrls.h"
#include "platform/core/winapi.h"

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

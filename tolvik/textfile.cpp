// Whole text files loaded into a list and saved from one.
#include "tolvik/tolvik.h"

#include "platform/core/files.h"
#include "platform/core/system.h"

namespace {

// Loads and saves leave the process in the executable's folder.
void ResetCurrentFolder()
{
    SetCurrentFolder(ExeFolder());
}

} // namespace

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

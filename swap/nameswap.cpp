#include "swap/nameswap.h"

#include "platform/core/files.h"
#include "platform/core/paths.h"
#include "platform/core/winapi.h"
#include "swap/swaplog.h"
#include "tolvik/tolvik.h"

namespace {

// A path with a line break could be neither shown on one row nor logged as one
// line, so it is refused like a folder. Besides CR and LF, many editors break
// lines at NEL and at the Unicode line and paragraph separators. A path that
// the system would normalise (Windows: a "..", "." or empty level, a '/')
// names another file than the one it shows, and is refused like a missing one.
bool IsDroppableFile(const String &path)
{
    for (const char16_t lineBreak : {u'\r', u'\n', u'\u0085', u'\u2028', u'\u2029'}) {
        if (path.Contains(lineBreak))
            return false;
    }
    return HasPlainLevels(path) && FileExists(path);
}

// Makes the renames of a swap durable before the log records them; each rename
// stays inside the folder of its file.
void SyncRenames(const String &newPath0, const String &newPath1)
{
    SyncFolderOf(newPath0);
    if (ExtractFilePath(newPath1) != ExtractFilePath(newPath0))
        SyncFolderOf(newPath1);
}

} // namespace

TNameSwap::TNameSwap(TStrings &pairList, TStrings &previewList, TNameSwapView &view)
    : FPairList(pairList), FPreviewList(previewList), FView(view)
{
}

void TNameSwap::TakeDropped(const String &path)
{
    if (IsDroppableFile(path) && FPairList.IndexOf(path) == -1)
        FPairList.Insert(0, path);
}

void TNameSwap::DecideExecute()
{
    FView.SetExecuteEnabled(false);
    if (FPairList.Count() == 2 && FileExists(FPairList[0]) && FileExists(FPairList[1]))
        FView.SetExecuteEnabled(true);
}

void TNameSwap::DropDstFileDrop(const TStrings &files)
{
    if (files.Count() == 1) {
        TakeDropped(files[0]);
        if (FPairList.Count() > 2)
            FPairList.Delete(2);
    } else if (files.Count() == 2) {
        FPairList.Clear();
        TakeDropped(files[0]);
        TakeDropped(files[1]);
    }
    FView.FitPairListExtent();
    FView.SetClearEnabled(FPairList.Count() >= 1);
    DecideExecute();
    FPreviewList.Clear();
    if (!FView.ExecuteEnabled())
        return;

    const String path0 = FPairList[0];
    const String path1 = FPairList[1];
    const String folder0 = ExtractFilePath(path0);
    const String folder1 = ExtractFilePath(path1);
    const String base0 = ExtractBaseName(path0);
    const String base1 = ExtractBaseName(path1);
    FPreviewList.Add(folder0 + base1 + ExtractFileExt(path0));
    FPreviewList.Add(folder1 + base0 + ExtractFileExt(path1));
    // Same folder and same base name: the swap would give each file its own name back.
    if (folder0 + base1 == folder1 + base0)
        FView.SetExecuteEnabled(false);
    FView.FitPreviewListExtent();
}

void TNameSwap::BtnClearClick()
{
    FPairList.Clear();
    FPreviewList.Clear();
    FView.SetClearEnabled(false);
    FView.SetExecuteEnabled(false);
}

void TNameSwap::BtnExecuteClick()
{
    const String oldPath0 = FPairList[0];
    const String oldPath1 = FPairList[1];
    const String tempPath = oldPath1 + ".temp";
    const String newPath1 = FPreviewList[1];
    const String newPath0 = FPreviewList[0];

    // A failed rename ends the sequence; the renames already done stay. Each
    // name goes to the system in its verbatim form, the file the shell named,
    // made once for the click.
    const String systemTemp = SystemPath(tempPath);
    const String systemNew0 = SystemPath(newPath0);
    const TFolderVisit folders{systemTemp, systemNew0};
    const auto move = [](const String &from, const String &to) {
        return MoveFileW(PChar(from), PChar(to)) != 0;
    };
    const bool success = move(SystemPath(oldPath1), systemTemp) &&
                         move(SystemPath(oldPath0), systemNew0) &&
                         move(systemTemp, SystemPath(newPath1));

    if (FPreviewList.Count() == 3)
        FPreviewList.Delete(2);
    const String result = (success ? "成功しました" : "失敗しました") + SwapStamp();
    FPreviewList.Add(result);
    FView.AnnounceResult(result);

    if (success) {
        SyncRenames(newPath0, newPath1);
        if (FView.LogChecked())
            WriteSwapLogEntry(oldPath0, newPath0, oldPath1, newPath1);
    }

    DecideExecute();
}

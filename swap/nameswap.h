// Name swapping: the pair list and the preview of the new names, the swap of
// the two names through a temporary name, and its result line.
#pragma once

#include "platform/core/strings.h"
#include "platform/core/types.h"

// What the swap logic needs of the main window beyond its two lists.
class TNameSwapView {
public:
    virtual ~TNameSwapView() = default;

    virtual void SetClearEnabled(bool value) = 0;
    virtual bool ExecuteEnabled() const = 0;
    virtual void SetExecuteEnabled(bool value) = 0;
    // FitHorizontalExtent on the pair list and on the preview list.
    virtual void FitPairListExtent() = 0;
    virtual void FitPreviewListExtent() = 0;
    // Whether the log switch is on.
    virtual bool LogChecked() const = 0;
    // The result line has just been shown: a screen reader is told of it.
    virtual void AnnounceResult(const String &line) = 0;
};

// The logic of the main window's drop, Clear and Execute handlers. The pair
// list holds up to two paths of existing files, row 0 the newest; the preview
// list holds the two new paths and, after a swap, the result line.
class TNameSwap {
public:
    TNameSwap(TStrings &pairList, TStrings &previewList, TNameSwapView &view);

    // Takes one dropped file on top of the list, or two dropped files as the
    // new pair; then decides the buttons and builds the preview.
    void DropDstFileDrop(const TStrings &files);
    void BtnClearClick();
    // Swaps the two names, appends the result line, makes a success durable
    // and logs it when the log switch is on, and decides again whether Execute
    // stays enabled. A failed sync of the renames (EWriteError, then nothing is
    // logged) and an error of the log's load or save are not caught.
    void BtnExecuteClick();

private:
    void TakeDropped(const String &path);
    void DecideExecute();

    TStrings &FPairList;
    TStrings &FPreviewList;
    TNameSwapView &FView;
};

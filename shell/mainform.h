// Module Main: the program's one window. Two lists side by side (the pair list
// and the preview of the new names), the buttons that swap and clear, the log
// switch, and the settings file that keeps the window's place and the switch.
#pragma once

#include <memory>

#include "dropdst/dropdst.h"
#include "platform/core/forms.h"
#include "platform/core/stdctrls.h"
#include "swap/nameswap.h"

class TMainForm : public TForm, private TNameSwapView {
public:
    explicit TMainForm(TComponent *AOwner);

    TPanel *Panel1;
    TButton *BtnExecute;
    TButton *BtnClear;
    TButton *BtnClose;
    TCheckBox *ChkLog;
    TListBox *ListBox;
    TListBox *ListBoxN;
    TDropDst *DropDst;

    // Loads the settings, then sets the fonts.
    void FormCreate(TObject *Sender);
    // Saves the settings; a failure keeps the window open.
    void FormCloseQuery(TObject *Sender, bool &CanClose);
    // Holds the outer height at 200 pixels and the width where every control
    // of the panel shows whole.
    void FormConstrainedResize(TObject *Sender, int &MinWidth, int &MinHeight, int &MaxWidth,
                               int &MaxHeight);
    // Gives the pair list half of the outer width.
    void FormResize(TObject *Sender);
    // Keep the selections of the two lists in step.
    void ListBoxClick(TObject *Sender);
    void ListBoxNClick(TObject *Sender);
    void BtnExecuteClick(TObject *Sender);
    void BtnClearClick(TObject *Sender);
    void BtnCloseClick(TObject *Sender);
    void DropDstFileDrop(TObject *Sender, TStrings &Files, int X, int Y);

protected:
    // Files that a file manager copied arrive as a drop on the pair list.
    void WndProc(TMessage &Message) override;

private:
    void SetClearEnabled(bool value) override;
    bool ExecuteEnabled() const override;
    void SetExecuteEnabled(bool value) override;
    void FitPairListExtent() override;
    void FitPreviewListExtent() override;
    bool LogChecked() const override;
    void AnnounceResult(const String &line) override;

    std::unique_ptr<TNameSwap> FNameSwap;
};

extern TMainForm *MainForm;

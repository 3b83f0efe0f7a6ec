// Forms: top-level windows with a caption, their close request and size
// limits, and the screen object.
#pragma once

#include "platform/core/controls.h"
#include "platform/core/titlebar.h"

using TCloseQueryEvent = TMethod<void(TObject *Sender, bool &CanClose)>;
// Receives the size limits in pixels of the outer window, 0 for none, and may
// change them.
using TConstrainedResizeEvent =
    TMethod<void(TObject *Sender, int &MinWidth, int &MinHeight, int &MaxWidth, int &MaxHeight)>;

// Left, Top, Width and Height of a form are those of the outer window, frame
// included; its children stand in the client area inside the frame. A window
// system that tells the frame only once the window is shown gets the outer
// width set by the program (SetWidth) kept when the frame becomes known.
class TCustomForm : public TWinControl {
public:
    explicit TCustomForm(TComponent *AOwner);
    ~TCustomForm() override;

    const String &Caption() const { return FCaption; }
    void SetCaption(const String &Value);
    void SetBorderStyle(TFormBorderStyle Value);
    void SetFormStyle(TFormStyle Value);

    int ClientWidth() const override;
    int ClientHeight() const override;
    void SetClientWidth(int Value);
    void SetClientHeight(int Value);

    // A length of the design in the form's pixels: scaled to the density of
    // the monitor that the form is on where the window system leaves the
    // scaling to the program (Windows), unchanged where it scales on its own
    // (Qt).
    int ScaleValue(int Value) const;

    bool Visible() const;
    void Show();
    void Hide();
    // Tells a screen reader the text: a notification with the text as its
    // name appears in the window, which a screen reader speaks at once.
    void Announce(const String &Text);

    // Whether the user can take hold of the title bar to move the window: a
    // piece of the window's title bar, a grip wide and deep, lies on the work
    // area of one screen (the screen less the desktop's panels).
    bool TitleBarOnScreen() const;
    // Before the window is first shown: leaves its place to the window system,
    // which chooses it as for a new window. Left and Top read 0 until it has
    // chosen (on Linux at the showing, on Windows at once).
    void SetDefaultPlace();

    // Raises OnCloseQuery and gives whether the form may close.
    bool CloseQuery();
    // Asks CloseQuery, then hides the form; closing the main form ends the
    // application's Run. The window manager's close request comes here too.
    // Exceptions reach the caller and leave the form open.
    void Close();

    void SetOnCreate(TNotifyEvent Value) { FOnCreate = Value; }
    TCloseQueryEvent OnCloseQuery() const { return FOnCloseQuery; }
    void SetOnCloseQuery(TCloseQueryEvent Value) { FOnCloseQuery = Value; }
    // Raised at every change of size and whenever the window's limits are
    // applied; the limits bind the program's size changes and the user's.
    TConstrainedResizeEvent OnConstrainedResize() const { return FOnConstrainedResize; }
    void SetOnConstrainedResize(TConstrainedResizeEvent Value) { FOnConstrainedResize = Value; }
    // Raised after every change of size, once the children are aligned.
    TNotifyEvent OnResize() const { return FOnResize; }
    void SetOnResize(TNotifyEvent Value) { FOnResize = Value; }

protected:
    // Raises OnCreate once the form is built; an exception is reported
    // through the application and the form carries on.
    void DoCreate();

    void CreateWnd() override;
    void UpdateBounds() override;
    void Resized() override;

    // What the form's window tells.
    TBounds HeldBounds() const override { return {Left(), Top(), Width(), Height()}; }
    TFrame HeldFrame() const override { return FFrame; }
    void FrameChanged(const TFrame &Frame) override { FFrame = Frame; }
    void BoundsChanged(const TBounds &Bounds, bool Resized) override;
    void DensityChanged(int PPI, const TBounds &Bounds) override;
    // The limits of the outer window that OnConstrainedResize gives.
    TSizeLimits SizeLimits() override;
    void CloseRequested() override;
    bool EndSessionQueried() override;

private:
    void ApplyFlags();
    void SetClientSize(int AWidth, int AHeight);

    String FCaption;
    // The density that the form's pixels stand for.
    int FCurrentPPI = DesignPPI;
    TFormBorderStyle FBorderStyle = bsSizeable;
    TFormStyle FFormStyle = fsNormal;
    // The frame as the window system last told it.
    TFrame FFrame;
    TNotifyEvent FOnCreate;
    TCloseQueryEvent FOnCloseQuery;
    TConstrainedResizeEvent FOnConstrainedResize;
    TNotifyEvent FOnResize;
};

class TForm : public TCustomForm {
public:
    using TCustomForm::TCustomForm;
};

// The top-level form among the control and its parents; nullptr when the top
// of the parent chain is not a form.
TCustomForm *GetParentForm(TControl *Control);

// The desktop as the program sees it.
class TScreen {
public:
    // The desktop's menu font, read anew at every call.
    const TFont &MenuFont();

private:
    TFont FMenuFont;
};

extern TScreen *Screen;

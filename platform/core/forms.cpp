/*
 * Keeps a form's outer bounds, frame, styles and density on the program's side and works the real
 * window through its peer. Caption and styles set before the window exists are stored, and
 * CreateWnd hands them over, then rescales the design to the monitor. In the other direction the
 * window reports moves, density changes and close requests, whose handlers run inside RunReported.
 * A form that has a parent is treated as a child control: it takes no density scaling of its own,
 * and its bounds go through TWinControl.
 */
#include "platform/core/forms.h"

#include "platform/core/application.h"

namespace {
TScreen TheScreen;
} // namespace

TScreen *Screen = &TheScreen;

// FFrame is computed from FBorderStyle and FFormStyle, so both must stay declared before it in the
// class: members are initialized in declaration order.
TCustomForm::TCustomForm(TComponent *AOwner)
    : TWinControl(AOwner), FFrame(WindowSystem().FormFrame(FBorderStyle, FFormStyle))
{
}

TCustomForm::~TCustomForm()
{
    // Here, where WM_DESTROY still reaches the form's own WndProc.
    DestroyHandle();
}

void TCustomForm::SetCaption(const String &Value)
{
    FCaption = Value;
    if (HandleAllocated())
        Peer().SetText(FCaption);
}

void TCustomForm::SetClientSize(int AWidth, int AHeight)
{
    // Bounds are those of the outer window, so the frame is added: a client width of 400 with 8
    // pixels of frame on each side gives a Width of 416.
    SetBounds(Left(), Top(), AWidth + FFrame.Left + FFrame.Right,
              AHeight + FFrame.Top + FFrame.Bottom);
    if (HandleAllocated())
        Peer().ClientSizeSet();
}

bool TCustomForm::Visible() const
{
    return HandleAllocated() && const_cast<TCustomForm *>(this)->Peer().Visible();
}

void TCustomForm::Show()
{
    Peer().Show();
}

void TCustomForm::Hide()
{
    if (HandleAllocated())
        Peer().Hide();
}

void TCustomForm::Announce(const String &Text)
{
    if (HandleAllocated())
        Peer().Announce(Text);
}

bool TCustomForm::TitleBarOnScreen() const
{
    for (const TBounds &area : WindowSystem().WorkAreas()) {
        if (TitleBarOnWorkArea(Left(), Top(), Width(),
                               {area.Left, area.Top, area.Width, area.Height}))
            return true;
    }
    return false;
}

void TCustomForm::SetDefaultPlace()
{
    if (HandleAllocated() && !Parent())
        Peer().SetDefaultPlace();
    else
        StoreBounds(0, 0, Width(), Height());
}

void TCustomForm::CreateWnd()
{
    TPeerParams params;
    params.Text = FCaption;
    params.BorderStyle = FBorderStyle;
    params.FormStyle = FFormStyle;
    CreatePeer(pkForm, params);
    if (Parent())
        return;
    // Designed at 96 dots per inch, shown at the monitor's where the program
    // scales.
    const int ppi = Peer().Density();
    if (ppi != FCurrentPPI) {
        // The frame is left out of the scaling, since only the client area is design: going from
        // 96 to 144, a client width of 400 becomes 600 and SetClientSize adds the frame unscaled.
        const int clientWidth = ScaleBetween(ClientWidth(), FCurrentPPI, ppi);
        const int clientHeight = ScaleBetween(ClientHeight(), FCurrentPPI, ppi);
        ScaleChildren(FCurrentPPI, ppi);
        FCurrentPPI = ppi;
        SetClientSize(clientWidth, clientHeight);
    }
}

// Without a window the frame is predicted from the styles, so that ClientWidth and ClientHeight
// already allow for it; under a parent it is empty, and client and outer size are equal.
void TCustomForm::ApplyFlags()
{
    if (HandleAllocated() && !Parent())
        Peer().SetStyle(FBorderStyle, FFormStyle);
    else
        FFrame = Parent() ? TFrame() : WindowSystem().FormFrame(FBorderStyle, FFormStyle);
}

void TCustomForm::UpdateBounds()
{
    if (HandleAllocated() && !Parent())
        Peer().SetBounds(HeldBounds());
    else
        TWinControl::UpdateBounds();
}

void TCustomForm::BoundsChanged(const TBounds &Bounds, bool Resized)
{
    // The window already has these bounds, so they are stored rather than sent back to it through
    // SetBounds.
    StoreBounds(Bounds.Left, Bounds.Top, Bounds.Width, Bounds.Height);
    if (Resized)
        RunReported(this, [this] { this->Resized(); });
}

void TCustomForm::DensityChanged(int PPI, const TBounds &Bounds)
{
    RunReported(this, [&] {
        // The children are scaled from the old density, so FCurrentPPI may change only afterwards.
        // The new outer bounds come from the caller and are not computed here.
        ScaleChildren(FCurrentPPI, PPI);
        FCurrentPPI = PPI;
        SetBounds(Bounds.Left, Bounds.Top, Bounds.Width, Bounds.Height);
    });
}

void TCustomForm::CloseRequested()
{
    RunReported(this, [this] { Close(); });
}

bool TCustomForm::EndSessionQueried()
{
    // Only the main form puts the question to the application; any other form agrees at once.
    return Application->MainForm() != this || Application->QueryEndSession();
}

void TCustomForm::SetBorderStyle(TFormBorderStyle Value)
{
    FBorderStyle = Value;
    ApplyFlags();
}

void TCustomForm::SetFormStyle(TFormStyle Value)
{
    FFormStyle = Value;
    ApplyFlags();
}

int TCustomForm::ClientWidth() const
{
    return Width() - FFrame.Left - FFrame.Right;
}

int TCustomForm::ClientHeight() const
{
    return Height() - FFrame.Top - FFrame.Bottom;
}

void TCustomForm::SetClientWidth(int Value)
{
    SetClientSize(Value, ClientHeight());
}

void TCustomForm::SetClientHeight(int Value)
{
    SetClientSize(ClientWidth(), Value);
}

int TCustomForm::ScaleValue(int Value) const
{
    return ScaleBetween(Value, DesignPPI, FCurrentPPI);
}

bool TCustomForm::CloseQuery()
{
    // Without a handler the form may close.
    bool canClose = true;
    if (FOnCloseQuery)
        FOnCloseQuery(this, canClose);
    return canClose;
}

void TCustomForm::Close()
{
    if (!CloseQuery())
        return;
    Hide();
    if (Application->MainForm() == this)
        Application->Terminate();
}

void TCustomForm::DoCreate()
{
    RunReported(this, [this] {
        if (FOnCreate)
            FOnCreate(this);
    });
}

void TCustomForm::Resized()
{
    TWinControl::Resized();
    if (FOnResize)
        FOnResize(this);
}

TCustomForm *GetParentForm(TControl *Control)
{
    if (!Control)
        return nullptr;
    // Climbs to the very top, so a control on a form that is itself embedded in another form
    // yields the outer form.
    while (Control->Parent())
        Control = Control->Parent();
    return dynamic_cast<TCustomForm *>(Control);
}

TSizeLimits TCustomForm::SizeLimits()
{
    TSizeLimits limits;
    if (FOnConstrainedResize)
        FOnConstrainedResize(this, limits.MinWidth, limits.MinHeight, limits.MaxWidth,
                             limits.MaxHeight);
    return limits;
}

const TFont &TScreen::MenuFont()
{
    // Each call refreshes the same member, so a reference kept from an earlier call changes too.
    WindowSystem().ReadMenuFont(FMenuFont);
    return FMenuFont;
}

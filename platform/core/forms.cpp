#include "platform/core/forms.h"

#include <cmath>

#include "platform/core/application.h"

namespace {
TScreen TheScreen;
} // namespace

TScreen *Screen = &TheScreen;

TCustomForm::~TCustomForm()
{
    // Here, while the backend's side of the form is still there to see the
    // window go.
    DestroyHandle();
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
    // Rounded half away from zero, as the window system scales.
    return int(std::lround(double(Value) * FCurrentPPI / DesignPPI));
}

bool TCustomForm::TitleBarOnArea(const TArea &Area) const
{
    return TitleBarOnWorkArea(Left(), Top(), Width(), Area);
}

bool TCustomForm::CloseQuery()
{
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
    try {
        if (FOnCreate)
            FOnCreate(this);
    } catch (...) {
        Application->HandleException(this);
    }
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
    while (Control->Parent())
        Control = Control->Parent();
    return dynamic_cast<TCustomForm *>(Control);
}

TCustomForm::TSizeLimits TCustomForm::SizeLimits()
{
    TSizeLimits limits;
    if (FOnConstrainedResize)
        FOnConstrainedResize(this, limits.MinWidth, limits.MinHeight, limits.MaxWidth,
                             limits.MaxHeight);
    return limits;
}

#include "platform/core/forms.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/core/application.h"

namespace {
TScreen TheScreen;

// What of a title bar the user needs to take hold of it: a piece this wide,
// from the window's top edge this deep.
constexpr int GripWidth = 40;
constexpr int GripDepth = 20;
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
    // Stored places reach the ends of int.
    const std::int64_t left = Left();
    const std::int64_t top = Top();
    const std::int64_t right = left + Width();
    const std::int64_t areaRight = std::int64_t(Area.Left) + Area.Width;
    const std::int64_t areaBottom = std::int64_t(Area.Top) + Area.Height;
    return std::min(right, areaRight) - std::max(left, std::int64_t(Area.Left)) >= GripWidth &&
           top >= Area.Top && top + GripDepth <= areaBottom;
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

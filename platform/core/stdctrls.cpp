/*
 * Caption, check state and accessible name are stored first and passed on only if a window exists;
 * exceptions from click handlers go to Application.
 */
#include "platform/core/stdctrls.h"

#include "platform/core/application.h"

void TButtonControl::SetCaption(const String &Value)
{
    FCaption = Value;
    if (HandleAllocated())
        UpdateCaption();
}

void TButtonControl::Click()
{
    try {
        if (FOnClick)
            FOnClick(this);
    } catch (...) {
        Application->HandleException(this);
    }
}

void TCheckBox::SetChecked(bool Value)
{
    FChecked = Value;
    if (HandleAllocated())
        UpdateChecked();
}

TListBox::TListBox(TComponent *AOwner) : TWinControl(AOwner) {}

TListBox::~TListBox()
{
    // Must run here: by the base destructor, this class's members and overrides are gone.
    DestroyHandle();
}

void TListBox::SetItemIndex(int Value)
{
    if (Value == ItemIndex())
        return;
    // Holds FChanging above zero, so SelectionChanged returns early while SelectRow runs.
    const TProgramChange change(*this);
    // With three rows, index 3 becomes -1.
    SelectRow(Value >= 0 && Value < FItems.Count() ? Value : -1);
}

void TListBox::SetAccessibleName(const String &Value)
{
    FAccessibleName = Value;
    if (HandleAllocated())
        UpdateAccessibleName();
}

void TListBox::SelectionChanged()
{
    if (FChanging || !FOnClick)
        return;
    try {
        FOnClick(this);
    } catch (...) {
        Application->HandleException(this);
    }
}

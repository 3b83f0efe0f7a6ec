#include "platform/core/stdctrls.h"

#include "platform/core/application.h"

void TButtonControl::Click()
{
    try {
        if (FOnClick)
            FOnClick(this);
    } catch (...) {
        Application->HandleException(this);
    }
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

#include "platform/core/graphics.h"

#include "platform/core/windowpeer.h"

void TFont::SetName(const String &Value)
{
    // An equal value raises no event.
    if (Value == FName)
        return;
    FName = Value;
    Changed();
}

void TFont::SetSize(int Value)
{
    if (Value == FSize)
        return;
    FSize = Value;
    Changed();
}

void TFont::Assign(const TFont &Source)
{
    FName = Source.FName;
    FSize = Source.FSize;
    Changed();
}

void TFont::Changed()
{
    if (FOnChange)
        FOnChange(this);
}

int TCanvas::TextWidth(const String &Text) const
{
    return WindowSystem().TextWidth(FFont, Text);
}

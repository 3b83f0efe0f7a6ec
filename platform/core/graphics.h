// Fonts and the measuring of text.
#pragma once

#include "platform/core/component.h"
#include "platform/core/types.h"

// A font by face name and size in points. Every change raises OnChange.
class TFont : public TObject {
public:
    const String &Name() const { return FName; }
    void SetName(const String &Value);
    int Size() const { return FSize; }
    void SetSize(int Value);
    // Takes the other font's name and size, with one OnChange.
    void Assign(const TFont &Source);

    void SetOnChange(TNotifyEvent Value) { FOnChange = Value; }

private:
    void Changed();

    String FName = "Tahoma";
    int FSize = 8;
    TNotifyEvent FOnChange;
};

// Drawing surface of a control; here only its text measure.
class TCanvas {
public:
    explicit TCanvas(const TFont &Font) : FFont(Font) {}

    // The width in pixels of the text in the canvas's font.
    int TextWidth(const String &Text) const;

private:
    const TFont &FFont;
};

#include "platform/core/graphics.h"

#include "platform/win32/bridge.h"

int TCanvas::TextWidth(const String &Text) const
{
    // Measured at the primary monitor's density, where the window first shows.
    const HDC dc = GetDC(nullptr);
    const HFONT font = CreateFontAtDpi(FFont, GetDpiForSystem());
    const HGDIOBJ old = SelectObject(dc, font);
    SIZE size{};
    GetTextExtentPoint32W(dc, PChar(Text), Text.Length(), &size);
    SelectObject(dc, old);
    DeleteObject(font);
    ReleaseDC(nullptr, dc);
    return size.cx;
}

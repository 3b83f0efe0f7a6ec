#include "platform/core/graphics.h"

#include <QFont>
#include <QFontMetrics>

void TFont::SetName(const String &Value)
{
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

QFont QtFont(const TFont &Font)
{
    QFont font(Font.Name());
    font.setPointSize(Font.Size());
    return font;
}

int TCanvas::TextWidth(const String &Text) const
{
    return QFontMetrics(QtFont(FFont)).horizontalAdvance(Text);
}

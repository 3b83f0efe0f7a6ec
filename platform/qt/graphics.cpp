/*
 * Measures how far a text advances, in the canvas's own font.
 */
#include "platform/core/graphics.h"

#include <QFontMetrics>

#include "platform/qt/handles.h"

int TCanvas::TextWidth(const String &Text) const
{
    return QFontMetrics(QtFont(FFont)).horizontalAdvance(QtString(Text));
}

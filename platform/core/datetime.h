// The local clock and date-time text by the user's regional settings.
#pragma once

#include <functional>

#include "platform/core/types.h"

// A local date and time, to the millisecond.
struct TDateTime {
    int Year = 1970;
    int Month = 1; // 1..12
    int Day = 1;   // 1..31
    int Hour = 0;
    int Minute = 0;
    int Second = 0;
    int MilliSecond = 0;

    bool operator==(const TDateTime &) const = default;
};

// The formats that DateTimeToStr uses, in the system's format syntax: on
// Windows the pictures of GetDateFormatEx and GetTimeFormatEx ("yyyy/MM/dd",
// "H:mm:ss"), on Linux strftime's ("%Y/%m/%d", "%H:%M:%S").
struct TFormatSettings {
    String ShortDateFormat;
    String LongTimeFormat;

    // The user's short date and long time formats: on Windows the user
    // locale's LOCALE_SSHORTDATE and LOCALE_SLONGTIME; on Linux LC_TIME's D_FMT
    // and T_FMT, or those of the "C" locale when the user's cannot be loaded.
    static TFormatSettings Create();
};

// The global settings that DateTimeToStr uses by default: the user's, read on
// first use. Tests may assign other formats.
TFormatSettings &FormatSettings();

// The local date and time from the clock that SetClock installed, or from the
// system clock.
TDateTime Now();
// Replaces the clock that Now reads; an empty function restores the system clock.
void SetClock(std::function<TDateTime()> clock);

// The date in the short date format; then, unless the time is exactly midnight
// (milliseconds included), one space and the time in the long time format.
String DateTimeToStr(const TDateTime &value, const TFormatSettings &settings = FormatSettings());

// The system's side.
// The local date and time of the system's clock.
TDateTime SystemNow();
// The date, and the time, of the value in a format of the system's syntax.
String FormatDate(const String &format, const TDateTime &value);
String FormatTime(const String &format, const TDateTime &value);

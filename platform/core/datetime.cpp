/*
 * Reads the time from a replaceable clock and turns it into text; the clock and the format
 * settings are each made at first use.
 */
#include "platform/core/datetime.h"

namespace {

std::function<TDateTime()> &InstalledClock()
{
    static std::function<TDateTime()> clock;
    return clock;
}

} // namespace

TFormatSettings &FormatSettings()
{
    static TFormatSettings settings = TFormatSettings::Create();
    return settings;
}

TDateTime Now()
{
    const auto &clock = InstalledClock();
    // An empty function tests false, so the system clock answers.
    return clock ? clock() : SystemNow();
}

void SetClock(std::function<TDateTime()> clock)
{
    InstalledClock() = std::move(clock);
}

String DateTimeToStr(const TDateTime &value, const TFormatSettings &settings)
{
    String result = FormatDate(settings.ShortDateFormat, value);
    // One millisecond past midnight is enough to add the time.
    const bool midnight =
        value.Hour == 0 && value.Minute == 0 && value.Second == 0 && value.MilliSecond == 0;
    if (!midnight)
        result += u' ' + FormatTime(settings.LongTimeFormat, value);
    return result;
}

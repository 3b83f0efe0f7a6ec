// Shared set-up of the swap tests: the two lists, a fake window, real files in
// a fresh temporary folder, a fixed clock and fixed date and time formats.
#pragma once

#include <deque>
#include <gtest/gtest.h>
#include <initializer_list>
#include <stdexcept>
#include <vector>

#include "platform/core/datetime.h"
#include "platform/core/files.h"
#include "platform/core/strings.h"
#include "swap/nameswap.h"
#include "tests/support/lines.h"
#include "tests/support/tempfolder.h"

#ifdef _WIN32
// Year/month/day and 24-hour time, in the system's own pictures.
inline const TFormatSettings FixedFormats{"yyyy/MM/dd", "HH:mm:ss"};
// Windows takes no control characters in names.
constexpr bool ControlCharactersInNames = false;
#else
inline const TFormatSettings FixedFormats{"%Y/%m/%d", "%H:%M:%S"};
constexpr bool ControlCharactersInNames = true;
#endif

class TFakeView : public TNameSwapView {
public:
    void SetClearEnabled(bool value) override { Clear = value; }
    bool ExecuteEnabled() const override { return Execute; }
    void SetExecuteEnabled(bool value) override { Execute = value; }
    void FitPairListExtent() override { ++PairFits; }
    void FitPreviewListExtent() override { ++PreviewFits; }
    bool LogChecked() const override { return Log; }
    void AnnounceResult(const String &line) override { Announced.push_back(line); }

    bool Clear = false;
    bool Execute = false;
    bool Log = false;
    int PairFits = 0;
    int PreviewFits = 0;
    std::vector<String> Announced;
};

class SwapTest : public testing::Test {
protected:
    // The stamp that the fixed clock gives first.
    static constexpr TDateTime FirstTime{2024, 3, 5, 14, 7, 9, 123};

    void SetUp() override
    {
        FSavedFormats = FormatSettings();
        FormatSettings() = FixedFormats;
        SetClockReadings({FirstTime});
    }

    void TearDown() override
    {
        SetClock({});
        FormatSettings() = FSavedFormats;
    }

    // The clock gives these readings in turn, then repeats the last one.
    void SetClockReadings(std::deque<TDateTime> readings)
    {
        SetClock([readings]() mutable {
            const TDateTime reading = readings.front();
            if (readings.size() > 1)
                readings.pop_front();
            return reading;
        });
    }

    // The full path of a name relative to the temporary folder, '/' between
    // its levels.
    String Path(const String &name) const { return FDir.Path(name); }

    // A file whose name holds a line break; where names take no control
    // characters, only its path.
    String MakeBrokenFile(const String &name)
    {
        return ControlCharactersInNames ? FDir.MakeFile(name) : Path(name);
    }

    // The content of the file at the path, or "<none>" when there is no file.
    static TBytes Content(const String &path)
    {
        try {
            return ReadBytes(path);
        } catch (const std::runtime_error &) {
            return "<none>";
        }
    }

    void Drop(std::initializer_list<String> paths) { FSwap.DropDstFileDrop(ListOf(paths)); }

    // Pairs the two files: `row0` ends up on top.
    void Pair(const String &row0, const String &row1) { Drop({row1, row0}); }

    TTempFolder FDir;
    TStringList FPairList;
    TStringList FPreviewList;
    TFakeView FView;
    TNameSwap FSwap{FPairList, FPreviewList, FView};

private:
    TFormatSettings FSavedFormats;
};

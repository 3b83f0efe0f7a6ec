// The fixture of the log tests: a data folder of the test's own with the log
// on, and two files whose swap the log records.
#pragma once

#include "platform/core/files.h"
#include "swap/swaplog.h"
#include "tests/swap/swapfixture.h"
#include "tolvik/tolvik.h"

inline const TBytes Bom = "\xEF\xBB\xBF";

class SwapLogTest : public SwapTest {
protected:
    void SetUp() override
    {
        SwapTest::SetUp();
        FSavedDataPath = UserDataPath;
        UserDataPath = FDir.MakeFolder("data") + PathDelimiter();
        FView.Log = true;
        // The result line reads the clock first, the log entry second.
        SetClockReadings({FirstTime, {2024, 3, 5, 14, 7, 10, 0}, {2024, 3, 5, 14, 7, 11, 0}});
    }

    void TearDown() override
    {
        SetLogLockWait(LogLockTimeout);
        UserDataPath = FSavedDataPath;
        SwapTest::TearDown();
    }

    String LogPath() const { return UserDataPath + "Ralvesto.log"; }

    // Two files whose swap leaves neither old path, so that Execute would turn
    // off: a.txt in folder0 and b.doc in folder1 (each empty or ending in '/').
    void PairTwoFiles(const String &folder0, const String &folder1)
    {
        FA = FDir.MakeFile(folder0 + "a.txt");
        FB = FDir.MakeFile(folder1 + "b.doc");
        FNewA = Path(folder0 + "b.txt");
        FNewB = Path(folder1 + "a.doc");
        Pair(FA, FB);
        ASSERT_TRUE(FView.Execute);
    }
    void PairTwoFiles(const String &folder = String()) { PairTwoFiles(folder, folder); }

    TBytes Entry(const char *stamp) const
    {
        return Utf8("(" + String(stamp) + ")\r\n" + FA + " -> " + FNewA + "\r\n" + FB + " -> " +
                    FNewB + "\r\n\r\n");
    }

    String FA, FB, FNewA, FNewB;

private:
    String FSavedDataPath;
};

// The soak: 10,000 swaps back and forth through the real main window with the
// log on, by clicks on 実行. Afterwards the log holds exactly one entry per
// swap, in order, and neither the process's memory nor its open file
// descriptors grew after the warm-up.
#include <cstdio>
#include <malloc.h>
#include <unistd.h>

#include "platform/core/datetime.h"
#include "tests/shell/windowfixture.h"
#include "tests/support/tempfolder.h"

namespace {

constexpr int Swaps = 10000;
constexpr int WarmUp = 1000;

// Resident pages, after free memory went back to the system: what is alive.
long ResidentKiB()
{
    ::malloc_trim(0);
    long size = 0;
    long resident = 0;
    if (std::FILE *statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &size, &resident) != 2)
            resident = 0;
        std::fclose(statm);
    }
    return resident * (::sysconf(_SC_PAGESIZE) / 1024);
}

int OpenDescriptors()
{
    return int(FolderEntries("/proc/self/fd").size());
}

// The clock moves on one second at every reading, so that every stamp tells
// which reading it was.
TDateTime Reading(int n)
{
    return {2024, 1, 1 + n / 86400, n / 3600 % 24, n / 60 % 60, n % 60, 0};
}

class Soak : public WindowTest {
protected:
    Soak()
    {
        FSavedFormats = FormatSettings();
        FormatSettings() = {"%Y/%m/%d", "%H:%M:%S"};
        SetClock([this] { return Reading(++FReadings); });
    }
    ~Soak() override
    {
        SetClock({});
        FormatSettings() = FSavedFormats;
    }

private:
    TFormatSettings FSavedFormats;
    int FReadings = 0;
};

TEST_F(Soak, TenThousandSwapsBackAndForth)
{
    const String a = Dir.MakeFile("a.txt", "file a");
    const String b = Dir.MakeFile("b.txt", "file b");
    TMainForm &form = Create();
    form.Show();
    ASSERT_TRUE(form.ChkLog->Checked());
    ASSERT_TRUE(DropOnPairList({a, b}));

    long residentBefore = 0;
    int descriptorsBefore = 0;
    for (int i = 0; i < Swaps; ++i) {
        if (i == WarmUp) {
            residentBefore = ResidentKiB();
            descriptorsBefore = OpenDescriptors();
        }
        ASSERT_TRUE(form.BtnExecute->Enabled()) << "swap " << i;
        Click(form.BtnExecute);
        ASSERT_TRUE(StartsWith(form.ListBoxN->Items()[2], "成功しました")) << "swap " << i;
    }
    const long residentAfter = ResidentKiB();
    const int descriptorsAfter = OpenDescriptors();
    RecordProperty("ResidentKiBAfterWarmUp", int(residentBefore));
    RecordProperty("ResidentKiBAtEnd", int(residentAfter));
    std::printf("resident memory after %d swaps: %ld KiB, after %d: %ld KiB; descriptors %d, %d\n",
                WarmUp, residentBefore, Swaps, residentAfter, descriptorsBefore, descriptorsAfter);

    // An even number of swaps: each file is back under its own name.
    EXPECT_EQ(ReadBytes(a), "file a");
    EXPECT_EQ(ReadBytes(b), "file b");

    // Every entry in order: the result line takes the first reading of each
    // swap, the log entry the second.
    TStringList lines;
    ASSERT_EQ(LoadStringsFromFile(lines, UserDataPath + "Ralvesto.log", TEncoding::ANSI()),
              4 * Swaps);
    const String mapping0 = b + " -> " + a;
    const String mapping1 = a + " -> " + b;
    for (int i = 0; i < Swaps; ++i) {
        ASSERT_EQ(lines[4 * i], u'(' + DateTimeToStr(Reading(2 * i + 2)) + u')') << "entry " << i;
        ASSERT_EQ(lines[4 * i + 1], mapping0) << "entry " << i;
        ASSERT_EQ(lines[4 * i + 2], mapping1) << "entry " << i;
        ASSERT_EQ(lines[4 * i + 3], String()) << "entry " << i;
    }

    EXPECT_LE(descriptorsAfter, descriptorsBefore);
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "memory is not compared under AddressSanitizer: its quarantine holds "
                    "freed memory on purpose";
#else
    // What stays alive does not grow with the swaps; the log, read whole at
    // every swap, is freed each time. The margin is for the heap's own
    // fragmentation: a leak of 60 bytes a swap would pass it.
    EXPECT_LE(residentAfter - residentBefore, 512) << "KiB";
#endif
}

} // namespace

#include "platform/core/files.h"

#include <algorithm>
#include <thread>

void WriteFileAtomic(const String &path, TByteView bytes)
{
    WriteFileAtomic(path, [&](const TByteSink &sink) { sink(bytes); });
}

TFileLock::TFileLock(const String &path, std::chrono::milliseconds timeout)
{
    using Clock = std::chrono::steady_clock;
    // Neither system waits for a lock for a limited time, so the lock is tried
    // again and again while another holder keeps it.
    constexpr std::chrono::milliseconds PollInterval{10};
    const Clock::time_point deadline = Clock::now() + timeout;
    while (!TryLock(path)) {
        const Clock::duration left = deadline - Clock::now();
        if (!FBusy || left <= Clock::duration::zero())
            return;
        std::this_thread::sleep_for(std::min<Clock::duration>(left, PollInterval));
    }
    // Taken: what the tries before found is over.
    FError = 0;
    FBusy = false;
}

// The swap log: "Ralvesto.log" in the per-user data folder, four lines per
// successful swap.
#pragma once

#include <chrono>

#include "platform/core/types.h"

// How long the log step waits for another process to let go of the data folder
// before it gives up on the entry.
inline constexpr std::chrono::milliseconds LogLockTimeout{5000};
// The wait in force: LogLockTimeout, unless a test shortens it.
void SetLogLockWait(std::chrono::milliseconds wait);

// "(" + the local date-time text + ")": the stamp of a result line and of a
// log entry, each from a reading of the clock of its own.
String SwapStamp();

// Appends the entry of a successful swap (stamp line, "old -> new" for each
// file, an empty line) to the log. The data folder is locked from the load to
// the save, so that two copies of the program never lose each other's entry;
// when another process holds it longer than the wait, EFOpenError names the
// log. Errors of the load and the save propagate. Gives whether the entry was
// written: false when another process held the log (the entry is then lost).
bool WriteSwapLogEntry(const String &oldPath0, const String &newPath0, const String &oldPath1,
                       const String &newPath1);

// The swap log: "Ralvesto.log" in the per-user data folder, four lines per
// successful swap.
#pragma once

#include "platform/types.h"

// "(" + the local date-time text + ")": the stamp of a result line and of a
// log entry, each from a reading of the clock of its own.
String SwapStamp();

// Appends the entry of a successful swap (stamp line, "old -> new" for each
// file, an empty line) to the log. The data folder is locked from the load to
// the save, so that two copies of the program never lose each other's entry.
// Errors of the load and the save propagate.
void WriteSwapLogEntry(const String &oldPath0, const String &newPath0, const String &oldPath1,
                       const String &newPath1);

// What the reliability driver needs of its system: its arguments, the marks
// around the operation, the way out for its report and the fixed date formats.
#pragma once

#include <string>
#include <vector>

#include "platform/core/datetime.h"
#include "platform/core/types.h"

// The arguments after the program's name, as the system gave them.
std::vector<String> DriverArguments(int argc, char **argv);
// Takes a "--rename" option's value: whether the system knows that way of
// renaming, now in force.
bool UseRenameStrategy(const String &value);
// The same stamp in every run: 2024/01/02 and 03:04:05 in the system's syntax.
TFormatSettings FixedFormats();
// Called right before the operation (begin) and right after it.
void MarkOperation(bool begin);
// Writes the report, and what the host adds to it, to the standard output.
void WriteReport(const std::string &report);

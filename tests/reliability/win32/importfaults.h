// Fails a chosen call of the system's file functions in the reliability
// driver. The program's code is linked into the driver's executable, so each of
// its calls of these functions passes through the executable's import table,
// where a hook takes the function's place:
//
//   RALVESTO_FAULT=NAME:N:ERROR:MODE   the N-th call of NAME fails with the
//                                      system error ERROR (a number); MODE
//                                      "fail": the call is not carried out,
//                                      "done": it is carried out, then
//                                      reported failed
//
// Calls are counted per function while counting is on (the operation alone).
#pragma once

#include <string>

// Puts the hooks into the executable's import table, once.
void InstallImportFaults();
void CountImportCalls(bool on);
// Every call counted, one line each: "call: NAME ORDINAL OUTCOME WHAT", the
// outcome "done", "refused" (failed by itself), "failed" (made to fail) or
// "donefail" (carried out, then made to fail); WHAT the names it took.
std::string ImportCallReport();

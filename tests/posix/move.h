// MoveFileW on paths as texts, for the tests of Linux's file services.
#pragma once

#include "platform/core/winapi.h"

inline bool Move(const String &from, const String &to)
{
    return MoveFileW(PChar(from), PChar(to));
}

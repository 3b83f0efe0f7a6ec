// Basic types shared by every layer of the program.
#pragma once

#include <QString>

// Texts and paths are UTF-16 strings. A String is made from a UTF-8 literal
// ("実行") wherever one is expected, so that no code above the platform names
// the string class behind it.
using String = QString;

// Basic types shared by every layer of the program.
#pragma once

#include <QString>

// Texts and paths are UTF-16 strings.
using String = QString;

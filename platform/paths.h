// Path splitting. Native style on Linux: '/' alone separates. The Windows style
// ('\' and ':' separate) is offered as well.
#pragma once

#include "platform/types.h"

enum class TPathStyle { Native, Windows };

// The separator that the style puts between a folder and a name.
QChar PathDelimiter(TPathStyle style = TPathStyle::Native);
// The path up to and including its last separator; empty if it has none.
String ExtractFilePath(const String &path, TPathStyle style = TPathStyle::Native);
// The file name part: everything after the last separator.
String ExtractFileName(const String &path, TPathStyle style = TPathStyle::Native);
// From the last dot of the file name part to the end, the dot included; empty
// when the file name part has no dot.
String ExtractFileExt(const String &path, TPathStyle style = TPathStyle::Native);

// Test helpers for real files: a fresh temporary folder, raw bytes in and out.
#pragma once

#include <QByteArray>
#include <QTemporaryDir>

#include "platform/core/types.h"

class TTempFolder {
public:
    TTempFolder();
    // The folder itself (no trailing '/'), or a name inside it.
    String Path(const String &name = String()) const;

private:
    QTemporaryDir FDir;
};

// The file's bytes; throws std::runtime_error when it cannot be read.
QByteArray ReadBytes(const String &path);
// Creates or replaces the file with exactly these bytes; throws on failure.
void WriteBytes(const String &path, const QByteArray &bytes);

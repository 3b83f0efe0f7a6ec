// A scratch folder for the fuzz targets that go through real files: made once
// per process (in $TMPDIR, best a tmpfs), removed when the process exits.
#pragma once

#include <QDir>
#include <QString>
#include <QTemporaryDir>

inline QString ScratchPath(const QString &name)
{
    static QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/ralvesto-fuzz-XXXXXX"));
    return folder.filePath(name);
}

#include "tests/support/tempfolder.h"

#include <QFile>
#include <stdexcept>

TTempFolder::TTempFolder()
{
    if (!FDir.isValid())
        throw std::runtime_error("cannot create a temporary folder");
}

String TTempFolder::Path(const String &name) const
{
    return name.isEmpty() ? FDir.path() : FDir.filePath(name);
}

QByteArray ReadBytes(const String &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read " + path.toStdString());
    return file.readAll();
}

void WriteBytes(const String &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write " + path.toStdString());
}

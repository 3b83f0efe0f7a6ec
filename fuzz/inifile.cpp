// TMemIniFile reading and writing: whatever the bytes, reading and writing
// never crash or hang, and a file that the class wrote reads back to the same
// bytes (write what was read, read it again, write again).
#include <QFile>
#include <cstdint>
#include <cstdlib>

#include "fuzz/scratch.h"
#include "platform/core/inifile.h"

namespace {

QByteArray Bytes(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        std::abort();
    return file.readAll();
}

QByteArray Rewrite(const QString &path)
{
    TMemIniFile ini(path);
    // Reads that walk every section and key lookup as well.
    (void)ini.ReadInteger(QStringLiteral("Window"), QStringLiteral("Top"), 7);
    (void)ini.ReadBool(QStringLiteral("Option"), QStringLiteral("Check"), true);
    ini.UpdateFile();
    return Bytes(path);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString path = ScratchPath(QStringLiteral("fuzz.ini"));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            file.write(reinterpret_cast<const char *>(data), qint64(size)) != qint64(size))
            std::abort();
    }
    const QByteArray first = Rewrite(path);
    const QByteArray second = Rewrite(path);
    if (first != second)
        std::abort();
    return 0;
}

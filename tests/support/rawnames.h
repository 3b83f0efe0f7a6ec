// Test helpers for files whose names are bytes that are no valid UTF-8: they
// are made, read and listed with plain system calls on the bytes, so that no
// conversion of the code under test decides what the tests see.
#pragma once

#include <QByteArray>
#include <QString>
#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

// The bytes of a path that is plain ASCII (a temporary folder's).
inline QByteArray AsciiBytes(const QString &path)
{
    for (const QChar c : path) {
        if (c.unicode() >= 0x80)
            throw std::runtime_error("not an ASCII path: " + path.toStdString());
    }
    return path.toLatin1();
}

// Creates or replaces the file with exactly these bytes.
inline void WriteRaw(const QByteArray &path, const QByteArray &content)
{
    const int fd = ::open(path.constData(), O_CREAT | O_TRUNC | O_WRONLY | O_CLOEXEC, 0600);
    if (fd < 0)
        throw std::runtime_error("cannot create " + path.toStdString());
    const bool written =
        ::write(fd, content.constData(), size_t(content.size())) == ssize_t(content.size());
    ::close(fd);
    if (!written)
        throw std::runtime_error("cannot write " + path.toStdString());
}

// The file's bytes, or "<none>" when no file is there.
inline QByteArray ReadRaw(const QByteArray &path)
{
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return "<none>";
    QByteArray content;
    char buffer[4096];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;)
        content.append(buffer, n);
    ::close(fd);
    return content;
}

inline void MakeRawFolder(const QByteArray &path)
{
    if (::mkdir(path.constData(), 0700) != 0)
        throw std::runtime_error("cannot create the folder " + path.toStdString());
}

// The regular files of the folder by their names' bytes, with their content.
inline std::map<QByteArray, QByteArray> RawFiles(const QByteArray &folder)
{
    std::map<QByteArray, QByteArray> files;
    DIR *dir = ::opendir(folder.constData());
    if (!dir)
        throw std::runtime_error("cannot list " + folder.toStdString());
    while (const dirent *entry = ::readdir(dir)) {
        const QByteArray path = folder + '/' + entry->d_name;
        struct stat status {};
        if (::lstat(path.constData(), &status) == 0 && S_ISREG(status.st_mode))
            files[entry->d_name] = ReadRaw(path);
    }
    ::closedir(dir);
    return files;
}

// Removes everything inside the folder by the names' bytes (a temporary
// folder's own clean-up decodes names and misses those that are no UTF-8).
inline void RemoveRawContents(const QByteArray &folder)
{
    DIR *dir = ::opendir(folder.constData());
    if (!dir)
        return;
    while (const dirent *entry = ::readdir(dir)) {
        const QByteArray name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        const QByteArray path = folder + '/' + name;
        struct stat status {};
        if (::lstat(path.constData(), &status) == 0 && S_ISDIR(status.st_mode)) {
            ::chmod(path.constData(), 0700);
            RemoveRawContents(path);
            ::rmdir(path.constData());
        } else {
            ::unlink(path.constData());
        }
    }
    ::closedir(dir);
}

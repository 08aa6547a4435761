#include "platform/PlainFile.h"

#include "platform/FileReplace.h"

#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString failure(const QString& path) {
    return QStringLiteral("%1: %2").arg(path, qt_error_string(errno));
}

QString notPlain(const QString& path, const struct stat& status) {
    return S_ISLNK(status.st_mode) ? QStringLiteral("%1 is a symbolic link").arg(path)
                                   : QStringLiteral("%1 is not a regular file").arg(path);
}

// Writes all of `bytes`, resuming after an interrupted or partial write.
bool writeAll(int fd, const QByteArray& bytes) {
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t written = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            if (written == 0)
                errno = ENOSPC;
            return false;
        }
        done += written;
    }
    return true;
}

} // namespace

namespace PlainFile {

QString refusal(const QString& path) {
    struct stat status {};
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
        return errno == ENOENT ? QString() : failure(path);
    return S_ISREG(status.st_mode) ? QString() : notPlain(path, status);
}

QString append(const QString& path, const QByteArray& bytes, const QByteArray& lineEnd) {
    const QByteArray encoded = QFile::encodeName(path);
    // Opened as it is, or created by this call: a file this call created
    // goes again when the bytes cannot be written, so a failed append leaves
    // no empty file behind.
    bool created = false;
    int fd = ::open(encoded.constData(), O_RDWR | O_APPEND | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0 && errno == ENOENT) {
        fd = ::open(encoded.constData(),
                    O_RDWR | O_APPEND | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        created = fd >= 0;
        if (fd < 0 && errno == EEXIST) // made by another writer meanwhile
            fd = ::open(encoded.constData(), O_RDWR | O_APPEND | O_NOFOLLOW | O_CLOEXEC);
    }
    if (fd < 0)
        return errno == ELOOP ? QStringLiteral("%1 is a symbolic link").arg(path) : failure(path);
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        return QStringLiteral("%1 is not a regular file").arg(path);
    }
    QByteArray record;
    char last = 0;
    if (status.st_size > 0 && ::pread(fd, &last, 1, status.st_size - 1) == 1 && last != '\n' &&
        last != '\r')
        record = lineEnd;
    record += bytes;

    // One write, so a reader sees the record whole or not at all; a failed
    // write or flush is cut back off, so no half record stays behind.
    if (!writeAll(fd, record) || ::fdatasync(fd) != 0) {
        const QString reason = failure(path);
        if (created)
            ::unlink(encoded.constData());
        else if (::ftruncate(fd, status.st_size) == 0)
            ::fdatasync(fd);
        ::close(fd);
        return reason;
    }
    if (::close(fd) != 0)
        return failure(path);
    return {};
}

QString writeAfresh(const QString& path, const QByteArray& bytes) {
    const QByteArray encoded = QFile::encodeName(path);
    struct stat status {};
    if (::lstat(encoded.constData(), &status) == 0) {
        if (S_ISDIR(status.st_mode))
            return notPlain(path, status);
        if (::unlink(encoded.constData()) != 0)
            return failure(path);
    }
    const int fd =
        ::open(encoded.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return failure(path);
    const bool written = writeAll(fd, bytes) && ::fsync(fd) == 0;
    QString reason = written ? QString() : failure(path);
    if (::close(fd) != 0 && written)
        reason = failure(path);
    // A file that could not be written whole is no file at all: nothing
    // empty or half written stays behind.
    if (!reason.isEmpty())
        ::unlink(encoded.constData());
    return reason;
}

QString writePrivately(const QString& path, const QByteArray& bytes) {
    const QString temporary = path + QStringLiteral(".new");
    const QByteArray encoded = QFile::encodeName(temporary);
    struct stat status {};
    if (::lstat(encoded.constData(), &status) == 0 && ::unlink(encoded.constData()) != 0)
        return failure(temporary);
    const int fd =
        ::open(encoded.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return failure(temporary);
    const bool written = ::fchmod(fd, 0600) == 0 && writeAll(fd, bytes) && ::fsync(fd) == 0;
    const QString reason = written ? QString() : failure(temporary);
    if (::close(fd) != 0 || !written) {
        ::unlink(encoded.constData());
        return reason.isEmpty() ? failure(temporary) : reason;
    }
    if (!FileReplace::replaceDurably(temporary, path)) {
        ::unlink(encoded.constData());
        return QStringLiteral("%1: the file could not be put in place").arg(path);
    }
    return {};
}

} // namespace PlainFile

#include "platform/FileReplace.h"

#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Flushes a file or folder to disk; false when it cannot be opened or synced.
bool syncPath(const QByteArray& path, int flags) {
    const int fd = ::open(path.constData(), flags | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced;
}

} // namespace

namespace FileReplace {

bool replaceDurably(const QString& source, const QString& target) {
    const QByteArray sourcePath = QFile::encodeName(source);
    const QByteArray targetPath = QFile::encodeName(target);
    if (!syncPath(sourcePath, O_RDONLY))
        return false;
    if (::rename(sourcePath.constData(), targetPath.constData()) != 0)
        return false;
    // The rename itself is made durable by syncing the folder that holds it.
    syncPath(QFile::encodeName(QFileInfo(target).absolutePath()), O_RDONLY | O_DIRECTORY);
    return true;
}

} // namespace FileReplace

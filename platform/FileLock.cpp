#include "platform/FileLock.h"

#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

FileLock::FileLock(QString path) : m_path(std::move(path)) {}

FileLock::~FileLock() {
    unlock();
}

bool FileLock::lock(int timeoutMilliseconds, Mode mode) {
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        const qint64 left = std::max<qint64>(0, timeoutMilliseconds - waited.elapsed());
        if (!lockOnce(int(left), timeoutMilliseconds, mode))
            return false;
        // A holder may remove the lock file before it lets go; a lock then
        // taken on the removed file guards nothing, and the file now at the
        // path (if any) is locked instead.
        struct stat held {};
        struct stat named {};
        if (::fstat(m_fd, &held) == 0 &&
            ::lstat(QFile::encodeName(m_path).constData(), &named) == 0 &&
            held.st_dev == named.st_dev && held.st_ino == named.st_ino)
            return true;
        unlock();
    }
}

bool FileLock::lockOnce(int timeoutMilliseconds, int shownTimeout, Mode mode) {
    unlock();
    m_error.clear();
    const QByteArray encoded = QFile::encodeName(m_path);
    const int fd = ::open(encoded.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        m_error = errno == ELOOP ? QStringLiteral("%1 is a symbolic link").arg(m_path)
                                 : QStringLiteral("%1: %2").arg(m_path, qt_error_string(errno));
        return false;
    }
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        m_error = QStringLiteral("%1 is not a regular file").arg(m_path);
        return false;
    }

    // Polled rather than blocking, so the wait has a limit and a killed
    // holder (whose lock the system drops) frees the way at once.
    const int operation = (mode == Mode::Shared ? LOCK_SH : LOCK_EX) | LOCK_NB;
    QElapsedTimer waited;
    waited.start();
    unsigned long pause = 1;
    while (::flock(fd, operation) != 0) {
        if (errno == EINTR)
            continue;
        if (errno != EWOULDBLOCK || waited.elapsed() >= timeoutMilliseconds) {
            m_error = errno == EWOULDBLOCK
                          ? QStringLiteral("%1: locked by another copy of the program for "
                                           "more than %2 seconds")
                                .arg(m_path)
                                .arg(shownTimeout / 1000.0)
                          : QStringLiteral("%1: %2").arg(m_path, qt_error_string(errno));
            ::close(fd);
            return false;
        }
        QThread::msleep(pause);
        pause = std::min<unsigned long>(pause * 2, 20);
    }
    m_fd = fd;
    return true;
}

void FileLock::unlock() {
    if (m_fd < 0)
        return;
    ::close(m_fd); // closing the only descriptor releases the lock
    m_fd = -1;
}

#include "platform/serial/UucpLock.h"

#include "platform/SystemErrorText.h"
#include "platform/serial/SerialControl.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A freshly created lock may be empty for a moment while its owner writes
// the PID; only an unreadable lock older than this is taken for stale.
constexpr qint64 kUnreadableLockGraceSeconds = 5;

// The PID a lock file names, 0 when the file is gone, -1 when its content
// cannot be read as a PID.
pid_t readOwner(const QByteArray& path) {
    QFile file(QFile::decodeName(path));
    if (!file.open(QIODevice::ReadOnly))
        return file.exists() ? -1 : 0;
    const QByteArray text = file.read(64).trimmed();
    bool ok = false;
    const long pid = text.toLong(&ok);
    if (!ok || pid <= 0)
        return -1;
    return static_cast<pid_t>(pid);
}

bool processRuns(pid_t pid) {
    return ::kill(pid, 0) == 0 || errno == EPERM;
}

bool writeAll(int fd, const QByteArray& bytes) {
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n =
            ::write(fd, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

bool recentlyModified(const QByteArray& path) {
    struct stat info {};
    if (::stat(path.constData(), &info) != 0)
        return false;
    return QDateTime::currentSecsSinceEpoch() - info.st_mtime < kUnreadableLockGraceSeconds;
}

} // namespace

UucpLock::UucpLock(QString folder) : m_folder(std::move(folder)) {}

UucpLock::~UucpLock() {
    release();
}

QString UucpLock::defaultFolder() {
    const QString folder = QStringLiteral("/var/lock");
    const QByteArray native = QFile::encodeName(folder);
    struct stat info {};
    if (::stat(native.constData(), &info) != 0 || !S_ISDIR(info.st_mode))
        return {};
    if (::access(native.constData(), W_OK) != 0)
        return {};
    return folder;
}

QString UucpLock::lockFileName(const QString& devicePath) {
    const QString devPrefix = QStringLiteral("/dev/");
    QString name = devicePath.startsWith(devPrefix) ? devicePath.mid(devPrefix.size())
                                                    : QFileInfo(devicePath).fileName();
    name.replace(QLatin1Char('/'), QLatin1Char('_'));
    return QStringLiteral("LCK..") + name;
}

bool UucpLock::removeStale(const QString& folder, const QString& devicePath) {
    if (folder.isEmpty() || devicePath.isEmpty())
        return false;
    const QString canonical = QFileInfo(devicePath).canonicalFilePath();
    const QByteArray native = QFile::encodeName(
        folder + QLatin1Char('/') + lockFileName(canonical.isEmpty() ? devicePath : canonical));
    const pid_t owner = readOwner(native);
    if (owner <= 0 || processRuns(owner))
        return false; // none, unreadable (left to acquire's rule), or held
    return ::unlink(native.constData()) == 0;
}

void UucpLock::acquire(const QString& devicePath) {
    release();
    if (m_folder.isEmpty())
        return;

    // Lock the device itself, so a link to it and its own name share one lock.
    const QString canonical = QFileInfo(devicePath).canonicalFilePath();
    const QString lockPath =
        m_folder + QLatin1Char('/') + lockFileName(canonical.isEmpty() ? devicePath : canonical);
    const QByteArray native = QFile::encodeName(lockPath);
    const QByteArray content =
        QByteArray::number(static_cast<qint64>(::getpid())).rightJustified(10, ' ') + '\n';

    for (int attempt = 0; attempt < 5; ++attempt) {
        const int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd >= 0) {
            const bool written = writeAll(fd, content);
            const int writeError = errno;
            ::close(fd);
            if (!written) {
                ::unlink(native.constData());
                throw SerialError(SerialControl::comNoOpen,
                                  QStringLiteral("%1: cannot write lock file %2: %3")
                                      .arg(devicePath, lockPath, systemErrorText(writeError)));
            }
            m_lockPath = lockPath;
            return;
        }
        const int openError = errno;
        if (openError == EACCES || openError == EPERM || openError == EROFS || openError == ENOENT)
            return; // no usable lock folder: the device is used without a lock
        if (openError != EEXIST)
            throw SerialError(SerialControl::comNoOpen,
                              QStringLiteral("%1: cannot create lock file %2: %3")
                                  .arg(devicePath, lockPath, systemErrorText(openError)));

        const pid_t owner = readOwner(native);
        if (owner > 0 && processRuns(owner))
            throw SerialError(
                SerialControl::comPortInUse,
                QStringLiteral("%1: in use by process %2").arg(devicePath).arg(owner));
        if (owner < 0 && recentlyModified(native))
            throw SerialError(SerialControl::comPortInUse,
                              QStringLiteral("%1: in use by another program").arg(devicePath));
        // The owner is gone: the lock is stale and is taken over.
        if (::unlink(native.constData()) != 0 && errno != ENOENT) {
            const int unlinkError = errno;
            throw SerialError(SerialControl::comNoOpen,
                              QStringLiteral("%1: stale lock file %2 cannot be removed: %3")
                                  .arg(devicePath, lockPath, systemErrorText(unlinkError)));
        }
    }
    throw SerialError(SerialControl::comPortInUse,
                      QStringLiteral("%1: in use by another program").arg(devicePath));
}

void UucpLock::release() {
    if (m_lockPath.isEmpty())
        return;
    const QByteArray native = QFile::encodeName(m_lockPath);
    // Remove the file only while it still names this process.
    if (readOwner(native) == ::getpid())
        ::unlink(native.constData());
    m_lockPath.clear();
}

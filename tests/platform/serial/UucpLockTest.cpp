#include "platform/serial/UucpLock.h"
#include "platform/serial/SerialControl.h"
#include "tests/support/QtPrinters.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utime.h>

namespace {

QByteArray pidText(qint64 pid) {
    return QByteArray::number(pid).rightJustified(10, ' ') + '\n';
}

TEST(UucpLock, LockFileIsNamedAfterTheDevice) {
    const struct {
        const char* device;
        const char* name;
    } cases[] = {
        {"/dev/ttyS0", "LCK..ttyS0"},
        {"/dev/ttyUSB1", "LCK..ttyUSB1"},
        {"/dev/pts/7", "LCK..pts_7"},
        {"/tmp/modem", "LCK..modem"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(UucpLock::lockFileName(QString::fromLatin1(c.device)),
                  QString::fromLatin1(c.name));
}

// /dev/null stands in for a device here: the lock never opens it.
TEST(UucpLock, HoldsThePidWhileAcquiredAndRemovesItOnRelease) {
    QTemporaryDir folder;
    const QString path = folder.path() + QStringLiteral("/LCK..null");
    {
        UucpLock lock(folder.path());
        lock.acquire(QStringLiteral("/dev/null"));
        EXPECT_TRUE(lock.held());
        EXPECT_EQ(lock.lockPath(), path);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), pidText(::getpid()));
        lock.release();
        EXPECT_FALSE(QFile::exists(path));
        lock.acquire(QStringLiteral("/dev/null"));
    } // the destructor releases too
    EXPECT_FALSE(QFile::exists(path));
}

TEST(UucpLock, ReleaseLeavesALockThatAnotherProcessTookOver) {
    QTemporaryDir folder;
    const QString path = folder.path() + QStringLiteral("/LCK..null");
    UucpLock lock(folder.path());
    lock.acquire(QStringLiteral("/dev/null"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(pidText(::getppid()));
    file.close();
    lock.release();
    EXPECT_TRUE(QFile::exists(path));
}

// A lock left by a process that no longer runs is removed at start, also
// when its device is gone; a lock of a running process, and a folder with
// none, are left as they are.
TEST(UucpLock, AStaleLockIsRemovedEvenWhenItsDeviceIsGone) {
    QTemporaryDir folder;
    const QString device = folder.filePath(QStringLiteral("ttyGone")); // never existed
    const QString lockPath = folder.filePath(UucpLock::lockFileName(device));
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0)
        ::_exit(0);
    ::waitpid(child, nullptr, 0); // the child's PID now names no process

    EXPECT_FALSE(UucpLock::removeStale(folder.path(), device)) << "no lock";
    for (const auto& [owner, removed] :
         {std::pair{qint64(::getpid()), false}, std::pair{qint64(child), true}}) {
        QFile lock(lockPath);
        ASSERT_TRUE(lock.open(QIODevice::WriteOnly | QIODevice::Truncate));
        lock.write(pidText(owner));
        lock.close();
        EXPECT_EQ(UucpLock::removeStale(folder.path(), device), removed) << owner;
        EXPECT_EQ(QFile::exists(lockPath), !removed) << owner;
    }
}

TEST(UucpLock, WithoutAFolderNothingIsLocked) {
    UucpLock lock{QString()};
    lock.acquire(QStringLiteral("/dev/null"));
    EXPECT_FALSE(lock.held());

    QTemporaryDir folder;
    UucpLock missingFolder(folder.path() + QStringLiteral("/gone"));
    missingFolder.acquire(QStringLiteral("/dev/null"));
    EXPECT_FALSE(missingFolder.held());
}

// A lock whose content is not a PID may be one being written this instant:
// it refuses while fresh and is taken for stale once old.
TEST(UucpLock, UnreadableLockRefusesWhileFreshAndIsTakenOverWhenOld) {
    QTemporaryDir folder;
    const QString path = folder.path() + QStringLiteral("/LCK..null");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();

    UucpLock lock(folder.path());
    try {
        lock.acquire(QStringLiteral("/dev/null"));
        ADD_FAILURE() << "a fresh lock was taken over";
    } catch (const SerialError& error) {
        EXPECT_EQ(error.description(), QStringLiteral("/dev/null: in use by another program"));
    }
    EXPECT_FALSE(lock.held());

    const QByteArray native = QFile::encodeName(path);
    const utimbuf old{0, 1000};
    ASSERT_EQ(::utime(native.constData(), &old), 0);
    lock.acquire(QStringLiteral("/dev/null"));
    EXPECT_TRUE(lock.held());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), pidText(::getpid()));
}

} // namespace

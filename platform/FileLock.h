#pragma once

#include <QString>

// An advisory lock on a file, held across processes: the program's copies
// (the desktop program, the command line, --headless) take it around every
// read-change-write of the files it guards. The system drops the lock when
// its holder ends, however it ends, so a lock is never left behind by a
// process that was killed.
//
// The lock file is created when missing and never followed when it is a
// symbolic link; it holds nothing. Its holder may remove it before letting
// go: a waiter then locks the file at the path afresh, never the removed one. Locks of one process
// do not nest: a second FileLock on the same file waits like any other process would.
class FileLock {
public:
    explicit FileLock(QString path);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    enum class Mode { Exclusive, Shared };

    // Waits up to `timeoutMilliseconds` for the lock; false when it was not
    // obtained, with the reason in errorString().
    bool lock(int timeoutMilliseconds, Mode mode = Mode::Exclusive);
    void unlock();
    bool isLocked() const { return m_fd >= 0; }

    QString path() const { return m_path; }
    QString errorString() const { return m_error; }

    // How long an edit waits for another copy to finish before it gives up.
    static constexpr int EditTimeoutMilliseconds = 5000;

private:
    // One open and wait, on whatever file stands at the path; a failure
    // names `shownTimeout`, the wait the caller asked for.
    bool lockOnce(int timeoutMilliseconds, int shownTimeout, Mode mode);

    QString m_path;
    int m_fd = -1; // the open lock file while the lock is held
    QString m_error;
};

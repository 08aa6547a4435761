#pragma once

#include <QString>

// A UUCP-style lock file ("LCK..ttyS0" holding the owner's PID as ten ASCII
// characters and a newline) that tells other modem programs a device is in
// use. A lock left behind by a process that no longer runs is taken over; a
// lock of a running process refuses the device. Without a lock folder (or
// with one the program may not write) nothing is locked.
class UucpLock {
public:
    explicit UucpLock(QString folder); // empty folder: locking is skipped
    ~UucpLock();
    UucpLock(const UucpLock&) = delete;
    UucpLock& operator=(const UucpLock&) = delete;

    // The machine's lock folder when it exists and is writable, else empty.
    static QString defaultFolder();
    // The lock file's name for a device ("/dev/ttyS0" gives "LCK..ttyS0",
    // "/dev/pts/3" gives "LCK..pts_3").
    static QString lockFileName(const QString& devicePath);

    // Locks the device or throws SerialError naming the device and, for a
    // live lock, the process that holds it. Releases any lock held before.
    void acquire(const QString& devicePath);
    void release();
    bool held() const { return !m_lockPath.isEmpty(); }
    QString folder() const { return m_folder; }

    // Removes the device's lock when the process it names no longer runs,
    // also when the device itself is gone (a modem unplugged while a page
    // was cut short); other modem programs would take it as held. True when
    // a lock was removed.
    static bool removeStale(const QString& folder, const QString& devicePath);
    QString lockPath() const { return m_lockPath; }

private:
    QString m_folder;   // where lock files live; empty = no locking
    QString m_lockPath; // the lock file this object created, empty when none
};

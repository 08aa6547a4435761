#pragma once

#include <QObject>
#include <QString>

class QSocketNotifier;
struct sd_bus;
struct sd_bus_slot;

// Keeps the computer from going to sleep while something must not be cut
// short, and tells when it has woken up again.
class SleepGuard : public QObject {
    Q_OBJECT

public:
    // A held lock against sleep, released when the object goes (or the
    // process ends, however it ends). An empty hold holds nothing.
    class Hold {
    public:
        Hold() = default;
        explicit Hold(int descriptor) : m_descriptor(descriptor) {}
        Hold(Hold&& other) noexcept;
        Hold& operator=(Hold&& other) noexcept;
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;
        ~Hold();
        bool held() const { return m_descriptor >= 0; }

    private:
        int m_descriptor = -1;
    };

    using QObject::QObject;

    // Holds off sleep for `why` until the hold goes; a suspend asked for
    // meanwhile waits.
    virtual Hold holdOffSleep(const QString& why) = 0;

Q_SIGNALS:
    // The computer has woken from sleep.
    void resumed();
};

// The login manager's sleep lock and wake signal (org.freedesktop.login1 on
// the system bus, $DBUS_SYSTEM_BUS_ADDRESS when set), spoken through
// libsystemd's small bus client on the event loop, so that a schedule without
// a desktop loads no D-Bus toolkit for it. Without a login manager (no system
// bus, another init system) nothing is held and no wake is told;
// unavailableReason says why.
class LoginManagerSleepGuard final : public SleepGuard {
    Q_OBJECT

public:
    // `who` names the program in the login manager's list of locks.
    explicit LoginManagerSleepGuard(QString who, QObject* parent = nullptr);
    ~LoginManagerSleepGuard() override;
    LoginManagerSleepGuard(const LoginManagerSleepGuard&) = delete;
    LoginManagerSleepGuard& operator=(const LoginManagerSleepGuard&) = delete;

    bool available() const { return m_unavailable.isEmpty(); }
    QString unavailableReason() const { return m_unavailable; }
    // One line for the log of a run without it.
    QString unavailableNotice() const;

    Hold holdOffSleep(const QString& why) override;

private:
    // Handles what the bus has sent, also what a call read ahead meanwhile.
    void processBus();
    void closeBus();

    QString m_who;
    QString m_unavailable;
    sd_bus* m_bus = nullptr;
    sd_bus_slot* m_wakeMatch = nullptr; // the subscription to PrepareForSleep
    QSocketNotifier* m_busReadable = nullptr;
};

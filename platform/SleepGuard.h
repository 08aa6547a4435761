#pragma once

#include <QObject>
#include <QString>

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
// the system bus). Without a login manager (no system bus, another init
// system) nothing is held and no wake is told; unavailableReason says why.
class LoginManagerSleepGuard final : public SleepGuard {
    Q_OBJECT

public:
    // `who` names the program in the login manager's list of locks.
    explicit LoginManagerSleepGuard(QString who, QObject* parent = nullptr);

    bool available() const { return m_unavailable.isEmpty(); }
    QString unavailableReason() const { return m_unavailable; }
    // One line for the log of a run without it.
    QString unavailableNotice() const;

    Hold holdOffSleep(const QString& why) override;

private Q_SLOTS:
    void prepareForSleep(bool sleeping);

private:
    QString m_who;
    QString m_unavailable;
};

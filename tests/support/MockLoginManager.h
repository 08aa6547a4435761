#pragma once

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QProcess>
#include <QStringList>
#include <QThread>

// A login manager on a private bus standing in for the system bus: a
// dbus-daemon of its own and python-dbusmock's logind template on it.
// Programs and the test process reach it through $DBUS_SYSTEM_BUS_ADDRESS.
// Asked with gdbus, so the tests need no D-Bus code of their own.
class MockLoginManager {
public:
    static constexpr const char* Missing =
        "dbus-daemon, gdbus or python3-dbusmock (Debian packages dbus-daemon, libglib2.0-bin, "
        "python3-dbusmock) is missing: no login manager to stand in";

    static bool available() {
        return QFileInfo::exists(QStringLiteral("/usr/bin/dbus-daemon")) &&
               QFileInfo::exists(QStringLiteral("/usr/bin/gdbus")) &&
               QProcess::execute(QStringLiteral("/usr/bin/python3"),
                                 {QStringLiteral("-c"), QStringLiteral("import dbusmock")}) == 0;
    }

    MockLoginManager() {
        m_bus.start(QStringLiteral("/usr/bin/dbus-daemon"),
                    {QStringLiteral("--session"), QStringLiteral("--nofork"),
                     QStringLiteral("--print-address=1")});
        if (!m_bus.waitForStarted() || !m_bus.waitForReadyRead(10000))
            return;
        m_address = QString::fromLatin1(m_bus.readLine().trimmed());
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), m_address);
        m_mock.setProcessEnvironment(environment);
        m_mock.start(QStringLiteral("/usr/bin/python3"),
                     {QStringLiteral("-m"), QStringLiteral("dbusmock"), QStringLiteral("--system"),
                      QStringLiteral("--template"), QStringLiteral("logind")});
        // Ready once it answers.
        for (QDeadlineTimer deadline(15000); !deadline.hasExpired(); QThread::msleep(100)) {
            if (call(QStringLiteral("org.freedesktop.login1.Manager.ListInhibitors"), {}).ok) {
                m_ready = true;
                break;
            }
        }
    }
    ~MockLoginManager() {
        for (QProcess* process : {&m_mock, &m_bus}) {
            process->kill();
            process->waitForFinished(5000);
        }
    }
    MockLoginManager(const MockLoginManager&) = delete;
    MockLoginManager& operator=(const MockLoginManager&) = delete;

    bool ready() const { return m_ready; }
    QString address() const { return m_address; }

    // The locks held now, as gdbus prints them.
    QString inhibitors() const {
        return call(QStringLiteral("org.freedesktop.login1.Manager.ListInhibitors"), {}).out;
    }
    // Waits until a lock of `who` is held, or none is.
    bool waitForInhibitor(const QString& who, bool held, int timeoutMs) const {
        for (QDeadlineTimer deadline(timeoutMs);; QThread::msleep(50)) {
            if (inhibitors().contains(who) == held)
                return true;
            if (deadline.hasExpired())
                return false;
        }
    }
    // The login manager tells that the computer goes to sleep (true) or woke (false).
    bool emitPrepareForSleep(bool sleeping) const {
        return call(QStringLiteral("org.freedesktop.DBus.Mock.EmitSignal"),
                    {QStringLiteral("org.freedesktop.login1.Manager"),
                     QStringLiteral("PrepareForSleep"), QStringLiteral("b"),
                     sleeping ? QStringLiteral("[<true>]") : QStringLiteral("[<false>]")})
            .ok;
    }

private:
    struct Reply {
        bool ok = false;
        QString out;
    };
    Reply call(const QString& method, const QStringList& arguments) const {
        QProcess gdbus;
        gdbus.start(QStringLiteral("/usr/bin/gdbus"),
                    QStringList{QStringLiteral("call"), QStringLiteral("--address"), m_address,
                                QStringLiteral("--dest"), QStringLiteral("org.freedesktop.login1"),
                                QStringLiteral("--object-path"),
                                QStringLiteral("/org/freedesktop/login1"),
                                QStringLiteral("--method"), method} +
                        arguments);
        const bool finished = gdbus.waitForFinished(5000);
        return {finished && gdbus.exitStatus() == QProcess::NormalExit && gdbus.exitCode() == 0,
                QString::fromUtf8(gdbus.readAllStandardOutput())};
    }

    QProcess m_bus;
    QProcess m_mock;
    QString m_address;
    bool m_ready = false;
};

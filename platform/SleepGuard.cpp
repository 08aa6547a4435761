#include "platform/SleepGuard.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusUnixFileDescriptor>
#include <fcntl.h>
#include <unistd.h>
#include <utility>

namespace {

const QString Service = QStringLiteral("org.freedesktop.login1");
const QString Path = QStringLiteral("/org/freedesktop/login1");
const QString Manager = QStringLiteral("org.freedesktop.login1.Manager");
constexpr int CallTimeoutMs = 2000; // a login manager that hangs must not hold up a page

} // namespace

SleepGuard::Hold::Hold(Hold&& other) noexcept
    : m_descriptor(std::exchange(other.m_descriptor, -1)) {}

SleepGuard::Hold& SleepGuard::Hold::operator=(Hold&& other) noexcept {
    if (this != &other) {
        if (m_descriptor >= 0)
            ::close(m_descriptor);
        m_descriptor = std::exchange(other.m_descriptor, -1);
    }
    return *this;
}

SleepGuard::Hold::~Hold() {
    if (m_descriptor >= 0)
        ::close(m_descriptor);
}

LoginManagerSleepGuard::LoginManagerSleepGuard(QString who, QObject* parent)
    : SleepGuard(parent), m_who(std::move(who)) {
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected()) {
        m_unavailable = QStringLiteral("no system bus");
        return;
    }
    if (!bus.interface()->isServiceRegistered(Service)) {
        m_unavailable = QStringLiteral("no login manager on the system bus");
        return;
    }
    bus.connect(Service, Path, Manager, QStringLiteral("PrepareForSleep"), this,
                SLOT(prepareForSleep(bool)));
}

SleepGuard::Hold LoginManagerSleepGuard::holdOffSleep(const QString& why) {
    if (!available())
        return {};
    QDBusMessage call =
        QDBusMessage::createMethodCall(Service, Path, Manager, QStringLiteral("Inhibit"));
    call << QStringLiteral("sleep") << m_who << why << QStringLiteral("block");
    const QDBusMessage reply = QDBusConnection::systemBus().call(call, QDBus::Block, CallTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return {};
    const auto descriptor = reply.arguments().constFirst().value<QDBusUnixFileDescriptor>();
    if (!descriptor.isValid())
        return {};
    // Our own copy: the reply's goes with it. Not inherited by programs we start.
    return Hold(::fcntl(descriptor.fileDescriptor(), F_DUPFD_CLOEXEC, 0));
}

QString LoginManagerSleepGuard::unavailableNotice() const {
    return QStringLiteral("%1: a page is not kept from being cut short by a suspend, and a wake "
                          "is noticed at the schedule's next tick")
        .arg(m_unavailable);
}

void LoginManagerSleepGuard::prepareForSleep(bool sleeping) {
    if (!sleeping)
        Q_EMIT resumed();
}

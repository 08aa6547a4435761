#include "platform/SleepGuard.h"

#include <QSocketNotifier>
#include <QTimer>
#include <cstdint>
#include <fcntl.h>
#include <systemd/sd-bus.h>
#include <unistd.h>
#include <utility>

namespace {

const char* const Service = "org.freedesktop.login1";
const char* const Path = "/org/freedesktop/login1";
const char* const Manager = "org.freedesktop.login1.Manager";
constexpr uint64_t CallTimeoutUs =
    2000 * 1000; // a login manager that hangs must not hold up a page

// Whether the bus has a login manager on it now (as the bus itself tells).
bool loginManagerPresent(sd_bus* bus) {
    sd_bus_error error{}; // empty, as SD_BUS_ERROR_NULL
    sd_bus_message* reply = nullptr;
    int present = 0;
    if (sd_bus_call_method(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                           "org.freedesktop.DBus", "NameHasOwner", &error, &reply, "s",
                           Service) >= 0 &&
        sd_bus_message_read(reply, "b", &present) < 0)
        present = 0;
    sd_bus_message_unref(reply);
    sd_bus_error_free(&error);
    return present != 0;
}

// The login manager tells that the computer goes to sleep (true) or has woken (false).
int prepareForSleep(sd_bus_message* message, void* guard, sd_bus_error*) {
    int sleeping = 1;
    if (sd_bus_message_read(message, "b", &sleeping) >= 0 && !sleeping)
        Q_EMIT static_cast<SleepGuard*>(guard)->resumed();
    return 0;
}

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
    if (sd_bus_open_system(&m_bus) < 0) {
        m_bus = nullptr;
        m_unavailable = QStringLiteral("no system bus");
        return;
    }
    if (!loginManagerPresent(m_bus)) {
        closeBus();
        m_unavailable = QStringLiteral("no login manager on the system bus");
        return;
    }
    if (sd_bus_match_signal(m_bus, &m_wakeMatch, Service, Path, Manager, "PrepareForSleep",
                            &prepareForSleep, static_cast<SleepGuard*>(this)) < 0)
        m_wakeMatch = nullptr; // the lock still works; a wake is noticed at the next tick
    m_busReadable = new QSocketNotifier(sd_bus_get_fd(m_bus), QSocketNotifier::Read, this);
    connect(m_busReadable, &QSocketNotifier::activated, this, &LoginManagerSleepGuard::processBus);
    // The calls above may have read a signal ahead of their replies.
    QTimer::singleShot(0, this, &LoginManagerSleepGuard::processBus);
}

LoginManagerSleepGuard::~LoginManagerSleepGuard() {
    closeBus();
}

void LoginManagerSleepGuard::closeBus() {
    delete m_busReadable;
    m_busReadable = nullptr;
    m_wakeMatch = sd_bus_slot_unref(m_wakeMatch);
    m_bus = sd_bus_flush_close_unref(m_bus);
}

SleepGuard::Hold LoginManagerSleepGuard::holdOffSleep(const QString& why) {
    if (!available() || !m_bus)
        return {};
    sd_bus_message* call = nullptr;
    sd_bus_message* reply = nullptr;
    sd_bus_error error{}; // empty, as SD_BUS_ERROR_NULL
    int descriptor = -1;
    const QByteArray whoText = m_who.toUtf8();
    const QByteArray whyText = why.toUtf8();
    if (sd_bus_message_new_method_call(m_bus, &call, Service, Path, Manager, "Inhibit") >= 0 &&
        sd_bus_message_append(call, "ssss", "sleep", whoText.constData(), whyText.constData(),
                              "block") >= 0 &&
        sd_bus_call(m_bus, call, CallTimeoutUs, &error, &reply) >= 0 &&
        sd_bus_message_read(reply, "h", &descriptor) >= 0 && descriptor >= 0) {
        // Our own copy: the reply's goes with it. Not inherited by programs we start.
        descriptor = ::fcntl(descriptor, F_DUPFD_CLOEXEC, 0);
    } else {
        descriptor = -1;
    }
    sd_bus_message_unref(reply);
    sd_bus_message_unref(call);
    sd_bus_error_free(&error);
    QTimer::singleShot(0, this, &LoginManagerSleepGuard::processBus);
    return Hold(descriptor);
}

QString LoginManagerSleepGuard::unavailableNotice() const {
    return QStringLiteral("%1: a page is not kept from being cut short by a suspend, and a wake "
                          "is noticed at the schedule's next tick")
        .arg(m_unavailable);
}

void LoginManagerSleepGuard::processBus() {
    if (!m_bus)
        return;
    int processed = 0;
    while ((processed = sd_bus_process(m_bus, nullptr)) > 0) {
    }
    // A bus that went away (the login manager's bus restarted) leaves the
    // descriptor readable for ever: stop listening instead of spinning.
    if (processed < 0 && m_busReadable)
        m_busReadable->setEnabled(false);
}

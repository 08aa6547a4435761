#include "platform/WakeAlarm.h"

#include "platform/SystemErrorText.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <sys/timerfd.h>
#include <unistd.h>

WakeAlarm::WakeAlarm() {
    m_descriptor = ::timerfd_create(CLOCK_REALTIME_ALARM, TFD_CLOEXEC | TFD_NONBLOCK);
    if (m_descriptor >= 0)
        return;
    const int error = errno;
    m_unavailable = error == EPERM
                        ? QStringLiteral("the program may not set wake alarms (it lacks the "
                                         "CAP_WAKE_ALARM capability)")
                        : QStringLiteral("this computer has no wake alarm clock (%1)")
                              .arg(systemErrorText(error));
}

WakeAlarm::~WakeAlarm() {
    if (m_descriptor >= 0)
        ::close(m_descriptor);
}

bool WakeAlarm::wentOff() {
    uint64_t expirations = 0;
    if (available() && ::read(m_descriptor, &expirations, sizeof expirations) == sizeof expirations)
        m_wentOff = true;
    return m_wentOff;
}

bool WakeAlarm::armAt(const QDateTime& moment) {
    if (!available())
        return false;
    itimerspec when{};
    if (moment.isValid()) {
        const qint64 ms = moment.toMSecsSinceEpoch();
        when.it_value.tv_sec = static_cast<time_t>(ms / 1000);
        when.it_value.tv_nsec = static_cast<long>(ms % 1000) * 1000000;
    }
    if (::timerfd_settime(m_descriptor, TFD_TIMER_ABSTIME, &when, nullptr) != 0)
        return false;
    m_armedAt = moment.isValid() ? moment : QDateTime();
    m_wentOff = false;
    return true;
}

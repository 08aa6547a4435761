#pragma once

#include <QDateTime>
#include <QString>

// Wakes the computer from sleep at a set moment: a timer on the real-time
// alarm clock, which only a process allowed to set wake alarms may have
// (the CAP_WAKE_ALARM capability, for example granted to the installed
// program with `setcap cap_wake_alarm+ep`). Nothing runs when it goes off;
// the computer is awake, and the schedule does the rest.
class WakeAlarm {
public:
    WakeAlarm();
    ~WakeAlarm();
    WakeAlarm(const WakeAlarm&) = delete;
    WakeAlarm& operator=(const WakeAlarm&) = delete;

    bool available() const { return m_descriptor >= 0; }
    // Why wake alarms cannot be set here; empty when they can.
    QString unavailableReason() const { return m_unavailable; }

    // Sets the one alarm to `moment`, replacing the one set before; an
    // invalid moment clears it. False when it could not be set.
    bool armAt(const QDateTime& moment);
    QDateTime armedAt() const { return m_armedAt; }
    // Whether the alarm went off since it was last set.
    bool wentOff();

private:
    int m_descriptor = -1;
    QString m_unavailable;
    QDateTime m_armedAt;
    bool m_wentOff = false;
};
